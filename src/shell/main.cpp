// Main: prepares the settings, reads the command line and opens one tool
// alone (site-builder start), the phrase generator with a phrase file, or
// the launcher.

#include "export/launcherproject.h"
#include "shell/errorlog.h"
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
#include <QFileInfo>

namespace {

const QString MainArea = QStringLiteral("Sub Main");
const QString MainModule = QStringLiteral("BasRegistry");

void installDesktopServices()
{
    wv::Interaction::install(std::make_unique<wv::WidgetInteraction>());
    wv::installProgressWindows();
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

int runLauncher(QApplication& app, const QString& executableName)
{
    auto* launcher = new wv::FrmStartUp(executableName);
    if (!launcher->load())
        return 0;
    launcher->show();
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
