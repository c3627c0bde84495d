// The synonym database under faults: an operation that fails part-way leaves
// the database as it was; a file that is not a synonym database gives a
// clear message through every entry point and stays untouched; two programs
// writing at once wait for each other and lose nothing.

#include "common/cliprocess.h"
#include "common/testhome.h"
#include "faults.h"
#include "shell/settings.h"
#include "synonyms/synonymfixture.h"
#include "synonyms/bypasslist.h"
#include "synonyms/database.h"
#include "synonyms/synonymdb.h"
#include "synonyms/synonymindex.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

#include <functional>
#include <map>
#include <optional>

using namespace wv;
using namespace wvtest;

namespace {

// Only the first synonym slot is set; the other slots are left as SynonymEntry makes them.
SynonymEntry entry(const QString& head, const QString& synonym)
{
    SynonymEntry e;
    e.head = head;
    e.synonyms[0] = synonym;
    return e;
}

// Head words w0 to w(count-1), each with one synonym.
std::vector<SynonymEntry> manyEntries(int count)
{
    std::vector<SynonymEntry> entries;
    for (int i = 0; i < count; ++i)
        entries.push_back(entry(QStringLiteral("w%1").arg(i), QStringLiteral("synonym %1").arg(i)));
    return entries;
}

// Every row of every table, in a fixed order: what "as it was" means.
QStringList dump(const QString& path)
{
    // Each row becomes "table|value|value…" with NULL written out, ordered by the first two
    // columns, so two dumps of the same contents compare equal.
    Database db(path, synonymDatabasePassword());
    QStringList rows;
    for (const QString& table : db.tables()) {
        Statement st(db, QStringLiteral("SELECT * FROM %1 ORDER BY 1, 2").arg(quotedIdentifier(table)));
        while (st.step()) {
            QStringList values{table};
            for (int i = 0; i < st.columnCount(); ++i)
                values << (st.isNull(i) ? QStringLiteral("NULL") : st.text(i));
            rows << values.join(QLatin1Char('|'));
        }
    }
    return rows;
}

QString integrity(const QString& path)
{
    Database db(path, synonymDatabasePassword());
    // SQLite's integrity check returns the single text "ok" when it finds nothing wrong.
    return db.scalar(QStringLiteral("PRAGMA integrity_check")).toString();
}

enum class Fault { None, DiskFull, ReadOnlyFolder };

struct FailingOperation {
    Fault fault;
    // run performs the operation on a database that is already open and is expected to throw
    // DbError.
    std::function<void(Database&)> run;
    // DiskFull: the largest file size allowed, from the database's size.
    std::function<qint64(qint64)> diskLimit = {};
    // The error number the failure is reported with; 0: not checked.
    int error = 0;
};

// The operations, each failing part-way through; the name is the test row.
const std::map<QString, FailingOperation>& failingOperations()
{
    // Built once on first use and shared by the data function and the test, which looks each row
    // up by name.
    static const std::map<QString, FailingOperation> operations = {
        {"add entries, synonym too long in the middle", {Fault::None, [](Database& db) {
             // The first entry is valid, so it must be undone when the second one is refused.
             addSynonymEntries(db, {entry("first", "one"), entry("second", QString(21, u'x')), entry("third", "three")});
         }}},
        {"add entries, head word too long in the middle", {Fault::None, [](Database& db) {
             addSynonymEntries(db, {entry("first", "one"), entry(QString(16, u'h'), "two"), entry("third", "three")});
         }}},
        {"add entries, no head word in the middle", {Fault::None, [](Database& db) {
             addSynonymEntries(db, {entry("first", "one"), entry("  ", "two"), entry("third", "three")});
         }}},
        {"update word, last slot too long", {Fault::None, [](Database& db) {
             SynonymEntry e = entry("renamed", "changed");
             // The 21 characters in slot 8 must make the whole update fail, including the rename.
             e.synonyms[8] = QString(21, u'z');
             updateSynonymWord(db, fixtureEntries().first().head, e);
         }}},
        // The file grows past the limit: some pages are written, then the disk is full.
        {"add entries, disk full part-way", {Fault::DiskFull, [](Database& db) {
             addSynonymEntries(db, manyEntries(5000));
         }, [](qint64 size) { return size + 16384; }, DbErr::DiskFull}},
        // The journal takes a page or two, then neither it nor the file can be written.
        {"delete all synonyms, disk full part-way", {Fault::DiskFull, [](Database& db) { deleteAllSynonyms(db); },
                                                     [](qint64) { return qint64(8192); }, DbErr::DiskFull}},
        // No journal can be made beside the file.
        {"add word, read-only folder", {Fault::ReadOnlyFolder, [](Database& db) {
             // CannotOpen: the journal cannot be created in the read-only folder.
             addSynonymWord(db, entry("newword", "fresh"));
         }, {}, DbErr::CannotOpen}},
        {"bypass add, read-only folder", {Fault::ReadOnlyFolder, [](Database& db) {
             addBypassWord(db, QStringLiteral("newbypass"));
         }, {}, DbErr::CannotOpen}},
    };
    return operations;
}

using wvtest::CliRun;
using wvtest::startCli;

// Files that are not a usable synonym database.
enum class Foreign { Empty, Text, PlainSqlite, Access, TruncatedHead, TruncatedHalf, RandomBytes, WrongPassword, Folder, OtherDatabase };

void makeForeign(Foreign kind, const QString& path, const QString& good)
{
    // The good file is read first so the truncated kinds can take its leading bytes.
    const QByteArray real = readAll(good);
    switch (kind) {
    case Foreign::Empty: writeAll(path, {}); break;
    case Foreign::Text: writeAll(path, "house|home|abode\nbig|large\n"); break;
    case Foreign::PlainSqlite: {
        Database db(path, QString(), Database::Mode::Create);
        db.execute(QStringLiteral("CREATE TABLE t (x)"));
        break;
    }
    case Foreign::Access: {
        // 4096 zero bytes with a 19-byte header at the start; the length is explicit because the
        // header begins with a NUL.
        QByteArray bytes(4096, '\0');
        bytes.replace(0, 19, QByteArray("\x00\x01\x00\x00Standard Jet DB", 19));
        writeAll(path, bytes);
        break;
    }
    case Foreign::TruncatedHead: writeAll(path, real.left(1000)); break;
    // Half the size, rounded down to a multiple of 1024: a 98,816-byte file gives 49,152 bytes.
    case Foreign::TruncatedHalf: writeAll(path, real.left(real.size() / 2 / 1024 * 1024)); break;
    case Foreign::RandomBytes: {
        QByteArray bytes(8192, '\0');
        quint32 x = 2463534242u;
        // A xorshift generator with a fixed seed that keeps the low byte of each state, so the
        // file is the same on every run.
        for (char& c : bytes) {
            x ^= x << 13;
            x ^= x >> 17;
            x ^= x << 5;
            c = char(x);
        }
        writeAll(path, bytes);
        break;
    }
    case Foreign::WrongPassword: {
        // The right schema under a different password.
        Database db(path, QStringLiteral("not the password"), Database::Mode::Create);
        createSynonymSchema(db);
        break;
    }
    case Foreign::Folder: QDir().mkpath(path); break;
    case Foreign::OtherDatabase: {
        // The right password, but none of the synonym tables.
        Database db(path, synonymDatabasePassword(), Database::Mode::Create);
        db.execute(QStringLiteral("CREATE TABLE customers (id INTEGER PRIMARY KEY, name TEXT)"));
        break;
    }
    }
}

} // namespace

Q_DECLARE_METATYPE(Foreign)

class TestDbFaults : public QObject {
    Q_OBJECT

    std::unique_ptr<TempHome> m_home;
    QString m_db;

private Q_SLOTS:
    void init()
    {
        // Each test gets a new home and a freshly built fixture database at EnglishDatabasePath.
        m_home = std::make_unique<TempHome>();
        m_db = EnglishDatabasePath();
        createFixtureDatabase(m_db, synonymDatabasePassword());
    }
    void cleanup() { m_home.reset(); }

    void failedOperationLeavesTheDatabaseAsItWas_data()
    {
        QTest::addColumn<QString>("operation");
        for (const auto& [name, op] : failingOperations())
            QTest::newRow(qPrintable(name)) << name;
    }

    // The snapshot is taken first, then the fault and the failing run happen inside a block.
    // Leaving the block destroys readOnly, then full, then db, in reverse order of declaration, so
    // the fault is lifted before the database closes.
    void failedOperationLeavesTheDatabaseAsItWas()
    {
        QFETCH(QString, operation);
        const FailingOperation& op = failingOperations().at(operation);
        const QStringList before = dump(m_db);
        const QStringList filesBefore = filesIn(m_home->path());
        {
            Database db(m_db, synonymDatabasePassword());
            std::unique_ptr<FileSizeLimit> full;
            std::unique_ptr<ReadOnlyFolder> readOnly;
            if (op.fault == Fault::DiskFull)
                full = std::make_unique<FileSizeLimit>(op.diskLimit(QFileInfo(m_db).size()));
            if (op.fault == Fault::ReadOnlyFolder)
                readOnly = std::make_unique<ReadOnlyFolder>(m_home->path());
            // A fault that could not be set up fails the row, so no row runs without its fault.
            QVERIFY((!full || full->active()) && (!readOnly || readOnly->active()));
            std::optional<DbError> failure;
            try {
                op.run(db);
            } catch (const DbError& e) {
                failure = e;
            }
            QVERIFY(failure);
            if (op.error != 0)
                QCOMPARE(failure->number(), op.error);
            // A database that is whole is never called damaged.
            QVERIFY2(!failure->message().contains(QLatin1String("damaged")), qPrintable(failure->message()));
            if (op.fault == Fault::DiskFull)
                QVERIFY2(failure->message().contains(QLatin1String("no room left on the disk")), qPrintable(failure->message()));
        }
        QCOMPARE(dump(m_db), before);
        QCOMPARE(integrity(m_db), QStringLiteral("ok"));
        // The home's file list is compared, so a leftover journal would show up here.
        QCOMPARE(filesIn(m_home->path()), filesBefore); // no journal left behind
        // And the database still takes changes.
        Database db(m_db, synonymDatabasePassword());
        // The database accepts changes again after the failure.
        QCOMPARE(addSynonymWord(db, entry("afterwards", "later")), AddWordResult::Added);
    }

    void foreignFileGivesAClearMessage_data()
    {
        QTest::addColumn<Foreign>("kind");
        // The message is a regular expression: "|" separates alternatives, and the parentheses are
        // escaped.
        QTest::addColumn<QString>("message"); // a pattern
        QTest::newRow("empty file") << Foreign::Empty << "is not a synonym database";
        QTest::newRow("text file") << Foreign::Text << "is not a database";
        QTest::newRow("unencrypted SQLite file") << Foreign::PlainSqlite << "unencrypted database";
        QTest::newRow("Access file") << Foreign::Access << "Microsoft Access database";
        QTest::newRow("truncated to 1000 bytes") << Foreign::TruncatedHead << "damaged \\(truncated\\)";
        QTest::newRow("truncated to half") << Foreign::TruncatedHalf << "damaged";
        QTest::newRow("random bytes") << Foreign::RandomBytes << "Not a valid password";
        QTest::newRow("other password") << Foreign::WrongPassword << "Not a valid password";
        // A folder may be reported in either of two ways.
        QTest::newRow("folder") << Foreign::Folder << "is a folder|Synonyms database not found";
        QTest::newRow("other database") << Foreign::OtherDatabase << "is not a synonym database";
    }

    // Through the command-line tool (db info, db lookup, synonymize) and the
    // engines' index; the file is never changed by the attempt.
    void foreignFileGivesAClearMessage()
    {
        QFETCH(Foreign, kind);
        QFETCH(QString, message);
        // The name has a space and a non-ASCII letter.
        const QString path = m_home->file(QStringLiteral("bad file ä.mdb"));
        makeForeign(kind, path, m_db);
        const QByteArray bytes = readAll(path);
        const QString text = m_home->file(QStringLiteral("input.txt"));
        writeAll(text, "The big house stands on the small hill.");

        const QList<QStringList> commands = {
            {"db", "info", "--db", path},
            {"db", "lookup", "house", "--db", path},
            {"synonymize", text, "--db", path},
        };
        for (const QStringList& args : commands) {
            const CliRun r = wvtest::runCli(*m_home, args);
            // Each command must fail with a positive exit code and a matching message, and must
            // not pass on a raw "no such table".
            QVERIFY2(r.code > 0, qPrintable(args.join(' ') + QStringLiteral(": exit ") + QString::number(r.code) + r.err));
            QVERIFY2(r.err.contains(QRegularExpression(message)), qPrintable(args.join(' ') + QStringLiteral(": ") + r.err));
            QVERIFY2(!r.err.contains(QStringLiteral("no such table")), qPrintable(r.err));
        }
        // The index is not tried on a folder.
        if (kind != Foreign::Folder) {
            SynonymIndex index;
            try {
                index.load(path, synonymDatabasePassword());
                // Reached only if load does not throw.
                QFAIL("a file that is not a synonym database was loaded");
            } catch (const DbError& e) {
                QVERIFY2(e.message().contains(QRegularExpression(message)), qPrintable(e.message()));
            }
            QVERIFY(!index.isLoaded());
        }
        // None of the attempts changed the file's bytes.
        QCOMPARE(readAll(path), bytes);
    }

    void twoProgramsAddingAtOnceLoseNothing()
    {
        QObject owner;
        QStringList words;
        // Six rounds of two processes started together, each adding its own word: twelve words in
        // all.
        for (int round = 0; round < 6; ++round) {
            const QString a = QStringLiteral("alpha%1").arg(round);
            const QString b = QStringLiteral("beta%1").arg(round);
            words << a << b;
            QProcess* first = startCli(m_home->path(), {"db", "add", a, "--syn100", "x", "--db", m_db}, &owner);
            QProcess* second = startCli(m_home->path(), {"db", "add", b, "--syn100", "y", "--db", m_db}, &owner);
            const CliRun r1 = wvtest::finishCli(first);
            const CliRun r2 = wvtest::finishCli(second);
            QVERIFY2(r1.code == 0, qPrintable(r1.err));
            QVERIFY2(r2.code == 0, qPrintable(r2.err));
        }
        Database db(m_db, synonymDatabasePassword());
        for (const QString& word : words) {
            const auto match = lookupEntry(db, word);
            QVERIFY2(match.has_value(), qPrintable(word));
        }
        // Equal counts mean no idWord was given to two rows.
        QCOMPARE(db.scalar(QStringLiteral("SELECT count(DISTINCT idWord) FROM Words")).toLongLong(),
                 db.scalar(QStringLiteral("SELECT count(*) FROM Words")).toLongLong());
        QCOMPARE(integrity(m_db), QStringLiteral("ok"));
    }

    // Both programs check for the word while another holds the write lock;
    // only one of them may add it.
    void sameWordFromTwoProgramsIsAddedOnce()
    {
        QObject owner;
        Database holder(m_db, synonymDatabasePassword());
        // A transaction on a separate connection keeps both programs waiting at the lock;
        // resetting the pointer releases it.
        auto lock = std::make_unique<Transaction>(holder);
        QProcess* first = startCli(m_home->path(), {"db", "add", "twin", "--syn100", "x", "--db", m_db}, &owner);
        QProcess* second = startCli(m_home->path(), {"db", "add", "twin", "--syn100", "y", "--db", m_db}, &owner);
        QVERIFY(first->waitForStarted() && second->waitForStarted());
        QTest::qWait(1500); // let both reach the lock; the result must not depend on it
        lock.reset();
        const CliRun r1 = wvtest::finishCli(first);
        const CliRun r2 = wvtest::finishCli(second);
        // Exactly one exit code is 0; the other program's error says the word already exists, and
        // the table holds one row for it.
        QCOMPARE(QList<int>({r1.code, r2.code}).count(0), 1);
        QVERIFY((r1.code == 0 ? r2.err : r1.err).contains(QStringLiteral("already exists")));
        QCOMPARE(holder.scalar(QStringLiteral("SELECT count(*) FROM Words WHERE Words = 'twin'")).toLongLong(), 1);
    }

    // A program that keeps the database locked longer than the wait: the
    // other reports it busy and changes nothing.
    void lockedDatabaseIsReportedBusy()
    {
        const QStringList before = dump(m_db);
        Database holder(m_db, synonymDatabasePassword());
        Transaction lock(holder);
        // The lock is held for the whole run, so the tool gives up with exit code 4.
        const CliRun r = wvtest::runCli(*m_home, {"db", "add", "waiting", "--syn100", "x", "--db", m_db});
        QCOMPARE(r.code, 4);
        QVERIFY2(r.err.contains(QStringLiteral("is in use by another program")), qPrintable(r.err));
        // The rollback leaves the database as it was, so the dump shows that the refused run added
        // nothing.
        lock.rollback();
        QCOMPARE(dump(m_db), before);
    }
};

QTEST_GUILESS_MAIN(TestDbFaults)
#include "test_dbfaults.moc"
