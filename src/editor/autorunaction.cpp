#include "editor/autorunaction.h"

#include "editor/documentstate.h"
#include "editor/frmmain.h"
#include "editor/frmpattern.h"
#include "editor/frmreplace.h"
#include "editor/frmreport.h"
#include "editor/highlight.h"
#include "editor/highlighttoggle.h"
#include "editor/richtextbox.h"
#include "shell/errorlog.h"
#include "shell/interaction.h"
#include "shell/progress.h"
#include "shell/services.h"
#include "shell/settings.h"
#include "shell/windowlist.h"
#include "synonyms/database.h"
#include "synonyms/synonymindex.h"
#include "ui/busycursor.h"

#include <QAction>

#include <limits>

namespace wv {

namespace {

const QString kModule = QStringLiteral("FrmMain");
const QString kArea = QStringLiteral("MnuPercent");

// With "Visual feedback" off the document box is hidden and the window not
// painted while the run works; both come back however the run ends.
class RunScreen {
public:
    RunScreen(FrmMain& editor, bool visualFeedback)
        : m_editor(editor)
        , m_freeze(!visualFeedback)
    {
        m_editor.setEnabled(false);
        if (m_freeze) {
            m_editor.document()->hide();
            m_editor.setUpdatesEnabled(false);
        }
    }
    ~RunScreen()
    {
        thaw();
        m_editor.hideProcessing();
        m_editor.setEnabled(true);
    }
    void thaw()
    {
        if (!m_freeze)
            return;
        m_freeze = false;
        m_editor.setUpdatesEnabled(true);
        m_editor.document()->show();
    }
    RunScreen(const RunScreen&) = delete;
    RunScreen& operator=(const RunScreen&) = delete;

private:
    FrmMain& m_editor;
    bool m_freeze;
};

int toInt(qint64 value)
{
    return int(std::min<qint64>(value, std::numeric_limits<int>::max()));
}

QString documentChangedDuringRunMessage()
{
    return QStringLiteral("The document changed while the synonyms were being looked up, so nothing was replaced. "
                          "Please run the synonymizing again.");
}

// The index of the database file the run uses, loaded (or reloaded when the
// file changed) with the busy pointer.
const SynonymIndex& runIndex()
{
    const BusyCursor busy;
    return currentSynonymIndex();
}

// The run follows the "Spanish" check mark, whatever file the editor opened at load.
void chooseRunDatabase(FrmMain& editor)
{
    const auto* spanish = editor.findChild<QAction*>(QStringLiteral("mnuSpanish"));
    setSynonymDatabasePath(spanish && spanish->isChecked() ? SpanishDatabasePath() : EnglishDatabasePath());
}

// The steps before the options: false when the run may not start.
bool prepareRun(FrmMain& editor)
{
    ChangeHighlighter& highlighter = ChangeHighlighter::of(editor);
    if (highlighter.isPressed()) {
        ShowMessage(pressNoHighlightMessage());
        return false;
    }
    RichTextBox* box = editor.document();
    box->clearAllBold();
    chooseRunDatabase(editor);
    highlighter.releaseToggle();
    editor.copyToBackup();
    if (!EnoughWordsForRun(box->text())) {
        ShowMessage(notEnoughWordsMessage());
        return false;
    }
    return true;
}

// A run that replaced nothing (or failed) leaves no changes to highlight.
void finishRun(FrmMain& editor, int replaced)
{
    ChangeHighlighter& highlighter = ChangeHighlighter::of(editor);
    if (replaced > 0)
        highlighter.enableToggle();
    else
        highlighter.disableToggle();
    DelWordsInserts();
}

void showReport(FrmMain& editor, const AutoRunResult& result, bool show)
{
    FrmReport* report = nullptr;
    if (show)
        report = FrmReport::open(&editor);
    else if (QWidget* open = findWindow(QStringLiteral("FrmReport")))
        report = qobject_cast<FrmReport*>(open);
    if (!report)
        return;
    report->setDocument(editor.document());
    report->fill(result, reportTimeText(editor.elapsedSeconds()));
    if (show) {
        report->show();
        report->raise();
        report->activateWindow();
    }
}

} // namespace

int RunAutomaticInEditor(FrmMain& editor, AutoRunOptions options, bool showReportWindow)
{
    RichTextBox* box = editor.document();
    options.wordPairs = editor.wordPairWindow() > 1;
    options.html = DocumentKind() == DocumentKindValue::Web;
    options.visualFeedback = editor.visualFeedback();
    editor.resetElapsedSeconds();
    // The trail is this run's from here on; one that fails leaves none behind.
    clearLastReplacementTrail();
    AutoRunResult result;
    {
        RunScreen screen(editor, options.visualFeedback);
        try {
            const SynonymIndex& index = runIndex();
            const QString text = box->text();
            setContinueFlag(true);
            std::unique_ptr<Progress> progress = openProgress(ProgressStyle::Bar);
            bool processingShown = false;
            result = RunAutomatic(text, options, index, [&](qint64 done, qint64 total) {
                if (!processingShown) {
                    editor.showProcessing(toInt(total));
                    processingShown = true;
                }
                editor.setProcessingValue(toInt(done));
                return progress->update(done, std::max<qint64>(total, 1)) && continueFlag();
            });
            progress->close();
            // One edit block, one repaint; a cancelled run keeps what it did. The
            // edits hold for the text the run read: the editor is disabled
            // meanwhile, but a text changed behind its back gets none of them.
            if (box->text() != text || !box->applyEdits(result.edits)) {
                screen.thaw();
                ShowMessage(documentChangedDuringRunMessage(), Mb::Exclamation, noWordsReplacedTitle());
                return -1;
            }
            setLastReplacementTrail(result.trail);
        } catch (const DbError& e) {
            screen.thaw();
            ErrorReporter(e.number(), e.message(), QStringLiteral("Wordvane"), kArea, kModule);
            return -1;
        } catch (const std::exception& e) {
            screen.thaw();
            ErrorReporter(e, kArea, kModule);
            return -1;
        }
    }
    if (result.replacedWords > 0)
        showReport(editor, result, showReportWindow);
    else
        ShowMessage(noWordsReplacedMessage(), Mb::Exclamation, noWordsReplacedTitle());
    return result.replacedWords;
}

void StartAutomatic(FrmMain& editor)
{
    if (!prepareRun(editor))
        return;
    frmPattern options(&editor);
    if (options.exec() != QDialog::Accepted)
        return;
    finishRun(editor, RunAutomaticInEditor(editor, options.options(), options.showReport()));
}

void StartAutomaticWithGrade(FrmMain& editor, int grade)
{
    if (!prepareRun(editor))
        return;
    AutoRunOptions options;
    options.grade = grade;
    options.fit = readFitSettings();
    finishRun(editor, RunAutomaticInEditor(editor, options, true));
}

void registerSynonymizingTools()
{
    registerEditorTool(QStringLiteral("mnuAutomatic"), [](FrmMain& e) { StartAutomatic(e); });
    registerEditorTool(QStringLiteral("tbByAuto"), [](FrmMain& e) { StartAutomatic(e); });
    registerEditorTool(QStringLiteral("mnuPercent100"), [](FrmMain& e) { StartAutomaticWithGrade(e, 100); });
    registerEditorTool(QStringLiteral("mnuPercent80"), [](FrmMain& e) { StartAutomaticWithGrade(e, 80); });
    registerEditorTool(QStringLiteral("mnuPercent60"), [](FrmMain& e) { StartAutomaticWithGrade(e, 60); });
    registerEditorTool(QStringLiteral("chkHighlight"), [](FrmMain& e) { ChangeHighlighter::of(e).toggleClicked(); });
    registerEditorTool(QStringLiteral("cmdRestore"), [](FrmMain& e) { ChangeHighlighter::of(e).restoreOriginal(); });
    registerStepByStepTools();
}

} // namespace wv
