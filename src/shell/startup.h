#pragma once
// The decisions of the entry point `Main`, free of windows: what the command
// line asks for, the title by executable name, and the start-up steps that
// prepare the settings and the error file. src/shell/main.cpp runs them and
// opens the windows.

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <optional>

namespace wv {

// Process-wide: the program was started by the site builder ("/source:Portalis").
bool SiteBuilderLaunch();
void setSiteBuilderLaunch(bool value);

// Process-wide: set when the program is on its way out; long runs stop at
// their next check.
bool programClosing();
void setProgramClosing(bool value);

// The whole command line as one text, as the program knows it: the arguments
// after the program name joined by single blanks.
QString commandLineFromArguments(const QStringList& argumentsWithoutProgram);
// Process-wide copy of the command line kept at start.
QString CommandLine();
void setCommandLine(const QString& commandLine);

// The tool windows a command line can open.
enum class ToolWindow {
    None,
    Editor, // FrmMain (its content tab holds the phrase mixer)
    PhraseGenerator, // FrmKeyPhraseGen
    ParagraphGenerator, // frmParGen
    ContentGenerator, // frmSynonGenerator
};
// The window's object name ("FrmMain", ...); empty for None.
QString toolWindowName(ToolWindow window);

// The value after "/source:" (case-sensitive) up to the next blank, trimmed;
// empty when absent.
QString sourceValue(const QString& commandLine);
// True when the source value is "Portalis", compared without regard to case.
bool isSiteBuilderSource(const QString& commandLine);
// The window chosen by the switches "/phrasemixer", "/phrasegen",
// "/paraphgen", "/contentgen" (anywhere, any case; later tests win).
ToolWindow switchWindow(const QString& commandLine);

struct StartDecision {
    enum class Action {
        SiteBuilderWindow, // show `window` alone through ShowAndWait, then end
        PhraseFile, // phrase generator opening `phraseFile` (the whole command line)
        Launcher, // FrmStartUp
    };
    Action action = Action::Launcher;
    bool siteBuilderLaunch = false; // set SiteBuilderLaunch (also when falling through)
    ToolWindow window = ToolWindow::None;
    QString phraseFile;
};
// What to open for a command line. When showing the site-builder window fails,
// the caller falls through to PhraseFile (the command line is never empty then).
StartDecision decideStart(const QString& commandLine);

// Title table by executable name (compared upper-cased).
struct ProductTitle {
    QString title; // "Phrase Generator", ...; the caption; welcome label "Welcome to " & title
    quint32 rgb = 0; // 0xRRGGBB of the welcome label and the emphasised tool label
    QString toolLabel; // "4.- Phrase Generator", ...
    int toolIndex = 0; // Cmd(index) of that tool
};
// nullopt for any other name: the welcome label stays empty, the caption "Welcome".
std::optional<ProductTitle> productTitleFor(const QString& executableName);

// Steps 1 to 5 of the start-up: records the installation in the machine scope
// ("InstallDir", then "CurVer" only when that worked), keeps the command line,
// sets ContinueFlag, creates the product and per-version keys, and lists the
// site builder's installations with the first-start messages. Failures go to
// the ErrorReporter (area "Sub Main", module "BasRegistry").
struct StartState {
    bool installRecorded = false; // "InstallDir" could be written
    bool firstStart = false; // first start of this version
    QStringList siteBuilderInstallations;
};
StartState prepareStart(const QString& commandLine);

// Step 7: InitErrorLog for the user scope, failures reported as in prepareStart.
void finishStart();

// Step 3 of the site-builder launch check: the stored language selects the
// synonym database ("SPANISH", "ENGLISH", empty; anything else no change).
void applySiteBuilderLanguage();

} // namespace wv
