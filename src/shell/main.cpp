// Main: prepares the settings, reads the command line and opens one tool
// alone (site-builder start), the phrase generator with a phrase file, or
// the launcher.

#include "export/launcherproject.h"
#include "shell/errorlog.h"
#include "shell/folderopener.h"
#include "shell/interaction.h"
#include "shell/launcher.h"
#include "shell/progresswindows.h"
#include "shell/services.h"
#include "shell/startup.h"
#include "shell/toolregistry.h"
#include "shell/toolwindow.h"
#include "shell/widgetinteraction.h"
#include "shell/windowlist.h"
#include "synonyms/launcherdatabase.h"
#include "synonyms/thesaurus/bundleddatabases.h"
#include "ui/icons.h"
#include "version.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QTimer>
#include <QUrl>

#include <functional>

namespace {

const QString MainArea = QStringLiteral("Sub Main");
const QString MainModule = QStringLiteral("BasRegistry");

void installDesktopServices()
{
    wv::Interaction::install(std::make_unique<wv::WidgetInteraction>());
    wv::installProgressWindows();
    wv::installFolderOpener([](const QString& path) { return QDesktopServices::openUrl(QUrl::fromLocalFile(path)); });
    wv::setErrorReportCleanup([] {
        wv::closeProgressBars();
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
    });
    wv::registerBuiltInTools();
    wv::installLauncherDatabaseStep();
    wv::installLauncherProjectHooks();
}

// The site builder asked for one tool: show it alone and wait until it has
// closed. False when it could not be shown (the start then goes on as for
// any other command line).
bool runSiteBuilderWindow(wv::ToolWindow window)
{
    wv::applySiteBuilderLanguage();
    // The launcher, which normally puts the bundled databases in place, is skipped here.
    wv::installBundledDatabases();
    QWidget* tool = wv::createToolWindow(wv::toolIndexOf(window));
    if (!tool || !wv::adoptWindow(tool, wv::WindowRole::Tool))
        return false;
    wv::ShowAndWait(tool, nullptr);
    return true;
}

int runPhraseFile(QApplication& app, const QString& path)
{
    if (!wv::isPhraseFileOpenerAvailable()) {
        wv::ShowMessage(QStringLiteral("The phrase generator is not available in this version of Wordvane, "
                                       "so this phrase file cannot be opened:\r\n")
                            + path,
                        wv::Mb::OkOnly | wv::Mb::Exclamation);
        return 1;
    }
    QWidget* window = wv::openPhraseFileWindow(path);
    if (!window || !wv::adoptWindow(window, wv::WindowRole::Tool))
        return 1;
    window->show();
    return app.exec();
}

// Runs once, after the first paint of the watched window (or a moment
// later if no paint comes, as for a window that starts minimised).
class AfterFirstPaint : public QObject {
public:
    AfterFirstPaint(QWidget* window, std::function<void()> step)
        : QObject(window)
        , m_step(std::move(step))
    {
        window->installEventFilter(this);
        QTimer::singleShot(1000, this, [this] { run(); });
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            QTimer::singleShot(0, this, [this] { run(); });
        return false;
    }

private:
    void run()
    {
        if (!m_step)
            return;
        const std::function<void()> step = std::move(m_step);
        m_step = nullptr;
        parent()->removeEventFilter(this);
        step();
    }

    std::function<void()> m_step;
};

// The window first: the bundled databases are checked, and the synonym
// database opened (its key derivation alone takes a good part of a second),
// once the launcher is on the screen. When that fails the launcher closes,
// which ends the program as before.
int runLauncher(QApplication& app, const QString& executableName)
{
    auto* launcher = new wv::FrmStartUp(executableName);
    if (!launcher->loadWindow())
        return 0;
    launcher->show();
    new AfterFirstPaint(launcher, [launcher] { launcher->loadDatabase(); });
    return app.exec();
}

int Main(QApplication& app, const QString& executableName)
{
    const QString commandLine = wv::commandLineFromArguments(app.arguments().mid(1));
    wv::prepareStart(commandLine);
    try {
        const wv::StartDecision decision = wv::decideStart(commandLine);
        if (decision.siteBuilderLaunch)
            wv::setSiteBuilderLaunch(true);
        if (decision.action == wv::StartDecision::Action::SiteBuilderWindow && runSiteBuilderWindow(decision.window))
            return 0;
        wv::finishStart();
        if (decision.action == wv::StartDecision::Action::Launcher)
            return runLauncher(app, executableName);
        return runPhraseFile(app, commandLine);
    } catch (const std::exception& error) {
        wv::ErrorReporter(error, MainArea, MainModule);
    } catch (...) {
        wv::ErrorReporter(5, QStringLiteral("Unexpected failure"), QStringLiteral("Wordvane"), MainArea, MainModule);
    }
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    wv::setUpApplicationIdentity(QString::fromLatin1(wv::VersionText));
    QApplication::setWindowIcon(wv::appIcon());
    // The launcher and a site-builder tool end the program themselves; a tool
    // closing must not end it on the way back to the launcher.
    QApplication::setQuitOnLastWindowClosed(false);
    installDesktopServices();
    // The title follows the name the program was started by (a symlink such as language-analyzer).
    const QString executableName = QFileInfo(QString::fromLocal8Bit(argv[0])).fileName();
    return Main(app, executableName);
}
