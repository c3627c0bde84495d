// `wordvane-cli paragraphs`: the mix from the command line on a fresh data
// folder, run as a separate process.

#include "common/cliprocess.h"
#include "common/seedfiles.h"
#include "common/testhome.h"
#include "export/projectdatabase.h"
#include "phrasegen/phrasefile.h"
#include "reliability/faults.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QtTest>

#include <csignal>

using namespace wv;

namespace {

using Run = wvtest::CliRun;

using wvtest::fileLines;
using wvtest::writeNumberedSeed;

} // namespace

// Runs the "paragraphs" subcommand of wordvane-cli as a child process against a temporary home. It
// checks exit codes, output text and the files written.
class TestParagraphsCli : public QObject {
    Q_OBJECT

    std::unique_ptr<wvtest::TempHome> m_home;

    // Prepends the subcommand, so each test passes only its own options and seed names.
    Run cli(const QStringList& args) { return wvtest::runCli(*m_home, QStringList{"paragraphs"} + args); }

private slots:
    void init()
    {
        m_home = std::make_unique<wvtest::TempHome>();
        // Seeds of 3 and 5 numbered phrases, as in the window tests, so the same figures apply.
        writeNumberedSeed(m_home->file("A.pgf"), "a", 3);
        writeNumberedSeed(m_home->file("B.pgf"), "b", 5);
    }
    void cleanup() { m_home.reset(); }

    void help()
    {
        const Run r = cli({"--help"});
        QCOMPARE(r.code, 0);
        QVERIFY(r.out.contains(QStringLiteral("wordvane-cli paragraphs")));
        QVERIFY(r.out.contains(QStringLiteral("--method")));
        QVERIFY(r.out.contains(QStringLiteral("--to-project")));
    }

    void columnIntoDataFolder()
    {
        // "--repeat" allows repetition. Without "-o", output goes to PhrasesMix in the data
        // folder, and the printed path uses native separators.
        const Run r = cli({"--method", "column", "--repeat", "A.pgf", "B.pgf"});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        const QString mix = m_home->file("PhrasesMix/");
        QVERIFY2(r.out.contains(QDir::toNativeSeparators(mix + "Mix_0_A.Txt")), qPrintable(r.out));
        // Five rows are dealt to two files in rounds. A restarts after "a 3.", so file 1 gets rows
        // 2 and 4.
        QCOMPARE(fileLines(mix + "Mix_1_B.Txt"), (QStringList{"a 2.", "b 2.", "a 1.", "b 4."}));
        // No subset file is left behind after a successful run.
        QVERIFY(!QFile::exists(mix + "A.Sbt"));
    }

    void rowWithIntervalsIntoFolder()
    {
        const QString out = m_home->file("out");
        // One "--interval" is given per file, in file order: 1 for A and 2 for B.
        const Run r = cli({"--method", "row", "--interval", "1", "--interval", "2", "-o", out, "A.pgf", "B.pgf"});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        // B keeps 1, 3, 5: three each, one box of two phrases.
        QVERIFY2(r.out.startsWith(QStringLiteral("1 content boxes written to ")), qPrintable(r.out));
        // Row output goes into exactly one new "GenPar - …" folder under the folder given with
        // "-o".
        const QStringList folders = QDir(out).entryList({"GenPar - *"}, QDir::Dirs);
        QCOMPARE(folders.size(), 1);
        QCOMPARE(fileLines(out + u'/' + folders.first() + "/Content_N_1.txt"), QStringList{"a 1. b 1."});
    }

    // The expected exit codes are 128 plus the signal number: 2 for SIGINT and 15 for SIGTERM.
    void interruptionRemovesTheWorkingFiles_data()
    {
        QTest::addColumn<int>("signal");
        QTest::addColumn<int>("code");
        QTest::newRow("SIGINT") << int(SIGINT) << 130;
        QTest::newRow("SIGTERM") << int(SIGTERM) << 143;
    }

    void interruptionRemovesTheWorkingFiles()
    {
        QFETCH(int, signal);
        // Billions of phrases in the first temporary list.
        QList<QStringList> rows;
        for (int r = 0; r < 1000; ++r)
            rows.append({QStringLiteral("w%1").arg(r), QStringLiteral("n%1").arg(r), QStringLiteral("x%1").arg(r),
                         QStringLiteral("y%1").arg(r)});
        wvtest::writeSeed(m_home->file("Big.pgf"), rows);
        const QString out = m_home->file("out");
        QVERIFY(QDir().mkpath(out));
        // Should the signal go unheeded, the run stops at this size.
        const wvtest::FileSizeLimit limit(qint64(1) << 30);
        QVERIFY(limit.active());
        QObject owner;
        QProcess* p =
            wvtest::startCli(m_home->path(), {"paragraphs", "--method", "column", "-o", out, "Big.pgf", "A.pgf"}, &owner);
        QVERIFY(p->waitForStarted());
        QDeadlineTimer deadline(60000);
        // Waits until the first working file appears, the 60-second deadline passes or the child
        // exits. Each pass waits at most 2 ms.
        while (wvtest::filesIn(out).isEmpty() && !deadline.hasExpired() && !p->waitForFinished(2)) {
        }
        // Exactly one file is being written when the signal is sent.
        QCOMPARE(wvtest::filesIn(out).size(), 1);
        QCOMPARE(::kill(pid_t(p->processId()), signal), 0);
        const Run r = wvtest::finishCli(p);
        QTEST(r.code, "code");
        // The signal handling removes the working file, leaving the output folder empty.
        QCOMPARE(wvtest::filesIn(out), QStringList{});
    }

    // Usage errors exit with 2, and a missing seed exits with 1. Each case also checks a phrase
    // from the error text.
    void usageErrors_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        QTest::newRow("no method") << QStringList{"A.pgf", "B.pgf"} << 2 << "--method";
        QTest::newRow("one file") << QStringList{"--method", "row", "A.pgf"} << 2 << "at least two";
        QTest::newRow("interval 0") << QStringList{"--method", "row", "--interval", "0", "A.pgf", "B.pgf"} << 2 << "above 0";
        // A has 3 phrases, so an interval of 3 is refused, as in the dialog.
        QTest::newRow("interval at maximum") << QStringList{"--method", "row", "--interval", "3", "A.pgf", "B.pgf"} << 2
                                             << "below its 3 phrases";
        // With two files the delimiter may be 0, 1 or 2.
        QTest::newRow("delimiter too big") << QStringList{"--method", "row", "--delimiter", "3", "A.pgf", "B.pgf"} << 2
                                           << "0 to 2";
        QTest::newRow("delimiter with column") << QStringList{"--method", "column", "--delimiter", "1", "A.pgf", "B.pgf"}
                                               << 2 << "--method row";
        QTest::newRow("missing file") << QStringList{"--method", "row", "A.pgf", "Z.pgf"} << 1 << "Could not find";
    }
    void usageErrors()
    {
        QFETCH(QStringList, args);
        QFETCH(int, code);
        QFETCH(QString, message);
        const Run r = cli(args);
        QCOMPARE(r.code, code);
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
    }

    void spoiledSeedSaysWhatIsLeft()
    {
        QFile f(m_home->file("S.pgf"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Only column 0 has two entries, so this seed gives no phrase. A's subset, built first, is
        // reported as left behind, and the exit code is 1.
        f.write("a,b,,,,,,,,,\r\nc,,,,,,,,,,\r\n");
        f.close();
        const Run r = cli({"--method", "column", "A.pgf", "S.pgf"});
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains(QStringLiteral("couldn't generate any phrase")), qPrintable(r.err));
        QVERIFY2(r.err.contains(QStringLiteral("left behind: ")) && r.err.contains(QStringLiteral("A.Sbt")), qPrintable(r.err));
    }

    void rowIntoProject()
    {
        const QString porch = m_home->file("porch.mdb");
        createProjectDatabase(porch);
        QVERIFY(DBOpen(porch));
        const qint64 pid = addProject(*ProjectDatabase(), QStringLiteral("Garden"));
        DBClose();

        Run r = cli({"--method", "row", "--to-project", "Nowhere", "--project-db", porch, "A.pgf", "B.pgf"});
        // An unknown project name exits with 3 before anything is written.
        QCOMPARE(r.code, 3);
        QVERIFY(r.err.contains(QStringLiteral("no project named")));

        r = cli({"--method", "row", "--delimiter", "1", "--to-project", "Garden", "--project-db", porch, "A.pgf", "B.pgf"});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QVERIFY2(r.out.contains(QStringLiteral("1 content boxes added to the project \"Garden\"")), qPrintable(r.out));
        QVERIFY(DBOpen(porch));
        QCOMPARE(DBRecordCount(QStringLiteral("content"), pid), qint64(1));
        auto rs = DBOpenRecordset(QStringLiteral("SELECT Content FROM content WHERE Pid = ?"), {pid});
        QVERIFY(rs);
        // The box holds each phrase with a leading space and one more end character. The phrase at
        // 0-based position 1, here B's, is followed by "<p>", and the box ends with one.
        QCOMPARE(rs->text(QStringLiteral("Content")), QStringLiteral(" a 1.. b 1.. <p> <p>"));
        DBCloseRecordset(rs);
        DBClose();
    }
};

// No widgets are needed, so no GUI application is created.
QTEST_GUILESS_MAIN(TestParagraphsCli)
#include "test_paragraphscli.moc"
