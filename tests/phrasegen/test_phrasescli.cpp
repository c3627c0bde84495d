// `wordvane-cli phrases`: outputs and exit codes on a fresh data folder, run
// as a separate process.

#include "common/cliprocess.h"
#include "common/testhome.h"
#include "export/projectdatabase.h"
#include "phrasegen/phrasefile.h"
#include "reliability/faults.h"

#include <QDir>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QtTest>

#include <csignal>

using namespace wv;

namespace {
using Run = wvtest::CliRun;
} // namespace

// Each test runs against a new TempHome made in init. A failed check returns from a test at once,
// for example between DBOpen and DBClose in addsKeywordsToAProject, so cleanup also closes the
// project database before dropping the home.
class TestPhrasesCli : public QObject {
    Q_OBJECT

    std::unique_ptr<wvtest::TempHome> m_home;

    // Every call runs the "phrases" subcommand, so tests pass only its own arguments.
    Run cli(const QStringList& args) { return wvtest::runCli(*m_home, QStringList{"phrases"} + args); }

    QString pgf(const PhraseColumns& columns)
    {
        const QString path = m_home->file(QStringLiteral("in.pgf"));
        // QVERIFY returns from the enclosing function on failure, which needs a void function,
        // hence the lambda; each call overwrites the same in.pgf.
        [&] { QVERIFY(writePhraseFile(path, columns)); }();
        return path;
    }

private slots:
    void init() { m_home = std::make_unique<wvtest::TempHome>(); }
    void cleanup()
    {
        DBClose();
        m_home.reset();
    }

    void writesEveryPhrase_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("expected");
        // The output is every combination, with the first column varying slowest (a1 b1, a1 b2, a2
        // b1, a2 b2); by default words are joined by a space and each phrase ends in a period.
        QTest::newRow("defaults") << QStringList{} << "a1 b1.\na1 b2.\na2 b1.\na2 b2.\n";
        QTest::newRow("comma and no end") << QStringList{"--separator", ",", "--end", "null"}
                                          << "a1,b1\na1,b2\na2,b1\na2,b2\n";
        QTest::newRow("end space") << QStringList{"--end", "space"} << "a1 b1 \na1 b2 \na2 b1 \na2 b2 \n";
    }

    // Each row is checked twice against the same text: first on standard output, then in the file
    // named by -o.
    void writesEveryPhrase()
    {
        QFETCH(QStringList, options);
        const QString in = pgf({QStringList{"a1", "a2"}, QStringList{"b1", "b2"}});
        Run r = cli(QStringList{in} + options);
        QCOMPARE(r.code, 0);
        QTEST(r.out, "expected");
        const QString out = m_home->file(QStringLiteral("out.txt"));
        r = cli(QStringList{in, "-o", out} + options);
        QCOMPARE(r.code, 0);
        QFile f(out);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QTEST(QString::fromUtf8(f.readAll()), "expected");
    }

    void failedWriteKeepsTheOldFile()
    {
        // Enough phrases to fill several write blocks.
        QStringList many;
        for (int i = 0; i < 300; ++i)
            many << QStringLiteral("entry %1").arg(i);
        // 300 × 300 = 90,000 phrases of at least 17 bytes each ("entry 0 entry 0.\n"), over 1.5
        // MB, far past the 256 KiB limit below.
        const QString in = pgf({many, many});
        const QString folder = m_home->file(QStringLiteral("out"));
        QVERIFY(QDir().mkpath(folder));
        const QString out = folder + QStringLiteral("/phrases.txt");
        const QByteArray old = QByteArrayLiteral("phrases made earlier\n");
        QVERIFY(wvtest::writeAll(out, old));
        {
            // The disk fills part-way (the limit passes on to the child).
            const wvtest::FileSizeLimit limit(256 * 1024);
            QVERIFY(limit.active());
            const Run r = cli({in, "-o", out});
            // Exit code 4 for a failed write, with the output path named in the message; the
            // braces end the limit before the later runs.
            QCOMPARE(r.code, 4);
            QVERIFY(r.err.contains(out));
        }
        QCOMPARE(wvtest::readAll(out), old);
        // Only the old file remains: nothing written before the failure was left beside it.
        QCOMPARE(wvtest::filesIn(folder), QStringList{"phrases.txt"});
        // A folder that cannot exist: nothing made, told so.
        const Run r = cli({in, "-o", wvtest::pathBelowAFile(folder, QStringLiteral("x.txt"))});
        // Exit code 3 when the output's folder cannot be made.
        QCOMPARE(r.code, 3);
        QCOMPARE(wvtest::readAll(out), old);

        // Without the fault the same run replaces the file.
        QCOMPARE(cli({in, "-o", out}).code, 0);
        const QByteArray made = wvtest::readAll(out);
        // One line per phrase; the first and last lines show the order running from entry 0 entry
        // 0 to entry 299 entry 299.
        QCOMPARE(made.count('\n'), 300 * 300);
        QVERIFY(made.startsWith("entry 0 entry 0.\nentry 0 entry 1.\n"));
        QVERIFY(made.endsWith("entry 299 entry 299.\n"));
    }

    void interruptionKeepsTheOldFile_data()
    {
        QTest::addColumn<int>("signal");
        QTest::addColumn<int>("code");
        // The expected codes are 128 plus the signal number: 2 for SIGINT and 15 for SIGTERM.
        QTest::newRow("SIGINT") << int(SIGINT) << 130;
        QTest::newRow("SIGTERM") << int(SIGTERM) << 143;
    }

    void interruptionKeepsTheOldFile()
    {
        QFETCH(int, signal);
        // Billions of phrases: the run is still writing when the signal comes.
        QStringList many;
        for (int i = 0; i < 2000; ++i)
            many << QStringLiteral("entry %1").arg(i);
        // Three columns of 2000 words give 2000³ = 8 × 10⁹ phrases.
        const QString in = pgf({many, many, many});
        const QString folder = m_home->file(QStringLiteral("out"));
        QVERIFY(QDir().mkpath(folder));
        const QString out = folder + QStringLiteral("/phrases.txt");
        const QByteArray old = QByteArrayLiteral("phrases made earlier\n");
        QVERIFY(wvtest::writeAll(out, old));
        // Should the signal go unheeded, the run stops at this size.
        const wvtest::FileSizeLimit limit(qint64(1) << 30);
        QVERIFY(limit.active());
        QObject owner;
        QProcess* p = wvtest::startCli(m_home->path(), {"phrases", in, "-o", out}, &owner);
        QVERIFY(p->waitForStarted());
        QDeadlineTimer deadline(60000);
        // The empty loop polls in 2 ms waits until a second file shows up beside phrases.txt, the
        // run ends, or 60 s pass; the check below fails if no second file came.
        while (wvtest::filesIn(folder).size() < 2 && !deadline.hasExpired() && !p->waitForFinished(2)) {
        }
        QCOMPARE(wvtest::filesIn(folder).size(), 2);
        // Sends the signal with the POSIX call; a return of 0 means it was delivered.
        QCOMPARE(::kill(pid_t(p->processId()), signal), 0);
        const Run r = wvtest::finishCli(p);
        QTEST(r.code, "code");
        // After the signal the second file is gone and the old contents stay.
        QCOMPARE(wvtest::filesIn(folder), QStringList{"phrases.txt"});
        QCOMPARE(wvtest::readAll(out), old);
    }

    void countsAndRefuses()
    {
        // 3 × 2 × 4 = 24 combinations, the number --count prints.
        const QString in = pgf({QStringList{"a", "b", "c"}, QStringList{"x", "y"}, QStringList{"1", "2", "3", "4"}});
        Run r = cli({in, "--count"});
        QCOMPARE(r.code, 0);
        QCOMPARE(r.out.trimmed(), QStringLiteral("24"));
        // Usage errors exit with 2: a two-character separator, an unknown end name, and, further
        // down, --project-db without --to-project. A missing input exits with 3, and a single
        // column with 1.
        QCOMPARE(cli({in, "--separator", "ab"}).code, 2);
        QCOMPARE(cli({in, "--end", "nothing"}).code, 2);
        QCOMPARE(cli({m_home->file("missing.pgf")}).code, 3);
        const QString one = pgf({QStringList{"a", "b"}});
        r = cli({one});
        QCOMPARE(r.code, 1);
        QVERIFY(r.err.contains(QStringLiteral("at least two columns")));
        QVERIFY(cli({"--help"}).out.contains(QStringLiteral("--to-project")));
    }

    void addsKeywordsToAProject()
    {
        const QString porch = m_home->file(QStringLiteral("porch.mdb"));
        createProjectDatabase(porch);
        const QString in = pgf({QStringList{"red", "blue"}, QStringList{"car", "bike"}});
        // 2 × 2 = 4 keywords are added through the project database named by --project-db.
        Run r = cli({in, "--to-project", "New Project", "--project-db", porch});
        QCOMPARE(r.code, 0);
        QVERIFY(r.out.contains(QStringLiteral("Added 4 keywords")));
        QVERIFY(DBOpen(porch));
        QCOMPARE(DBRecordCount(QStringLiteral("keywords"), DBGetProject(QStringLiteral("_default")).Pid), qint64(4));
        DBClose();
        // An unknown project name exits with 1.
        QCOMPARE(cli({in, "--to-project", "nobody", "--project-db", porch}).code, 1);
        QCOMPARE(cli({in, "--project-db", porch}).code, 2);
    }
};

QTEST_GUILESS_MAIN(TestPhrasesCli)
#include "test_phrasescli.moc"
