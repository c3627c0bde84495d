// The launcher's synonym database step: bundled copies, language and
// fallback, opening failures and the legacy conversion.

#include "common/testhome.h"
#include "shell/interaction.h"
#include "shell/launcher.h"
#include "shell/progress.h"
#include "shell/settings.h"
#include "shell/startup.h"
#include "shell/toolwindow.h"
#include "shell/windowlist.h"
#include "synonyms/frmnormal.h"
#include "synonyms/launcherdatabase.h"
#include "synonyms/synonymdb.h"
#include "synonyms/synonymfixture.h"

#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

using namespace wv;

namespace {

// Compared verbatim against the prompt, so the text must match character for character.
const QString Question = QStringLiteral(
    "Your database is outdated, you must update it now, otherwise Wordvane will automatically close.\r\n"
    "This process will take a few minutes, dependig on the speed of your computer.\r\n"
    "Would you like to run the updating process now?.");
const QString UpdaterTitle = QStringLiteral("Wordvane database updater");

// A database whose only head word names its file, so a test can tell which one is open.
void createMarkedDatabase(const QString& path, const QString& mark, const QString& password = synonymDatabasePassword())
{
    // The QCOMPARE below returns only from this helper on failure; the calling test goes on and
    // fails later.
    createSynonymDatabase(path, password);
    Database db(path, password);
    SynonymEntry entry;
    entry.head = mark;
    entry.synonyms[0] = QStringLiteral("marker");
    QCOMPARE(addSynonymWord(db, entry), AddWordResult::Added);
}

// 300 rows of 11 fields each: id, head word, then nine slots, with "syn<i>" in slot 1, "near" in
// slot 4 and "far" in slot 7.
QList<QStringList> legacyRows()
{
    QList<QStringList> rows;
    for (int i = 1; i <= 300; ++i) {
        rows << QStringList{QString::number(i), QStringLiteral("word%1").arg(i), QStringLiteral("syn%1").arg(i), "<Null>",
                            "<Null>", "near", "<Null>", "<Null>", "far", "<Null>", "<Null>"};
    }
    return rows;
}

QString openHeadWord()
{
    Database* db = launcherDatabase();
    // The first head word by idWord of the launcher's open database; an empty string when the
    // launcher holds none.
    return db ? db->scalar(QStringLiteral("SELECT Words FROM Words ORDER BY idWord")).toString() : QString();
}

// What a frmNormal window showed while the conversion ran.
struct NormalSighting {
    // Set once, so only the first visible conversion window is recorded.
    bool seen = false;
    bool modal = false;
    QString title;
    bool hasBars = false;
    int partial = 0;
    QString partialCaption;
};

} // namespace

class TestLauncherDatabase : public QObject {
    Q_OBJECT

    std::unique_ptr<wvtest::TempHome> m_home;
    // The folder the launcher's database step copies bundled databases from.
    std::unique_ptr<QTemporaryDir> m_bundled;

    wvtest::TempHome& home() { return *m_home; }
    QString bundled(const QString& name) const { return m_bundled->path() + QLatin1Char('/') + name; }

    // Loads a launcher the way the program does; the launcher when it stayed.
    QPointer<FrmStartUp> loadLauncher(bool& loaded)
    {
        QPointer<FrmStartUp> launcher = new FrmStartUp(QStringLiteral("wordvane"));
        loaded = launcher->load();
        if (loaded)
            launcher->show();
        // A refused launcher deletes itself with deleteLater; flushing the deferred deletes here
        // is what makes the returned pointer null in that case.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return launcher;
    }

    // Loads a launcher that must refuse: nothing stays open, the program is on
    // its way out, no database is held, and the user was told this many times.
    void loadRefusedLauncher(qsizetype messages)
    {
        bool loaded = true;
        QPointer<FrmStartUp> launcher = loadLauncher(loaded);
        QVERIFY(!loaded);
        QVERIFY(!launcher);
        QVERIFY(programClosing());
        QVERIFY(!launcherDatabase());
        // A failed QVERIFY returns from this helper only, so callers check
        // QTest::currentTestFailed() before reading the messages.
        QCOMPARE(home().ui().messages().size(), messages);
    }

    // Watches for the conversion window while the launcher loads.
    void watchForNormalWindow(QTimer& timer, NormalSighting& sighting, bool cancel = false)
    {
        // A zero interval fires whenever the event loop runs, so the window is caught while the
        // conversion is still processing events.
        timer.setInterval(0);
        // The lambda holds a reference to the caller's sighting, so the timer has to be stopped
        // before that object goes out of scope.
        connect(&timer, &QTimer::timeout, this, [&sighting, cancel] {
            const auto windows = QApplication::topLevelWidgets();
            for (QWidget* w : windows) {
                auto* window = qobject_cast<frmNormal*>(w);
                if (!window || !window->isVisible() || sighting.seen)
                    continue;
                sighting.seen = true;
                sighting.modal = window->windowModality() == Qt::ApplicationModal;
                sighting.title = window->windowTitle();
                auto* partial = window->findChild<QProgressBar*>(QStringLiteral("partial"));
                auto* total = window->findChild<QProgressBar*>(QStringLiteral("total"));
                sighting.hasBars = partial && total;
                sighting.partial = partial ? partial->value() : 0;
                sighting.partialCaption = window->findChild<QLabel*>(QStringLiteral("lblPartial"))->text();
                if (cancel)
                    window->findChild<QPushButton*>(QStringLiteral("CmdCancel"))->click();
            }
        });
        timer.start();
    }

private Q_SLOTS:
    void init()
    {
        m_home = std::make_unique<wvtest::TempHome>();
        m_bundled = std::make_unique<QTemporaryDir>();
        QVERIFY(m_bundled->isValid());
        // The flags are reset because several tests leave the program closing or the continue flag
        // changed.
        setSiteBuilderLaunch(false);
        setProgramClosing(false);
        setContinueFlag(true);
        // The step is replaced so bundled copies come from the temporary folder rather than the
        // installation folder.
        setLauncherDatabaseStep([folder = m_bundled->path()](FrmStartUp& launcher) {
            return openLauncherDatabase(launcher, {folder});
        });
    }

    void cleanup()
    {
        const auto windows = QApplication::topLevelWidgets();
        for (QWidget* w : windows) {
            if (w->isVisible())
                w->close();
        }
        // Windows are unregistered from the open-window list so the next test starts with none
        // recorded.
        const QStringList names = OpenWindowList();
        for (const QString& name : names)
            UnregisterWindow(name);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Anything still alive is deleted outright, then the hooks and both database connections
        // are released before the temporary folders are removed.
        qDeleteAll(QApplication::topLevelWidgets());
        setLauncherDatabaseStep({});
        installProgressFactory({});
        closeLauncherDatabase();
        CloseSynonymDatabase();
        setContinueFlag(true);
        m_bundled.reset();
        m_home.reset();
    }

    void cleanDataFolderGetsTheBundledDatabases()
    {
        createMarkedDatabase(bundled("synonyms.mdb"), QStringLiteral("bundled english"));
        createMarkedDatabase(bundled("synonyms-spa.mdb"), QStringLiteral("bundled spanish"));
        bool loaded = false;
        QPointer<FrmStartUp> launcher = loadLauncher(loaded);
        QVERIFY(loaded);
        QVERIFY(launcher && launcher->isVisible());
        // An empty data folder receives both bundled files, and with no language setting the
        // English database is the one opened.
        QVERIFY(QFileInfo::exists(home().file("synonyms.mdb")));
        QVERIFY(QFileInfo::exists(home().file("synonyms-spa.mdb")));
        QCOMPARE(SynonymDatabasePath(), home().file("synonyms.mdb"));
        QVERIFY(launcherDatabase());
        QCOMPARE(launcherDatabase()->path(), home().file("synonyms.mdb"));
        QCOMPARE(openHeadWord(), QStringLiteral("bundled english"));
        QVERIFY(home().ui().messages().isEmpty());

        // The connection goes with the launcher.
        delete launcher.data();
        // Deleting the launcher also closes its database connection.
        QVERIFY(!launcherDatabase());
    }

    void aCopyInTheDataFolderIsKept()
    {
        createMarkedDatabase(bundled("synonyms.mdb"), QStringLiteral("bundled english"));
        createMarkedDatabase(home().file("synonyms.mdb"), QStringLiteral("user english"));
        bool loaded = false;
        loadLauncher(loaded);
        QVERIFY(loaded);
        // An existing user copy is opened as it is and not replaced by the bundled one.
        QCOMPARE(openHeadWord(), QStringLiteral("user english"));
    }

    void languageChoosesTheDatabase_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("spanishFile");
        QTest::addColumn<QString>("head");
        QTest::addColumn<QString>("storedLanguage");
        QTest::newRow("Spanish") << "Spanish" << true << "spanish" << "Spanish";
        // Lower-case "spanish" still chooses the Spanish file and is stored as written.
        QTest::newRow("spanish in lower case") << "spanish" << true << "spanish" << "spanish";
        QTest::newRow("English") << "English" << true << "english" << "English";
        // An empty setting opens English and stays empty.
        QTest::newRow("empty") << "" << true << "english" << "";
        // An unknown language, or Spanish without its file, falls back to English and rewrites the
        // setting to "English".
        QTest::newRow("French falls back") << "French" << true << "english" << "English";
        QTest::newRow("Spanish without its file") << "Spanish" << false << "english" << "English";
    }

    void languageChoosesTheDatabase()
    {
        QFETCH(QString, language);
        QFETCH(bool, spanishFile);
        QFETCH(QString, head);
        QFETCH(QString, storedLanguage);
        createMarkedDatabase(home().file("synonyms.mdb"), QStringLiteral("english"));
        if (spanishFile)
            createMarkedDatabase(home().file("synonyms-spa.mdb"), QStringLiteral("spanish"));
        writeAppSetting(QString::fromLatin1(LanguageValueName), language);
        bool loaded = false;
        loadLauncher(loaded);
        QVERIFY(loaded);
        QCOMPARE(openHeadWord(), head);
        // The global synonym path follows whichever file the launcher opened.
        QCOMPARE(SynonymDatabasePath(), launcherDatabase()->path());
        QCOMPARE(readAppSetting(QString::fromLatin1(LanguageValueName)), storedLanguage);
        QVERIFY(home().ui().messages().isEmpty());
    }

    void noDatabaseClosesTheLauncher()
    {
        loadRefusedLauncher(1);
        if (QTest::currentTestFailed())
            return;
        const MessageRequest& msg = home().ui().messages().first();
        // With no database at all, the single critical message names the folder that was searched.
        QCOMPARE(msg.prompt, QStringLiteral("Synonyms database not found in: \r\n") + AppPath());
        QVERIFY(msg.buttons & Mb::Critical);
    }

    void unusableFileClosesTheLauncher_data()
    {
        QTest::addColumn<QByteArray>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("other password") << QByteArray("password") << "setting \"SynonymsPassword\"";
        QTest::newRow("text file") << QByteArray("text") << "is not a database";
        QTest::newRow("no synonym tables") << QByteArray("foreign") << "not a Wordvane synonym database";
    }

    void unusableFileClosesTheLauncher()
    {
        QFETCH(QByteArray, kind);
        QFETCH(QString, reason);
        const QString path = home().file("synonyms.mdb");
        // Three unusable cases: the right file with another password, a plain text file, and a
        // database without synonym tables.
        if (kind == "password") {
            createMarkedDatabase(path, QStringLiteral("english"), QStringLiteral("another secret"));
        } else if (kind == "text") {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("word,synonym\r\nbig,large\r\n");
        } else {
            Database db(path, synonymDatabasePassword(), Database::Mode::Create);
            db.execute(QStringLiteral("CREATE TABLE notes (id INTEGER, text TEXT)"));
        }
        const QByteArray before = wvtest::fileHash(path);
        loadRefusedLauncher(1);
        if (QTest::currentTestFailed())
            return;
        const MessageRequest& msg = home().ui().messages().first();
        // The message gives the path and the reason and ends with the closing notice, but never
        // either password.
        QVERIFY2(msg.prompt.startsWith(QStringLiteral("The synonym database could not be opened:\r\n") + path + QStringLiteral("\r\n")),
                 qPrintable(msg.prompt));
        QVERIFY2(msg.prompt.contains(reason), qPrintable(msg.prompt));
        QVERIFY(msg.prompt.endsWith(QStringLiteral("Wordvane will close now.")));
        QVERIFY(!msg.prompt.contains(QStringLiteral("another secret")));
        QVERIFY(!msg.prompt.contains(synonymDatabasePassword()));
        QVERIFY(msg.buttons & Mb::Critical);
        // A refused open leaves the file byte-for-byte unchanged.
        QCOMPARE(wvtest::fileHash(path), before);
    }

    void passwordSettingOpensTheFile()
    {
        // The password setting is written before the load, so the launcher opens a file made with
        // a non-default password.
        writeAppSetting(QString::fromLatin1(SynonymsPasswordValueName), QStringLiteral("another secret"));
        createMarkedDatabase(home().file("synonyms.mdb"), QStringLiteral("english"), QStringLiteral("another secret"));
        bool loaded = false;
        loadLauncher(loaded);
        QVERIFY(loaded);
        QCOMPARE(openHeadWord(), QStringLiteral("english"));
    }

    void legacyDatabaseDeclinedClosesTheLauncher()
    {
        const QString path = home().file("synonyms.mdb");
        wvtest::createLegacyDatabase(path, synonymDatabasePassword(), legacyRows());
        const QByteArray before = wvtest::fileHash(path);
        // Declining conversion makes the launcher refuse after a single message, with the legacy
        // file left untouched.
        home().ui().setNextAnswer(Mb::No);
        loadRefusedLauncher(1);
        if (QTest::currentTestFailed())
            return;
        const MessageRequest& msg = home().ui().messages().first();
        QCOMPARE(msg.prompt, Question);
        QCOMPARE(msg.buttons, Mb::YesNo | Mb::Exclamation);
        QCOMPARE(msg.title, UpdaterTitle);
        QCOMPARE(wvtest::fileHash(path), before);
    }

    void legacyDatabaseConvertedThenTheLauncherCloses()
    {
        const QString path = home().file("synonyms.mdb");
        wvtest::createLegacyDatabase(path, synonymDatabasePassword(), legacyRows());
        home().ui().setNextAnswer(Mb::Yes);
        QTimer timer;
        NormalSighting sighting;
        watchForNormalWindow(timer, sighting);
        // The conversion's own progress display is only borrowed.
        int ownOpened = 0;
        // Each progress display the code opens on its own is counted here; the conversion must
        // open none, showing its progress in the conversion window instead.
        installProgressFactory([&ownOpened](ProgressStyle, const QString&) {
            ++ownOpened;
            return std::unique_ptr<Progress>();
        });
        // Even a successful conversion ends the start: two messages, the question and the
        // completion notice.
        loadRefusedLauncher(2);
        timer.stop();
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(ownOpened, 0);
        (void)openProgress(ProgressStyle::Bar);
        QCOMPARE(ownOpened, 1);
        QCOMPARE(home().ui().messages().first().prompt, Question);
        QCOMPARE(home().ui().lastPrompt(), QStringLiteral("Your database has been updated."));
        QVERIFY(sighting.seen);
        QVERIFY(sighting.modal);
        QCOMPARE(sighting.title, UpdaterTitle);
        QVERIFY(sighting.hasBars);
        QVERIFY(sighting.partial > 0);
        QVERIFY2(sighting.partialCaption.startsWith(QStringLiteral("Table 1 of 10")), qPrintable(sighting.partialCaption));
        // the window is gone before the outcome is told
        for (QWidget* w : QApplication::topLevelWidgets())
            QVERIFY(!qobject_cast<frmNormal*>(w) || !w->isVisible());

        Database db(path, synonymDatabasePassword());
        QVERIFY(db.relationCount() > 0);
        // The converted file has the current layout, and the last of the 300 rows is found with an
        // upper-case query at grade 100.
        QCOMPARE(detectSynonymLayout(db), SynonymLayout::Current);
        QVERIFY(lookupGrade(db, QStringLiteral("WORD300"), 100));

        // the next start uses it as it is
        setProgramClosing(false);
        home().ui().clear();
        bool loaded = false;
        loadLauncher(loaded);
        QVERIFY(loaded);
        QVERIFY(home().ui().messages().isEmpty());
    }

    void conversionCancelledInItsWindow()
    {
        const QString path = home().file("synonyms.mdb");
        wvtest::createLegacyDatabase(path, synonymDatabasePassword(), legacyRows());
        const QByteArray before = wvtest::fileHash(path);
        // Both Yes answers are consumed in order: the first starts the update, the second confirms
        // the stop after CmdCancel is clicked.
        home().ui().setNextAnswer(Mb::Yes); // update now
        home().ui().setNextAnswer(Mb::Yes); // stop the process
        QTimer timer;
        NormalSighting sighting;
        watchForNormalWindow(timer, sighting, true);
        bool loaded = true;
        QPointer<FrmStartUp> launcher = loadLauncher(loaded);
        timer.stop();
        QVERIFY(!loaded);
        QVERIFY(sighting.seen);
        // Three messages: the update question, the stop confirmation and the cancellation notice;
        // the legacy file is left unchanged.
        QCOMPARE(home().ui().messages().size(), 3);
        QCOMPARE(home().ui().messages().at(1).prompt, QStringLiteral("Are you sure to stop this process?"));
        QVERIFY(home().ui().lastPrompt().startsWith(QStringLiteral("The database update was cancelled.")));
        QCOMPARE(wvtest::fileHash(path), before);
    }
};

QTEST_MAIN(TestLauncherDatabase)
#include "test_launcherdatabase.moc"
