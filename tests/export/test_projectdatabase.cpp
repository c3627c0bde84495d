// The project database: the site builder's installation values, DBOpen's
// choice of file, statements, projects, keywords and content, on files made
// the way `wordvane-cli project init` makes them.

#include "common/testhome.h"
#include "export/projectdatabase.h"
#include "shell/services.h"
#include "shell/settings.h"

#include <QFile>
#include <QtTest>

#include <optional>

using namespace wv;

namespace {

// Writes the three machine-wide values that make a registration: the folder with a trailing slash,
// the file name and Installed set to 1. The tests expect SiteBuilderDatabasePath to give back the
// full original path from these values.
void registerMachine(const QString& path)
{
    const QFileInfo f(path);
    WriteSetting(RegistryRoot::LocalMachine, SiteBuilderKey(), QStringLiteral("DataDir"), f.absolutePath() + u'/');
    WriteSetting(RegistryRoot::LocalMachine, SiteBuilderKey(), QStringLiteral("DataFile"), f.fileName());
    WriteNumberSetting(RegistryRoot::LocalMachine, SiteBuilderKey(), QStringLiteral("Installed"), 1);
}

// Returns the path of the shared connection, or an empty string when none is open, so a failed
// open can be compared with the empty expected path.
QString openFile()
{
    return ProjectDatabase() ? ProjectDatabase()->path() : QString();
}

} // namespace

// Tests the shared project-database functions in-process. Each test function gets a fresh home and
// a new porch.mdb, made the way the command-line init makes it.
class TestProjectDatabase : public QObject {
    Q_OBJECT

    std::unique_ptr<wvtest::TempHome> m_home;
    // Path of the fixture file that init creates for every test function.
    QString m_porch;

    // The scripted interaction records message boxes instead of showing them. Counting its
    // messages tells errors that are only stored apart from errors that are shown to the user.
    ScriptedInteraction& ui() { return m_home->ui(); }

private slots:
    void init()
    {
        m_home = std::make_unique<wvtest::TempHome>();
        // The connection is shared across test functions, so any connection left by the previous
        // test is dropped before the new home is used.
        DBClose();
        // Clears any external file chosen by an earlier test, because DBOpen falls back to that
        // file.
        setExternalDatabasePath(QString());
        // Ensures that LastDatabaseError checks only see errors raised in this test.
        clearLastDatabaseError();
        // A short busy timeout makes the lock tests give up quickly instead of waiting.
        setProjectBusyTimeout(200);
        m_porch = m_home->file(QStringLiteral("porch.mdb"));
        createProjectDatabase(m_porch);
    }

    void cleanup()
    {
        // The shared connection is closed before the home, and with it the file, is removed.
        DBClose();
        m_home.reset();
    }

    void newFileHoldsTheTablesThePropertyAndTheDefaultProject()
    {
        QVERIFY(DBCheckFile(m_porch));
        QVERIFY(DBVerUpdate(m_porch));
        QVERIFY(DBOpen(m_porch));
        // A new file holds only the _default project.
        QCOMPARE(DBListProjects(), QStringList{QStringLiteral("_default")});
        bool ok = false;
        const ProjectInfo info = DBGetProject(QStringLiteral("_default"), &ok);
        QVERIFY(ok);
        QVERIFY(info.Pid != 0);
        QCOMPARE(info.site_name, QString());
        QVERIFY(!info.Description_Chk);
        // An existing file is never replaced.
        QVERIFY_THROWS_EXCEPTION(DbError, createProjectDatabase(m_porch));
        QVERIFY(DBCheckFile(m_porch));
    }

    void siteBuilderValuesAreReadAfreshAtEveryUse()
    {
        // Nothing is registered in a fresh home, so the path is empty and the builder does not
        // count as installed.
        QCOMPARE(SiteBuilderDatabasePath(), QString());
        QVERIFY(!SiteBuilderInstalled());
        registerMachine(m_porch);
        QCOMPARE(SiteBuilderDatabasePath(), m_porch);
        QVERIFY(SiteBuilderInstalled());
        // The text "0" turns the installed flag off on the very next call, which shows the value
        // is read again on each call and not cached.
        WriteSetting(RegistryRoot::LocalMachine, SiteBuilderKey(), QStringLiteral("Installed"), QStringLiteral("0"));
        QVERIFY(!SiteBuilderInstalled());
        WriteSetting(RegistryRoot::LocalMachine, SiteBuilderKey(), QStringLiteral("CurVer"), QStringLiteral("3.1"));
        QCOMPARE(SiteBuilderVersion(), QStringLiteral("3.1"));
        // A value that was never written reads as empty.
        QCOMPARE(SiteBuilderProjectDir(), QString());

        // The user's own registration comes first for that user.
        const QString mine = m_home->file(QStringLiteral("mine.mdb"));
        createProjectDatabase(mine);
        QString reason;
        // A per-user registration of a different file.
        QVERIFY2(registerProjectDatabase(mine, RegistryRoot::CurrentUser, &reason), qPrintable(reason));
        QCOMPARE(siteBuilderScope(), RegistryRoot::CurrentUser);
        QCOMPARE(SiteBuilderDatabasePath(), mine);
        QVERIFY(SiteBuilderInstalled());
        // The per-user key replaces the machine key as a whole: the machine's CurVer is not merged
        // in, so the version reads empty.
        QCOMPARE(SiteBuilderVersion(), QString());
        // Once the per-user key is deleted, the machine registration applies again.
        DeleteKey(RegistryRoot::CurrentUser, QStringLiteral("Software\\Brumel"), QStringLiteral("Portalis"));
        QCOMPARE(SiteBuilderDatabasePath(), m_porch);
    }

    void registerRefusesWhatIsNotAProjectDatabase()
    {
        QString reason;
        // A path naming no file is refused with "Could not find".
        QVERIFY(!registerProjectDatabase(m_home->file(QStringLiteral("none.mdb")), RegistryRoot::CurrentUser, &reason));
        QVERIFY(reason.contains(QStringLiteral("Could not find")));
        QFile text(m_home->file(QStringLiteral("notes.mdb")));
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("just some notes, not a database\n");
        text.close();
        // A file that exists but is not a database is refused with a different reason.
        QVERIFY(!registerProjectDatabase(text.fileName(), RegistryRoot::CurrentUser, &reason));
        QVERIFY2(reason.contains(QStringLiteral("not a project database")), qPrintable(reason));
        // Neither refusal wrote a per-user key.
        QVERIFY(!KeyExists(RegistryRoot::CurrentUser, SiteBuilderKey()));
    }

    void dbOpenChoosesTheFile_data()
    {
        QTest::addColumn<QString>("given"); // "porch", "missing" or ""
        QTest::addColumn<bool>("registered"); // the registered file exists
        QTest::addColumn<bool>("external"); // an external file was chosen and exists
        QTest::addColumn<QString>("opened"); // "porch", "registered", "external" or "" (fails)
        QTest::addColumn<QString>("externalAfter");

        // An existing given path wins, and the chosen external file is left as it was.
        QTest::newRow("an existing path") << "porch" << true << true << "porch" << "external";
        // A given path naming no file falls back to the registered file, and that file becomes the
        // external path.
        QTest::newRow("missing path: registered file") << "missing" << true << true << "registered" << "registered";
        QTest::newRow("empty path: registered file") << "" << true << false << "registered" << "registered";
        // When the registered file does not exist, the external file is used.
        QTest::newRow("no registered file: the external one") << "" << false << true << "external" << "external";
        // With no usable file at all the open fails with FileNotFound, and the external path is
        // not checked.
        QTest::newRow("nothing at all") << "" << false << false << "" << "";
    }

    void dbOpenChoosesTheFile()
    {
        QFETCH(QString, given);
        QFETCH(bool, registered);
        QFETCH(bool, external);
        QFETCH(QString, opened);
        QFETCH(QString, externalAfter);
        const QString registeredFile = m_home->file(QStringLiteral("registered.mdb"));
        const QString externalFile = m_home->file(QStringLiteral("external.mdb"));
        if (registered)
            createProjectDatabase(registeredFile);
        // The registration is always written, even in rows where that file was never created.
        // Those rows therefore test a registration that points at a missing file.
        registerMachine(registeredFile);
        if (external) {
            createProjectDatabase(externalFile);
            setExternalDatabasePath(externalFile);
        }
        // The "" key maps to a null string, which serves both as the empty argument and as the
        // expected path of a failed open.
        const QHash<QString, QString> files{{"porch", m_porch},
                                            {"missing", m_home->file(QStringLiteral("missing.mdb"))},
                                            {"registered", registeredFile},
                                            {"external", externalFile},
                                            {"", QString()}};
        QCOMPARE(DBOpen(files[given]), !opened.isEmpty());
        QCOMPARE(openFile(), files[opened]);
        QCOMPARE(DBIsOpen(), !opened.isEmpty());
        if (!externalAfter.isEmpty())
            QCOMPARE(ExternalDatabasePath(), files[externalAfter]);
        if (opened.isEmpty())
            QCOMPARE(LastDatabaseError().number, DbErr::FileNotFound);
        // A failed open only stores the error in LastDatabaseError; it shows no message box.
        QCOMPARE(ui().messages().size(), 0); // stored, not shown
    }

    void dbOpenWithAConnectionOpen()
    {
        QVERIFY(DBOpen(m_porch));
        // A path naming no file keeps the connection.
        QVERIFY(!DBOpen(m_home->file(QStringLiteral("missing.mdb"))));
        // Both failed opens leave the first connection in place instead of closing it.
        QVERIFY(!DBOpen(QString()));
        QCOMPARE(openFile(), m_porch);
        // An existing file replaces it.
        const QString other = m_home->file(QStringLiteral("other.mdb"));
        createProjectDatabase(other);
        // An existing file replaces the open connection.
        QVERIFY(DBOpen(other));
        QCOMPARE(openFile(), other);
        QVERIFY(DBClose());
        QVERIFY(!DBIsOpen());
    }

    void wrongPassword()
    {
        const QString foreign = m_home->file(QStringLiteral("foreign.mdb"));
        writeAppSetting(QString::fromLatin1(ProjectPasswordValueName), QStringLiteral("another secret"));
        createProjectDatabase(foreign);
        writeAppSetting(QString::fromLatin1(ProjectPasswordValueName), QString());
        // The file was made under a different password setting from the one now in effect.
        QVERIFY(!DBOpen(foreign));
        QCOMPARE(LastDatabaseError().number, DbErr::WrongPassword);
        // The text gives the number in hex and in decimal: 3031 is 0xBD7. It names the function
        // that failed and then puts two CRLF pairs before the description.
        QVERIFY(LastDatabaseError().text.startsWith(QStringLiteral("Error 0xBD7 (3031) trying to access database from 'DBOpen': \r\n\r\n")));
        QVERIFY(!LastDatabaseError().text.contains(QStringLiteral("kelmsprit84")));
        // DBCheckFile and DBVerUpdate fail the same way for this file, while the fixture file is
        // still accepted.
        QVERIFY(!DBCheckFile(foreign));
        QVERIFY(!DBVerUpdate(foreign));
        QVERIFY(DBCheckFile(m_porch));
    }

    void checkFileNeedsAllEightTables_data()
    {
        QTest::addColumn<QString>("dropped");
        // One row for each table in projectDatabaseTables().
        for (const QString& table : projectDatabaseTables())
            QTest::newRow(qPrintable(table)) << table;
    }

    void checkFileNeedsAllEightTables()
    {
        QFETCH(QString, dropped);
        {
            Database db(m_porch, projectDatabasePassword());
            // The table name is quoted as an identifier so that every listed name drops cleanly.
            db.execute(QStringLiteral("DROP TABLE %1").arg(quotedIdentifier(dropped)));
        }
        QVERIFY(!DBCheckFile(m_porch));
        // The description names the table that is missing.
        QVERIFY(LastDatabaseError().description.contains(dropped));
        // A path naming no file also fails the check.
        QVERIFY(!DBCheckFile(m_home->file(QStringLiteral("missing.mdb"))));
    }

    void verUpdateNeedsThePropertyEqualToOne_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("accepted");
        // The integer 1 and the text "1" are both accepted. Any other value, or no property at
        // all, fails.
        QTest::newRow("1") << QVariant(1) << true;
        QTest::newRow("text 1") << QVariant(QStringLiteral("1")) << true;
        QTest::newRow("2") << QVariant(2) << false;
        QTest::newRow("missing") << QVariant() << false;
    }

    void verUpdateNeedsThePropertyEqualToOne()
    {
        QFETCH(QVariant, value);
        QFETCH(bool, accepted);
        {
            Database db(m_porch, projectDatabasePassword());
            if (value.isValid())
                db.setProperty(QStringLiteral("Ver_Update"), value);
            else
                db.execute(QStringLiteral("DELETE FROM db_properties WHERE name = 'Ver_Update'"));
        }
        QCOMPARE(DBVerUpdate(m_porch), accepted);
    }

    void projectsAreListedByNameAndDefaultIsShownAsNewProject()
    {
        QVERIFY(DBOpen(m_porch));
        addProject(*ProjectDatabase(), QStringLiteral("zeta"));
        addProject(*ProjectDatabase(), QStringLiteral("Alpha"), QStringLiteral("Alpha site"), QStringLiteral("http://a.example"));
        // "_default" comes first and "Alpha" comes before "zeta". Plain byte order would put
        // "Alpha" before "_default", because "A" sorts before "_".
        QCOMPARE(DBListProjects(), (QStringList{"_default", "Alpha", "zeta"}));
        QCOMPARE(projectDisplayName(QStringLiteral("_default")), QStringLiteral("New Project"));
        QCOMPARE(projectDisplayName(QStringLiteral("Alpha")), QStringLiteral("Alpha"));
        // The mapping also works in reverse: the display name gives back the stored name.
        QCOMPARE(projectNameFromDisplay(QStringLiteral("New Project")), QStringLiteral("_default"));
        // Names clash regardless of case, and the display name "New Project" is reserved as well.
        QVERIFY_THROWS_EXCEPTION(DbError, addProject(*ProjectDatabase(), QStringLiteral("ALPHA")));
        QVERIFY_THROWS_EXCEPTION(DbError, addProject(*ProjectDatabase(), QStringLiteral("new project")));
        // A lookup ignores case but returns the name as it is stored.
        const ProjectInfo alpha = DBGetProject(QStringLiteral("alpha"));
        QCOMPARE(alpha.name, QStringLiteral("Alpha"));
        QCOMPARE(alpha.site_url, QStringLiteral("http://a.example"));
    }

    void missingProjectHasPidZero()
    {
        bool ok = true;
        // No connection is open here, so the lookup has to find a file by itself, and nothing is
        // registered.
        const ProjectInfo info = DBGetProject(QStringLiteral("nowhere"), &ok);
        QVERIFY(!ok);
        QCOMPARE(info.Pid, 0);
        // The shared connection opened itself on the registered file? None is registered here.
        QCOMPARE(LastDatabaseError().number, DbErr::FileNotFound);
        QVERIFY(DBOpen(m_porch));
        QCOMPARE(DBGetProject(QStringLiteral("nowhere"), &ok).Pid, 0);
        // With the file open, a missing name gives NoCurrentRecord instead.
        QCOMPARE(LastDatabaseError().number, DbErr::NoCurrentRecord);
        // A name that would break a statement built from text is only a name.
        QCOMPARE(DBGetProject(QStringLiteral("x' OR '1'='1")).Pid, 0);
        QCOMPARE(ui().messages().size(), 0);
    }

    void aNullTextColumnFailsAfterThePid()
    {
        QVERIFY(DBOpen(m_porch));
        // Every project row gets a NULL Title.
        ProjectDatabase()->execute(QStringLiteral("UPDATE projects SET Title = NULL"));
        bool ok = true;
        const ProjectInfo info = DBGetProject(QStringLiteral("_default"), &ok);
        QVERIFY(!ok);
        // Fields read before the failing column keep their values. A nonzero Pid alone therefore
        // does not show success; ok must be checked as well.
        QVERIFY(info.Pid != 0);
        QCOMPARE(info.name, QStringLiteral("_default"));
        QCOMPARE(LastDatabaseError().number, 94);
    }

    void keywordsAreStoredAsTyped_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        // Only the spaces at each end are removed. Quotes, apostrophes and statement text are
        // stored character for character.
        QTest::newRow("trimmed") << "  cheap flights  " << "cheap flights";
        QTest::newRow("double quote") << "the \"best\" deal" << "the \"best\" deal";
        QTest::newRow("apostrophe") << "O'Hara's shop" << "O'Hara's shop";
        QTest::newRow("statement text") << "x\"); DROP TABLE keywords; --" << "x\"); DROP TABLE keywords; --";
    }

    void keywordsAreStoredAsTyped()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QVERIFY(DBOpen(m_porch));
        const qint64 pid = DBGetProject(QStringLiteral("_default")).Pid;
        QVERIFY(DBAddKeyword(pid, typed));
        // Reads the row back directly with a bound pid, to compare the stored text.
        QCOMPARE(ProjectDatabase()->scalar(QStringLiteral("SELECT keyword FROM keywords WHERE pid = ?"), {pid}).toString(), stored);
        // Each keyword makes exactly one row.
        QCOMPARE(DBRecordCount(QStringLiteral("keywords"), pid), 1);
    }

    void contentConversions_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("stored");
        // Each CRLF becomes " <p> ". In "a\r\n\r\nb" the two pairs become " <p> " twice, which
        // gives "a <p>  <p> b" with two spaces between the tags.
        QTest::newRow("two lines") << "First line.\r\nSecond line." << "First line. <p> Second line.";
        QTest::newRow("three paragraphs") << "a\r\n\r\nb" << "a <p>  <p> b";
        QTest::newRow("apostrophe and quotes kept") << "It's \"here\"\r\nnow" << "It's \"here\" <p> now";
        // A line feed without a carriage return is kept as it is.
        QTest::newRow("lone line feed kept") << "a\nb" << "a\nb";
    }

    void contentConversions()
    {
        QFETCH(QString, text);
        QFETCH(QString, stored);
        QVERIFY(DBOpen(m_porch));
        const qint64 pid = DBGetProject(QStringLiteral("_default")).Pid;
        QVERIFY(DBAddContent(pid, text));
        QCOMPARE(ProjectDatabase()->scalar(QStringLiteral("SELECT Content FROM content WHERE Pid = ?"), {pid}).toString(), stored);
        QCOMPARE(ui().messages().size(), 0);
    }

    void emptyBoxIsRefused()
    {
        QVERIFY(DBOpen(m_porch));
        const qint64 pid = DBGetProject(QStringLiteral("_default")).Pid;
        // Text made only of spaces is refused with an exclamation message box.
        QVERIFY(!DBAddContent(pid, QStringLiteral("    ")));
        QCOMPARE(ui().messages().size(), 1);
        QCOMPARE(ui().lastPrompt(), QStringLiteral("You can`t save an empty box"));
        QCOMPARE(ui().messages().last().buttons, Mb::Exclamation); // the default icon
        // With true as the third argument the refusal shows no further message, and nothing is
        // stored either way.
        QVERIFY(!DBAddContent(pid, QStringLiteral("  "), true));
        QCOMPARE(ui().messages().size(), 1);
        QCOMPARE(DBRecordCount(QStringLiteral("content"), pid), 0);
    }

    void countsAndClear()
    {
        QVERIFY(DBOpen(m_porch));
        const qint64 pid = DBGetProject(QStringLiteral("_default")).Pid;
        const qint64 other = addProject(*ProjectDatabase(), QStringLiteral("other"));
        for (int i = 0; i < 3; ++i)
            QVERIFY(DBAddContent(pid, QStringLiteral("box %1").arg(i)));
        QVERIFY(DBAddContent(other, QStringLiteral("theirs")));
        QCOMPARE(DBRecordCount(QStringLiteral("content"), pid), 3);
        // Without a pid the whole table is counted, and the table name is matched regardless of
        // case.
        QCOMPARE(DBRecordCount(QStringLiteral("CONTENT")), 4);
        // Clearing removes only this project's boxes; the other project keeps its row.
        QVERIFY(DBClearContent(pid));
        QCOMPARE(DBRecordCount(QStringLiteral("content"), pid), 0);
        QCOMPARE(DBRecordCount(QStringLiteral("content"), other), 1);
        QVERIFY(DBClearContent(pid)); // nothing left to delete is no failure
        // A table name with statement text in it is treated as a name: it gives 0 and NoSuchTable,
        // and the content table is still there with its one row.
        QCOMPARE(DBRecordCount(QStringLiteral("projects; DROP TABLE content")), 0);
        QCOMPARE(LastDatabaseError().number, DbErr::NoSuchTable);
        QCOMPARE(DBRecordCount(QStringLiteral("content")), 1);
    }

    void recordsetsAreListedUntilClosed()
    {
        QVERIFY(DBOpen(m_porch));
        const ProjectRecordset table = DBOpenRecordset(QStringLiteral("projects"));
        QVERIFY(table);
        // Selecting by table name gives every row of that table; the fixture has only _default.
        QCOMPARE(table->recordCount(), 1);
        // Field names are matched regardless of case.
        QCOMPARE(table->text(QStringLiteral("NAME")), QStringLiteral("_default"));
        const ProjectRecordset byName =
            DBOpenRecordset(QStringLiteral("SELECT name FROM projects WHERE name = ?"), {QStringLiteral("_default")});
        // Each open recordset is listed under its text, the bound values in brackets and the base
        // name of the file.
        QCOMPARE(OpenRecordsetList(), (QStringList{"SELECT name FROM projects WHERE name = ? [_default].porch", "projects.porch"}));
        // The same key gives the listed recordset back.
        QCOMPARE(DBOpenRecordset(QStringLiteral("projects")), table);
        // Other values are another recordset.
        const ProjectRecordset none =
            DBOpenRecordset(QStringLiteral("SELECT name FROM projects WHERE name = ?"), {QStringLiteral("zz")});
        QVERIFY(none != byName);
        // A query with no rows is at both eof and bof.
        QVERIFY(none->eof() && none->bof());
        DBCloseRecordset(table);
        DBCloseRecordset(byName);
        DBCloseRecordset(none);
        // Closing removes each recordset from the list.
        QVERIFY(OpenRecordsetList().isEmpty());
        // A failing query gives a null recordset and stores the error.
        QVERIFY(!DBOpenRecordset(QStringLiteral("SELECT * FROM nowhere")));
        QCOMPARE(LastDatabaseError().number, DbErr::NoSuchTable);
    }

    void executeResults()
    {
        QVERIFY(DBOpen(m_porch));
        // DBExecute returns 1 when rows were changed. It returns -1 when the statement ran but
        // matched no row, and 0 when it failed, with the error stored under source "DBExecute" and
        // no message shown.
        QCOMPARE(DBExecute(QStringLiteral("UPDATE projects SET Title = ?"), {QStringLiteral("t")}), 1);
        QCOMPARE(DBExecute(QStringLiteral("UPDATE projects SET Title = ? WHERE Pid = -5"), {QStringLiteral("t")}), -1);
        QCOMPARE(DBExecute(QStringLiteral("UPDATE nowhere SET x = 1")), 0);
        QCOMPARE(LastDatabaseError().number, DbErr::NoSuchTable);
        QCOMPARE(LastDatabaseError().source, QStringLiteral("DBExecute"));
        QCOMPARE(ui().messages().size(), 0);
    }

    void reportErrorText()
    {
        // 3260 is 0xCBC. With true as the last argument the text is also shown in a critical
        // message box.
        const QString text = DBReportError(3260, QStringLiteral("Locked by C:\\new\\table."), QStringLiteral("DAO.Database"), true);
        QCOMPARE(text, QStringLiteral("Error 0xCBC (3260) trying to access database from 'DAO.Database': \r\n\r\n"
                                      "Locked by C:\\new\\table."));
        QCOMPARE(ui().lastPrompt(), text);
        QCOMPARE(ui().messages().last().buttons, Mb::Critical);
        QCOMPARE(LastDatabaseError().number, 3260);
        // The stored error carries a time as well as the number.
        QVERIFY(LastDatabaseError().time.isValid());
        // An empty source leaves out the "from '...'" part. With false the text is only stored, so
        // the message count stays at one.
        QCOMPARE(DBReportError(3021, QStringLiteral("No current record."), QString(), false),
                 QStringLiteral("Error 0xBCD (3021) trying to access database: \r\n\r\nNo current record."));
        QCOMPARE(ui().messages().size(), 1);
    }

    void keywordBatchIsOneTransaction()
    {
        QVERIFY(DBOpen(m_porch));
        const qint64 pid = DBGetProject(QStringLiteral("_default")).Pid;
        // The callback returns true for indexes 0 and 1 only. The batch stops with three keywords
        // stored and cancelled set, and those rows stay in the table.
        KeywordBatchResult r = DBAddKeywords(pid, {"one", "two", "three", "four", "five"}, [](int index) { return index < 2; });
        QCOMPARE(r.added, 3);
        QVERIFY(r.cancelled);
        QVERIFY(!r.failed);
        QCOMPARE(DBRecordCount(QStringLiteral("keywords"), pid), 3);
        // Without a callback the whole list is stored.
        r = DBAddKeywords(pid, {"six", "seven"});
        QCOMPARE(r.added, 2);
        QCOMPARE(DBRecordCount(QStringLiteral("keywords"), pid), 5);
    }

    // A batch inside an open transaction that fails half-way takes back its
    // own rows, so "nothing added" is true; the outer transaction keeps the rest.
    void nestedKeywordBatchReportsWhatItStored()
    {
        {
            Database other(m_porch, projectDatabasePassword());
            // The trigger aborts any insert of 'bad'. It is added through a separate connection
            // that closes before the shared connection opens.
            other.execute(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON keywords WHEN NEW.keyword = 'bad' "
                                         "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        }
        QVERIFY(DBOpen(m_porch));
        const qint64 pid = DBGetProject(QStringLiteral("_default")).Pid;
        {
            DBTransaction outer;
            QVERIFY(outer.ok());
            QVERIFY(DBAddKeyword(pid, QStringLiteral("kept")));
            // The third item fails. The batch takes back "one" and "two", so the only row left is
            // the "kept" row added before the batch.
            const KeywordBatchResult failed = DBAddKeywords(pid, {"one", "two", "bad", "three"});
            QVERIFY(failed.failed);
            QCOMPARE(failed.added, 0);
            QCOMPARE(DBRecordCount(QStringLiteral("keywords"), pid), 1);
            // A later batch in the same outer transaction still works.
            const KeywordBatchResult stored = DBAddKeywords(pid, {"four", "five"});
            QVERIFY(!stored.failed);
            QCOMPARE(stored.added, 2);
            QVERIFY(outer.commit());
        }
        // The commit keeps "kept", "four" and "five".
        QCOMPARE(DBRecordCount(QStringLiteral("keywords"), pid), 3);
        // A nested transaction left without commit takes back only its own rows.
        {
            DBTransaction outer;
            QVERIFY(DBAddKeyword(pid, QStringLiteral("six")));
            {
                DBTransaction inner;
                QVERIFY(inner.ok());
                QVERIFY(DBAddKeyword(pid, QStringLiteral("seven")));
            }
            QVERIFY(outer.commit());
        }
        QCOMPARE(DBRecordCount(QStringLiteral("keywords"), pid), 4);
        QVERIFY(DBClose());
    }

    // The disk fills inside a transaction, nested or not: SQLite rolls the
    // whole transaction back by itself. The rows after it must not be stored
    // one by one outside any transaction, and every commit says that nothing
    // was stored.
    void transactionLostToAFullDiskStoresNothing_data()
    {
        QTest::addColumn<bool>("nested");
        QTest::newRow("outer") << false;
        QTest::newRow("nested") << true;
    }

    void transactionLostToAFullDiskStoresNothing()
    {
        QFETCH(bool, nested);
        QVERIFY(DBOpen(m_porch));
        const qint64 pid = DBGetProject(QStringLiteral("_default")).Pid;
        QVERIFY(DBAddKeyword(pid, QStringLiteral("before")));
        Database& db = *ProjectDatabase();
        // Setting max_page_count to the current page count leaves no room for new pages. false
        // raises the limit by 100000 pages.
        const auto fillDisk = [&db](bool full) {
            const qint64 pages = db.scalar(QStringLiteral("PRAGMA page_count")).toLongLong();
            db.scalar(QStringLiteral("PRAGMA max_page_count = %1").arg(full ? pages : pages + 100000));
        };
        QString full;
        {
            DBTransaction outer;
            QVERIFY(outer.ok());
            QVERIFY(DBAddKeyword(pid, QStringLiteral("outer")));
            {
                std::optional<DBTransaction> inner;
                if (nested) {
                    inner.emplace();
                    QVERIFY(inner->ok());
                }
                QVERIFY(DBAddKeyword(pid, QStringLiteral("inner")));
                fillDisk(true);
                // A keyword of 200000 characters needs new pages, so the insert fails for lack of
                // room.
                QVERIFY(!DBAddKeyword(pid, QString(200000, u'x')));
                full = LastDatabaseError().description;
                QVERIFY2(full.contains(QStringLiteral("no room left")), qPrintable(full));
                fillDisk(false);
                // Nor is a statement run on the connection itself stored.
                bool refused = false;
                try {
                    // While the lost transaction is still open, the shared connection refuses
                    // writes issued on it directly as well.
                    db.execute(QStringLiteral("INSERT INTO keywords (pid, keyword) VALUES (?, 'direct')"), {pid});
                } catch (const DbError&) {
                    refused = true;
                }
                QVERIFY(refused);
                // The caller goes on as if the batch were still open.
                DBAddKeyword(pid, QStringLiteral("after the failure"));
                if (inner)
                    QVERIFY(!inner->commit());
            }
            DBAddKeyword(pid, QStringLiteral("later"));
            // The outer commit also reports failure, because SQLite has already rolled back the
            // whole transaction.
            QVERIFY(!outer.commit());
            // The first failure is the one the user is told.
            QCOMPARE(LastDatabaseError().description, full);
        }
        // Only "before" is stored; every row from inside the transaction is gone.
        QCOMPARE(DBRecordCount(QStringLiteral("keywords"), pid), 1);
        // The connection is sound again.
        {
            DBTransaction t;
            QVERIFY(t.ok());
            QVERIFY(DBAddKeyword(pid, QStringLiteral("next")));
            QVERIFY(t.commit());
            // A write after the commit, outside any transaction, works as well.
            QVERIFY(DBAddKeyword(pid, QStringLiteral("after the commit")));
        }
        // "before", "next" and "after the commit".
        QCOMPARE(DBRecordCount(QStringLiteral("keywords"), pid), 3);
        QVERIFY(DBClose());
    }

    // A commit refused because another program is reading is reported, not
    // thrown, and the shared connection is free again afterwards.
    void refusedCommitIsReported()
    {
        QVERIFY(DBOpen(m_porch));
        setProjectBusyTimeout(50);
        const qint64 pid = DBGetProject(QStringLiteral("_default")).Pid;
        Database reader(m_porch, projectDatabasePassword());
        // The reader holds a read transaction open on the file, and its SELECT keeps the file
        // read-locked.
        reader.execute(QStringLiteral("BEGIN"));
        reader.scalar(QStringLiteral("SELECT count(*) FROM keywords"));
        {
            DBTransaction t;
            QVERIFY(t.ok());
            QVERIFY(DBAddKeyword(pid, QStringLiteral("waiting")));
            // The commit cannot get the lock it needs within the 50 timeout, so it fails with
            // Locked instead of throwing.
            QVERIFY(!t.commit());
            QCOMPARE(LastDatabaseError().number, DbErr::Locked);
        }
        reader.execute(QStringLiteral("COMMIT"));
        setProjectBusyTimeout(5000);
        // Leaving the scope rolled back "waiting".
        QCOMPARE(DBRecordCount(QStringLiteral("keywords"), pid), 0);
        // A batch afterwards works, which shows the shared connection is not stuck inside the
        // failed transaction.
        const KeywordBatchResult r = DBAddKeywords(pid, {"after"});
        QVERIFY(!r.failed);
        QCOMPARE(DBRecordCount(QStringLiteral("keywords"), pid), 1);
        QVERIFY(DBClose());
    }

    // Another program holding the write lock: every write fails clearly and nothing is half-written.
    void lockedFileWhileWriting()
    {
        QVERIFY(DBOpen(m_porch));
        const qint64 pid = DBGetProject(QStringLiteral("_default")).Pid;
        QVERIFY(DBAddKeyword(pid, QStringLiteral("before")));
        {
            Database other(m_porch, projectDatabasePassword());
            // The other connection takes the write lock and keeps it until the rollback below.
            other.execute(QStringLiteral("BEGIN IMMEDIATE"));
            QVERIFY(!DBAddKeyword(pid, QStringLiteral("blocked")));
            QCOMPARE(LastDatabaseError().number, DbErr::Locked);
            // The error text names the file that is locked.
            QVERIFY(LastDatabaseError().text.contains(QStringLiteral("porch.mdb is in use by another program")));
            // The batch stores nothing and reports failure.
            const KeywordBatchResult r = DBAddKeywords(pid, {"a", "b", "c"});
            QVERIFY(r.failed);
            QCOMPARE(r.added, 0);
            // Unlike the keyword functions, a content failure is also shown in a critical message
            // box, and it is the only message so far.
            QVERIFY(!DBAddContent(pid, QStringLiteral("a box")));
            QCOMPARE(ui().messages().size(), 1);
            QVERIFY(ui().lastPrompt().startsWith(QStringLiteral("Error 0xCBC (3260) trying to access database from 'DBAddContent'")));
            QVERIFY(ui().lastPrompt().contains(QStringLiteral("in use by another program")));
            QCOMPARE(ui().messages().last().buttons, Mb::Critical);
            // Clearing fails too while the lock is held.
            QVERIFY(!DBClearContent(pid));
            // Reading still works while the other program only writes.
            QCOMPARE(DBRecordCount(QStringLiteral("keywords"), pid), 1);
            other.execute(QStringLiteral("ROLLBACK"));
        }
        // Nothing written during the lock remains, and writing works again afterwards.
        QCOMPARE(DBRecordCount(QStringLiteral("keywords"), pid), 1);
        QCOMPARE(DBRecordCount(QStringLiteral("content"), pid), 0);
        QVERIFY(DBAddKeyword(pid, QStringLiteral("after")));
        QCOMPARE(DBRecordCount(QStringLiteral("keywords"), pid), 2);
    }

    void lockedFileWhileOpening()
    {
        Database other(m_porch, projectDatabasePassword());
        // The other connection holds an exclusive lock with an uncommitted insert.
        other.execute(QStringLiteral("BEGIN EXCLUSIVE"));
        other.execute(QStringLiteral("INSERT INTO keywords (pid, keyword) VALUES (1, 'x')"));
        // Opening fails with Locked and leaves no connection open.
        QVERIFY(!DBOpen(m_porch));
        QCOMPARE(LastDatabaseError().number, DbErr::Locked);
        QVERIFY(LastDatabaseError().description.contains(QStringLiteral("in use by another program")));
        QVERIFY(!DBIsOpen());
        other.execute(QStringLiteral("ROLLBACK"));
        // After the rollback the same file opens.
        QVERIFY(DBOpen(m_porch));
    }

    void aTransactionKeepsTheConnection()
    {
        QVERIFY(DBOpen(m_porch));
        const qint64 pid = DBGetProject(QStringLiteral("_default")).Pid;
        {
            DBTransaction t;
            QVERIFY(t.ok());
            QVERIFY(DBAddContent(pid, QStringLiteral("one")));
            QVERIFY(DBAddContent(pid, QStringLiteral("two")));
            // DBClose refuses while a transaction is open.
            QVERIFY(!DBClose());
            // Not committed: rolled back.
        }
        // The transaction ended without a commit, so both boxes were rolled back.
        QCOMPARE(DBRecordCount(QStringLiteral("content"), pid), 0);
        {
            DBTransaction t;
            QVERIFY(DBAddContent(pid, QStringLiteral("one")));
            QVERIFY(t.commit());
        }
        QCOMPARE(DBRecordCount(QStringLiteral("content"), pid), 1);
        // With no transaction open, closing succeeds.
        QVERIFY(DBClose());
    }
};

QTEST_GUILESS_MAIN(TestProjectDatabase)
#include "test_projectdatabase.moc"
