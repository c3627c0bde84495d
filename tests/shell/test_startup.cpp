/*
 * Checks how the program decides what to do at startup and what it records on a first run.
 * wv::decideStart turns a joined command line into a launcher, phrase-file or tool-window start,
 * and sourceValue and toolWindowName supply the pieces it depends on. productTitleFor maps an
 * executable name to the launcher's title, colour, tool label and tool index. Each prepareStart
 * test first builds a wvtest::TempHome, so settings keys, the error file and the prompts recorded
 * by home.ui() start empty. It then asserts which keys were written and how many prompts appeared.
 * Each *_data method feeds the slot of the same name through QFETCH columns.
 */
#include "common/testhome.h"
#include "shell/errorlog.h"
#include "shell/progress.h"
#include "shell/services.h"
#include "shell/settings.h"
#include "shell/startup.h"

#include <QtTest>

using wv::RegistryRoot;
using wv::StartDecision;
using wv::ToolWindow;

// Registers both enums with the meta-type system so that QTest::addColumn and QFETCH can carry
// them as table columns.
Q_DECLARE_METATYPE(StartDecision::Action)
Q_DECLARE_METATYPE(ToolWindow)

class TestStartup : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void decideStart_data()
    {
        // The column order here must match the order of the << values in every newRow below, and
        // each column name must match a QFETCH in decideStart.
        QTest::addColumn<QString>("commandLine");
        QTest::addColumn<StartDecision::Action>("action");
        QTest::addColumn<ToolWindow>("window");
        QTest::addColumn<bool>("siteBuilder");
        using A = StartDecision::Action;
        // Only an empty or all-blank line gives the launcher, so blanks are ignored for this
        // choice. Any other text without a recognised source switch falls through to PhraseFile.
        QTest::newRow("empty") << "" << A::Launcher << ToolWindow::None << false;
        QTest::newRow("blanks") << "   " << A::Launcher << ToolWindow::None << false;
        // A path containing a space is still a single phrase file, because decideStart keeps the
        // whole command line, not one split argument, as decision.phraseFile.
        QTest::newRow("phrase file") << "/home/u/my phrases.pgf" << A::PhraseFile << ToolWindow::None << false;
        // A tool switch counts only together with a recognised source switch, and the two may
        // appear in either order. The next row shows that tool switches and the source value are
        // both matched without regard to letter case.
        QTest::newRow("content generator") << "/source:Portalis /contentgen" << A::SiteBuilderWindow
                                           << ToolWindow::ContentGenerator << true;
        QTest::newRow("any letter case") << "/CONTENTGEN /source:pORTALIS" << A::SiteBuilderWindow
                                         << ToolWindow::ContentGenerator << true;
        // /PhraseMixer selects ToolWindow::Editor, not a window of its own.
        QTest::newRow("phrase mixer") << "/source:Portalis /PhraseMixer" << A::SiteBuilderWindow << ToolWindow::Editor
                                      << true;
        QTest::newRow("phrase generator") << "/source:Portalis /phrasegen" << A::SiteBuilderWindow
                                          << ToolWindow::PhraseGenerator << true;
        QTest::newRow("paragraph generator") << "/source:Portalis /paraphgen" << A::SiteBuilderWindow
                                             << ToolWindow::ParagraphGenerator << true;
        // Tests run in a fixed order; the later test wins whatever the order on the line.
        QTest::newRow("later test wins") << "/source:Portalis /contentgen /phrasegen" << A::SiteBuilderWindow
                                         << ToolWindow::ContentGenerator << true;
        // A valid source with no tool switch still marks a site-builder launch but opens no
        // window, so the action stays PhraseFile while siteBuilder is true.
        QTest::newRow("no switch") << "/source:Portalis" << A::PhraseFile << ToolWindow::None << true;
        // Unlike its value, the "/source:" key is matched with exact case, so "/SOURCE:" is not
        // recognised and the tool switch is ignored.
        QTest::newRow("source is case-sensitive") << "/SOURCE:Portalis /contentgen" << A::PhraseFile
                                                  << ToolWindow::None << false;
        QTest::newRow("other source") << "/source:Other /contentgen" << A::PhraseFile << ToolWindow::None << false;
        // The value starts right after the colon, so a blank there leaves it empty. The next row
        // shows that the value runs up to the next blank, so a trailing "2" makes it a different,
        // unknown value.
        QTest::newRow("blank after colon") << "/source: Portalis /contentgen" << A::PhraseFile << ToolWindow::None
                                           << false;
        QTest::newRow("value runs to the blank") << "/source:Portalis2 /contentgen" << A::PhraseFile
                                                 << ToolWindow::None << false;
    }

    // For any action other than Launcher, the complete, untrimmed command line must survive as the
    // phrase file, even when a tool window is chosen.
    void decideStart()
    {
        QFETCH(QString, commandLine);
        QFETCH(StartDecision::Action, action);
        QFETCH(ToolWindow, window);
        QFETCH(bool, siteBuilder);
        const StartDecision decision = wv::decideStart(commandLine);
        QCOMPARE(decision.action, action);
        QCOMPARE(decision.window, window);
        QCOMPARE(decision.siteBuilderLaunch, siteBuilder);
        if (action != StartDecision::Action::Launcher)
            QCOMPARE(decision.phraseFile, commandLine);
    }

    void sourceValue()
    {
        // sourceValue returns the text from just after "/source:" to the next blank, or to the end
        // of the line when no blank follows. It returns a null QString when the key's case differs
        // or when nothing follows the colon.
        QCOMPARE(wv::sourceValue(QStringLiteral("x /source:Portalis /y")), QStringLiteral("Portalis"));
        QCOMPARE(wv::sourceValue(QStringLiteral("/source:abc")), QStringLiteral("abc"));
        QCOMPARE(wv::sourceValue(QStringLiteral("/Source:abc")), QString());
        QCOMPARE(wv::sourceValue(QStringLiteral("/source:")), QString());
    }

    void windowNames()
    {
        // These are the object names of the tool windows. None has no window and therefore an
        // empty name.
        QCOMPARE(wv::toolWindowName(ToolWindow::Editor), QStringLiteral("FrmMain"));
        QCOMPARE(wv::toolWindowName(ToolWindow::PhraseGenerator), QStringLiteral("FrmKeyPhraseGen"));
        QCOMPARE(wv::toolWindowName(ToolWindow::ParagraphGenerator), QStringLiteral("frmParGen"));
        QCOMPARE(wv::toolWindowName(ToolWindow::ContentGenerator), QStringLiteral("frmSynonGenerator"));
        QCOMPARE(wv::toolWindowName(ToolWindow::None), QString());
    }

    void commandLineJoinsArguments()
    {
        // An empty list gives an empty string, and arguments are joined with single blanks and no
        // quoting. This is why a path with a space reaches decideStart as one line.
        QCOMPARE(wv::commandLineFromArguments({}), QString());
        QCOMPARE(wv::commandLineFromArguments({QStringLiteral("/source:Portalis"), QStringLiteral("/contentgen")}),
                 QStringLiteral("/source:Portalis /contentgen"));
    }

    void productTitle_data()
    {
        QTest::addColumn<QString>("exe");
        QTest::addColumn<QString>("title");
        QTest::addColumn<uint>("rgb");
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("index");
        // The executable name is matched without regard to case ("Phrase-Generator",
        // "CONTENT-GENERATOR"). word-frequency and wordvane share tool index 0 and its label but
        // differ in title and rgb.
        QTest::newRow("phrase") << "Phrase-Generator" << "Phrase Generator" << 0x0000FFu << "4.- Phrase Generator" << 1;
        QTest::newRow("frequency") << "word-frequency" << "Word Frequency" << 0x800000u << "1.- Text Enrichment" << 0;
        QTest::newRow("analyzer") << "language-analyzer" << "Language Analyzer" << 0xFF0000u
                                  << "2.- Language Analyzer" << 5;
        QTest::newRow("content") << "CONTENT-GENERATOR" << "Content Generator" << 0x00C0C0u
                                 << "3.- Synonymizing, Pharagraph-Mixing Generator" << 3;
        QTest::newRow("wordvane") << "wordvane" << "Wordvane" << 0x400000u << "1.- Text Enrichment" << 0;
    }

    void productTitle()
    {
        QFETCH(QString, exe);
        QFETCH(QString, title);
        QFETCH(uint, rgb);
        QFETCH(QString, label);
        QFETCH(int, index);
        const auto chosen = wv::productTitleFor(exe);
        // has_value must pass first, since the member reads below dereference the optional.
        QVERIFY(chosen.has_value());
        QCOMPARE(chosen->title, title);
        QCOMPARE(chosen->rgb, rgb);
        QCOMPARE(chosen->toolLabel, label);
        QCOMPARE(chosen->toolIndex, index);
    }

    void unknownExecutableHasNoTitle()
    {
        // Only known names map to a title: a known name with an added suffix gives nothing, and so
        // does an empty name.
        QVERIFY(!wv::productTitleFor(QStringLiteral("wordvane-cli")).has_value());
        QVERIFY(!wv::productTitleFor(QString()).has_value());
    }

    void firstStart()
    {
        // A fresh home per test means prepareStart sees no keys left from another slot, so this
        // really is a first start.
        wvtest::TempHome home;
        // The flag is cleared first so the later check proves that prepareStart set it.
        wv::setContinueFlag(false);
        // With no site-builder installation keys, prepareStart records InstallDir and CurVer under
        // the machine product key and creates the user product and settings keys. It also keeps
        // the command line and shows exactly one information prompt.
        const wv::StartState state = wv::prepareStart(QStringLiteral("some.pgf"));
        QVERIFY(state.installRecorded);
        QVERIFY(state.firstStart);
        QVERIFY(state.siteBuilderInstallations.isEmpty());
        QVERIFY(wv::continueFlag());
        QCOMPARE(wv::CommandLine(), QStringLiteral("some.pgf"));
        QCOMPARE(wv::ReadSettingText(RegistryRoot::LocalMachine, wv::ProductKey(), QStringLiteral("InstallDir")), home.path());
        QCOMPARE(wv::ReadSettingText(RegistryRoot::LocalMachine, wv::ProductKey(), QStringLiteral("CurVer")), QStringLiteral("6.0.0"));
        QVERIFY(wv::KeyExists(RegistryRoot::CurrentUser, wv::ProductKey()));
        QVERIFY(wv::KeyExists(RegistryRoot::CurrentUser, wv::SettingsKey()));
        QCOMPARE(home.ui().messages().size(), 1);
        QCOMPARE(home.ui().lastPrompt(),
                 QStringLiteral("Some features of Wordvane are secondary to a content-generation\r\n"
                                "program called Portalis. If you want to use them, confirm\r\n"
                                "the location of that product in your computer.\r\n"
                                "Otherwise, please disregard this message.\r\n\r\n"
                                "Without Portalis, exports can go to a project database of\r\n"
                                "your own: choose \"Project Database...\" in the Welcome window,\r\n"
                                "or run \"wordvane-cli project init FILE\" and then\r\n"
                                "\"wordvane-cli project register FILE\"."));
        QCOMPARE(home.ui().messages().last().buttons, wv::Mb::Information);

        // A second call in the same home finds the keys written by the first, so it is not a first
        // start and adds no prompt: the count stays at 1.
        const wv::StartState again = wv::prepareStart(QString());
        QVERIFY(!again.firstStart);
        QCOMPARE(home.ui().messages().size(), 1);
    }

    void severalSiteBuilderInstallations()
    {
        wvtest::TempHome home;
        // Two version subkeys make prepareStart list both in order and warn that the last one,
        // 4.1, will be used.
        for (const char* version : {"3.0", "4.1"})
            wv::CreateKey(RegistryRoot::LocalMachine, wv::SiteBuilderKey() + QLatin1Char('\\') + QLatin1String(version));
        const wv::StartState state = wv::prepareStart(QString());
        QCOMPARE(state.siteBuilderInstallations, (QStringList{"3.0", "4.1"}));
        QCOMPARE(home.ui().lastPrompt(), QStringLiteral("More than one Portalis Installation have \r\n"
                                                        "been detected. Wordvane will choose the\r\n"
                                                        "latest version: 4.1\r\nfor contents generation path."));
    }

    // A user who recorded a project database of their own has been told already.
    void ownProjectDatabaseIsQuiet()
    {
        wvtest::TempHome home;
        // A DataFile value under the user's site-builder key silences the first-start note, even
        // though the run is still a first start.
        wv::WriteSetting(RegistryRoot::CurrentUser, wv::SiteBuilderKey(), QStringLiteral("DataFile"), QStringLiteral("porch.mdb"));
        QVERIFY(wv::prepareStart(QString()).firstStart);
        QVERIFY(home.ui().messages().isEmpty());
    }

    void oneSiteBuilderInstallationIsQuiet()
    {
        wvtest::TempHome home;
        // A single version subkey also keeps prepareStart quiet, since only zero or several
        // installations produce a prompt.
        wv::CreateKey(RegistryRoot::LocalMachine, wv::SiteBuilderKey() + QStringLiteral("\\5.0"));
        QVERIFY(wv::prepareStart(QString()).firstStart);
        QVERIFY(home.ui().messages().isEmpty());
    }

    void machineScopeWithoutRights()
    {
        wvtest::TempHome home;
        // A directory at the machine settings file's path makes the machine-scope write fail.
        // installRecorded is then false, yet the user keys are still created and the single
        // first-start note still appears.
        QVERIFY(QDir().mkpath(wv::settingsFilePath(RegistryRoot::LocalMachine)));
        const wv::StartState state = wv::prepareStart(QString());
        QVERIFY(!state.installRecorded);
        QVERIFY(state.firstStart);
        QVERIFY(wv::KeyExists(RegistryRoot::CurrentUser, wv::SettingsKey()));
        QCOMPARE(home.ui().messages().size(), 1); // the first-start note only
    }

    void finishStartCreatesTheErrorFile()
    {
        wvtest::TempHome home;
        // finishStart works without a prior prepareStart: it creates the error log file and writes
        // SEV = "True" under the user key.
        wv::finishStart();
        QVERIFY(wv::FileExists(wv::ErrorLogFile()));
        QCOMPARE(wv::ReadSettingText(RegistryRoot::CurrentUser, wv::SevKey(), QStringLiteral("SEV")), QStringLiteral("True"));
    }

    void siteBuilderLanguage_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("file");
        // Language matching ignores case. Spanish selects synonyms-spa.mdb, English or an empty
        // value selects synonyms.mdb, and any other value leaves the preset path alone. The
        // expected file is always in the home folder.
        QTest::newRow("spanish") << "spanish" << "synonyms-spa.mdb";
        QTest::newRow("ENGLISH") << "ENGLISH" << "synonyms.mdb";
        QTest::newRow("empty") << "" << "synonyms.mdb";
        QTest::newRow("French") << "French" << "unchanged.mdb";
    }

    void siteBuilderLanguage()
    {
        QFETCH(QString, value);
        QFETCH(QString, file);
        wvtest::TempHome home;
        // The preset is what lets the French row show that an unknown language changes nothing.
        wv::setSynonymDatabasePath(home.file(QStringLiteral("unchanged.mdb")));
        wv::writeAppSetting(QStringLiteral("Language"), value);
        wv::applySiteBuilderLanguage();
        QCOMPARE(wv::SynonymDatabasePath(), home.file(file));
    }

    void siteBuilderFlag()
    {
        // The flag is process-wide, so this test leaves it cleared for whatever slot runs after
        // it.
        wv::setSiteBuilderLaunch(true);
        QVERIFY(wv::SiteBuilderLaunch());
        wv::setSiteBuilderLaunch(false);
        QVERIFY(!wv::SiteBuilderLaunch());
    }
};

// QTEST_GUILESS_MAIN runs the slots under a QCoreApplication, so no test here may create widgets.
QTEST_GUILESS_MAIN(TestStartup)
#include "test_startup.moc"
