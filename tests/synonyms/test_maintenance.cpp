// The pieces of maintenance by hand that the window and the CLI share: the
// journal's name, lines and numbering, the dated backup and its refusals.

#include "common/testhome.h"
#include "shell/settings.h"
#include "synonymfixture.h"
#include "synonyms/database.h"
#include "synonyms/maintenance.h"
#include "synonyms/synonymdb.h"

#include <QFile>
#include <QtTest>

using namespace wv;

class TestMaintenance : public QObject {
    Q_OBJECT

    std::unique_ptr<wvtest::TempHome> m_home;

    // On a failed open, QVERIFY returns from this helper only, so callers carry on writing
    // nothing.
    void write(const QString& path, const QByteArray& bytes)
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

private slots:
    void init() { m_home = std::make_unique<wvtest::TempHome>(); }
    void cleanup() { m_home.reset(); }

    void journalName()
    {
        // The name is the prefix "wvaj", then the volume serial of the application folder, then
        // ".jnl". The file sits inside that folder.
        const QString name = QFileInfo(AdditionsJournalPath()).fileName();
        QCOMPARE(name, QStringLiteral("wvaj%1.jnl").arg(volumeSerialOf(AppPath())));
        QVERIFY(AdditionsJournalPath().startsWith(AppPath()));
        // The serial is signed: a top bit set gives a minus sign after the prefix.
        QVERIFY(QRegularExpression(QStringLiteral("^wvaj-?\\d+\\.jnl$")).match(name).hasMatch());
    }

    void journalNumbering_data()
    {
        // The next number is one more than the leading number of the last line that has one. Blank
        // lines and unnumbered lines after it are skipped, and a missing file or a file with no
        // numbered line gives 0. For example, 7 then 3 gives 4, not 8.
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("next");
        QTest::newRow("missing") << QByteArray() << 0;
        QTest::newRow("one line") << QByteArray("0;\"a\"\r\n") << 1;
        QTest::newRow("last line counts") << QByteArray("7;\"a\"\r\n3;\"b\"\r\n") << 4;
        QTest::newRow("blank lines after") << QByteArray("4;\"a\"\r\n\r\n\r\n") << 5;
        QTest::newRow("last without number") << QByteArray("2;\"a\"\r\n9;\"b\"\r\nnote by hand\r\n") << 10;
        QTest::newRow("no number at all") << QByteArray("hello\r\n") << 0;
    }

    void journalNumbering()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, next);
        const QString path = m_home->file("journal.jnl");
        // Empty content leaves the file uncreated, which covers the "missing" row.
        if (!content.isEmpty())
            write(path, content);
        QCOMPARE(nextJournalNumber(path), next);
    }

    void journalLineAsTyped()
    {
        MaintenanceBoxes boxes;
        boxes.word = QStringLiteral("won't");
        boxes.synonyms.fill(NullMarker());
        boxes.synonyms[0] = QStringLiteral(" can't ");
        boxes.synonyms[8] = QString(); // an empty box reads "<Null>"
        // The line holds ten fields: the number, the word and nine synonyms. Each field is quoted
        // and kept exactly as typed, spaces and straight apostrophes included.
        QCOMPARE(journalLine(12, boxes), QStringLiteral("12;\"won't\";\" can't \";\"<Null>\";\"<Null>\";\"<Null>\";\"<Null>\";"
                                                         "\"<Null>\";\"<Null>\";\"<Null>\";\"<Null>\""));
        // The journal starts absent in the fresh home, so these two appends are numbered 0 and 1.
        QVERIFY(appendJournalLine(boxes));
        QVERIFY(appendJournalLine(boxes));
        QFile f(AdditionsJournalPath());
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = f.readAll().split('\n');
        // Splitting on '\n' gives three pieces: the two CRLF-ended lines and the empty remainder
        // after the last newline.
        QCOMPARE(lines.size(), 3);
        QVERIFY(lines[0].startsWith("0;\"won't\""));
        QVERIFY(lines[1].startsWith("1;\"won't\""));
        QVERIFY(lines[0].endsWith('\r'));
    }

    void datedBackup()
    {
        // The backup name is the file name up to its first dot, then an underscore and the date in
        // month-day-year order with two-digit month and day. It goes in DBBackups under AppPath,
        // so "my.words.mdb" becomes "my_…".
        QCOMPARE(datedBackupPath(QStringLiteral("/data/synonyms-spa.mdb"), QDate(2026, 3, 4)),
                 AppPath() + QStringLiteral("DBBackups/synonyms-spa_03-04-2026.mdb"));
        QCOMPARE(datedBackupPath(QStringLiteral("/data/my.words.mdb"), QDate(2026, 12, 31)),
                 AppPath() + QStringLiteral("DBBackups/my_12-31-2026.mdb"));

        const QString db = m_home->file("synonyms.mdb");
        wvtest::createFixtureDatabase(db, synonymDatabasePassword());
        const QString copy = m_home->file("copy.mdb");
        QString why;
        // Without overwrite, a first copy succeeds and is byte-identical to the source, while a
        // second copy to the same path is refused.
        QVERIFY2(backupSynonymDatabase(db, copy, false, &why), qPrintable(why));
        QCOMPARE(wvtest::fileHash(copy), wvtest::fileHash(db));
        QVERIFY(!backupSynonymDatabase(db, copy, false, &why)); // exists
        QVERIFY(why.contains(QStringLiteral("already exists")));
        // Replacing an older copy; a folder in the way is refused and stays.
        {
            QFile stale(copy);
            QVERIFY(stale.open(QIODevice::WriteOnly | QIODevice::Truncate));
            stale.write("stale");
        }
        // With overwrite, a stale file at the target is replaced by an exact copy.
        QVERIFY2(backupSynonymDatabase(db, copy, true, &why), qPrintable(why));
        QCOMPARE(wvtest::fileHash(copy), wvtest::fileHash(db));
        const QString folder = m_home->file("folder.mdb");
        QVERIFY(QDir().mkpath(folder + QStringLiteral("/inside")));
        // A directory at the target is refused even when overwriting, and its contents are left in
        // place.
        QVERIFY(!backupSynonymDatabase(db, folder, true, &why));
        QVERIFY(QFileInfo(folder + QStringLiteral("/inside")).isDir());
        // A copy onto the source itself, a missing source and a missing target folder are each
        // refused.
        QVERIFY(!backupSynonymDatabase(db, db, true, &why)); // never over itself
        QVERIFY(!backupSynonymDatabase(m_home->file("none.mdb"), copy, true, &why));
        QVERIFY(!backupSynonymDatabase(db, m_home->file("no/such/folder/x.mdb"), true, &why));
        // No hidden ".wvbackup" files remain in the home folder after all of these successes and
        // refusals.
        QCOMPARE(QDir(m_home->path()).entryList(QStringList{".wvbackup*"}, QDir::Hidden | QDir::Files).size(), 0);
    }
};

QTEST_MAIN(TestMaintenance)
#include "test_maintenance.moc"
