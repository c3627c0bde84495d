// The synonym index's snapshot: used while the database is unchanged, built
// again when another connection has written to it, and never trusted when
// damaged; the sectioned file under it.

#include "common/synonymentries.h"
#include "common/testhome.h"
#include "shell/settings.h"
#include "synonymfixture.h"
#include "synonyms/bypasslist.h"
#include "synonyms/snapshot.h"
#include "synonyms/synonymdb.h"
#include "synonyms/synonymindex.h"

#include <QFile>
#include <QtTest>

using namespace wv;

namespace {

using wvtest::describe;

// Returns an empty array when the file cannot be opened, so a missing snapshot reads as zero
// bytes.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Truncates first and checks that every byte was written, so the damaged image fully replaces the
// good one.
void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

// Each kind of damage is applied to a good snapshot in damagedSnapshotIsBuiltAgain. Each keeps or
// changes the length in its own way, so that length checks and content checks are both exercised.
enum class Damage { Empty, CutToHeader, CutInHalf, LastByteGone, FlipInText, FlipInHeader, FlipInTable, Garbage, Longer };

} // namespace

// Registers Damage with the meta-type system, so it can be a QTest data column.
Q_DECLARE_METATYPE(Damage)

class TestSnapshot : public QObject {
    Q_OBJECT

    std::unique_ptr<wvtest::TempHome> m_home;
    // Path of the fixture database, created again in init for every test.
    QString m_path;

    // The index gives the statements' answers for every probe word.
    void compareWithStatements(const SynonymIndex& index)
    {
        // Opens its own connection, so the index is checked against fresh queries, not against
        // itself.
        Database db(m_path, synonymDatabasePassword());
        for (const QString& w : wvtest::fixtureProbeWords()) {
            for (int grade : {100, 80, 60}) {
                // describe turns each answer into a comparable form, and every probe word is
                // checked at grades 100, 80 and 60, both forward and reverse.
                QCOMPARE(describe(index.lookupGrade(w, grade)), describe(lookupGrade(db, w, grade)));
                QCOMPARE(describe(index.lookupReverse(w, grade)), describe(lookupReverse(db, w, grade)));
            }
            QCOMPARE(describe(index.lookupEntry(w)), describe(lookupEntry(db, w)));
        }
        // Bypass checks ignore case ("THE") and match whole words only: "them" is not bypassed by
        // "the".
        QVERIFY(index.IsBypassed(QStringLiteral("THE")));
        QVERIFY(index.IsBypassed(QStringLiteral("o'clock")));
        QVERIFY(!index.IsBypassed(QStringLiteral("them")));
    }

    // The snapshot lives at a path derived from the database path by snapshotPathFor.
    QString snapshotPath() const { return SynonymIndex::snapshotPathFor(m_path); }

private slots:
    void init()
    {
        m_home = std::make_unique<wvtest::TempHome>();
        m_path = m_home->file("synonyms.mdb");
        wvtest::createFixtureDatabase(m_path, synonymDatabasePassword());
    }

    void cleanup() { m_home.reset(); }

    void secondStartReadsTheSnapshot()
    {
        // A new fixture has no snapshot, so the first load must build from the database and write
        // one.
        QVERIFY(!QFile::exists(snapshotPath()));
        const QByteArray database = wvtest::fileHash(m_path);
        {
            SynonymIndex first;
            first.load(m_path, synonymDatabasePassword());
            QVERIFY(!first.loadedFromSnapshot());
            QVERIFY(QFile::exists(snapshotPath()));
            compareWithStatements(first);
        }
        SynonymIndex second;
        second.load(m_path, synonymDatabasePassword());
        // The second index, loaded on a new object, takes its data from the snapshot file written
        // by the first.
        QVERIFY(second.loadedFromSnapshot());
        QCOMPARE(second.entryCount(), int(wvtest::fixtureEntries().size()));
        QCOMPARE(second.bypassCount(), 3);
        compareWithStatements(second);
        QVERIFY(!second.refreshIfChanged());
        // Neither building nor reading the snapshot wrote to the database.
        QCOMPARE(wvtest::fileHash(m_path), database);
    }

    // Another program adds a word while no index is loaded: the next start sees it.
    void nextStartSeesAnotherConnectionsWord()
    {
        // A temporary index loads and is destroyed at once; it exists only to leave a snapshot
        // behind.
        SynonymIndex().load(m_path, synonymDatabasePassword());
        {
            Database other(m_path, synonymDatabasePassword());
            QCOMPARE(addSynonymWord(other, {QStringLiteral("Fresh"), {QStringLiteral("new")}}), AddWordResult::Added);
        }
        SynonymIndex next;
        next.load(m_path, synonymDatabasePassword());
        // The snapshot predates the other connection's write, so this load must reject it and
        // build again.
        QVERIFY(!next.loadedFromSnapshot());
        const auto m = next.lookupGrade(QStringLiteral("fresh"), 100);
        QVERIFY(m);
        QCOMPARE(m->entry.synonyms[0], QStringLiteral("new"));
        compareWithStatements(next);

        // That rebuild wrote a fresh snapshot, so a third start reads it and still sees the new
        // word in any case.
        SynonymIndex after;
        after.load(m_path, synonymDatabasePassword());
        QVERIFY(after.loadedFromSnapshot());
        QVERIFY(after.lookupGrade(QStringLiteral("FRESH"), 100));
    }

    // Changes that keep the file's size: a bypass word taken out and
    // another put in, and a synonym edited in place.
    void nextStartSeesEditsOfTheSameSize()
    {
        SynonymIndex().load(m_path, synonymDatabasePassword());
        {
            Database other(m_path, synonymDatabasePassword());
            // removeBypassWord returns how many rows it removed, here the single "the".
            QCOMPARE(removeBypassWord(other, QStringLiteral("the")), 1);
            QCOMPARE(addBypassWord(other, QStringLiteral("Big")), BypassEdit::Done);
        }
        SynonymIndex next;
        next.load(m_path, synonymDatabasePassword());
        QVERIFY(!next.loadedFromSnapshot());
        QVERIFY(!next.IsBypassed(QStringLiteral("the")));
        QVERIFY(next.IsBypassed(QStringLiteral("BIG")));
    }

    // A loaded index follows the file as before: a write by another
    // connection makes it reload, and the snapshot follows.
    void loadedIndexRefreshesAndRewritesTheSnapshot()
    {
        SynonymIndex index;
        index.load(m_path, synonymDatabasePassword());
        // Right after loading, the index reports no change.
        QVERIFY(!index.refreshIfChanged());
        {
            Database other(m_path, synonymDatabasePassword());
            addSynonymEntries(other, {{QStringLiteral("later"), {QStringLiteral("afterwards")}}});
        }
        // One write by another connection gives exactly one true, then false again; the reload
        // also rewrote the snapshot that next then reads.
        QVERIFY(index.refreshIfChanged());
        QVERIFY(index.lookupGrade(QStringLiteral("later"), 100));
        QVERIFY(!index.refreshIfChanged());
        SynonymIndex next;
        next.load(m_path, synonymDatabasePassword());
        QVERIFY(next.loadedFromSnapshot());
        QVERIFY(next.lookupGrade(QStringLiteral("later"), 100));
    }

    void damagedSnapshotIsBuiltAgain_data()
    {
        QTest::addColumn<Damage>("damage");
        QTest::newRow("empty") << Damage::Empty;
        QTest::newRow("cut to the header") << Damage::CutToHeader;
        QTest::newRow("cut in half") << Damage::CutInHalf;
        QTest::newRow("last byte gone") << Damage::LastByteGone;
        QTest::newRow("byte changed in the text") << Damage::FlipInText;
        QTest::newRow("byte changed in the header") << Damage::FlipInHeader;
        QTest::newRow("byte changed in the section table") << Damage::FlipInTable;
        QTest::newRow("another file") << Damage::Garbage;
        QTest::newRow("bytes appended") << Damage::Longer;
    }

    void damagedSnapshotIsBuiltAgain()
    {
        QFETCH(Damage, damage);
        SynonymIndex().load(m_path, synonymDatabasePassword());
        const QByteArray good = readAll(snapshotPath());
        // Over 1024 bytes guarantees that every fixed offset used below falls inside the file.
        QVERIFY(good.size() > 1024);
        QByteArray bad = good;
        switch (damage) {
        case Damage::Empty:
            bad.clear();
            break;
        case Damage::CutToHeader:
            bad.truncate(64);
            break;
        case Damage::CutInHalf:
            bad.truncate(bad.size() / 2);
            break;
        case Damage::LastByteGone:
            bad.chop(1);
            break;
        case Damage::FlipInText: {
            // a letter of a stored value: the file stays well-formed but says something else
            const qsizetype at = bad.indexOf(QByteArrayView(reinterpret_cast<const char*>(QStringLiteral("large").utf16()), 10));
            QVERIFY(at > 0);
            bad[at] = 'b';
            break;
        }
        case Damage::FlipInHeader:
            // Flips the lowest bit of a single byte.
            bad[20] = char(bad[20] ^ 0x01);
            break;
        case Damage::FlipInTable:
            bad[64 + 20] = char(bad[64 + 20] ^ 0x40);
            break;
        case Damage::Garbage:
            // Same length as the good file, but nothing of it is a snapshot.
            bad = QByteArray(good.size(), 'x');
            break;
        case Damage::Longer:
            // Only the length changes; the good bytes are still all there at the start.
            bad += QByteArray(100, '\0');
            break;
        }
        writeAll(snapshotPath(), bad);
        const QByteArray database = wvtest::fileHash(m_path);

        SynonymIndex index;
        index.load(m_path, synonymDatabasePassword());
        // Every kind of damage must be rejected, and the rebuilt index must answer exactly as the
        // database does.
        QVERIFY(!index.loadedFromSnapshot());
        compareWithStatements(index);
        QCOMPARE(wvtest::fileHash(m_path), database); // the user's database untouched
        QCOMPARE(readAll(snapshotPath()).size(), good.size()); // written again, whole

        SynonymIndex next;
        next.load(m_path, synonymDatabasePassword());
        // The rewritten snapshot is good, so the following start uses it again.
        QVERIFY(next.loadedFromSnapshot());
        compareWithStatements(next);
    }

    // A snapshot copied beside another database of the same name says nothing about it.
    void snapshotOfAnotherDatabaseIsNotUsed()
    {
        // Keeps a valid snapshot of the fixture, then replaces the database at the same path with
        // a new one that holds only "only".
        SynonymIndex().load(m_path, synonymDatabasePassword());
        const QByteArray snapshot = readAll(snapshotPath());
        QVERIFY(QFile::remove(m_path));
        createSynonymDatabase(m_path, synonymDatabasePassword());
        {
            Database db(m_path, synonymDatabasePassword());
            addSynonymEntries(db, {{QStringLiteral("only"), {QStringLiteral("sole")}}});
        }
        writeAll(snapshotPath(), snapshot);
        SynonymIndex index;
        index.load(m_path, synonymDatabasePassword());
        // The stale snapshot is ignored: the index holds the single new entry and knows nothing of
        // the fixture's "big".
        QVERIFY(!index.loadedFromSnapshot());
        QCOMPARE(index.entryCount(), 1);
        QVERIFY(!index.lookupGrade(QStringLiteral("big"), 100));
    }

    // The snapshot answers only for the password it was made with.
    void wrongPasswordIsRefusedDespiteTheSnapshot()
    {
        // A valid snapshot exists, yet a wrong password still throws DbError with WrongPassword
        // and leaves the index unloaded.
        SynonymIndex().load(m_path, synonymDatabasePassword());
        SynonymIndex index;
        try {
            index.load(m_path, QStringLiteral("not the password"));
            QFAIL("loaded with a wrong password");
        } catch (const DbError& e) {
            QCOMPARE(e.number(), DbErr::WrongPassword);
        }
        QVERIFY(!index.isLoaded());
        // The snapshot file does not contain the real password's UTF-8 bytes.
        QVERIFY(!readAll(snapshotPath()).contains(synonymDatabasePassword().toUtf8()));
    }

    void missingDatabaseIsAnErrorEvenWithASnapshot()
    {
        // With the database deleted, the load throws despite the leftover snapshot, and it does
        // not create the database file again.
        SynonymIndex().load(m_path, synonymDatabasePassword());
        QVERIFY(QFile::remove(m_path));
        SynonymIndex index;
        QVERIFY_THROWS_EXCEPTION(DbError, index.load(m_path, synonymDatabasePassword()));
        QVERIFY(!index.isLoaded());
        QVERIFY(!QFile::exists(m_path));
    }

    void emptyDatabase()
    {
        const QString path = m_home->file("empty.mdb");
        createSynonymDatabase(path, synonymDatabasePassword());
        // The first pass builds from the empty database and writes a snapshot, and the second pass
        // reads it. Both give zero entries and no match, even for a reverse lookup of "<Null>".
        for (bool fromSnapshot : {false, true}) {
            SynonymIndex index;
            index.load(path, synonymDatabasePassword());
            QCOMPARE(index.loadedFromSnapshot(), fromSnapshot);
            QCOMPARE(index.entryCount(), 0);
            QVERIFY(!index.lookupGrade(QStringLiteral("big"), 100));
            QVERIFY(!index.lookupReverse(QStringLiteral("<Null>"), 60));
        }
    }

    // Other data derived from the database joins the same file.
    void furtherSectionsTravelWithTheIndex()
    {
        // Registers a callback run during the build that stores the Words count, in the scalar's
        // byte form, as an extra section.
        SynonymIndex::addSnapshotSections([](Database& db, SnapshotWriter& writer) {
            writer.addCopy("test.count", db.scalar(QStringLiteral("SELECT count(*) FROM Words")).toByteArray());
        });
        SynonymIndex built;
        built.load(m_path, synonymDatabasePassword());
        const QByteArray count = QByteArray::number(qsizetype(wvtest::fixtureEntries().size()));
        QCOMPARE(built.snapshot().section("test.count").toByteArray(), count);
        SynonymIndex mapped;
        // The mapped index reads the extra section from the file without running the callback's
        // query.
        mapped.load(m_path, synonymDatabasePassword());
        QVERIFY(mapped.loadedFromSnapshot());
        QCOMPARE(mapped.snapshot().section("test.count").toByteArray(), count);
        QVERIFY(!mapped.snapshot().hasSection("test.other"));
    }

    // The container itself: sections come back as written, aligned; any
    // change to the bytes is caught.
    void snapshotFileRoundTrip()
    {
        // The largest quint64 checks that all 64 bits survive the round trip.
        const std::vector<quint64> numbers{1, 2, 3, 0xffffffffffffffffULL};
        SnapshotWriter writer;
        writer.addArray("numbers", numbers);
        writer.add("text", QByteArrayView("abc"));
        // An empty section still exists, and hasSection tells it apart from one never written.
        writer.add("empty", QByteArrayView());
        const QByteArray image = writer.image();
        const QString path = m_home->file("file.snapshot");
        QVERIFY(SnapshotWriter::write(path, image));

        SnapshotFile file;
        QString reason;
        QVERIFY2(file.map(path, &reason), qPrintable(reason));
        const auto back = file.array<quint64>("numbers");
        QCOMPARE(std::vector<quint64>(back.begin(), back.end()), numbers);
        QCOMPARE(file.section("text").toByteArray(), QByteArray("abc"));
        QVERIFY(file.hasSection("empty"));
        QVERIFY(file.section("empty").isEmpty());
        QVERIFY(!file.hasSection("absent"));
        QVERIFY(file.array<quint64>("text").empty()); // three bytes are no quint64

        // Flips bit 0x10 in every byte in turn, and adopt must refuse each image. So no single
        // byte, whether header, table or data, can change unnoticed.
        for (qsizetype at = 0; at < image.size(); ++at) {
            QByteArray bad = image;
            bad[at] = char(bad[at] ^ 0x10);
            SnapshotFile damaged;
            QVERIFY2(!damaged.adopt(bad), qPrintable(QStringLiteral("byte %1 changed, still taken").arg(at)));
            QVERIFY(!damaged.isOpen());
        }
        // Mapping a path that does not exist fails, and the reason pointer may be left out.
        QVERIFY(!file.map(m_home->file("absent.snapshot")));
    }
};

QTEST_GUILESS_MAIN(TestSnapshot)
#include "test_snapshot.moc"
