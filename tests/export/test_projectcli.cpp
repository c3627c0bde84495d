// `wordvane-cli project`: outputs and exit codes on a fresh data folder, run
// as a separate process.

#include "common/cliprocess.h"
#include "common/testhome.h"
#include "export/projectdatabase.h"
#include "shell/settings.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

using namespace wv;

namespace {

using Run = wvtest::CliRun;

} // namespace

// Runs the project subcommand of the command-line tool as a child process inside a fresh temporary
// home for each test function, then checks its exit code, standard output and standard error. The
// exit codes seen here are 0 for success, 1 for a refused request, 2 for a usage error and 3 when
// the data file cannot be used.
class TestProjectCli : public QObject {
    Q_OBJECT

    std::unique_ptr<wvtest::TempHome> m_home;

    // Puts "project" in front of the given arguments and runs the tool against the current
    // temporary home. Every call in one test function shares that home, so registrations and files
    // made by one run are seen by the next.
    Run cli(const QStringList& args) { return wvtest::runCli(*m_home, QStringList{"project"} + args); }

    // Parses standard output as JSON. Output that is not valid JSON gives an empty object, so the
    // key lookups that follow return empty or zero values and show up as failed comparisons.
    static QJsonObject json(const Run& r) { return QJsonDocument::fromJson(r.out.toUtf8()).object(); }

private slots:
    // A new home for each test function keeps registry values and files from leaking between
    // tests.
    void init() { m_home = std::make_unique<wvtest::TempHome>(); }
    // Destroying the home discards everything the runs wrote.
    void cleanup() { m_home.reset(); }

    void initRegisterAddAndInfo()
    {
        const QString porch = m_home->file(QStringLiteral("porch.mdb"));
        // Creates the file with the same code path that the in-process tests rely on for their
        // fixture file.
        Run r = cli({"init", porch});
        QCOMPARE(r.code, 0);
        QVERIFY(r.out.contains(porch));
        // The new file must have every required table and the Ver_Update property, which the
        // database tests check separately.
        QVERIFY(DBCheckFile(porch));
        QVERIFY(DBVerUpdate(porch));
        // A second init leaves the file alone.
        r = cli({"init", porch});
        // Exit code 1 with "already exists" shows the existing file is refused rather than
        // recreated.
        QCOMPARE(r.code, 1);
        QVERIFY(r.err.contains(QStringLiteral("already exists")));

        // Nothing registered yet: a clear way in.
        r = cli({"list"});
        // With no file registered and no --db option, the tool has no database to use, so it exits
        // with 3 and names the register command as the way forward.
        QCOMPARE(r.code, 3);
        QVERIFY2(r.err.contains(QStringLiteral("project register FILE")), qPrintable(r.err));

        // The tool runs with the temporary home as its working folder, so the bare name resolves
        // to the same absolute path as porch.
        r = cli({"register", "porch.mdb"}); // relative to the working folder
        QCOMPARE(r.code, 0);
        // The registered path is stored in absolute form, not as the relative text that was typed.
        QCOMPARE(SiteBuilderDatabasePath(), porch);
        QVERIFY(SiteBuilderInstalled());

        r = cli({"add-project", "Garden Shop", "--site-name", "Garden & Co", "--site-url", "https://garden.example"});
        QCOMPARE(r.code, 0);
        // Project names are compared without regard to case, so this name clashes with "Garden
        // Shop".
        r = cli({"add-project", "garden shop"});
        QCOMPARE(r.code, 1);
        QVERIFY(r.err.contains(QStringLiteral("already exists")));
        // "New Project" is the display name of _default, so it is refused as a new name too.
        r = cli({"add-project", "New Project"});
        QCOMPARE(r.code, 1);

        r = cli({"list", "--json"});
        QCOMPARE(r.code, 0);
        const QJsonObject list = json(r);
        QCOMPARE(list["file"].toString(), porch);
        const QJsonArray projects = list["projects"].toArray();
        QCOMPARE(projects.size(), 2);
        // _default is listed first, and only the shown_as field carries its display name.
        QCOMPARE(projects[0].toObject()["name"].toString(), QStringLiteral("_default"));
        QCOMPARE(projects[0].toObject()["shown_as"].toString(), QStringLiteral("New Project"));
        QCOMPARE(projects[1].toObject()["name"].toString(), QStringLiteral("Garden Shop"));

        r = cli({"list"});
        QCOMPARE(r.code, 0);
        // The plain listing puts one project per line, with the display name in quotes after two
        // spaces.
        QVERIFY(r.out.contains(QStringLiteral("_default  (shown as \"New Project\")\nGarden Shop\n")));

        // Contents and keywords counted.
        QVERIFY(DBOpen(porch));
        const qint64 pid = DBGetProject(QStringLiteral("Garden Shop")).Pid;
        // A project that is not found has Pid 0, so a nonzero Pid shows the lookup worked.
        QVERIFY(pid != 0);
        QVERIFY(DBAddContent(pid, QStringLiteral("one")));
        QVERIFY(DBAddContent(pid, QStringLiteral("two")));
        QVERIFY(DBAddKeyword(pid, QStringLiteral("roses")));
        QVERIFY(DBClose());

        r = cli({"info", "Garden Shop", "--json"});
        QCOMPARE(r.code, 0);
        const QJsonObject info = json(r);
        QCOMPARE(info["pid"].toInteger(), pid);
        QCOMPARE(info["site_name"].toString(), QStringLiteral("Garden & Co"));
        QCOMPARE(info["site_url"].toString(), QStringLiteral("https://garden.example"));
        QCOMPARE(info["content_boxes"].toInt(), 2);
        QCOMPARE(info["keywords"].toInt(), 1);
        // The JSON output uses snake_case keys only.
        QVERIFY(!info.contains(QStringLiteral("contentBoxes")));

        // The display name is accepted on input, but the output shows the stored name.
        r = cli({"info", "New Project"});
        QCOMPARE(r.code, 0);
        QVERIFY(r.out.contains(QStringLiteral("Project: _default")));
        QVERIFY(r.out.contains(QStringLiteral("Content boxes: 0")));

        // An unknown project is a refused request (1), not a file problem (3).
        r = cli({"info", "Nowhere"});
        QCOMPARE(r.code, 1);
        QVERIFY(r.err.contains(QStringLiteral("no project named \"Nowhere\"")));
    }

    void dbOptionWinsOverTheRegisteredFile()
    {
        const QString a = m_home->file(QStringLiteral("a.mdb"));
        const QString b = m_home->file(QStringLiteral("b.mdb"));
        // Two valid files exist. Only a is registered, so any lookup that reaches b must come from
        // the --db option.
        QCOMPARE(cli({"init", a}).code, 0);
        QCOMPARE(cli({"init", b}).code, 0);
        QCOMPARE(cli({"register", a}).code, 0);
        QCOMPARE(cli({"add-project", "only-in-b", "--db", b}).code, 0);
        // Without --db the registered file a is searched, and it does not hold the project.
        QCOMPARE(cli({"info", "only-in-b"}).code, 1);
        QCOMPARE(cli({"info", "only-in-b", "--db", b}).code, 0);
        // A --db path naming no file fails with 3. The tool does not fall back to the registered
        // file a, even though a exists.
        const Run missing = cli({"list", "--db", m_home->file(QStringLiteral("missing.mdb"))});
        QCOMPARE(missing.code, 3);
        QVERIFY(missing.err.contains(QStringLiteral("Could not find")));
    }

    void registerForEveryUser()
    {
        const QString porch = m_home->file(QStringLiteral("porch.mdb"));
        QCOMPARE(cli({"init", porch}).code, 0);
        // --all-users writes the registration for the whole machine instead of for the current
        // user.
        const Run r = cli({"register", porch, "--all-users"});
        QCOMPARE(r.code, 0);
        // No per-user key is left behind, so the machine-wide values are the ones found.
        QVERIFY(!KeyExists(RegistryRoot::CurrentUser, SiteBuilderKey()));
        QCOMPARE(siteBuilderScope(), RegistryRoot::LocalMachine);
        QCOMPARE(SiteBuilderDatabasePath(), porch);
        // A later run without --db finds the machine-wide registration.
        QCOMPARE(cli({"info", "_default"}).code, 0);
    }

    void refusedFiles()
    {
        const QString foreign = m_home->file(QStringLiteral("foreign.mdb"));
        // The file is made while the password setting holds a different value. Resetting the
        // setting before the tool runs means the tool reads the file with another password, and
        // the refusal below shows this.
        writeAppSetting(QString::fromLatin1(ProjectPasswordValueName), QStringLiteral("another secret"));
        createProjectDatabase(foreign);
        writeAppSetting(QString::fromLatin1(ProjectPasswordValueName), QString());
        Run r = cli({"register", foreign});
        QCOMPARE(r.code, 3);
        QVERIFY(r.err.contains(QStringLiteral("Not a valid password")));
        QVERIFY(!r.err.contains(QStringLiteral("kelmsprit84")));
        // A refused file leaves no registration behind.
        QVERIFY(!KeyExists(RegistryRoot::CurrentUser, SiteBuilderKey()));
        // The same check applies when the file is given through --db.
        r = cli({"list", "--db", foreign});
        QCOMPARE(r.code, 3);
        QVERIFY(r.err.contains(QStringLiteral("Not a valid password")));

        // A synonym database is no project database.
        r = cli({"register", EnglishDatabasePath()});
        QCOMPARE(r.code, 3);
        // Either message is accepted, because a synonym file may be refused at the password check
        // or at the table check.
        QVERIFY(r.err.contains(QStringLiteral("not a project database")) || r.err.contains(QStringLiteral("password")));
    }

    void usageAndHelp_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        // A missing or unknown subcommand is a usage error (2), and the message asks for a
        // subcommand.
        QTest::newRow("no subcommand") << QStringList{} << 2 << "name a subcommand";
        QTest::newRow("unknown") << QStringList{"drop"} << 2 << "name a subcommand";
        QTest::newRow("missing file") << QStringList{"init"} << 2 << "usage: wordvane-cli project init FILE";
        // Each subcommand accepts only its own options. An option that belongs to add-project is
        // rejected for list, and the message names that option.
        QTest::newRow("option of another subcommand") << QStringList{"list", "--site-name", "x"} << 2 << "--site-name";
        // Help exits with 0 and prints a usage line for that subcommand.
        QTest::newRow("subcommand help") << QStringList{"add-project", "--help"} << 0
                                         << "Usage: wordvane-cli project add-project [options] NAME";
        // The top-level help lists the subcommands with their arguments.
        QTest::newRow("command help") << QStringList{"--help"} << 0 << "init FILE | register FILE";
    }

    void usageAndHelp()
    {
        QFETCH(QStringList, args);
        QFETCH(int, code);
        QFETCH(QString, text);
        const Run r = cli(args);
        QCOMPARE(r.code, code);
        // The expected text may be on either stream, so both streams are searched together.
        QVERIFY2((r.out + r.err).contains(text), qPrintable(r.out + r.err));
        // The add-project help lists its own --site-url option and leaves out register's
        // --all-users.
        if (args.contains(QStringLiteral("add-project")) && code == 0) {
            QVERIFY(r.out.contains(QStringLiteral("--site-url")));
            QVERIFY(!r.out.contains(QStringLiteral("--all-users")));
        }
    }
};

// Runs the tests without creating a GUI application object.
QTEST_GUILESS_MAIN(TestProjectCli)
#include "test_projectcli.moc"
