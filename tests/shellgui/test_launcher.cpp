/*
 * Drives the launcher window wv::FrmStartUp through its life. Construction from an executable name
 * picks the caption and the emphasised tool, and load(), or loadWindow() followed by
 * loadDatabase(), registers it in the open-window list. Clicking a tool button or label builds the
 * tool through a registered factory and hides the launcher, which returns when the tool closes.
 * init gives every slot a fresh TempHome, clears the process-wide flags, database step and tool
 * factories, and captures URLs instead of opening them. cleanup closes and unregisters every
 * window and deletes what remains, so no window outlives its test.
 */
#include "common/testhome.h"
#include "shell/launcher.h"
#include "shell/startup.h"
#include "shell/toolregistry.h"
#include "shell/toolwindow.h"
#include "shell/windowlist.h"
#include "ui/aboutwindow.h"
#include "ui/helpwindow.h"
#include "ui/webpage.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTextBrowser>
#include <QToolButton>
#include <QtTest>

namespace {
// The tool indices that the loops below walk. The launcher names its per-tool controls with these
// numbers as suffixes (Cmd_N, LblTool_N, LblDesc_N).
const int AllTools[] = {wv::Tool::Editor, wv::Tool::PhraseGenerator, wv::Tool::ParagraphGenerator,
                        wv::Tool::ContentGenerator, wv::Tool::LanguageAnalyzer};

void flushDeletes()
{
    // Windows deleted on close or through deleteLater only disappear once DeferredDelete events
    // are delivered. Tests call this before checking that a QPointer has become null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

template<class T>
T* child(QWidget* window, const QString& name)
{
    // On a miss this logs the control's name and returns null, so a renamed control is named in
    // the output before the test stops.
    T* found = window->findChild<T*>(name);
    if (!found)
        qWarning("no control %s", qPrintable(name));
    return found;
}

// A tool window as a tool's folder would provide it.
QWidget* fakeTool(int toolIndex)
{
    // An unparented widget carrying the object name that the launcher and window list look up for
    // this tool index, which is all the launcher tests need from a tool.
    auto* w = new QWidget;
    w->setObjectName(wv::toolWindowObjectName(toolIndex));
    w->setWindowTitle(QStringLiteral("Fake tool"));
    return w;
}
} // namespace

class TestLauncher : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        // A fresh home per slot isolates settings and the paths shown in the help text.
        m_home = std::make_unique<wvtest::TempHome>();
        // Both flags are process-wide and some slots set them, so each slot starts with them
        // false.
        wv::setSiteBuilderLaunch(false);
        wv::setProgramClosing(false);
        wv::setLauncherDatabaseStep({});
        // Removing every factory makes each tool unavailable until a slot registers a fake or the
        // built-in ones.
        for (int index : AllTools)
            wv::unregisterToolFactory(index);
        m_opened.clear();
        // Links are recorded instead of opened, so webPageHelpAndAbout can compare the exact URL.
        wv::setUrlOpener([this](const QUrl& url) {
            m_opened << url;
            return true;
        });
    }

    void cleanup()
    {
        // Closing visible windows first lets each one run its close handling, such as a tool
        // bringing the launcher back, before anything is forced.
        const auto windows = QApplication::topLevelWidgets();
        for (QWidget* w : windows) {
            if (w->isVisible())
                w->close();
        }
        // The names are held in a local list while unregistering, which clears entries for windows
        // that closing left registered.
        const QStringList names = wv::OpenWindowList();
        for (const QString& name : names)
            wv::UnregisterWindow(name);
        // Windows already scheduled for deletion go first. topLevelWidgets is then queried again,
        // so qDeleteAll only reaches widgets that still exist.
        flushDeletes();
        qDeleteAll(QApplication::topLevelWidgets());
        // The opener is reset before the home is removed, so no later code calls the lambda that
        // captures this object.
        wv::setUrlOpener({});
        m_home.reset();
    }

    void titleByExecutableName_data()
    {
        QTest::addColumn<QString>("executable");
        QTest::addColumn<QString>("welcome");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<int>("emphasised");
        // Executable names match regardless of case ("WORD-FREQUENCY"). The welcome text is
        // "Welcome to " plus the caption, and one colour styles both the welcome label and the
        // emphasised tool label. An unknown name gives an empty welcome, the caption "Welcome" and
        // an invalid colour, which skips the style checks.
        QTest::newRow("language-analyzer") << QStringLiteral("language-analyzer") << QStringLiteral("Welcome to Language Analyzer")
                                           << QStringLiteral("Language Analyzer") << QColor(0xFF, 0, 0) << int(wv::Tool::LanguageAnalyzer);
        QTest::newRow("phrase-generator") << QStringLiteral("phrase-generator") << QStringLiteral("Welcome to Phrase Generator")
                                          << QStringLiteral("Phrase Generator") << QColor(0, 0, 0xFF) << int(wv::Tool::PhraseGenerator);
        QTest::newRow("WORD-FREQUENCY") << QStringLiteral("WORD-FREQUENCY") << QStringLiteral("Welcome to Word Frequency")
                                        << QStringLiteral("Word Frequency") << QColor(0x80, 0, 0) << int(wv::Tool::Editor);
        QTest::newRow("content-generator") << QStringLiteral("content-generator") << QStringLiteral("Welcome to Content Generator")
                                           << QStringLiteral("Content Generator") << QColor(0, 0xC0, 0xC0) << int(wv::Tool::ContentGenerator);
        QTest::newRow("wordvane") << QStringLiteral("wordvane") << QStringLiteral("Welcome to Wordvane") << QStringLiteral("Wordvane")
                                  << QColor(0x40, 0, 0) << int(wv::Tool::Editor);
        QTest::newRow("unknown") << QStringLiteral("test_launcher") << QString() << QStringLiteral("Welcome") << QColor() << -1;
    }

    void titleByExecutableName()
    {
        QFETCH(QString, executable);
        QFETCH(QString, welcome);
        QFETCH(QString, caption);
        QFETCH(QColor, colour);
        QFETCH(int, emphasised);
        wv::registerToolFactory(wv::Tool::Editor, [] { return fakeTool(wv::Tool::Editor); });
        auto* launcher = new wv::FrmStartUp(executable);
        QVERIFY(launcher->load());
        QCOMPARE(launcher->objectName(), QStringLiteral("FrmStartUp"));
        QCOMPARE(launcher->windowTitle(), caption);
        auto* label = child<QLabel>(launcher, QStringLiteral("lblWelcome"));
        QCOMPARE(label->text(), welcome);
        // The styling checks run only for known executables, where a welcome label and tool label
        // take the same colour, bold weight and 15-point size.
        if (colour.isValid()) {
            QCOMPARE(label->palette().color(QPalette::Active, QPalette::WindowText), colour);
            QVERIFY(label->font().bold());
            QCOMPARE(label->font().pointSize(), 15);
            auto* tool = child<QLabel>(launcher, QStringLiteral("LblTool_%1").arg(emphasised));
            QCOMPARE(tool->palette().color(QPalette::Active, QPalette::WindowText), colour);
            QVERIFY(tool->font().bold());
            QCOMPARE(tool->font().pointSize(), 15);
        }
        delete launcher;
    }

    void controlsCarryTheirCaptions()
    {
        // The launcher is only constructed, never loaded: the controls and captions already exist
        // after the constructor.
        std::unique_ptr<wv::FrmStartUp> launcher(new wv::FrmStartUp(QStringLiteral("wordvane")));
        // Pairs of tool index and label text, listed in the numbering shown to the user rather
        // than in index order.
        const QList<QPair<int, QString>> labels = {
            {0, QStringLiteral("1.- Text Enrichment")},
            {5, QStringLiteral("2.- Language Analyzer")},
            {3, QStringLiteral("3.- Synonymizing, Pharagraph-Mixing Generator")},
            {1, QStringLiteral("4.- Phrase Generator")},
            {2, QStringLiteral("5.- Paragraph (Multi Phrase) Generator")},
        };
        for (const auto& [index, text] : labels) {
            QCOMPARE(child<QLabel>(launcher.get(), QStringLiteral("LblTool_%1").arg(index))->text(), text);
            QVERIFY(child<QToolButton>(launcher.get(), QStringLiteral("Cmd_%1").arg(index)));
        }
        QCOMPARE(child<QLabel>(launcher.get(), QStringLiteral("LblDesc_0"))->text(), QStringLiteral("Documents synonymizing and helping tools."));
        QCOMPARE(child<QLabel>(launcher.get(), QStringLiteral("LblDesc_5"))->text(),
                 QStringLiteral("Numbers to check in order to optimize your writtings. Readability Indexes, Word frequency."));
        QCOMPARE(child<QPushButton>(launcher.get(), QStringLiteral("Cmd_4"))->text(), QStringLiteral("&Start"));
        QCOMPARE(child<QToolButton>(launcher.get(), QStringLiteral("ImgBtn_0"))->text(), QStringLiteral("Help"));
        QCOMPARE(child<QToolButton>(launcher.get(), QStringLiteral("ImgBtn_1"))->text(), QStringLiteral("About..."));
        QCOMPARE(child<QPushButton>(launcher.get(), QStringLiteral("CmdEnd"))->text(), QStringLiteral("&Close"));
        // Cmd_4 exists with the caption "&Start" but stays hidden once the launcher is shown.
        launcher->show();
        QVERIFY(!child<QPushButton>(launcher.get(), QStringLiteral("Cmd_4"))->isVisible());
    }

    void toolsWithoutAFactoryAreDisabled()
    {
        // Only the language analyzer has a factory, so every other tool's button and label must be
        // disabled with the "not available yet" tooltip, while the available tool has no tooltip.
        wv::registerToolFactory(wv::Tool::LanguageAnalyzer, [] { return fakeTool(wv::Tool::LanguageAnalyzer); });
        std::unique_ptr<wv::FrmStartUp> launcher(new wv::FrmStartUp(QStringLiteral("wordvane")));
        for (int index : AllTools) {
            auto* button = child<QToolButton>(launcher.get(), QStringLiteral("Cmd_%1").arg(index));
            auto* label = child<QLabel>(launcher.get(), QStringLiteral("LblTool_%1").arg(index));
            const bool available = index == wv::Tool::LanguageAnalyzer;
            QCOMPARE(button->isEnabled(), available);
            QCOMPARE(label->isEnabled(), available);
            const QString tip = available ? QString() : QStringLiteral("This tool is not available yet.");
            QCOMPARE(button->toolTip(), tip);
            QCOMPARE(label->toolTip(), tip);
        }
        // openTool for a tool without a factory returns null and leaves no current tool.
        QVERIFY(!launcher->openTool(wv::Tool::Editor));
        QVERIFY(!launcher->currentTool());
    }

    // Each real tool window opens from the launcher and stays open: a tool whose
    // factory registers its window itself would be closed as a second instance.
    void opensEveryBuiltInTool_data()
    {
        QTest::addColumn<int>("tool");
        // One row per tool, named after that tool's window object name.
        for (int index : AllTools)
            QTest::addRow("%s", qPrintable(wv::toolWindowObjectName(index))) << index;
    }
    void opensEveryBuiltInTool()
    {
        QFETCH(int, tool);
        // Installs the real factories in place of those init removed.
        wv::registerBuiltInTools();
        std::unique_ptr<wv::FrmStartUp> launcher(new wv::FrmStartUp(QStringLiteral("wordvane")));
        // The QPointer turns null when the window is deleted, which the end of the test waits for.
        QPointer<QWidget> window = launcher->openTool(tool);
        QVERIFY(window);
        QCOMPARE(window->objectName(), wv::toolWindowObjectName(tool));
        QVERIFY(window->isVisible());
        QVERIFY(wv::isRegisteredWindow(window));
        window->close();
        flushDeletes();
        // QTRY_VERIFY keeps processing events until the window is gone, which requires the closed
        // tool window to delete itself.
        QTRY_VERIFY(window.isNull());
    }

    void hoverShowsTheDescription()
    {
        // Never deleted here; cleanup closes and deletes it with the other top-level windows.
        auto* launcher = new wv::FrmStartUp(QStringLiteral("wordvane"));
        QVERIFY(launcher->load());
        launcher->show();
        // Hover tracking is checked only after the window is exposed.
        QVERIFY(QTest::qWaitForWindowExposed(launcher));
        auto* description = child<QLabel>(launcher, QStringLiteral("LblDesc_5"));
        auto* label = child<QLabel>(launcher, QStringLiteral("LblTool_5"));
        QVERIFY(!description->isVisible());

        // Hovering a tool label sets hoveredTool to that tool's index, shows only its description
        // and underlines its label.
        QTest::mouseMove(label);
        QTRY_COMPARE(launcher->hoveredTool(), int(wv::Tool::LanguageAnalyzer));
        QVERIFY(description->isVisible());
        QVERIFY(label->font().underline());
        QVERIFY(!child<QLabel>(launcher, QStringLiteral("LblDesc_0"))->isVisible());

        // Moving to another tool's button switches the hover: the old description hides and its
        // label loses the underline, while the new tool's description appears.
        QTest::mouseMove(child<QToolButton>(launcher, QStringLiteral("Cmd_3")));
        QTRY_COMPARE(launcher->hoveredTool(), int(wv::Tool::ContentGenerator));
        QVERIFY(!description->isVisible());
        QVERIFY(!label->font().underline());
        QVERIFY(child<QLabel>(launcher, QStringLiteral("LblDesc_3"))->isVisible());

        // The offscreen platform turns QTest::mouseMove into enter events only: the move over
        // the background is delivered as the window system would.
        QWidget* header = child<QWidget>(launcher, QStringLiteral("fraHeader"));
        // A point four pixels inside the header's bottom-right corner, taken from its geometry,
        // chosen as background with no tool control under it.
        const QPoint background = header->geometry().bottomRight() - QPoint(4, 4);
        QMouseEvent move(QEvent::MouseMove, background, launcher->mapToGlobal(background), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        // Sent straight to the launcher, this move clears hoveredTool to -1 and hides every
        // description.
        QApplication::sendEvent(launcher, &move);
        QCOMPARE(launcher->hoveredTool(), -1);
        for (int index : AllTools)
            QVERIFY(!child<QLabel>(launcher, QStringLiteral("LblDesc_%1").arg(index))->isVisible());
    }

    void toolHidesTheLauncherAndClosingBringsItBack()
    {
        wv::registerToolFactory(wv::Tool::LanguageAnalyzer, [] { return fakeTool(wv::Tool::LanguageAnalyzer); });
        auto* launcher = new wv::FrmStartUp(QStringLiteral("language-analyzer"));
        QVERIFY(launcher->load());
        launcher->show();
        QVERIFY(QTest::qWaitForWindowExposed(launcher));
        // The launcher's position before the tool opens, which it must regain after the tool
        // closes.
        const QPoint placed = launcher->pos();
        // The click opens the tool, hides the launcher, registers the tool window and leaves no
        // override cursor behind.
        child<QToolButton>(launcher, QStringLiteral("Cmd_5"))->click();
        QPointer<QWidget> tool = launcher->currentTool();
        QVERIFY(tool);
        QCOMPARE(tool->objectName(), QStringLiteral("frmLangAnalyzer"));
        QVERIFY(tool->isVisible());
        QVERIFY(!launcher->isVisible());
        QVERIFY(wv::OpenWindowList().contains(QStringLiteral("frmLangAnalyzer")));
        QVERIFY(!QApplication::overrideCursor());

        // close() must succeed, and the launcher reappears as part of it.
        QVERIFY(tool->close());
        QVERIFY(launcher->isVisible());
        // Back where it stood, and placed there by the program: the window
        // manager keeps a position a window asks for.
        QCOMPARE(launcher->pos(), placed);
        // WA_Moved is set only by an explicit move, proving the program itself placed the
        // launcher.
        QVERIFY(launcher->testAttribute(Qt::WA_Moved));
        QVERIFY(!wv::OpenWindowList().contains(QStringLiteral("frmLangAnalyzer")));
        // Under a normal launch, closing a tool does not end the program.
        QVERIFY(!wv::programClosing());
        flushDeletes();
        // The tool deleted itself once deferred deletes were flushed.
        QVERIFY(!tool);
    }

    void toolLabelOpensTheToolToo()
    {
        wv::registerToolFactory(wv::Tool::Editor, [] { return fakeTool(wv::Tool::Editor); });
        auto* launcher = new wv::FrmStartUp(QStringLiteral("wordvane"));
        QVERIFY(launcher->load());
        launcher->show();
        QVERIFY(QTest::qWaitForWindowExposed(launcher));
        // Clicking the tool's label does the same as its button: the tool opens and the launcher
        // hides.
        QTest::mouseClick(child<QLabel>(launcher, QStringLiteral("LblTool_0")), Qt::LeftButton);
        QVERIFY(launcher->currentTool());
        QCOMPARE(launcher->currentTool()->objectName(), QStringLiteral("FrmMain"));
        QVERIFY(!launcher->isVisible());
    }

    void toolClosingUnderASiteBuilderLaunchEndsTheProgram()
    {
        wv::registerToolFactory(wv::Tool::ContentGenerator, [] { return fakeTool(wv::Tool::ContentGenerator); });
        auto* launcher = new wv::FrmStartUp(QStringLiteral("wordvane"));
        QVERIFY(launcher->load());
        launcher->show();
        QWidget* tool = launcher->openTool(wv::Tool::ContentGenerator);
        QVERIFY(tool);
        // The flag is set after the tool opens, so the decision to end the program is made when
        // the tool closes.
        wv::setSiteBuilderLaunch(true);
        tool->close();
        QVERIFY(wv::programClosing());
        QVERIFY(!launcher->isVisible());
    }

    void closingAToolWithoutLauncherLoadsOne()
    {
        // The phrase generator opened with a file: no launcher yet.
        QPointer<QWidget> tool = fakeTool(wv::Tool::PhraseGenerator);
        // The tool is adopted with the Tool role while no launcher exists.
        QVERIFY(wv::adoptWindow(tool, wv::WindowRole::Tool));
        tool->show();
        QVERIFY(!wv::currentLauncher());
        // Closing the last tool without a launcher creates one, shows it and registers it as
        // FrmStartUp.
        tool->close();
        wv::FrmStartUp* launcher = wv::currentLauncher();
        QVERIFY(launcher);
        QVERIFY(launcher->isVisible());
        QVERIFY(wv::OpenWindowList().contains(QStringLiteral("FrmStartUp")));
    }

    void secondLauncherClosesItself()
    {
        auto* first = new wv::FrmStartUp(QStringLiteral("wordvane"));
        QVERIFY(first->load());
        first->show();
        QPointer<wv::FrmStartUp> second = new wv::FrmStartUp(QStringLiteral("wordvane"));
        // A second launcher's load() fails and schedules its own deletion, which the flush below
        // carries out.
        QVERIFY(!second->load());
        flushDeletes();
        QVERIFY(!second);
        QVERIFY(first->isVisible());
        // Only the first launcher stays registered and current, and the program keeps running.
        QCOMPARE(wv::OpenWindowList().count(QStringLiteral("FrmStartUp")), 1);
        QVERIFY2(!wv::programClosing(), "the duplicate must not end the program");
        QCOMPARE(wv::currentLauncher(), first);
    }

    void closingTheLauncherEndsTheProgram()
    {
        auto* launcher = new wv::FrmStartUp(QStringLiteral("wordvane"));
        QVERIFY(launcher->load());
        launcher->show();
        // CmdEnd ends the program and removes the launcher from the window list.
        child<QPushButton>(launcher, QStringLiteral("CmdEnd"))->click();
        QVERIFY(wv::programClosing());
        QVERIFY(!wv::OpenWindowList().contains(QStringLiteral("FrmStartUp")));
    }

    void databaseStepCanRefuseTheLauncher()
    {
        int calls = 0;
        // Returning false from the database step refuses the launcher.
        wv::setLauncherDatabaseStep([&calls](wv::FrmStartUp&) {
            ++calls;
            return false;
        });
        QPointer<wv::FrmStartUp> launcher = new wv::FrmStartUp(QStringLiteral("wordvane"));
        // load() calls the step exactly once. A refusal makes load() fail, ends the program,
        // unregisters the launcher and schedules its deletion.
        QVERIFY(!launcher->load());
        QCOMPARE(calls, 1);
        QVERIFY(wv::programClosing());
        QVERIFY(!wv::OpenWindowList().contains(QStringLiteral("FrmStartUp")));
        flushDeletes();
        QVERIFY(!launcher);
    }

    // The program shows the window before the database step; a refusal
    // then still closes the launcher and ends the program.
    void databaseStepAfterTheWindowIsShown()
    {
        int calls = 0;
        // This step refuses only once the launcher is visible, which shows it runs after show().
        wv::setLauncherDatabaseStep([&calls](wv::FrmStartUp& l) {
            ++calls;
            return !l.isVisible();
        });
        QPointer<wv::FrmStartUp> launcher = new wv::FrmStartUp(QStringLiteral("wordvane"));
        // loadWindow() registers the launcher without running the database step.
        QVERIFY(launcher->loadWindow());
        QCOMPARE(calls, 0);
        QVERIFY(wv::OpenWindowList().contains(QStringLiteral("FrmStartUp")));
        launcher->show();
        // loadDatabase() runs the step. Its refusal closes the already shown launcher, ends the
        // program and unregisters it.
        QVERIFY(!launcher->loadDatabase());
        QCOMPARE(calls, 1);
        QVERIFY(wv::programClosing());
        QVERIFY(!wv::OpenWindowList().contains(QStringLiteral("FrmStartUp")));
        flushDeletes();
        QVERIFY(!launcher);
    }

    void siteBuilderLaunchSkipsRegistrationAndDatabase()
    {
        int calls = 0;
        wv::setLauncherDatabaseStep([&calls](wv::FrmStartUp&) {
            ++calls;
            return true;
        });
        // Under a site-builder launch, load() succeeds and sets the caption, but never runs the
        // database step or registers the launcher.
        wv::setSiteBuilderLaunch(true);
        std::unique_ptr<wv::FrmStartUp> launcher(new wv::FrmStartUp(QStringLiteral("language-analyzer")));
        QVERIFY(launcher->load());
        QCOMPARE(launcher->windowTitle(), QStringLiteral("Language Analyzer"));
        QCOMPARE(calls, 0);
        QVERIFY(wv::OpenWindowList().isEmpty());
    }

    void webPageHelpAndAbout()
    {
        auto* launcher = new wv::FrmStartUp(QStringLiteral("wordvane"));
        QVERIFY(launcher->load());
        launcher->show();
        auto* web = child<QLabel>(launcher, QStringLiteral("LblBtn_5"));
        QVERIFY(web->text().contains(QStringLiteral("wordvane.example")));
        // Activating the link goes through the opener installed in init, so the URL is recorded
        // instead of opened.
        Q_EMIT web->linkActivated(QStringLiteral("https://wordvane.example/"));
        QCOMPARE(m_opened, QList<QUrl>{QUrl(QStringLiteral("https://wordvane.example/"))});

        // Help opens as a visible, non-modal child of the launcher. Its text includes the expected
        // fragments, with the home path in native separators.
        child<QToolButton>(launcher, QStringLiteral("ImgBtn_0"))->click();
        auto* help = launcher->findChild<wv::frmHelp*>();
        QVERIFY(help && help->isVisible());
        QVERIFY(!help->isModal());
        const QString helpText = help->findChild<QTextBrowser*>(QStringLiteral("txtHelp"))->toPlainText();
        QVERIFY(helpText.contains(QStringLiteral("6.0.0")));
        QVERIFY(helpText.contains(QStringLiteral("80 %")));
        QVERIFY(helpText.contains(QStringLiteral("2.- Language Analyzer")));
        QVERIFY(helpText.contains(QDir::toNativeSeparators(m_home->path())));
        // A second Help click reuses the existing help window instead of adding another.
        child<QToolButton>(launcher, QStringLiteral("ImgBtn_0"))->click();
        QCOMPARE(launcher->findChildren<wv::frmHelp*>().size(), 1);

        // About opens as a child showing the version and credits, and the launcher stays visible.
        child<QToolButton>(launcher, QStringLiteral("ImgBtn_1"))->click();
        auto* about = launcher->findChild<wv::frmAbout*>();
        QVERIFY(about && about->isVisible());
        QCOMPARE(child<QLabel>(about, QStringLiteral("lblVersion"))->text(), QStringLiteral("Version 6.0.0"));
        const QString credits = about->findChild<QTextBrowser*>(QStringLiteral("txtCredits"))->toPlainText();
        QVERIFY(credits.contains(QStringLiteral("mythes-en-us")));
        QVERIFY(credits.contains(QStringLiteral("mythes-es")));
        QVERIFY(launcher->isVisible());
    }

private:
    // Created in init and reset in cleanup, so each slot has its own home.
    std::unique_ptr<wvtest::TempHome> m_home;
    // URLs passed to the opener installed in init, in order.
    QList<QUrl> m_opened;
};

// QTEST_MAIN creates a QApplication because these tests build and show widgets.
QTEST_MAIN(TestLauncher)
#include "test_launcher.moc"
