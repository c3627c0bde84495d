/*
 * Runs the editor's main window: it builds the toolbar, status bar and document box, connects each
 * menu item and button to a command, and keeps command enablement in line with the text, the
 * selection and the clipboard. Typing, Enter, Delete, Backspace, Cut, Paste and committed
 * input-method text do not go straight into the box. They pass through runCommand, which pushes a
 * TextCmd onto m_commands and applies it through BoxControl, so Undo and Redo can replay them. Any
 * change made outside that path clears the list, because the offsets it recorded no longer hold.
 * Each enable or disable goes through setCommandEnabled, which looks up controls by object name
 * and leaves commands without an implementation switched off. Tool handlers are read from the
 * registry only in the constructor, so registerEditorTool must run before the window is built.
 */
#include "editor/frmmain.h"
#include "ui_frmmain.h"

#include "editor/documentfiles.h"
#include "editor/documentstate.h"
#include "editor/editoricons.h"
#include "editor/frmfindareplace.h"
#include "editor/markremoval.h"
#include "editor/richtextbox.h"
#include "shell/errorlog.h"
#include "shell/services.h"
#include "shell/settings.h"
#include "shell/startup.h"
#include "shell/toolwindow.h"
#include "shell/windowlist.h"
#include "synonyms/database.h"
#include "synonyms/synonymdb.h"
#include "ui/aboutwindow.h"
#include "ui/busycursor.h"
#include "ui/helpwindow.h"
#include "ui/icons.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QFileInfo>
#include <QFontComboBox>
#include <QHash>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMimeData>
#include <QPrintDialog>
#include <QPrinter>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QTextCursor>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace wv {

namespace {

// Module name that every catch block here passes to ErrorReporter.
const QString kModule = QStringLiteral("FrmMain");

// Registry of tool handlers keyed by control object name, built on first use. Registration from
// other translation units therefore does not depend on static initialisation order.
QHash<QString, EditorToolHandler>& toolHandlers()
{
    static QHash<QString, EditorToolHandler> handlers;
    return handlers;
}

// Optional replacement for the print dialog. When set, its return value alone decides whether
// printing goes ahead.
PrintDialogHook& printHook()
{
    static PrintDialogHook hook;
    return hook;
}

// Returns true when printing should go ahead. Page ranges are switched off, so the only choices
// are the whole document or the selection. The selection choice is offered only when print() has
// already set the range to Selection because text is selected.
bool showPrintDialog(QPrinter& printer, QWidget* parent)
{
    if (printHook())
        return printHook()(printer, parent);
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(QStringLiteral("Print"));
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, printer.printRange() == QPrinter::Selection);
    return dialog.exec() == QDialog::Accepted;
}

// The menu items and buttons of each command.
QStringList controlsOf(EditorCommand command)
{
    using C = EditorCommand;
    // Names are resolved with findChild, so they must match the form's object names exactly.
    // isCommandEnabled reads only the first name. Count_ gives an empty list, so setCommandEnabled
    // does nothing for it and isCommandEnabled reports false.
    switch (command) {
    case C::Find: return {QStringLiteral("mnuEditFind"), QStringLiteral("tbFind")};
    case C::FindNext: return {QStringLiteral("mnuEditFindNext")};
    case C::Replace: return {QStringLiteral("mnuEditReplace")};
    case C::Undo: return {QStringLiteral("mnuEditUndo"), QStringLiteral("tbUndo")};
    case C::Redo: return {QStringLiteral("mnuEditRedo"), QStringLiteral("tbRedo")};
    case C::Cut: return {QStringLiteral("mnuEditCut"), QStringLiteral("tbCut")};
    case C::Copy: return {QStringLiteral("mnuEditCopy"), QStringLiteral("tbCopy")};
    case C::Paste: return {QStringLiteral("mnuEditPaste"), QStringLiteral("tbPaste")};
    case C::WordFrequency: return {QStringLiteral("mnuWordFrequency")};
    case C::WordsWithoutSynonym: return {QStringLiteral("mnuWordsWithoutSynonym")};
    // The name has to match, character for character, the entry in toolControls and the object in
    // the form.
    case C::AverageWordLength: return {QStringLiteral("mnuAverageWordLenght")};
    case C::ReadabilityScores: return {QStringLiteral("mnuReadabilityScores")};
    case C::PhraseMixer: return {QStringLiteral("mnuPhraseMixer")};
    case C::PhraseGenerator: return {QStringLiteral("mnuPhraseGenerator")};
    case C::Percent100: return {QStringLiteral("mnuPercent100")};
    case C::Percent80: return {QStringLiteral("mnuPercent80")};
    case C::Percent60: return {QStringLiteral("mnuPercent60")};
    case C::ByStep: return {QStringLiteral("mnuByStep")};
    case C::Automatic: return {QStringLiteral("mnuAutomatic")};
    case C::ToolBarByStep: return {QStringLiteral("tbByStep")};
    case C::ToolBarByAuto: return {QStringLiteral("tbByAuto")};
    case C::InsertWords: return {QStringLiteral("mnuInsertWords")};
    case C::Delinker: return {QStringLiteral("cmddelinker")};
    case C::Count_: break;
    }
    return {};
}

// Controls whose tools are built outside this window, with the command whose
// enablement rules govern them (Count_: none).
const QList<std::pair<const char*, EditorCommand>>& toolControls()
{
    using C = EditorCommand;
    // connectTools walks this list. An entry paired with Count_ has no command whose rules or
    // implemented flag apply: its control is only wired to a handler, or disabled with the tip.
    static const QList<std::pair<const char*, EditorCommand>> controls = {
        {"mnuByStep", C::ByStep},
        {"mnuAutomatic", C::Automatic},
        {"tbByStep", C::ToolBarByStep},
        {"tbByAuto", C::ToolBarByAuto},
        {"mnuPercent100", C::Percent100},
        {"mnuPercent80", C::Percent80},
        {"mnuPercent60", C::Percent60},
        {"mnuWordsWithoutSynonym", C::WordsWithoutSynonym},
        {"mnuWordFrequency", C::WordFrequency},
        {"mnuAverageWordLenght", C::AverageWordLength},
        {"mnuReadabilityScores", C::ReadabilityScores},
        {"mnuPhraseGenerator", C::PhraseGenerator},
        {"mnuPhraseMixer", C::PhraseMixer},
        {"mnuInsertWords", C::InsertWords},
        {"cmddelinker", C::Delinker},
        {"mnuParagraphGenerator", C::Count_},
        {"mnuDelinker", C::Count_},
        {"mnuImportExcel", C::Count_},
        {"mnuImportTextToExcel", C::Count_},
        {"mnuViewOptions", C::Count_},
        {"mnuHelpDelinker", C::Count_},
        {"mnuHelpAboutDelinker", C::Count_},
        {"cmdhelpdelinker", C::Count_},
        {"cmdRestore", C::Count_},
        {"cmdresum", C::Count_},
        {"chkHighlight", C::Count_},
    };
    return controls;
}

// The windows closed with the editor.
const QStringList& windowsClosedWithEditor()
{
    // unloadOtherWindows closes each of these windows by name when the editor closes.
    static const QStringList names = {
        QStringLiteral("FrmAnalysis"), QStringLiteral("FrmFindAReplace"), QStringLiteral("frmOptions"),
        QStringLiteral("FrmAddtoProject"), QStringLiteral("frmAbout"), QStringLiteral("frmError"),
        QStringLiteral("FrmKeyPhraseGen"), QStringLiteral("FrmKeywordsMos"), QStringLiteral("FrmProgresBar"),
        QStringLiteral("FrmReplace"), QStringLiteral("FrmReport"),
    };
    return names;
}

bool clipboardHasText()
{
    // Missing mime data counts as no text. Text that exists but is empty also leaves Paste
    // disabled.
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data && data->hasText() && !data->text().isEmpty();
}

// Arial: what documents from other word processors most often name, and
// what fontconfig maps to a metric-compatible face where it is missing.
QFont defaultDocumentFont()
{
    return QFont(QStringLiteral("Arial"), 11);
}

void setControlEnabled(QObject* control, bool enabled)
{
    // qobject_cast of a null pointer yields null, so a control that findChild did not find is
    // ignored.
    if (auto* action = qobject_cast<QAction*>(control))
        action->setEnabled(enabled);
    else if (auto* widget = qobject_cast<QWidget*>(control))
        widget->setEnabled(enabled);
}

// A missing control, or one that is neither an action nor a widget, counts as disabled.
bool controlEnabled(QObject* control)
{
    if (auto* action = qobject_cast<QAction*>(control))
        return action->isEnabled();
    if (auto* widget = qobject_cast<QWidget*>(control))
        return widget->isEnabled();
    return false;
}

} // namespace

void registerEditorTool(const QString& controlName, EditorToolHandler handler)
{
    // QHash::insert replaces any earlier handler under the same name. Only a FrmMain constructed
    // after this call picks the handler up.
    toolHandlers().insert(controlName, std::move(handler));
}

void unregisterEditorTool(const QString& controlName)
{
    // Connections already made keep working, because connectTools captured its own copy of the
    // handler.
    toolHandlers().remove(controlName);
}

void setPrintDialogHook(PrintDialogHook hook)
{
    // A hook that tests false brings back the standard QPrintDialog.
    printHook() = std::move(hook);
}

// The document box as the command list sees it.
class FrmMain::BoxControl final : public TextControl {
public:
    // Adapts the document box to the TextControl interface that TextCmd works on. It holds a
    // non-owning pointer to ui->RTF, which lives as long as the window that owns m_control.
    explicit BoxControl(RichTextBox* box)
        : m_box(box)
    {
    }
    int selStart() const override { return m_box->selStart(); }
    int selLength() const override { return m_box->selLength(); }
    QString selText() const override { return m_box->selText(); }
    // Start is set before length, so the selection runs from start for length characters in the
    // box's own offsets.
    void setSelection(int start, int length) override
    {
        m_box->setSelStart(start);
        m_box->setSelLength(length);
    }
    void replaceSelection(const QString& text) override { m_box->setSelText(text); }

private:
    RichTextBox* m_box;
};

// ---- loading ------------------------------------------------------------------

FrmMain::FrmMain(QWidget* parent)
    : QMainWindow(parent)
    , ui(std::make_unique<Ui::FrmMain>())
{
    // Must come first: every step below reaches widgets through ui.
    ui->setupUi(this);
    setWindowIcon(appIcon());
    // Created only after setupUi, because ui->RTF exists only from then on.
    m_control = std::make_unique<BoxControl>(ui->RTF);
    // The synonym database the maintenance window works on, kept here so the
    // window finds it again when it loads.
    auto* mirror = new QLineEdit(this);
    mirror->setObjectName(QStringLiteral("TxtAuxDirec"));
    mirror->hide();
    // Order matters. setUpToolBar stores each toolbar action's "key" property and creates
    // m_cmbFont and m_cboSz. connectCommands relies on both, and connectTools needs the Delinker
    // popup action to exist already.
    setUpToolBar();
    setUpStatusBar();
    setUpDocumentBox();
    connectCommands();
    connectTools();

    // Fires every second; tick refreshes the date and time panels and counts m_seconds.
    m_timer1 = new QTimer(this);
    m_timer1->setObjectName(QStringLiteral("Timer1"));
    m_timer1->setInterval(1000);
    connect(m_timer1, &QTimer::timeout, this, &FrmMain::tick);
    m_timer1->start();

    // Step 1.
    ui->cmdresum->hide();
    // Visual feedback starts on, and word pair detection starts checked with its window of 3,
    // matching toggleWordPairDetection's value for "on".
    m_visualFeedback = true;
    ui->mnuWordsPairDetection->setChecked(true);
    m_wordPairWindow = 3;
    setDocumentChanged(false);
    setDocumentKind(DocumentKindValue::Other);
    // A database failure is reported and construction carries on: DbError with its own number,
    // anything else generically.
    try {
        chooseDatabase();
        openDatabase();
    } catch (const DbError& e) {
        // The editor stays usable for documents; the synonymizing tools open
        // the database again when they start.
        ErrorReporter(e.number(), e.message(), QStringLiteral("Database"), QStringLiteral("Me:Load"), kModule);
    } catch (const std::exception& e) {
        ErrorReporter(e, QStringLiteral("Me:Load"), kModule);
    }
    try {
        // Load-time disables come before updatePaste, so Paste ends up reflecting the clipboard.
        // applySelectionRules runs last and sets Cut, Copy and the Bold/Italic/Underline checks
        // for the empty selection.
        commandsDisabledAtLoad().forEach([this](EditorCommand c) { setCommandEnabled(c, false); });
        prepareContentsFolder();
        updatePaste();
        setWindowTitle(untitledCaption());
        fillFontBoxes();
        applySelectionRules();
    } catch (const std::exception& e) {
        ErrorReporter(e, QStringLiteral("Me:Load"), kModule);
    }
}

FrmMain::~FrmMain() = default;

void FrmMain::setUpToolBar()
{
    // Each action's text at setup is stored as "key". toolBarAction matches on this key, and
    // editorIcon picks the icon from the same text. Separators are skipped.
    const auto addIcons = [](QToolBar* bar) {
        for (QAction* action : bar->actions()) {
            if (action->isSeparator())
                continue;
            action->setProperty("key", action->text());
            action->setIcon(editorIcon(action->text()));
        }
    };
    addIcons(ui->tbToolbar);
    addIcons(ui->ToolBar1);
    ui->tbToolbar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    ui->tbToolbar->setIconSize(QSize(20, 20));
    ui->tbToolbar->addSeparator();

    m_cmbFont = new QFontComboBox(ui->tbToolbar);
    m_cmbFont->setObjectName(QStringLiteral("CmbFont"));
    m_cmbFont->setToolTip(QStringLiteral("Font"));
    m_cmbFont->setMinimumContentsLength(14);
    ui->tbToolbar->addWidget(m_cmbFont);

    m_cboSz = new QComboBox(ui->tbToolbar);
    m_cboSz->setObjectName(QStringLiteral("CboSz"));
    m_cboSz->setToolTip(QStringLiteral("Font size"));
    m_cboSz->setEditable(true);
    m_cboSz->setInsertPolicy(QComboBox::NoInsert);
    // The box is editable with NoInsert: a typed size is applied by applyDocumentFont but not
    // added to the list.
    for (const int size : {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72})
        m_cboSz->addItem(QString::number(size));
    m_cboSz->setMinimumContentsLength(3);
    ui->tbToolbar->addWidget(m_cboSz);

    ui->cmdhelpdelinker->setIcon(helpIcon());
    ui->cmdhelpdelinker->setText(QString());
    ui->cmdhelpdelinker->setToolTip(QStringLiteral("Delinker help"));

    // Right-clicking cmddelinker opens this popup. Its "about" action is named
    // mnuHelpAboutDelinker, so connectTools finds it through the menu (findChild searches
    // recursively) and wires or disables it like the other tool controls.
    m_delinkerPopup = new QMenu(QStringLiteral("Help Delinker"), this);
    m_delinkerPopup->setObjectName(QStringLiteral("mnuHelpDelinkerPopup"));
    auto* aboutDelinker = m_delinkerPopup->addAction(QStringLiteral("Help about Delinker"));
    aboutDelinker->setObjectName(QStringLiteral("mnuHelpAboutDelinker"));
    ui->cmddelinker->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ui->cmddelinker, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { m_delinkerPopup->exec(ui->cmddelinker->mapToGlobal(at)); });
}

void FrmMain::setUpStatusBar()
{
    // Builds a named status bar label with side margins; the object name lets other code find the
    // panel.
    auto panel = [this](const char* name, const QString& text) {
        auto* label = new QLabel(text, ui->sbStatusBar);
        label->setObjectName(QString::fromLatin1(name));
        label->setContentsMargins(6, 0, 6, 0);
        return label;
    };
    m_statusText = panel("StatusPanel1", QStringLiteral("Status"));
    m_statusDate = panel("StatusPanel2", QString());
    m_statusTime = panel("StatusPanel3", QString());
    ui->sbStatusBar->addWidget(m_statusText, 1);
    ui->sbStatusBar->addPermanentWidget(m_statusDate);
    ui->sbStatusBar->addPermanentWidget(m_statusTime);
    // Fills the date and time at once instead of after the first second. Because tick also
    // increments m_seconds, the counter is reset to 0 afterwards.
    tick();
    m_seconds = 0;
}

void FrmMain::setUpDocumentBox()
{
    RichTextBox* box = ui->RTF;
    box->setFont(defaultDocumentFont());
    box->setUndoRedoEnabled(false); // typing goes through the editor's own command list
    box->document()->setDocumentMargin(16);
    box->setContextMenuPolicy(Qt::CustomContextMenu);
    // eventFilter takes the box's ShortcutOverride and input-method events, so menu shortcuts and
    // composed text follow the editor's rules.
    box->installEventFilter(this);
    // RTF2 holds the backup copy and RTF3 the converted text that saveAs writes for web pages.
    // They get the same font and, like RTF, no built-in undo.
    for (RichTextBox* hidden : {ui->RTF2, ui->RTF3}) {
        hidden->setFont(box->font());
        hidden->setUndoRedoEnabled(false);
    }
    // Every change to the box runs onDocumentChanged, which may clear the command list and
    // reapplies the text rules.
    connect(box, &RichTextBox::changed, this, &FrmMain::onDocumentChanged);
    connect(box, &RichTextBox::keyDown, this, &FrmMain::onKeyDown);
    connect(box, &RichTextBox::keyPress, this, &FrmMain::onKeyPress);
    // Both signals rerun the selection rules, so the toolbar checks follow the caret even when
    // nothing is selected.
    connect(box, &QTextEdit::selectionChanged, this, &FrmMain::applySelectionRules);
    connect(box, &QTextEdit::cursorPositionChanged, this, &FrmMain::applySelectionRules);
    // The context menu reuses the Edit actions, so each item has the same enabled state as the
    // menu and toolbar.
    connect(box, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu menu(this);
        menu.addActions({ui->mnuEditUndo, ui->mnuEditRedo});
        menu.addSeparator();
        menu.addActions({ui->mnuEditCut, ui->mnuEditCopy, ui->mnuEditPaste});
        menu.addSeparator();
        menu.addAction(ui->mnuEditSelectAll);
        // The position comes in viewport coordinates, as it does for any QAbstractScrollArea,
        // hence the viewport's mapToGlobal.
        menu.exec(ui->RTF->viewport()->mapToGlobal(at));
    });
}

void FrmMain::connectCommands()
{
    // Connects an action's triggered signal to a lambda. A menu item and its toolbar button share
    // the same method.
    const auto on = [this](QAction* action, auto slot) { connect(action, &QAction::triggered, this, slot); };
    on(ui->mnuFileNew, [this] { newDocument(); });
    on(ui->tbNew, [this] { newDocument(); });
    on(ui->mnuFileOpen, [this] { openDocument(); });
    on(ui->tbOpen, [this] { openDocument(); });
    on(ui->mnuFileSave, [this] { save(); });
    on(ui->tbSave, [this] { save(); });
    on(ui->mnuFileSaveAs, [this] { saveAs(); });
    on(ui->mnuFilePrint, [this] { print(); });
    on(ui->tbPrint, [this] { print(); });
    // close() goes through closeEvent, which shows the save prompt.
    on(ui->mnuFileExit, [this] { close(); });

    on(ui->mnuEditUndo, [this] { undo(); });
    on(ui->tbUndo, [this] { undo(); });
    on(ui->mnuEditRedo, [this] { redo(); });
    on(ui->tbRedo, [this] { redo(); });
    on(ui->mnuEditCut, [this] { cut(); });
    on(ui->tbCut, [this] { cut(); });
    on(ui->mnuEditCopy, [this] { copy(); });
    on(ui->tbCopy, [this] { copy(); });
    on(ui->mnuEditPaste, [this] { paste(); });
    on(ui->tbPaste, [this] { paste(); });
    on(ui->mnuEditSelectAll, [this] { selectAll(); });
    on(ui->mnuEditFind, [this] { showFind(); });
    on(ui->tbFind, [this] { showFind(); });
    on(ui->mnuEditFindNext, [this] { findNext(); });
    on(ui->mnuEditReplace, [this] { showReplace(); });

    connect(ui->mnuViewToolbar, &QAction::toggled, ui->tbToolbar, &QWidget::setVisible);
    connect(ui->mnuViewStatusBar, &QAction::toggled, ui->sbStatusBar, &QWidget::setVisible);

    on(ui->mnuRemoveBold, [this] { removeBold(); });
    on(ui->tbRT, [this] { removeTags(); });
    on(ui->mnuEnglish, [this] { chooseLanguage(false); });
    on(ui->mnuSpanish, [this] { chooseLanguage(true); });
    on(ui->mnuWordsPairDetection, [this] { toggleWordPairDetection(); });

    on(ui->mnuHelpContents, [this] { showHelpWindow(this); });
    on(ui->mnuHelpSearch, [this] { showDocumentSource(); });
    on(ui->mnuHelpAbout, [this] { showAboutWindow(this, true); });

    for (const QString& key : {QStringLiteral("Bold"), QStringLiteral("Italic"), QStringLiteral("Underline")})
        on(toolBarAction(key), [this, key] { toggleAttribute(key); });
    for (const QString& key : {QStringLiteral("Align Left"), QStringLiteral("Center"), QStringLiteral("Align Right")})
        on(toolBarAction(key), [this, key] { setAlignment(key); });

    connect(ui->chkVisualFeedback, &QCheckBox::toggled, this, [this](bool checked) { m_visualFeedback = checked; });
    connect(m_cmbFont, &QComboBox::activated, this, [this] { applyDocumentFont(); });
    connect(m_cboSz, &QComboBox::activated, this, [this] { applyDocumentFont(); });
    // activated covers choosing a size from the list; returnPressed covers a size typed into the
    // line edit.
    connect(m_cboSz->lineEdit(), &QLineEdit::returnPressed, this, [this] { applyDocumentFont(); });
    // Paste is enabled or disabled again whenever the system clipboard changes.
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, &FrmMain::updatePaste);
}

// A tool built elsewhere runs through its registered handler; without one its
// control stays disabled and says so.
void FrmMain::connectTools()
{
    const QString tip = QString::fromLatin1(EditorNotAvailableTip);
    for (const auto& [name, command] : toolControls()) {
        const QString controlName = QString::fromLatin1(name);
        // The search is recursive. A name with no object in this window is skipped and leaves no
        // trace.
        QObject* control = findChild<QObject*>(controlName);
        if (!control)
            continue;
        const auto handler = toolHandlers().constFind(controlName);
        const bool available = handler != toolHandlers().constEnd();
        // Marks the command implemented only when a handler exists; setCommandEnabled then never
        // switches on an unimplemented one.
        if (command != EditorCommand::Count_)
            setCommandImplemented(command, available);
        if (available) {
            // The handler is copied into the lambda, so later registry changes do not touch this
            // connection.
            const EditorToolHandler run = *handler;
            if (auto* action = qobject_cast<QAction*>(control))
                connect(action, &QAction::triggered, this, [this, run] { run(*this); });
            else if (auto* button = qobject_cast<QAbstractButton*>(control))
                connect(button, &QAbstractButton::clicked, this, [this, run] { run(*this); });
            continue;
        }
        // With no handler, the control is disabled and its tool tip and status tip carry the
        // not-available text.
        setControlEnabled(control, false);
        if (auto* action = qobject_cast<QAction*>(control)) {
            action->setToolTip(tip);
            action->setStatusTip(tip);
        } else if (auto* widget = qobject_cast<QWidget*>(control)) {
            widget->setToolTip(tip);
            widget->setStatusTip(tip);
        }
    }
    // Menus hide item tool tips by default; this lets the not-available tip show on disabled menu
    // items.
    for (QMenu* menu : findChildren<QMenu*>())
        menu->setToolTipsVisible(true);
}

void FrmMain::chooseDatabase()
{
    // An Unknown language leaves m_locDB empty, and openDatabase then reports error 3044. English
    // stays checked for every language except Spanish, Unknown included.
    const SynonymLanguage language = applyStoredLanguage();
    m_locDB = language == SynonymLanguage::Unknown ? QString() : SynonymDatabasePath();
    ui->mnuEnglish->setChecked(language != SynonymLanguage::Spanish);
    ui->mnuSpanish->setChecked(language == SynonymLanguage::Spanish);
    m_languageBox = language == SynonymLanguage::Spanish ? QStringLiteral("spanish") : QStringLiteral("English");
}

void FrmMain::openDatabase()
{
    if (m_locDB.isEmpty()) {
        ErrorReporter(3044, QStringLiteral("No synonym database is chosen: the setting \"Language\" is neither English nor Spanish."),
                      QStringLiteral("Wordvane"), QStringLiteral("Me:Load"), kModule);
        return;
    }
    // May throw DbError; the constructor catches and reports it.
    m_db = openSynonymDatabaseFile(m_locDB);
}

void FrmMain::prepareContentsFolder()
{
    // If the contents folder cannot be made, the file dialogs start in the application folder. The
    // error message waits for the first show.
    m_folderFailed = !FolderExists(ContentsFolder(), true);
    m_lastFolder = m_folderFailed ? AppPath() : ContentsFolder();
}

void FrmMain::fillFontBoxes()
{
    const QFont font = ui->RTF->currentFont();
    m_cmbFont->setCurrentFont(font);
    // QString::number on the point size drops a zero fraction: 11.0 becomes "11", which matches
    // the list entry.
    m_cboSz->setCurrentText(QString::number(font.pointSizeF()));
    m_cmbFont->setVisible(true);
    m_cboSz->setVisible(true);
    m_cmbFont->view()->setMinimumWidth(150);
}

void FrmMain::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Only the first show sets focus and reports the folder problem.
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    ui->RTF->setFocus();
    if (m_folderFailed) {
        // A zero-delay timer shows the message from the event loop, after the window has appeared.
        QTimer::singleShot(0, this, [] {
            ShowPlainMessage(QStringLiteral("Some open programs or directories are bloking page generation.\r\n"
                                            "Please close them and try again."),
                             Mb::Critical, QStringLiteral("Error creating folder"));
        });
    }
}

// ---- accessors ------------------------------------------------------------------

RichTextBox* FrmMain::document() const
{
    return ui->RTF;
}

RichTextBox* FrmMain::backupBox() const
{
    return ui->RTF2;
}

RichTextBox* FrmMain::scratchBox() const
{
    return ui->RTF3;
}

void FrmMain::setStatusText(const QString& text)
{
    m_statusText->setText(text);
}

void FrmMain::copyToBackup()
{
    // Copies only the plain text; formatting does not reach the backup.
    ui->RTF2->setText(ui->RTF->text());
}

// "&Restore original" would otherwise put the old document's text into the
// new one, to be saved over its file.
void FrmMain::forgetLastRun()
{
    ui->RTF2->setText(QString());
    emit documentReplaced();
}

void FrmMain::showProcessing(int maximum)
{
    // QProgressBar shows an indeterminate busy bar when its range is 0 to 0. Clamping the maximum
    // to at least 1 keeps a normal bar: showProcessing(0) gives a 0..1 range at 0%.
    ui->ProgressBar1->setRange(0, std::max(maximum, 1));
    ui->ProgressBar1->setValue(0);
    ui->fraprocessing->show();
}

void FrmMain::setProcessingValue(int value)
{
    // Values above the maximum are held at it, so the bar never goes past full.
    ui->ProgressBar1->setValue(std::min(value, ui->ProgressBar1->maximum()));
}

void FrmMain::hideProcessing()
{
    ui->fraprocessing->hide();
}

QAction* FrmMain::toolBarAction(const QString& key) const
{
    // Linear search on the "key" property set in setUpToolBar; returns nullptr when no action has
    // that key.
    for (QAction* action : ui->tbToolbar->actions()) {
        if (action->property("key").toString() == key)
            return action;
    }
    return nullptr;
}

void FrmMain::setCommandEnabled(EditorCommand command, bool enabled)
{
    // Enabling requires the command to be implemented. For example, the text rules can ask for
    // Delinker, but without a registered handler it stays disabled.
    const bool on = enabled && isCommandImplemented(command);
    for (const QString& name : controlsOf(command))
        setControlEnabled(findChild<QObject*>(name), on);
}

bool FrmMain::isCommandEnabled(EditorCommand command) const
{
    const QStringList names = controlsOf(command);
    // Reads only the first control of the command; a command with no controls reports false.
    return !names.isEmpty() && controlEnabled(findChild<QObject*>(names.first()));
}

QList<QAction*> FrmMain::commandActions(EditorCommand command) const
{
    QList<QAction*> actions;
    for (const QString& name : controlsOf(command)) {
        if (auto* action = findChild<QAction*>(name))
            actions.append(action);
    }
    return actions;
}

void FrmMain::focusDocument()
{
    activateWindow();
    ui->RTF->setFocus();
}

void FrmMain::tick()
{
    ++m_seconds;
    // The default locale decides the short date and time formats.
    const QLocale locale;
    m_statusDate->setText(locale.toString(QDate::currentDate(), QLocale::ShortFormat));
    m_statusTime->setText(locale.toString(QTime::currentTime(), QLocale::ShortFormat));
}

// ---- the rules ------------------------------------------------------------------

void FrmMain::onDocumentChanged()
{
    // A change the command list did not make shifts the offsets it recorded.
    if (!m_applyingCommand && m_commands.count() > 0) {
        m_commands.clear();
        setCommandEnabled(EditorCommand::Undo, false);
        setCommandEnabled(EditorCommand::Redo, false);
    }
    applyTextChangeRules();
}

void FrmMain::applyTextChangeRules()
{
    updatePaste();
    // The rules are computed from the plain text only.
    const TextRules rules = textChangeRules(ui->RTF->text());
    rules.enabled.forEach([this](EditorCommand c) { setCommandEnabled(c, true); });
    // The disables are applied after the enables, so a command in both sets ends up disabled.
    rules.disabled.forEach([this](EditorCommand c) { setCommandEnabled(c, false); });
    // The delinker works on web pages only.
    if (DocumentKind() != DocumentKindValue::Web)
        setCommandEnabled(EditorCommand::Delinker, false);
    if (rules.setsDocumentChanged)
        setDocumentChanged(true);
    if (rules.hidesResume)
        ui->cmdresum->hide();
    // Selection rules run last, so Cut, Copy and the toolbar checks are correct for the new text.
    applySelectionRules();
}

void FrmMain::applySelectionRules()
{
    RichTextBox* box = ui->RTF;
    const bool selected = selectionAllowsCutCopy(box->selLength());
    setCommandEnabled(EditorCommand::Cut, selected);
    setCommandEnabled(EditorCommand::Copy, selected);
    // A check shows only when the whole selection has the attribute; a mixed or absent attribute
    // leaves it unchecked.
    toolBarAction(QStringLiteral("Bold"))->setChecked(box->selBold() == TriState::On);
    toolBarAction(QStringLiteral("Italic"))->setChecked(box->selItalic() == TriState::On);
    toolBarAction(QStringLiteral("Underline"))->setChecked(box->selUnderline() == TriState::On);
    // The font boxes are left alone while the user is editing either one. The signal blockers keep
    // handlers connected to the boxes from running on these programmatic changes.
    if (m_cmbFont && !m_cmbFont->hasFocus() && !m_cboSz->hasFocus()) {
        const QSignalBlocker fontBlock(m_cmbFont);
        const QSignalBlocker sizeBlock(m_cboSz);
        // An absent or empty font name, or an absent or non-positive size, leaves the matching box
        // as it was.
        if (const auto name = box->selFontName(); name && !name->isEmpty())
            m_cmbFont->setCurrentFont(QFont(*name));
        if (const auto size = box->selFontSize(); size && *size > 0)
            m_cboSz->setCurrentText(QString::number(*size));
    }
}

void FrmMain::updatePaste()
{
    setCommandEnabled(EditorCommand::Paste, clipboardHasText());
}

void FrmMain::changeEvent(QEvent* event)
{
    // The clipboard is checked again whenever the window's activation changes, alongside the
    // dataChanged signal.
    if (event->type() == QEvent::ActivationChange)
        updatePaste();
    QMainWindow::changeEvent(event);
}

void FrmMain::resetCommands()
{
    // Used by newDocument: turns off the commands a fresh document cannot use, then sets Paste
    // from the clipboard.
    commandsDisabledByNew().forEach([this](EditorCommand c) { setCommandEnabled(c, false); });
    updatePaste();
}

// ---- files ------------------------------------------------------------------------

bool FrmMain::savePrompt()
{
    // An unchanged document needs no prompt and lets the caller go on.
    if (!DocumentChanged())
        return true;
    const int answer = ShowPlainMessage(savePromptText(documentNameFromCaption(windowTitle())),
                                        Mb::YesNoCancel | Mb::Question, QString::fromLatin1(ApplicationTitle));
    if (answer == Mb::Yes)
        return save(); // a save that did not happen stops the command: the changes are still unsaved
    if (answer == Mb::No) {
        // "No" clears the changed flag, so the caller's own steps do not prompt again.
        setDocumentChanged(false);
        return true;
    }
    // Cancel, or any other answer, returns false and the calling command stops.
    return false;
}

bool FrmMain::newDocument()
{
    try {
        if (!savePrompt())
            return false;
        // The changed flag is cleared after the box is reset, so a flag raised by the text rules
        // during the reset does not survive.
        setWindowTitle(untitledCaption());
        ui->RTF->setRichDocument(RichDocument());
        forgetLastRun();
        setDocumentChanged(false);
        setDocumentKind(DocumentKindValue::Other);
        resetCommands();
        return true;
    } catch (const std::exception& e) {
        ErrorReporter(e, QStringLiteral("MnuFileNew"), kModule);
        return false;
    }
}

bool FrmMain::openDocument()
{
    // Declared outside the first try because the loading step needs it. The two steps report under
    // different names.
    FileDialogResult chosen;
    try {
        if (!savePrompt())
            return false;
        FileDialogRequest request;
        request.kind = DialogKind::Open;
        request.filter = openFilter();
        request.filterIndex = rememberedFilterIndex();
        request.title = QStringLiteral("Open");
        request.initialDir = m_lastFolder;
        // A cancelled dialog or an empty file name leaves everything as it was.
        if (!ShowCommonDialog(request, chosen) || chosen.fileName.isEmpty())
            return false;
    } catch (const std::exception& e) {
        ErrorReporter(e, QStringLiteral("MnuFileOpen"), kModule);
        return false;
    }
    try {
        // The filter index and last folder are remembered only once a file has been chosen.
        setRememberedFilterIndex(chosen.filterIndex);
        setLastFileName(FileNameOf(chosen.fileName));
        m_lastFolder = QFileInfo(toFileSystemPath(chosen.fileName)).absolutePath();
        return loadDocument(chosen.fileName);
    } catch (const std::exception& e) {
        ErrorReporter(e, QStringLiteral("CargarArchivo"), kModule);
        return false;
    }
}

bool FrmMain::loadDocument(const QString& path)
{
    QString error;
    std::optional<LoadedDocument> loaded;
    {
        // The busy cursor is scoped, so it is gone before any error message box appears.
        BusyCursor busy;
        loaded = readDocumentFile(path, &error);
    }
    if (!loaded) {
        ShowPlainMessage(readFailureMessage(path, error), Mb::Critical, QStringLiteral("Open"));
        return false;
    }
    BusyCursor busy;
    const DocumentKindValue kind = documentKindOf(path);
    setDocumentKind(kind);
    // Delinker is first allowed by document kind alone, then narrowed by the text rules once the
    // text is in the box.
    setCommandEnabled(EditorCommand::Delinker, kind == DocumentKindValue::Web);
    setWindowTitle(captionForPath(path));
    if (loaded->rich)
        ui->RTF->setRichDocument(loaded->document);
    else
        ui->RTF->setText(loaded->text);
    // A web page too short for the text rules gets no delinker either.
    if (!textChangeRules(ui->RTF->text()).enabled.contains(EditorCommand::Delinker))
        setCommandEnabled(EditorCommand::Delinker, false);
    // Clears the backup after loading, so "Restore original" cannot bring back the previous
    // document.
    forgetLastRun();
    ui->RTF->setSelStart(0);
    // Cleared last, after setting the text, for the same reason as in newDocument.
    setDocumentChanged(false);
    return true;
}

bool FrmMain::chooseSaveFile(const QString& title, QString& path)
{
    FileDialogRequest request;
    request.kind = DialogKind::Save;
    request.filter = saveFilter();
    request.filterIndex = rememberedFilterIndex();
    request.title = title;
    // The last file name is offered as the suggested name.
    request.fileName = LastFileName();
    request.initialDir = m_lastFolder;
    FileDialogResult chosen;
    if (!ShowCommonDialog(request, chosen) || chosen.fileName.isEmpty())
        return false;
    setRememberedFilterIndex(chosen.filterIndex);
    path = chosen.fileName;
    m_lastFolder = QFileInfo(toFileSystemPath(path)).absolutePath();
    return true;
}

bool FrmMain::writeBox(RichTextBox* box, const QString& path, int filterIndex, const QString& title)
{
    // The format follows from the path and the remembered filter index; None stops the save with a
    // message.
    const DocumentFormat format = formatForSave(path, filterIndex);
    if (format == DocumentFormat::None) {
        ShowPlainMessage(QStringLiteral("The document was not saved: no file type was chosen."), Mb::Exclamation, title);
        return false;
    }
    QString error;
    bool written = false;
    {
        BusyCursor busy;
        // Rich text is written as the box's RTF; any other format as the bytes of its plain text.
        const QByteArray bytes = format == DocumentFormat::RichText ? box->rtf() : plainTextBytes(box->text());
        written = writeDocumentFile(path, bytes, &error);
    }
    if (!written)
        ShowPlainMessage(saveFailureMessage(path, error), Mb::Critical, title);
    return written;
}

bool FrmMain::save()
{
    try {
        QString path;
        if (isUntitledCaption(windowTitle())) {
            // The caption stays untitled, so the next Save asks again.
            if (!chooseSaveFile(QStringLiteral("Save"), path))
                return false;
        } else {
            // A titled document is saved to the path in the caption, in the format of the
            // remembered filter index.
            path = pathFromCaption(windowTitle());
        }
        if (!writeBox(ui->RTF, path, rememberedFilterIndex(), QStringLiteral("Save")))
            return false;
        setDocumentChanged(false);
        return true;
    } catch (const std::exception& e) {
        ErrorReporter(e, QStringLiteral("MnuFileSave"), kModule);
        return false;
    }
}

bool FrmMain::saveAs()
{
    try {
        QString path;
        if (!chooseSaveFile(QStringLiteral("Save As"), path))
            return false;
        RichTextBox* box = ui->RTF;
        // For web pages, the entity-converted text is put in RTF3 and written from there, leaving
        // RTF as it was. Plain Save writes RTF directly.
        if (DocumentKind() == DocumentKindValue::Web) {
            ui->RTF3->setText(convertEntities(ui->RTF->text()));
            box = ui->RTF3;
        }
        if (!writeBox(box, path, rememberedFilterIndex(), QStringLiteral("Save As")))
            return false;
        // The caption now names the new path, so the next Save goes to that file.
        setWindowTitle(captionForPath(path));
        setDocumentChanged(false);
        return true;
    } catch (const std::exception& e) {
        ErrorReporter(e, QStringLiteral("MnuFileSaveAs"), kModule);
        return false;
    }
}

void FrmMain::print()
{
    try {
        QPrinter printer(QPrinter::HighResolution);
        printer.setDocName(documentNameFromCaption(windowTitle()));
        // A selection presets the Selection range, which lets showPrintDialog offer the
        // "selection" choice.
        if (ui->RTF->selLength() > 0)
            printer.setPrintRange(QPrinter::Selection);
        if (!showPrintDialog(printer, this))
            return;
        // The second argument limits printing to the selection when the dialog left the Selection
        // range chosen.
        ui->RTF->printTo(&printer, printer.printRange() == QPrinter::Selection);
    } catch (...) {
        // Printing problems are the printer system's to report.
    }
}

// ---- formatting commands -----------------------------------------------------------

void FrmMain::removeBold()
{
    try {
        BusyCursor busy;
        RichTextBox* box = ui->RTF;
        // The bold marks are removed in the RTF, then runs of double blanks in the resulting text
        // are collapsed. Both edits bypass the command list.
        box->setRtf(removeBoldMarks(box->rtf()));
        box->setText(collapseDoubleBlanks(box->text()));
    } catch (const std::exception& e) {
        ErrorReporter(e, QStringLiteral("mnuRemoveBold"), kModule);
    }
}

void FrmMain::removeTags()
{
    try {
        BusyCursor busy;
        RichTextBox* box = ui->RTF;
        // Two passes: first the tag marks, then any marks the first pass left behind.
        box->setRtf(removeTagMarks(box->rtf()));
        box->setRtf(removeRemainingTagMarks(box->rtf()));
    } catch (const std::exception& e) {
        ErrorReporter(e, QStringLiteral("tbToolbar"), kModule);
    }
}

void FrmMain::toggleAttribute(const QString& key)
{
    RichTextBox* box = ui->RTF;
    bool on = false;
    if (key == QLatin1String("Bold")) {
        // A mixed or absent attribute turns on; only a selection fully in the attribute turns it
        // off.
        on = box->selBold() != TriState::On;
        box->setSelBold(on);
    } else if (key == QLatin1String("Italic")) {
        on = box->selItalic() != TriState::On;
        box->setSelItalic(on);
    } else {
        on = box->selUnderline() != TriState::On;
        box->setSelUnderline(on);
    }
    toolBarAction(key)->setChecked(on);
    noteFormattingChange();
}

void FrmMain::setAlignment(const QString& key)
{
    // Any key other than "Center" or "Align Right" aligns left.
    const ParagraphAlignment alignment = key == QLatin1String("Center") ? ParagraphAlignment::Center
        : key == QLatin1String("Align Right")                          ? ParagraphAlignment::Right
                                                                       : ParagraphAlignment::Left;
    ui->RTF->setSelAlignment(alignment);
    noteFormattingChange();
}

void FrmMain::applyDocumentFont()
{
    try {
        BusyCursor busy;
        RichTextBox* box = ui->RTF;
        const QString name = m_cmbFont->currentFont().family();
        bool sizeOk = false;
        // Text that is not a number, or a size of 0 or less, leaves the size unchanged.
        const qreal size = m_cboSz->currentText().toDouble(&sizeOk);
        const int start = box->selStart();
        const int length = box->selLength();
        QFont base = box->font();
        if (!name.isEmpty())
            base.setFamily(name);
        if (sizeOk && size > 0)
            base.setPointSizeF(size);
        // The box's base font changes as well as the text, so new typing uses the chosen face and
        // size.
        box->setFont(base);
        // Name and size are applied to the whole document, bold is cleared throughout, and the
        // saved selection is then restored.
        box->selectAll();
        if (!name.isEmpty())
            box->setSelFontName(name);
        if (sizeOk && size > 0)
            box->setSelFontSize(size);
        box->setSelBold(false);
        box->setSelStart(start);
        box->setSelLength(length);
        noteFormattingChange();
        box->setFocus();
    } catch (...) {
        // Font changes are cosmetic; a failure leaves the document as it was.
    }
}

// Formatting does not change the text, but it is a change to save all the same.
void FrmMain::noteFormattingChange()
{
    // A document with two or fewer characters after trimming is not marked changed by formatting.
    if (trimmedLength(ui->RTF->text()) > 2)
        setDocumentChanged(true);
}

// ---- edit commands -------------------------------------------------------------------

bool FrmMain::marksShown() const
{
    // The highlight check box's caption tells whether change marks are shown. It must equal the
    // text set on the box exactly.
    return ui->chkHighlight->text() == QLatin1String("Do not Highlight changes");
}

bool FrmMain::editable() const
{
    // Editing is refused while the box is locked or change marks are shown.
    return !ui->RTF->locked() && !marksShown();
}

void FrmMain::runCommand(const QString& text)
{
    if (!editable())
        return;
    // Undo is enabled before the command runs, so it is available as soon as the edit appears.
    setCommandEnabled(EditorCommand::Undo, true);
    auto command = std::make_unique<TextCmd>();
    // The command replaces the current selection with text. Cut and the delete keys pass an empty
    // string for the selected text.
    command->Initialize(m_control.get(), text);
    TextCmd* applied = command.get();
    // Pushed before Apply. Apply runs with m_applyingCommand true, so the change signal it causes
    // does not clear the list.
    m_commands.push(std::move(command));
    m_applyingCommand = true;
    applied->Apply();
    m_applyingCommand = false;
    ui->RTF->ensureCursorVisible();
}

void FrmMain::typeText(const QString& text)
{
    runCommand(text);
}

void FrmMain::undo()
{
    if (marksShown())
        return;
    // With nothing left to undo, Undo is simply disabled.
    if (!m_commands.canUndo()) {
        setCommandEnabled(EditorCommand::Undo, false);
        return;
    }
    // Undoing makes a redo possible, so Redo is enabled first.
    setCommandEnabled(EditorCommand::Redo, true);
    m_applyingCommand = true;
    m_commands.undo();
    m_applyingCommand = false;
    ui->RTF->ensureCursorVisible();
}

void FrmMain::redo()
{
    if (marksShown())
        return;
    // Undo is re-enabled when there is something to redo; otherwise Redo is disabled and nothing
    // happens.
    if (m_commands.canRedo())
        setCommandEnabled(EditorCommand::Undo, true);
    else
        setCommandEnabled(EditorCommand::Redo, false);
    if (!m_commands.canRedo())
        return;
    m_applyingCommand = true;
    m_commands.redo();
    m_applyingCommand = false;
    ui->RTF->ensureCursorVisible();
}

void FrmMain::copy()
{
    try {
        const QString text = ui->RTF->selText();
        if (text.isEmpty())
            return;
        QClipboard* clipboard = QGuiApplication::clipboard();
        // Line breaks are stored as "\r\n" in the box and copied as "\n": "a\r\nb" goes out as
        // "a\nb".
        clipboard->clear();
        clipboard->setText(QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n")));
    } catch (...) {
    }
}

// Cut and Paste go through the command list too, so that Undo can take them
// back and the offsets of the typing recorded before them stay right.
void FrmMain::cut()
{
    try {
        // With no selection, or when editing is refused, nothing is copied either.
        if (ui->RTF->selLength() < 1 || !editable())
            return;
        copy();
        runCommand(QString());
    } catch (...) {
    }
}

void FrmMain::paste()
{
    try {
        // Only the clipboard's plain text is pasted, as one command.
        const QString text = QGuiApplication::clipboard()->text();
        if (!text.isEmpty())
            runCommand(text);
    } catch (...) {
    }
}

void FrmMain::selectAll()
{
    ui->RTF->selectAll();
    // Copy is enabled directly; the selectionChanged signal also reruns the selection rules.
    setCommandEnabled(EditorCommand::Copy, true);
}

FrmFindAReplace* FrmMain::findDialog()
{
    // An open find dialog is reused. When load fails the new dialog has already closed itself, and
    // callers get nullptr.
    if (auto* open = qobject_cast<FrmFindAReplace*>(findWindow(QStringLiteral("FrmFindAReplace"))))
        return open;
    auto* dialog = new FrmFindAReplace(this);
    return dialog->load() ? dialog : nullptr;
}

void FrmMain::showFind()
{
    if (FrmFindAReplace* dialog = findDialog())
        dialog->showFindTab();
}

void FrmMain::showReplace()
{
    if (FrmFindAReplace* dialog = findDialog())
        dialog->showReplaceTab();
}

void FrmMain::findNext()
{
    // A document of three characters or fewer has nothing to search.
    if (ui->RTF->text().size() <= 3)
        return;
    FrmFindAReplace* dialog = findDialog();
    if (!dialog)
        return;
    // With no find text yet, the Find tab opens instead of searching.
    if (dialog->findText().isEmpty())
        dialog->showFindTab();
    else
        dialog->find();
}

// ---- keys -------------------------------------------------------------------------------

void FrmMain::onKeyDown(RichTextKey* key)
{
    // The first key in the box disables the highlight check box if it is unchecked.
    if (ui->chkHighlight->isEnabled() && !ui->chkHighlight->isChecked())
        ui->chkHighlight->setEnabled(false);
    const bool ctrl = key->modifiers.testFlag(Qt::ControlModifier);
    const bool shift = key->modifiers.testFlag(Qt::ShiftModifier);
    const bool alt = key->modifiers.testFlag(Qt::AltModifier);
    switch (key->key) {
    case Qt::Key_Delete:
        // suppressed tells the box not to handle the key itself; the editor does the work.
        key->suppressed = true;
        // Shift+Delete cuts. Ctrl+Delete deletes the next word; plain Delete deletes the next
        // character or the selection.
        if (shift && !ctrl)
            cut();
        else
            deleteWithCommand(true, ctrl);
        return;
    case Qt::Key_Backspace:
        key->suppressed = true;
        deleteWithCommand(false, ctrl);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        key->suppressed = true;
        // Enter inserts "\r\n" through the command list. With Ctrl or Alt, or while marks are
        // shown, it is swallowed.
        if (!ctrl && !alt && !marksShown())
            runCommand(QStringLiteral("\r\n"));
        return;
    case Qt::Key_Insert:
        // Ctrl+Insert copies and Shift+Insert pastes; plain Insert is swallowed too.
        key->suppressed = true;
        if (ctrl)
            copy();
        else if (shift)
            paste();
        return;
    default:
        break;
    }
    // Only Ctrl with a letter, without Alt, goes on to the editor's own keys.
    if (!ctrl || alt || key->key < Qt::Key_A || key->key > Qt::Key_Z)
        return;
    // Ctrl with a letter: the editor's own keys; the box does nothing of its own.
    key->suppressed = true;
    switch (key->key) {
    case Qt::Key_Z:
        // Ctrl+Shift+Z redoes, Ctrl+Z undoes.
        shift ? redo() : undo();
        break;
    case Qt::Key_Y:
        redo();
        break;
    case Qt::Key_X:
        cut();
        break;
    case Qt::Key_C:
        copy();
        break;
    case Qt::Key_V:
        paste();
        break;
    default:
        break;
    }
}

void FrmMain::onKeyPress(RichTextKey* key)
{
    // Every key press is suppressed and its text replayed through runCommand, so typing reaches
    // the undo list.
    key->suppressed = true;
    if (marksShown())
        return;
    // Any control character other than tab, or DEL, drops the whole key's text; for example a
    // backspace character "\x08" inserts nothing.
    for (const QChar c : std::as_const(key->text)) {
        if ((c.unicode() < 0x20 && c != u'\t') || c.unicode() == 0x7f)
            return;
    }
    runCommand(key->text);
}

// Delete and Backspace with nothing selected take the character (or, with
// Ctrl, the word) after or before the caret, so that Undo can bring it back.
void FrmMain::deleteWithCommand(bool forward, bool word)
{
    if (!editable())
        return;
    QTextCursor cursor = ui->RTF->textCursor();
    if (!cursor.hasSelection()) {
        const QTextCursor::MoveOperation move = forward ? (word ? QTextCursor::NextWord : QTextCursor::NextCharacter)
                                                        : (word ? QTextCursor::PreviousWord : QTextCursor::PreviousCharacter);
        cursor.movePosition(move, QTextCursor::KeepAnchor);
        // At the start or end of the text there is nothing to take, and no command is run.
        if (!cursor.hasSelection())
            return;
        // The box must show the selection, because BoxControl reads selStart and selLength from
        // the box.
        ui->RTF->setTextCursor(cursor);
    }
    runCommand(QString());
}

bool FrmMain::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != ui->RTF)
        return QMainWindow::eventFilter(watched, event);
    // Filtering the override keeps the text widget from claiming these keys, so the matching menu
    // shortcuts fire instead.
    if (event->type() == QEvent::ShortcutOverride) {
        // Ctrl+letter and function keys belong to the menus, not to the text widget.
        auto* key = static_cast<QKeyEvent*>(event);
        const bool ctrlLetter = key->modifiers().testFlag(Qt::ControlModifier) && key->key() >= Qt::Key_A
            && key->key() <= Qt::Key_Z;
        const bool functionKey = key->key() >= Qt::Key_F1 && key->key() <= Qt::Key_F35;
        return ctrlLetter || functionKey;
    }
    if (event->type() == QEvent::InputMethod) {
        auto* input = static_cast<QInputMethodEvent*>(event);
        // An event with no committed text, such as preedit alone, goes to the box as usual.
        if (input->commitString().isEmpty())
            return false;
        // The committed text goes through the command list; while marks are shown it is dropped.
        if (!marksShown())
            runCommand(input->commitString());
        if (!input->preeditString().isEmpty()) {
            // Any remaining preedit is resent without the commit, so the box shows the composition
            // without inserting the commit a second time.
            QInputMethodEvent rest(input->preeditString(), input->attributes());
            QCoreApplication::sendEvent(ui->RTF, &rest);
        }
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

// ---- language, help, closing -------------------------------------------------------------

void FrmMain::chooseLanguage(bool spanish)
{
    // The chosen language's menu state sets both check marks and the language box text.
    const LanguageMenuState state = spanish ? chooseSpanishLanguage() : chooseEnglishLanguage();
    ui->mnuEnglish->setChecked(state.english);
    ui->mnuSpanish->setChecked(state.spanish);
    m_languageBox = state.languageBoxText;
}

void FrmMain::toggleWordPairDetection()
{
    const bool on = ui->mnuWordsPairDetection->isChecked();
    // Word pair detection uses a window of 3 when on and 1 when off.
    m_wordPairWindow = on ? 3 : 1;
    setStatusText(on ? QStringLiteral("Words pair detection enabled") : QStringLiteral("Words pair detection disabled"));
}

void FrmMain::showDocumentSource()
{
    // Shows the document's raw RTF in a message box.
    ShowPlainMessage(QString::fromLatin1(ui->RTF->rtf()), Mb::Information, QString::fromLatin1(ApplicationTitle));
}

void FrmMain::unloadOtherWindows()
{
    for (const QString& name : windowsClosedWithEditor()) {
        // Windows owned by this editor are closed directly, hidden or not; any others are unloaded
        // by name if open.
        if (QWidget* window = findWindow(name); window && window != this && window->parentWidget() == this)
            CloseWindow(window); // hidden or not, it goes with its owner
        else
            UnloadIfOpen(name);
    }
}

void FrmMain::closeEvent(QCloseEvent* event)
{
    try {
        // Cancel at the save prompt, or an error during it, keeps the window open.
        if (!savePrompt()) {
            event->ignore();
            return;
        }
    } catch (const std::exception& e) {
        ErrorReporter(e, QStringLiteral("Me:UnLoad"), kModule);
        event->ignore();
        return;
    }
    try {
        // When started by the site builder, the program is flagged as closing instead of unloading
        // the other windows here.
        if (SiteBuilderLaunch())
            setProgramClosing(true);
        else
            unloadOtherWindows();
    } catch (...) {
        // Closing goes on whatever the other windows do.
    }
    // The close is accepted even if closing the other windows threw.
    event->accept();
}

} // namespace wv
