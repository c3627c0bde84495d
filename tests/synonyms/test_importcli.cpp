// `wordvane-cli db import`: the same import as the window, from the command
// line, with its report, JSON and exit codes.

#include "common/cliprocess.h"
#include "common/testhome.h"
#include "shell/settings.h"
#include "synonymfixture.h"
#include "synonyms/database.h"
#include "synonyms/synonymdb.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

using namespace wv;

namespace {

using Run = wvtest::CliRun;

} // namespace

// Each test slot gets a new TempHome from init and loses it in cleanup, so files written by csv()
// and ownDatabase() never carry over from one test to the next.
class TestImportCli : public QObject {
    Q_OBJECT

    std::unique_ptr<wvtest::TempHome> m_home;

    // Every call runs a subcommand of "db" against the current temporary home, and returns its
    // exit code and its output streams.
    Run cli(const QStringList& args) { return wvtest::runCli(*m_home, QStringList{"db"} + args); }
    QString csv(const QByteArray& text)
    {
        // Every call writes to the same sheet.csv, so a later call replaces the text of an earlier
        // one and returns the same path.
        const QString path = m_home->file(QStringLiteral("sheet.csv"));
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(text);
        return path;
    }
    QString ownDatabase()
    {
        // Builds a new database holding one entry, "big" with the synonym "large", so that imports
        // have an existing word to collide with.
        const QString path = m_home->file(QStringLiteral("own.mdb"));
        createSynonymDatabase(path, synonymDatabasePassword());
        Database db(path, synonymDatabasePassword());
        addSynonymEntries(db, {SynonymEntry{"big", {"large"}}});
        return path;
    }

private slots:
    void init() { m_home = std::make_unique<wvtest::TempHome>(); }
    void cleanup() { m_home.reset(); }

    void help()
    {
        const Run r = cli({"import", "--help"});
        QCOMPARE(r.code, 0);
        QVERIFY(r.out.contains(QStringLiteral("db import")));
        QVERIFY(r.out.contains(QStringLiteral("--report")));
        QVERIFY(r.out.contains(QStringLiteral(".xlsx, .xls, .ods or .csv")));
        QVERIFY(!r.out.contains(QStringLiteral("--syn100")));
    }

    void importsWithReport()
    {
        const QString db = ownDatabase();
        const QString report = m_home->file(QStringLiteral("rep.txt"));
        // Three rows: "BIG" matches the existing "big" regardless of case and is listed as
        // repeated at row 2, while the other two get ids 2 and 3 after the existing id 1. This
        // gives imported 2 and rows 3.
        const Run r = cli({"import", csv("small,little\nBIG,vast\nnew york,big apple\n"), "--db", db, "--report", report, "--json"});
        QCOMPARE(r.code, 0);
        const QJsonObject o = QJsonDocument::fromJson(r.out.toUtf8()).object();
        QCOMPARE(o["outcome"].toString(), QStringLiteral("imported"));
        QCOMPARE(o["imported"].toInt(), 2);
        QCOMPARE(o["rows"].toInt(), 3);
        const QJsonArray entries = o["entries"].toArray();
        QCOMPARE(entries[0].toObject()["word"].toString(), QStringLiteral("small"));
        QCOMPARE(entries[0].toObject()["id"].toInt(), 2);
        QCOMPARE(entries[1].toObject()["id"].toInt(), 3);
        QCOMPARE(entries[1].toObject()["row"].toInt(), 3);
        QCOMPARE(o["repeated"].toArray()[0].toObject()["row"].toInt(), 2);
        QCOMPARE(o["report"].toString(), report);
        QFile f(report);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The report uses CRLF line endings and numbers its repeats from 1. It writes the word as
        // "Big" and gives the sheet row as the register number.
        QCOMPARE(f.readAll(), QByteArray("List repeated synonyms\r\n1- Big | Register Number:2\r\n"));
        Database check(db, synonymDatabasePassword());
        // Reads the database itself, so the row-3 entry is known to be stored and not only listed
        // in the JSON.
        QCOMPARE(check.scalar(QStringLiteral("SELECT Syn1100 FROM Syns1100 WHERE idWord = 3")).toString(), QStringLiteral("big apple"));
    }

    void refusals()
    {
        const QString db = ownDatabase();
        const QByteArray before = wvtest::fileHash(db);
        // A sheet whose only row repeats an existing word imports nothing, exits with 1 and
        // explains this on standard output.
        Run r = cli({"import", csv("Big,large\n"), "--db", db});
        QCOMPARE(r.code, 1);
        QVERIFY(r.out.contains(QStringLiteral("All the registries are equal")));
        // Each refusal has its own exit code: 3 for a file that is not there, named on standard
        // error; 4 for a cell that is too long, located by row and column; 2 for a missing file
        // argument.
        r = cli({"import", m_home->file(QStringLiteral("nothing.xlsx")), "--db", db});
        QCOMPARE(r.code, 3);
        QVERIFY(r.err.contains(QStringLiteral("nothing.xlsx")));
        r = cli({"import", csv("word,a synonym much too long for its slot\n"), "--db", db});
        QCOMPARE(r.code, 4);
        QVERIFY(r.err.contains(QStringLiteral("Row 1, column B")));
        r = cli({"import"});
        QCOMPARE(r.code, 2);
        // None of the four refusals changed a byte of the database.
        QCOMPARE(wvtest::fileHash(db), before);
    }

    // A fresh data folder gets the bundled database first, and the import goes there.
    void freshDataFolder()
    {
        // With no --db, the import goes to the path that EnglishDatabasePath gives, and the report
        // goes to Repeated_synonyms.txt in the home folder.
        const Run r = cli({"import", csv("qzxvword,qzxvsyn\n"), "--json"});
        QCOMPARE(r.code, 0);
        const QJsonObject o = QJsonDocument::fromJson(r.out.toUtf8()).object();
        QCOMPARE(o["file"].toString(), EnglishDatabasePath());
        QCOMPARE(o["report"].toString(), m_home->file(QStringLiteral("Repeated_synonyms.txt")));
        // A separate lookup run finds the new synonym, so the import was written where later
        // commands read.
        const Run look = cli({"lookup", "qzxvword", "--json"});
        QCOMPARE(look.code, 0);
        QVERIFY(look.out.contains(QStringLiteral("qzxvsyn")));
    }
};

QTEST_GUILESS_MAIN(TestImportCli)
#include "test_importcli.moc"
