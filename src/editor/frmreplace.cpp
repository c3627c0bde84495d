/*
 * Runs the step-by-step replacement: a StepWalk goes through the document phrase by phrase, and
 * each phrase that has synonym candidates is marked bold and underlined and offered in this
 * dialog. startWalk creates and registers the dialog; begin resets the report window, backs up the
 * text, loads the synonym index and builds the walk. proceed then loops through activate and
 * offerAt until one phrase is offered, or ends the walk. Skip, Skip All, Undo, Go back, Replace
 * All, Suspend and Close first unmark the phrase and settle any pending go-back before changing
 * the document. Text changes arrive as DocumentEdit values applied to the box, and m_at shifts
 * when an edit lies before it. endWalk, run once, fills the report and closes the window;
 * stepSuspension keeps what the editor's resume button needs.
 */
#include "editor/frmreplace.h"
#include "ui_frmreplace.h"

#include "editor/documentstate.h"
#include "editor/frmmain.h"
#include "editor/frmreport.h"
#include "editor/highlight.h"
#include "editor/highlighttoggle.h"
#include "editor/richtextbox.h"
#include "shell/errorlog.h"
#include "shell/services.h"
#include "shell/settings.h"
#include "shell/toolwindow.h"
#include "shell/windowlist.h"
#include "synonyms/database.h"
#include "synonyms/frmbypassedit.h"
#include "synonyms/synonymindex.h"
#include "ui/busycursor.h"

#include <QAction>
#include <QEvent>
#include <QGuiApplication>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTextCursor>

namespace wv {

namespace {

// The form name given to ErrorReporter.
const QString kName = QStringLiteral("FrmReplace");

// Empty until setAddSynonymHook; the constructor reads it only once, to disable the button.
AddSynonymHook& addSynonymHook()
{
    static AddSynonymHook hook;
    return hook;
}

// False when the editor has no mnuSpanish action.
bool spanishChecked(FrmMain& editor)
{
    const auto* spanish = editor.findChild<QAction*>(QStringLiteral("mnuSpanish"));
    return spanish && spanish->isChecked();
}

// Null when the editor has no such button; every caller checks.
QPushButton* resumeButton(FrmMain& editor)
{
    return editor.findChild<QPushButton*>(QStringLiteral("cmdresum"));
}

// The index of the database the "Spanish" check mark names, brought up to
// date with the file (the maintenance window may just have written to it).
const SynonymIndex& walkIndex()
{
    // Callers wrap this in a DbError catch and report under their own step name.
    const BusyCursor busy;
    SynonymIndex& index = currentSynonymIndex();
    index.refreshIfChanged();
    return index;
}

// With "Visual feedback" off the editor is not repainted while the walk
// searches and replaces.
class Freeze {
public:
    // Freezes only when updates were on, so a Freeze over an already frozen editor does not turn
    // repainting back on when it ends.
    Freeze(FrmMain& editor, bool on)
        : m_editor(editor)
        , m_on(on && editor.updatesEnabled())
    {
        if (m_on)
            m_editor.setUpdatesEnabled(false);
    }
    ~Freeze()
    {
        if (m_on)
            m_editor.setUpdatesEnabled(true);
    }
    // Not copyable, so each freeze is undone by exactly one destructor.
    Freeze(const Freeze&) = delete;
    Freeze& operator=(const Freeze&) = delete;

private:
    FrmMain& m_editor;
    bool m_on;
};

} // namespace

void setAddSynonymHook(AddSynonymHook hook)
{
    addSynonymHook() = std::move(hook);
}

FrmReplace::FrmReplace(FrmMain& editor)
    : QDialog(&editor)
    , ui(std::make_unique<Ui::FrmReplace>())
    , m_editor(editor)
{
    ui->setupUi(this);
    // Fixed border, no control box: the walk ends through its own buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // Application modal: the editor cannot be changed under the walk while it is shown.
    setWindowModality(Qt::ApplicationModal);
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    connect(ui->CmdReplace, &QPushButton::clicked, this, &FrmReplace::replace);
    connect(ui->CmdReplaceAll, &QPushButton::clicked, this, &FrmReplace::replaceAll);
    connect(ui->CmdSkip, &QPushButton::clicked, this, &FrmReplace::skip);
    connect(ui->CmdSkipAll, &QPushButton::clicked, this, &FrmReplace::skipAll);
    connect(ui->cmdUndo, &QPushButton::clicked, this, &FrmReplace::undo);
    connect(ui->cmdGoBack, &QPushButton::clicked, this, &FrmReplace::goBack);
    connect(ui->CmdAddSynonym, &QPushButton::clicked, this, &FrmReplace::addSynonym);
    connect(ui->cmdEditBypass, &QPushButton::clicked, this, &FrmReplace::editBypassWords);
    connect(ui->cmdsuspend, &QPushButton::clicked, this, &FrmReplace::suspend);
    connect(ui->CmdClose, &QPushButton::clicked, this, &FrmReplace::closeWalk);
    connect(ui->LstPalabra, &QListWidget::currentRowChanged, this, [this] { updateButtons(); });
    // The double-click also makes that item current, so replace uses the clicked candidate.
    connect(ui->LstPalabra, &QListWidget::itemDoubleClicked, this, [this] { replace(); });
    connect(ui->TxtPalabra, &QPlainTextEdit::textChanged, this, [this] { updateButtons(); });
    // When offerAt sets the box to the walk's own value the early return avoids a second lookup.
    connect(ui->chkextra, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_walk || m_walk->extraStrong() == on)
            return;
        m_walk->setExtraStrong(on);
        // The new setting shows at once on the phrase offered.
        if (m_marked && !fillCandidates())
            ui->LstPalabra->clear();
        updateButtons();
    });
    // Mouse presses in a QPlainTextEdit arrive at its viewport, not the edit itself.
    ui->TxtPalabra->viewport()->installEventFilter(this);
    if (!addSynonymHook()) {
        ui->CmdAddSynonym->setEnabled(false);
        ui->CmdAddSynonym->setToolTip(QString::fromLatin1(EditorNotAvailableTip));
    }
}

FrmReplace::~FrmReplace() = default;

QPlainTextEdit* FrmReplace::phraseBox() const
{
    return ui->TxtPalabra;
}

QListWidget* FrmReplace::candidateList() const
{
    return ui->LstPalabra;
}

RichTextBox* FrmReplace::box() const
{
    return m_editor.document();
}

FrmReplace* FrmReplace::startWalk(FrmMain& editor, bool resume)
{
    // No walk while change highlighting is pressed; the user is asked to release it first.
    ChangeHighlighter& highlighter = ChangeHighlighter::of(editor);
    if (highlighter.isPressed()) {
        ShowMessage(pressNoHighlightMessage());
        return nullptr;
    }
    auto* dialog = new FrmReplace(editor);
    if (!adoptWindow(dialog))
        return nullptr;
    // The dialog may already be closed after begin or proceed, so it is only touched through this
    // guard.
    QPointer<FrmReplace> alive(dialog);
    if (!dialog->begin(resume)) {
        if (alive)
            dialog->endWalk();
        return nullptr;
    }
    dialog->proceed();
    // Non-null only while a phrase is offered; a walk that found nothing has already ended.
    return alive && alive->m_walk && !alive->m_ending ? dialog : nullptr;
}

bool FrmReplace::begin(bool resume)
{
    StepSuspension& suspension = stepSuspension();
    // Set first; cleared again once the walk has taken the resume position.
    suspension.resumeRequested = resume;
    // Restarts the seconds shown as time in the report.
    m_editor.resetElapsedSeconds();
    m_report = FrmReport::open(&m_editor);
    if (m_report) {
        m_report->setDocument(box());
        m_report->clearLists();
        m_report->setTotalWords(QStringLiteral("0"));
        m_report->setReplacedWords(QStringLiteral("0"));
        m_report->setReplacedPercentage(QStringLiteral("0"));
        m_report->setTimeText(QString());
    }
    // Bold left from earlier runs goes first, since bold is how this walk marks phrases and
    // replacements.
    box()->clearAllBold();
    if (QPushButton* resumeButtonOfEditor = resumeButton(m_editor))
        resumeButtonOfEditor->hide();
    // The backup is taken before any change, so "Restore original" returns the text from before
    // this walk.
    m_editor.copyToBackup();

    const bool spanish = spanishChecked(m_editor);
    // The database follows the Spanish check before the index is loaded.
    setSynonymDatabasePath(spanish ? SpanishDatabasePath() : EnglishDatabasePath());
    try {
        walkIndex();
    } catch (const DbError& e) {
        ErrorReporter(e.number(), e.message(), QStringLiteral("Wordvane"), QStringLiteral("Form_Load"), kName);
        return false;
    }
    m_walk = std::make_unique<StepWalk>(box()->text(), DocumentKind() == DocumentKindValue::Web,
                                        m_editor.wordPairWindow());
    m_walk->setSpanish(spanish);
    if (m_report)
        m_report->setTotalWords(QString::number(m_walk->totalWords()));
    // A resume position is used only when a suspended phrase was stored.
    if (resume && !suspension.phrase.isEmpty())
        m_walk->resumeAt(suspension.index);
    // Cleared so a later plain start or a second resume begins from the top.
    suspension.phrase.clear();
    suspension.resumeRequested = false;
    setLastReplacementTrail(m_walk->trail());
    ui->CmdClose->setEnabled(true);
    return true;
}

// The walk goes on to the next phrase that can be offered, or ends.
void FrmReplace::proceed()
{
    // Nothing is marked until activate offers a phrase, so the buttons see nothing to replace if
    // the walk ends.
    m_marked = false;
    m_at = -1;
    m_pos = 0;
    const SynonymIndex* index = nullptr;
    try {
        index = &walkIndex();
    } catch (const DbError& e) {
        ErrorReporter(e.number(), e.message(), QStringLiteral("Wordvane"), QStringLiteral("Form_Activate"), kName);
        endWalk();
        return;
    }
    const auto bypassed = [index](const QString& phrase) { return index->IsBypassed(phrase); };
    // next skips bypassed phrases; the loop goes on while activate passes a phrase over.
    while (m_walk->next(bypassed)) {
        if (activate())
            return;
    }
    endWalk();
}

// Offers the walk's current phrase; false when it is passed over (chosen
// with Skip All or Replace All, not in the document, no candidates).
bool FrmReplace::activate()
{
    if (m_walk->currentSkipped())
        return false;
    qsizetype at = -1;
    {
        // The freeze ends with this scope, so repainting is back before the phrase is marked.
        const Freeze freeze(m_editor, !m_editor.visualFeedback());
        at = m_walk->locate(box()->text());
    }
    if (at < 0)
        return false;
    return offerAt(at, m_walk->currentPhrase().size());
}

bool FrmReplace::offerAt(qsizetype at, qsizetype length)
{
    m_at = at;
    m_length = length;
    ui->TxtPalabra->setPlainText(m_walk->currentPhrase());
    // fillCandidates may overwrite the phrase box with the form the lookup found.
    if (!fillCandidates())
        return false;
    // m_pos is one-based.
    m_pos = int(at) + 1;
    mark();
    ui->chkextra->setChecked(m_walk->extraStrong());
    updateButtons();
    if (!isVisible()) {
        placeBesideDocument();
        show();
    }
    // After show, so frameGeometry is the real frame.
    keepClearOfPhrase();
    raise();
    activateWindow();
    ui->LstPalabra->setFocus();
    return true;
}

// The user always sees the phrase: a dialog over its lines moves below
// them, or above them when there is no room below.
void FrmReplace::keepClearOfPhrase()
{
    RichTextBox* b = box();
    QTextCursor from(b->document());
    from.setPosition(b->toPosition(int(m_at)));
    QTextCursor to(b->document());
    to.setPosition(b->toPosition(int(m_at + m_length)));
    // Joining the cursor rectangles at both ends of the phrase covers a phrase that wraps.
    const QRect line = b->cursorRect(from).united(b->cursorRect(to));
    // The phrase's line and the one after it, across the document: the
    // sentence around the phrase is read before choosing.
    const QPoint topLeft = b->viewport()->mapToGlobal(QPoint(0, line.top()));
    const QRect phrase(topLeft, QSize(b->viewport()->width(), line.height() * 2 + 4));
    const QRect frame = frameGeometry();
    if (!frame.intersects(phrase))
        return;
    const QScreen* screen = m_editor.screen();
    // Without a screen a very large area stands in, so only the move below the phrase is used.
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1 << 14, 1 << 14);
    // A phrase at global y 400 with 20-pixel lines gives a 44-pixel rectangle with bottom 443, so
    // y is 467; a 300-high frame against an area bottom of 700 would overrun, so y becomes 400 -
    // 24 - 300 = 76.
    int y = phrase.bottom() + 24;
    if (y + frame.height() > area.bottom())
        y = phrase.top() - 24 - frame.height();
    move(frame.left(), std::max(area.top(), y));
}

bool FrmReplace::fillCandidates()
{
    ui->LstPalabra->clear();
    StepLookup found;
    try {
        found = m_walk->lookup(walkIndex());
    } catch (const DbError& e) {
        ErrorReporter(e.number(), e.message(), QStringLiteral("Wordvane"), QStringLiteral("Form_Activate"), kName);
        return false;
    }
    // Blocked so writing the form does not run updateButtons halfway through.
    const QSignalBlocker blocker(ui->TxtPalabra);
    ui->TxtPalabra->setPlainText(found.form);
    if (found.candidates.isEmpty())
        return false;
    ui->LstPalabra->addItems(found.candidates);
    // The first candidate is current at once, so Replace can be pressed directly.
    ui->LstPalabra->setCurrentRow(0);
    return true;
}

// The phrase offered: bold and underlined, in view.
void FrmReplace::mark()
{
    RichTextBox* b = box();
    b->setSelStart(int(m_at));
    b->setSelLength(int(m_length));
    // Only a phrase underlined throughout counts; a partly underlined one comes back without
    // underline.
    m_wasUnderlined = b->selUnderline() == TriState::On;
    b->setSelBold(true);
    b->setSelUnderline(true);
    b->ensureCursorVisible();
    m_marked = true;
}

// Leaving the phrase: it is neither bold nor underlined any more (an
// underline of the document's own stays).
void FrmReplace::unmark()
{
    if (!m_marked || m_at < 0)
        return;
    RichTextBox* b = box();
    b->setSelStart(int(m_at));
    b->setSelLength(int(m_length));
    b->setSelBold(false);
    b->setSelUnderline(m_wasUnderlined);
    // Collapses the selection to the phrase start.
    b->setSelStart(int(m_at));
    m_marked = false;
}

void FrmReplace::applyEdit(const DocumentEdit& edit)
{
    box()->applyEdits({edit});
    // An edit ending at or before the phrase moves it by the length change: 3 characters at offset
    // 10 replaced by 5 move m_at from 40 to 42.
    if (m_at >= 0 && edit.offset + edit.length <= m_at)
        m_at += edit.text.size() - edit.length;
}

void FrmReplace::settleGoBack()
{
    if (!m_walk->goBackPending())
        return;
    // A pending go-back can leave an edit that brings the text back in line with the walk.
    if (const std::optional<DocumentEdit> article = m_walk->settleGoBack(box()->text()))
        applyEdit(*article);
}

void FrmReplace::formatReplacement(qsizetype start, qsizetype length)
{
    RichTextBox* b = box();
    b->setSelStart(int(start));
    b->setSelLength(int(length));
    // Replacements stay bold, not underlined, in black, until Close or the next walk clears all
    // bold.
    b->setSelBold(true);
    b->setSelUnderline(false);
    b->setSelColor(Qt::black);
}

QString FrmReplace::chosenReplacement() const
{
    // A selected candidate goes through the walk's adjustment; otherwise the typed text is used as
    // is, trimmed.
    if (QListWidgetItem* item = ui->LstPalabra->currentItem(); item && item->isSelected())
        return m_walk->adjusted(item->text());
    return ui->TxtPalabra->toPlainText().trimmed();
}

void FrmReplace::replace()
{
    if (!m_marked || m_at < 0)
        return;
    const QString r = chosenReplacement();
    if (r.isEmpty())
        return;
    try {
        // Cleared instead of unmark: formatReplacement sets the formatting of the new text.
        m_marked = false;
        const StepWalk::Replaced done = m_walk->replace(box()->text(), m_at, m_length, r);
        // Edits are applied one at a time, in the walk's order.
        for (const DocumentEdit& e : done.edits)
            box()->applyEdits({e});
        formatReplacement(done.start, done.replacement.size());
        box()->setSelStart(int(done.start));
        afterReplacement();
    } catch (const std::exception& e) {
        ErrorReporter(e, QStringLiteral("CmdReplace"), kName);
    }
    // Reached after a failure too, so the walk still moves on.
    proceed();
}

void FrmReplace::replaceAll()
{
    if (!m_marked || m_at < 0)
        return;
    const QListWidgetItem* item = ui->LstPalabra->currentItem();
    const bool listedChosen = item && item->isSelected();
    const QString r = chosenReplacement();
    if (r.isEmpty())
        return;
    // The raw candidate text is passed beside the adjusted one; with typed text both are the same.
    const QString listed = listedChosen ? item->text() : r;
    try {
        unmark();
        settleGoBack();
        // Held to the end of the try block, covering every edit and its formatting.
        const Freeze freeze(m_editor, !m_editor.visualFeedback());
        const StepWalk::ReplacedAll done = m_walk->replaceAll(box()->text(), r, listed);
        for (const DocumentEdit& e : done.edits)
            box()->applyEdits({e});
        for (const auto& [start, length] : done.ranges)
            formatReplacement(start, length);
        box()->setSelStart(0);
        afterReplacement();
    } catch (const std::exception& e) {
        ErrorReporter(e, QStringLiteral("CmdReplaceAll"), kName);
        // On failure the walk does not move on.
        ChangeHighlighter::of(m_editor).enableToggle();
        return;
    }
    proceed();
}

void FrmReplace::afterReplacement()
{
    setLastReplacementTrail(m_walk->trail());
    syncReport();
    ChangeHighlighter::of(m_editor).enableToggle();
    DelWordsInserts();
}

void FrmReplace::skip()
{
    // Skip needs an offered position; the walk skips that occurrence only.
    if (m_at < 0)
        return;
    unmark();
    settleGoBack();
    m_walk->skip(m_at);
    proceed();
}

void FrmReplace::skipAll()
{
    unmark();
    settleGoBack();
    m_walk->skipAll();
    proceed();
}

void FrmReplace::undo()
{
    unmark();
    settleGoBack();
    // With nothing to undo only the buttons are refreshed.
    if (stepUndoStack().isEmpty()) {
        updateButtons();
        return;
    }
    const StepWalk::TakenBack back = m_walk->undo(box()->text());
    if (back.edit) {
        applyEdit(*back.edit);
        box()->setSelStart(int(back.start));
        box()->setSelLength(int(back.length));
        box()->setSelColor(Qt::black);
        // The restored text goes back to black and the selection collapses to the start.
        box()->setSelStart(0);
    }
    setLastReplacementTrail(m_walk->trail());
    syncReport();
    if (back.offerAgain) {
        // The undone phrase is offered again where it now stands; with no candidates left the walk
        // moves on.
        if (!offerAt(back.start, back.length))
            proceed(); // nothing to offer for it any more
        return;
    }
    // The phrase offered stays.
    if (m_at >= 0 && offerAt(m_at, m_length))
        return;
    proceed();
}

void FrmReplace::goBack()
{
    unmark();
    settleGoBack();
    const StepWalk::TakenBack back = m_walk->goBack(box()->text());
    if (back.edit)
        applyEdit(*back.edit);
    if (back.offerAgain) {
        if (!offerAt(back.start, back.length)) {
            // goBack may have left a go-back pending; it is settled before the walk moves on.
            settleGoBack();
            proceed();
        }
        return;
    }
    if (m_at >= 0 && offerAt(m_at, m_length))
        return;
    proceed();
}

void FrmReplace::addSynonym()
{
    const AddSynonymHook& hook = addSynonymHook();
    if (!hook)
        return;
    // The hook gets this dialog as owner and the phrase text; the lookup then runs again so
    // anything added is listed.
    hook(this, ui->TxtPalabra->toPlainText().trimmed());
    // What was added is offered at once.
    if (m_marked && fillCandidates())
        updateButtons();
}

void FrmReplace::editBypassWords()
{
    frmBypassEdit::execModal(this);
}

void FrmReplace::suspend()
{
    StepSuspension& suspension = stepSuspension();
    // Phrase and word position let the next resume start here; begin ignores the position when the
    // phrase is empty.
    suspension.phrase = ui->TxtPalabra->toPlainText().trimmed();
    suspension.index = m_walk->wordPos();
    unmark();
    settleGoBack();
    if (QPushButton* resume = resumeButton(m_editor))
        resume->show();
    endWalk();
}

void FrmReplace::closeWalk()
{
    unmark();
    settleGoBack();
    // Clears the replacements' bold as well.
    box()->clearAllBold();
    stepSuspension().resumeRequested = false;
    ui->CmdClose->setEnabled(false);
    endWalk();
}

void FrmReplace::reject()
{
    // Escape goes through closeWalk, so the phrase is unmarked rather than just hidden.
    closeWalk();
}

// Unloads the dialog and shows the report.
void FrmReplace::endWalk()
{
    // Guarded so error paths and buttons that meet here finish the walk only once.
    if (m_ending)
        return;
    m_ending = true;
    m_pos = -1;
    if (m_walk) {
        setLastReplacementTrail(m_walk->trail());
        syncReport();
        if (m_report) {
            m_report->setTimeText(StepReportTimeText(m_editor.elapsedSeconds()));
            m_report->show();
            m_report->raise();
        }
    }
    hide();
    CloseWindow(this);
}

void FrmReplace::syncReport()
{
    // The lists are rebuilt from the walk each time, so undo and go back are reflected.
    if (!m_report || !m_walk)
        return;
    m_report->clearLists();
    const auto& lines = m_walk->reportLines();
    for (const auto& [word, synonym] : lines)
        m_report->addPair(word, synonym);
    // The replaced count is the number of report lines.
    const int replaced = int(lines.size());
    m_report->setReplacedWords(QString::number(replaced));
    m_report->setReplacedPercentage(QString::number(ReplacedPercentage(replaced, m_walk->totalWords())));
}

void FrmReplace::updateButtons()
{
    const QListWidgetItem* item = ui->LstPalabra->currentItem();
    const bool candidate = item && item->isSelected();
    const QString typed = ui->TxtPalabra->toPlainText().trimmed();
    // Typing the offered phrase unchanged is not a replacement, so it does not enable Replace.
    const bool typedOwn = !typed.isEmpty() && m_walk && typed != m_walk->currentPhrase();
    const bool offered = m_marked;
    ui->CmdReplace->setEnabled(offered && (candidate || typedOwn));
    ui->CmdReplaceAll->setEnabled(offered && (candidate || typedOwn));
    // Undo and Go back share one rule: a replacement on the undo stack or a pending go-back.
    const bool history = !stepUndoStack().isEmpty() || (m_walk && m_walk->goBackPending());
    ui->cmdUndo->setEnabled(history);
    ui->cmdGoBack->setEnabled(history);
    ui->cmdresume->setEnabled(!stepSuspension().phrase.isEmpty());
}

// Beside the document, not over the phrase: at the editor's right edge.
void FrmReplace::placeBesideDocument()
{
    // Placed once per dialog; later moves come only from keepClearOfPhrase.
    if (m_placed)
        return;
    m_placed = true;
    adjustSize();
    const QRect editor = m_editor.frameGeometry();
    // 24 pixels in from the editor's right edge and 90 below its top.
    QPoint at(editor.right() - width() - 24, editor.top() + 90);
    if (const QScreen* screen = m_editor.screen()) {
        const QRect area = screen->availableGeometry();
        // std::max keeps the clamp bounds in order when the dialog is larger than the screen area.
        at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() - width())));
        at.setY(std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() - height())));
    }
    move(at);
}

bool FrmReplace::eventFilter(QObject* watched, QEvent* event)
{
    // Clicking into the phrase box is choosing to type one's own replacement.
    if (watched == ui->TxtPalabra->viewport() && event->type() == QEvent::MouseButtonPress) {
        ui->LstPalabra->setCurrentRow(-1);
        ui->LstPalabra->clearSelection();
        updateButtons();
    }
    // The press still reaches the box, so the cursor is placed for typing.
    return QDialog::eventFilter(watched, event);
}

void registerStepByStepTools()
{
    // Menu item and tool bar button both start a fresh walk.
    const auto byStep = [](FrmMain& editor) { FrmReplace::startWalk(editor); };
    registerEditorTool(QStringLiteral("mnuByStep"), byStep);
    registerEditorTool(QStringLiteral("tbByStep"), byStep);
    registerEditorTool(QStringLiteral("cmdresum"), [](FrmMain& editor) {
        // The resume button hides itself and starts the walk from the suspended position.
        if (QPushButton* resume = resumeButton(editor))
            resume->hide();
        FrmReplace::startWalk(editor, true);
    });
    setStepUndoStackClearer([] { stepUndoStack().clear(); });
}

} // namespace wv
