/*
 * Holds process-wide start-up state, namely the site-builder launch flag, the closing flag and the
 * command line, and decides from the command line how the program starts. decideStart reads a
 * "/source:" value and the window switches to choose between a site-builder window, a phrase file,
 * or neither. productTitleFor maps an executable name to its title data. prepareStart records the
 * installation in the machine scope, stores the command line, ensures the user-scope keys, and
 * lists the site builder's installations. The settings work in prepareStart and finishStart runs
 * inside guarded, so a failure there is reported instead of thrown.
 */
#include "shell/startup.h"

#include "shell/errorlog.h"
#include "shell/progress.h"
#include "shell/settings.h"
#include "version.h"

#include <array>
#include <atomic>

namespace wv {

namespace {

bool g_siteBuilderLaunch = false;
std::atomic<bool> g_programClosing{false}; // read by runs on other threads
QString g_commandLine;

// Area and module names passed to the error reporter for every guarded step.
const QString kArea = QStringLiteral("Sub Main");
const QString kModule = QStringLiteral("BasRegistry");

// Runs a start-up step; what it throws goes to the error reporter as the
// handler of `Main` would.
template<typename Step> bool guarded(Step step)
{
    // Returns false after reporting. A std::exception goes to the reporter with its own text, and
    // anything else is reported as code 5.
    try {
        step();
        return true;
    } catch (const std::exception& error) {
        ErrorReporter(error, kArea, kModule);
    } catch (...) {
        ErrorReporter(5, QStringLiteral("Unexpected failure"), QStringLiteral("Wordvane"), kArea, kModule);
    }
    return false;
}

} // namespace

bool SiteBuilderLaunch()
{
    return g_siteBuilderLaunch;
}

void setSiteBuilderLaunch(bool value)
{
    g_siteBuilderLaunch = value;
}

bool programClosing()
{
    return g_programClosing.load();
}

void setProgramClosing(bool value)
{
    g_programClosing.store(value);
}

QString commandLineFromArguments(const QStringList& argumentsWithoutProgram)
{
    // Arguments are joined with single spaces and are not quoted, so {"a b", "c"} becomes "a b c".
    return argumentsWithoutProgram.join(QLatin1Char(' '));
}

QString CommandLine()
{
    return g_commandLine;
}

void setCommandLine(const QString& commandLine)
{
    g_commandLine = commandLine;
}

QString toolWindowName(ToolWindow window)
{
    switch (window) {
    case ToolWindow::Editor: return QStringLiteral("FrmMain");
    case ToolWindow::PhraseGenerator: return QStringLiteral("FrmKeyPhraseGen");
    case ToolWindow::ParagraphGenerator: return QStringLiteral("frmParGen");
    case ToolWindow::ContentGenerator: return QStringLiteral("frmSynonGenerator");
    case ToolWindow::None: break;
    }
    return QString();
}

QString sourceValue(const QString& commandLine)
{
    // The marker is matched case-sensitively, and only its first occurrence counts, so
    // "/SOURCE:Portalis" yields an empty value.
    static const QString marker = QStringLiteral("/source:");
    const qsizetype at = commandLine.indexOf(marker, 0, Qt::CaseSensitive);
    if (at < 0)
        return QString();
    const QString rest = commandLine.mid(at + marker.size());
    const qsizetype blank = rest.indexOf(QLatin1Char(' '));
    // The value runs to the next space. For example, "/source:Portalis /contentgen" gives
    // "Portalis".
    return (blank < 0 ? rest : rest.left(blank)).trimmed();
}

bool isSiteBuilderSource(const QString& commandLine)
{
    // The value is compared ignoring case, so "/source:portalis" also counts as a site-builder
    // launch.
    return sourceValue(commandLine).compare(QLatin1String("Portalis"), Qt::CaseInsensitive) == 0;
}

ToolWindow switchWindow(const QString& commandLine)
{
    static const std::array<std::pair<QLatin1StringView, ToolWindow>, 4> switches = {{
        {QLatin1StringView("/phrasemixer"), ToolWindow::Editor},
        {QLatin1StringView("/phrasegen"), ToolWindow::PhraseGenerator},
        {QLatin1StringView("/paraphgen"), ToolWindow::ParagraphGenerator},
        {QLatin1StringView("/contentgen"), ToolWindow::ContentGenerator},
    }};
    ToolWindow chosen = ToolWindow::None;
    // Each switch is matched as a substring ignoring case, and a later table entry overrides an
    // earlier one. For example, "/phrasegen /contentgen" chooses ContentGenerator.
    for (const auto& [name, window] : switches) {
        if (commandLine.contains(name, Qt::CaseInsensitive))
            chosen = window;
    }
    return chosen;
}

StartDecision decideStart(const QString& commandLine)
{
    StartDecision decision;
    // A site-builder launch without any switch falls through. siteBuilderLaunch stays true, and
    // the non-empty command line then becomes a PhraseFile start.
    if (isSiteBuilderSource(commandLine)) {
        decision.siteBuilderLaunch = true;
        decision.window = switchWindow(commandLine);
        if (decision.window != ToolWindow::None) {
            decision.action = StartDecision::Action::SiteBuilderWindow;
            decision.phraseFile = commandLine;
            return decision;
        }
    }
    // A blank command line keeps StartDecision's default action and leaves phraseFile empty.
    if (!commandLine.trimmed().isEmpty()) {
        decision.action = StartDecision::Action::PhraseFile;
        decision.phraseFile = commandLine;
    }
    return decision;
}

std::optional<ProductTitle> productTitleFor(const QString& executableName)
{
    static const std::array<std::pair<QLatin1StringView, ProductTitle>, 5> titles = {{
        {QLatin1StringView("PHRASE-GENERATOR"),
         {QStringLiteral("Phrase Generator"), 0x0000FF, QStringLiteral("4.- Phrase Generator"), 1}},
        {QLatin1StringView("WORD-FREQUENCY"),
         {QStringLiteral("Word Frequency"), 0x800000, QStringLiteral("1.- Text Enrichment"), 0}},
        {QLatin1StringView("LANGUAGE-ANALYZER"),
         {QStringLiteral("Language Analyzer"), 0xFF0000, QStringLiteral("2.- Language Analyzer"), 5}},
        {QLatin1StringView("CONTENT-GENERATOR"),
         {QStringLiteral("Content Generator"), 0x00C0C0,
          QStringLiteral("3.- Synonymizing, Pharagraph-Mixing Generator"), 3}},
        {QLatin1StringView("WORDVANE"), {QStringLiteral("Wordvane"), 0x400000, QStringLiteral("1.- Text Enrichment"), 0}},
    }};
    // The name must match exactly after upper-casing. "wordvane" finds the Wordvane entry, while
    // "wordvane.exe" gives nullopt.
    const QString upper = executableName.toUpper();
    for (const auto& [name, title] : titles) {
        if (upper == name)
            return title;
    }
    return std::nullopt;
}

StartState prepareStart(const QString& commandLine)
{
    StartState state;
    // Machine-wide record of the installation; without the rights to write
    // there this fails silently and "CurVer" is left alone.
    state.installRecorded = TryWriteSetting(RegistryRoot::LocalMachine, ProductKey(), QStringLiteral("InstallDir"), AppPath());
    if (state.installRecorded) {
        // The version is written as major.minor.revision separated by dots.
        const QString version = QStringLiteral("%1.%2.%3").arg(VersionMajor).arg(VersionMinor).arg(VersionRevision);
        WriteSetting(RegistryRoot::LocalMachine, ProductKey(), QStringLiteral("CurVer"), version);
    }

    setCommandLine(commandLine);
    setContinueFlag(true);
    // A settings failure inside this block is reported, and start-up goes on with the state filled
    // in as far as the block got.
    guarded([&] {
        if (!KeyExists(RegistryRoot::CurrentUser, ProductKey()))
            CreateKey(RegistryRoot::CurrentUser, ProductKey());
        if (!KeyExists(RegistryRoot::CurrentUser, SettingsKey())) {
            // firstStart is true only when the per-version settings key did not exist before this
            // start.
            state.firstStart = true;
            CreateKey(RegistryRoot::CurrentUser, SettingsKey());
        }
        // A user who recorded a project database of their own needs no word about the site builder.
        const bool ownDatabase = KeyExists(RegistryRoot::CurrentUser, SiteBuilderKey());
        // The first-start messages appear only when SettingsKey was just created and the user
        // scope has no SiteBuilderKey of its own.
        state.siteBuilderInstallations =
            SubKeyList(RegistryRoot::LocalMachine, SiteBuilderKey(), state.firstStart && !ownDatabase);
    });
    return state;
}

void finishStart()
{
    // A failure while opening the error log is reported through guarded instead of ending
    // start-up.
    guarded([] { InitErrorLog(RegistryRoot::CurrentUser); });
}

void applySiteBuilderLanguage()
{
    // The returned language is discarded here. Only currentLanguage() and, for a known language,
    // SynonymDatabasePath() are updated.
    applyStoredLanguage();
}

} // namespace wv
