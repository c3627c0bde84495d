/*
 * Runs the phrase generator window: a fixed number of list columns, each fed by its own entry box.
 * columnState snapshots the contents and enabled states for the recount functions, the phrase-file
 * writer and FucArmado, so the widgets are the only store of the columns. The toolbar commands and
 * the two hidden shortcuts route through MainCmd. MainCmd maps command numbers to save, open,
 * generate, the two file mixes, clear and fill, and turns an exception into a logged failure and a
 * message. The fill dialog and the phrase list window are created on demand and kept as members.
 */
#include "phrasegen/frmkeyphrasegen.h"
#include "ui_frmkeyphrasegen.h"

#include "export/projectdatabase.h"
#include "phrasegen/frmfill.h"
#include "phrasegen/frmkeywordsmos.h"
#include "phrasegen/phraselist.h"
#include "shell/errorlog.h"
#include "shell/interaction.h"
#include "shell/progress.h"
#include "shell/services.h"
#include "shell/settings.h"
#include "shell/startup.h"
#include "shell/toolregistry.h"
#include "shell/toolwindow.h"
#include "shell/windowlist.h"
#include "ui/busycursor.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPropertyAnimation>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace wv {

namespace {

constexpr const char* Caption = "Phrase Generator";
constexpr const char* ProtectionFault = "Wordvane Protection Fault: all the open files were closed.";

// As a function-local static it exists before any window. It stays empty until
// setPhraseFileMixRunner is called, which runMix checks.
FrmKeyPhraseGen::PhraseFileMixRunner& mixRunner()
{
    static FrmKeyPhraseGen::PhraseFileMixRunner runner;
    return runner;
}

// Maps MainCmd numbers to the labels used in failure reports; 6 and unknown numbers give an empty
// label.
QString commandLabel(int command)
{
    switch (command) {
    case 1: return QStringLiteral("save");
    case 2: return QStringLiteral("Open");
    case 3: return QStringLiteral("Generate");
    case 4: return QStringLiteral("Content Gen");
    case 5: return QStringLiteral("Paragraph Gen");
    case 7: return QStringLiteral("clear");
    case 8: return QStringLiteral("Synm");
    default: return QString();
    }
}

// A failure inside a command: recorded, then the user is told every file was closed.
void reportCommandFailure(int command, const QString& description, const QString& module)
{
    // Logged first with code 75 and the command's label. The same fixed message is then shown
    // whichever command failed.
    ErrorReporter(75, description, QStringLiteral("Wordvane"), QStringLiteral("MainCmd ") + commandLabel(command), module);
    ShowMessage(QString::fromLatin1(ProtectionFault), Mb::Information);
}

// The borderless help balloon: fades in, fades out when it loses the focus.
class HelpBalloon final : public QFrame {
public:
    // WA_DeleteOnClose frees the balloon when it closes, so showHelpBalloon creates a new one each
    // time and keeps no pointer.
    explicit HelpBalloon(QWidget* owner) : QFrame(owner, Qt::Popup | Qt::FramelessWindowHint)
    {
        setObjectName(QStringLiteral("popupform"));
        setAttribute(Qt::WA_DeleteOnClose);
        setFrameShape(QFrame::Box);
        auto* layout = new QVBoxLayout(this);
        auto* title = new QLabel(QStringLiteral("<b>Wordvane Text Tools - Generators Help:</b>"), this);
        auto* close = new QToolButton(this);
        close->setText(QStringLiteral("×"));
        close->setObjectName(QStringLiteral("cmdCloseBalloon"));
        auto* top = new QHBoxLayout;
        top->addWidget(title, 1);
        top->addWidget(close);
        layout->addLayout(top);
        for (const char* line : {"Save single file", "Open single file", "Phrase Generator",
                                 "Row combination mode for paragraph generation: Many short paragraphs are exported to Portalis",
                                 "Column combination mode for paragraph generation: As many files as .pgf files are saved in disk.",
                                 "Clean the columns below the toolbar.", "Fill with synonyms."}) {
            auto* label = new QLabel(QString::fromLatin1(line), this);
            label->setWordWrap(true);
            layout->addWidget(label);
        }
        setMaximumWidth(420);
        QObject::connect(close, &QToolButton::clicked, this, [this] { fadeOut(); });
    }

    void fadeIn()
    {
        // Starts fully transparent before showing, so it is not first drawn opaque. The animation
        // is parented to the balloon and deletes itself when it stops.
        setWindowOpacity(0.0);
        show();
        auto* a = new QPropertyAnimation(this, "windowOpacity", this);
        a->setDuration(500);
        a->setEndValue(1.0);
        a->start(QAbstractAnimation::DeleteWhenStopped);
    }

    void fadeOut()
    {
        auto* a = new QPropertyAnimation(this, "windowOpacity", this);
        a->setDuration(300);
        a->setEndValue(0.0);
        // The close comes only after the fade ends; with WA_DeleteOnClose that also deletes the
        // balloon.
        QObject::connect(a, &QPropertyAnimation::finished, this, &QWidget::close);
        a->start(QAbstractAnimation::DeleteWhenStopped);
    }
};

} // namespace

void FrmKeyPhraseGen::setPhraseFileMixRunner(
    std::function<void(QWidget* parent, PhraseMixMethod method, const QString& folder, const QStringList& names)> runner)
{
    // Replaces any earlier runner; an empty function makes runMix report the generator as
    // unavailable.
    mixRunner() = std::move(runner);
}

FrmKeyPhraseGen::FrmKeyPhraseGen(QWidget* parent) : QMainWindow(parent), m_ui(std::make_unique<Ui::FrmKeyPhraseGen>())
{
    m_ui->setupUi(this);
    m_ui->TxtMsk->hide();
    // The hint's "&Edit" leads to the first column.
    m_ui->lblHint->setBuddy(m_ui->LstWord_0);
    buildActions();

    for (int i = 0; i < PhraseColumnCount; ++i) {
        QListWidget* list = column(i);
        QLineEdit* box = entryBox(i);
        // Both the list and its viewport are watched, because key and focus events reach the list
        // and mouse releases reach the viewport. columnOf maps either one back to the column
        // index.
        list->installEventFilter(this);
        list->viewport()->installEventFilter(this);
        list->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(box, &QLineEdit::returnPressed, this, [this, i] { addEntry(i); });
        connect(list, &QListWidget::itemDoubleClicked, this, [this, i] { StartEntryEdit(i); });
        // Ctrl+click copies the clicked entry's text into that column's entry box. Every click
        // also refreshes which columns and boxes are enabled.
        connect(list, &QListWidget::itemClicked, this, [this, i](QListWidgetItem* item) {
            if (QApplication::keyboardModifiers() & Qt::ControlModifier)
                entryBox(i)->setText(item->text());
            RefreshColumnAvailability();
        });
        connect(list, &QListWidget::itemSelectionChanged, this, &FrmKeyPhraseGen::updateRemoveWord);
        // The Edit menu doubles as the context menu and is shown only when the column has a
        // selection.
        connect(list, &QWidget::customContextMenuRequested, this, [this, list](const QPoint& at) {
            if (!list->selectedItems().isEmpty())
                menuBar()->findChild<QMenu*>(QStringLiteral("mnuEdit"))->popup(list->viewport()->mapToGlobal(at));
        });
    }
    m_ui->TxtMsk->installEventFilter(this);
    connect(m_ui->Cmd_0, &QToolButton::clicked, this, [this] { moveEntry(-1); });
    connect(m_ui->Cmd_1, &QToolButton::clicked, this, [this] { moveEntry(1); });

    // Each combo is filled and set to its default before the connect, so no change signal reaches
    // SetSeparators. That is why it is called once by hand afterwards.
    for (int box : {WordSeparatorBox, EndCharacterBox}) {
        QComboBox* combo = box == WordSeparatorBox ? m_ui->CmB_0 : m_ui->CmB_1;
        combo->addItems(SeparatorChoices(box));
        combo->setCurrentIndex(DefaultSeparatorChoice(box));
        combo->setInsertPolicy(QComboBox::NoInsert);
        connect(combo, &QComboBox::currentTextChanged, this, [box](const QString& text) { SetSeparators(box, text); });
        SetSeparators(box, combo->currentText());
    }

    // A blank install folder disables the row-combination button and swaps its tooltip; the column
    // button is not affected.
    const bool installed = !SiteBuilderInstallDir().trimmed().isEmpty();
    QAction* rowRun = action(QStringLiteral("tlbRowCombination"));
    rowRun->setEnabled(installed);
    rowRun->setToolTip(installed ? QStringLiteral("Start Row Combination - Many output units")
                                 : QStringLiteral("To use this feature, you need to install Portalis."));

    QDir::setCurrent(AppPath());
    FolderExists(AppPath() + QStringLiteral("PhrasesMix"), true);
    // Starts with a zero count, so Generate and Fill start disabled.
    setPhraseCount(0);
    updateToolbarFor(0);
    setCurrentColumn(0);
    updateRemoveWord();
}

FrmKeyPhraseGen::~FrmKeyPhraseGen() = default;

FrmKeywordsMos* FrmKeyPhraseGen::phraseList() const { return m_phraseList; }
frmFill* FrmKeyPhraseGen::fillDialog() const { return m_fill; }

void FrmKeyPhraseGen::buildActions()
{
    struct Def {
        const char* name;
        const char* text;
        const char* tip;
        QKeySequence key;
        int command;
        bool onToolbar;
        QStyle::StandardPixmap icon;
    };
    // Each entry becomes one action. command is the MainCmd number it triggers, and key is set
    // only on the actions placed in a menu below.
    const Def defs[] = {
        {"tlbSave", "&Save", "Saves the columns in Phrase Generator File. Ctrl+S", QKeySequence(Qt::CTRL | Qt::Key_S), 1, true, QStyle::SP_DialogSaveButton},
        {"tlbOpen", "Open", "File Open", QKeySequence(Qt::CTRL | Qt::Key_O), 2, true, QStyle::SP_DialogOpenButton},
        {"tlbGenerate", "&Generate Phrases", "Generate Phrases Ctrl+G", QKeySequence(Qt::CTRL | Qt::Key_G), 3, true, QStyle::SP_MediaPlay},
        {"tlbRowCombination", "Start Row Combination", "Start Row Combination - Many output units", QKeySequence(), 4, true, QStyle::SP_FileDialogListView},
        {"tlbColumnCombination", "Start Column Combination", "Start Column Combination - Few output units", QKeySequence(), 5, true, QStyle::SP_FileDialogDetailedView},
        {"tlbClear", "C&lears the current view", "Clears the current view Ctrl+L", QKeySequence(Qt::CTRL | Qt::Key_L), 7, true, QStyle::SP_DialogResetButton},
        {"tlbFill", "&Fill with Synonyms", "Fill with Synonyms Ctrl+F", QKeySequence(Qt::CTRL | Qt::Key_F), 8, true, QStyle::SP_FileDialogContentsView},
    };
    m_toolbar = addToolBar(QStringLiteral("Tlb"));
    m_toolbar->setObjectName(QStringLiteral("Tlb"));
    m_toolbar->setMovable(false);
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("mnuFile"));
    QMenu* edit = menuBar()->addMenu(QStringLiteral("&Edit"));
    edit->setObjectName(QStringLiteral("mnuEdit"));
    QMenu* actions = menuBar()->addMenu(QStringLiteral("&Actions"));
    actions->setObjectName(QStringLiteral("mnuActions"));
    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("mnuHelp"));

    for (const Def& d : defs) {
        auto* a = new QAction(style()->standardIcon(d.icon), QString::fromUtf8(d.text), this);
        a->setObjectName(QString::fromLatin1(d.name));
        a->setToolTip(QString::fromLatin1(d.tip));
        const int command = d.command;
        connect(a, &QAction::triggered, this, [this, command] { MainCmd(command); });
        m_toolbar->addAction(a);
        // The separator after the column-combination button sets the run commands apart from clear
        // and fill.
        if (command == 5)
            m_toolbar->addSeparator();
        // The menus carry the keys; the toolbar shows the same actions.
        if (command == 1 || command == 2) {
            a->setShortcut(d.key);
            file->addAction(a);
        } else if (command == 3 || command == 7 || command == 8) {
            a->setShortcut(d.key);
            actions->addAction(a);
        }
    }
    auto* remove = new QAction(QStringLiteral("&Remove Word"), this);
    remove->setObjectName(QStringLiteral("mnuRemoveWord"));
    remove->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    connect(remove, &QAction::triggered, this, &FrmKeyPhraseGen::removeWord);
    edit->addAction(remove);

    auto* about = new QAction(style()->standardIcon(QStyle::SP_MessageBoxQuestion), QStringLiteral("About this toolbar"), this);
    about->setObjectName(QStringLiteral("tlbHelp"));
    about->setToolTip(QStringLiteral("Help about this toolbar"));
    about->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_H));
    connect(about, &QAction::triggered, this, &FrmKeyPhraseGen::showHelpBalloon);
    m_toolbar->addAction(about);
    help->addAction(about);

    // Ctrl+B and Ctrl+T run the two mixes even while the row button is disabled.
    for (auto [key, command] : {std::pair{Qt::Key_B, 4}, std::pair{Qt::Key_T, 5}}) {
        auto* a = new QAction(this);
        a->setObjectName(command == 4 ? QStringLiteral("keyRowCombination") : QStringLiteral("keyColumnCombination"));
        a->setShortcut(QKeySequence(Qt::CTRL | key));
        connect(a, &QAction::triggered, this, [this, command] { MainCmd(command); });
        addAction(a);
    }
}

QListWidget* FrmKeyPhraseGen::column(int index) const
{
    // Columns and boxes are looked up by object name on every call, so the form must name them
    // LstWord_N and TxtWord_N. An unknown index gives null.
    return findChild<QListWidget*>(QStringLiteral("LstWord_%1").arg(index));
}

QLineEdit* FrmKeyPhraseGen::entryBox(int index) const
{
    return findChild<QLineEdit*>(QStringLiteral("TxtWord_%1").arg(index));
}

QAction* FrmKeyPhraseGen::action(const QString& name) const
{
    return findChild<QAction*>(name);
}

int FrmKeyPhraseGen::columnOf(QObject* object) const
{
    // Also matches the viewport, since the filter is installed on both. -1 sends the event on to
    // the base filter.
    for (int i = 0; i < PhraseColumnCount; ++i)
        if (object == column(i) || object == column(i)->viewport())
            return i;
    return -1;
}

ColumnState FrmKeyPhraseGen::columnState() const
{
    ColumnState s;
    for (int i = 0; i < PhraseColumnCount; ++i) {
        QListWidget* list = column(i);
        // Rows are copied out as text, so later widget edits do not change a state already taken.
        s.enabled[size_t(i)] = list->isEnabled();
        for (int r = 0; r < list->count(); ++r)
            s.columns[size_t(i)] << list->item(r)->text();
    }
    return s;
}

void FrmKeyPhraseGen::setPhraseCount(quint64 count)
{
    m_phraseCount = count;
    m_ui->LblGenerate->setText(QString::number(count));
}

void FrmKeyPhraseGen::updateToolbarFor(quint64 count)
{
    // Generate needs a count of at least 2 and Fill any nonzero count, so a count of 1 enables
    // only Fill.
    action(QStringLiteral("tlbGenerate"))->setEnabled(count > 1);
    action(QStringLiteral("tlbFill"))->setEnabled(count != 0);
}

void FrmKeyPhraseGen::CalcularMaxProg()
{
    // When the count comes back flagged as capped, the error is shown before the count is
    // displayed and applied to the toolbar.
    const CappedCount c = wv::CalcularMaxProg(columnState());
    if (c.capped)
        ShowMessage(QString::fromLatin1(TooManyPhrasesMessage), Mb::Critical, QStringLiteral("Error"));
    setPhraseCount(c.count);
    updateToolbarFor(c.count);
}

void FrmKeyPhraseGen::RecountAfterTyping()
{
    const quint64 count = wv::RecountAfterTyping(columnState());
    setPhraseCount(count);
    updateToolbarFor(count);
}

// Unlike CalcularMaxProg and RecountAfterTyping, this leaves the toolbar states as they were.
void FrmKeyPhraseGen::RecountAfterDeletion() { setPhraseCount(wv::RecountAfterDeletion(columnState())); }

// Uses the typing count but, like deletion, skips updateToolbarFor.
void FrmKeyPhraseGen::RecountForFill() { setPhraseCount(wv::RecountAfterTyping(columnState())); }

void FrmKeyPhraseGen::RefreshColumnAvailability()
{
    // The first box is always usable. Each later box follows whether the column before it has
    // entries, and each column is enabled only while it holds any. With column 0 filled and column
    // 1 empty, for example, box 1 is enabled while column 1 and box 2 are disabled.
    entryBox(0)->setEnabled(true);
    for (int i = 0; i < PhraseColumnCount; ++i) {
        const bool filled = column(i)->count() > 0;
        column(i)->setEnabled(filled);
        if (i + 1 < PhraseColumnCount)
            entryBox(i + 1)->setEnabled(filled);
    }
}

void FrmKeyPhraseGen::setCurrentColumn(int index)
{
    if (index < 0 || index >= PhraseColumnCount)
        return;
    m_currentColumn = index;
    // The move buttons sit under the current column.
    QListWidget* list = column(index);
    // Maps the column's top-left corner into the button row's coordinates and moves FrmCont
    // sideways there, keeping its y at 0.
    const QPoint at = m_ui->contRow->mapFrom(m_ui->centralwidget, list->mapTo(m_ui->centralwidget, QPoint(0, 0)));
    m_ui->FrmCont->move(at.x(), 0);
}

void FrmKeyPhraseGen::addEntry(int index)
{
    QLineEdit* box = entryBox(index);
    if (!box->isEnabled())
        return;
    const QString text = box->text().trimmed();
    QListWidget* list = column(index);
    // An empty or all-space entry is stored as the blank token, so pressing Enter always adds a
    // row.
    list->addItem(text.isEmpty() ? QString::fromUtf16(BlankToken) : text);
    list->setEnabled(true);
    box->clear();
    RecountAfterTyping();
    RefreshColumnAvailability();
    m_modified = true;
}

void FrmKeyPhraseGen::deleteSelected(int index)
{
    QListWidget* list = column(index);
    if (!list->currentItem())
        return;
    const QList<QListWidgetItem*> selected = list->selectedItems();
    if (selected.isEmpty())
        return;
    for (QListWidgetItem* item : selected)
        delete item;
    m_modified = true;
    // Column availability is not refreshed here, so an emptied column stays enabled until
    // RefreshColumnAvailability next runs.
    RecountAfterDeletion();
}

void FrmKeyPhraseGen::StartEntryEdit(int index)
{
    QListWidget* list = column(index);
    QListWidgetItem* item = list->currentItem();
    if (!item)
        return;
    // The edited cell is remembered by column and row so CommitEntryEdit can write back after the
    // box closes. m_editColumn >= 0 means an edit is open.
    m_editColumn = index;
    m_editRow = list->row(item);
    const QRect rect = list->visualItemRect(item);
    const QPoint topLeft = list->viewport()->mapTo(m_ui->centralwidget, rect.topLeft());
    QLineEdit* box = m_ui->TxtMsk;
    // TxtMsk is placed over the item in central-widget coordinates. It is as wide as the viewport
    // and at least its own preferred height.
    box->setGeometry(QRect(topLeft, QSize(list->viewport()->width(), qMax(rect.height(), box->sizeHint().height()))));
    box->setText(item->text());
    // The cursor starts mid-text, at 3 for a 7-character entry.
    box->setCursorPosition(int(item->text().size() / 2));
    box->raise();
    box->show();
    box->setFocus();
}

void FrmKeyPhraseGen::CommitEntryEdit()
{
    if (m_editColumn < 0)
        return;
    QListWidget* list = column(m_editColumn);
    const int row = m_editRow;
    const QString text = m_ui->TxtMsk->text();
    // Text and row are taken and the edit state is cleared before hiding, so a FocusOut caused by
    // hiding finds no open edit.
    m_editColumn = -1;
    m_editRow = -1;
    m_ui->TxtMsk->hide();
    // A row that has gone during the edit is skipped without a message.
    if (QListWidgetItem* item = list->item(row)) {
        item->setText(text);
        m_modified = true;
        list->setCurrentItem(item);
    }
    list->setFocus();
}

void FrmKeyPhraseGen::cancelEntryEdit()
{
    if (m_editColumn < 0)
        return;
    QListWidget* list = column(m_editColumn);
    m_editColumn = -1;
    m_editRow = -1;
    m_ui->TxtMsk->clear();
    m_ui->TxtMsk->hide();
    list->setFocus();
}

void FrmKeyPhraseGen::CopyColumnEntries(int index)
{
    QListWidget* list = column(index);
    QString text;
    for (int r = 0; r < list->count(); ++r)
        if (list->item(r)->isSelected())
            text += list->item(r)->text() + QLatin1Char('\r');
    if (!text.isEmpty())
        QApplication::clipboard()->setText(text);
}

void FrmKeyPhraseGen::PasteColumnEntries(int index)
{
    const QMimeData* data = QApplication::clipboard()->mimeData();
    if (!data || !data->hasText())
        return;
    // Text from other programs ends its lines with LF or CR LF.
    QString text = data->text();
    text.replace(QLatin1String("\r\n"), QLatin1String("\r")).replace(QLatin1Char('\n'), QLatin1Char('\r'));
    QStringList pieces = text.split(QLatin1Char('\r'));
    // Drops the piece after the last separator. That is the empty tail of "a\rb\r", but also an
    // unterminated last line such as "c" in "a\rc".
    pieces.removeLast();
    if (pieces.isEmpty())
        return;
    QListWidget* list = column(index);
    // Pasted rows go right after the current row, or at the top when there is none; at++ keeps
    // them in clipboard order.
    int at = list->currentItem() && list->count() > 0 ? list->currentRow() + 1 : 0;
    for (const QString& piece : pieces)
        list->insertItem(at++, piece);
    list->setEnabled(true);
    RefreshColumnAvailability();
    CalcularMaxProg();
    m_modified = true;
}

void FrmKeyPhraseGen::moveEntry(int delta)
{
    QListWidget* list = column(m_currentColumn);
    const int row = list->currentRow();
    const int to = row + delta;
    // Refuses moves off either end, and does nothing when no row is current.
    if (row < 0 || to < 0 || to >= list->count())
        return;
    QListWidgetItem* item = list->takeItem(row);
    // Taking and reinserting keeps the same item object, so it can be made current and selected
    // again.
    list->insertItem(to, item);
    list->clearSelection();
    list->setCurrentItem(item);
    item->setSelected(true);
    m_modified = true;
}

void FrmKeyPhraseGen::removeWord()
{
    for (int i = 0; i < PhraseColumnCount; ++i) {
        QListWidget* list = column(i);
        // Each column with a selection loses only its current row, not every selected row, so
        // several columns can each lose one.
        if (list->selectedItems().isEmpty() || list->currentRow() < 0)
            continue;
        delete list->takeItem(list->currentRow());
        m_modified = true;
    }
    RecountAfterDeletion();
    updateRemoveWord();
}

void FrmKeyPhraseGen::updateRemoveWord()
{
    bool any = false;
    // Remove Word is enabled when any column has a selection; the loop stops at the first one
    // found.
    for (int i = 0; i < PhraseColumnCount && !any; ++i)
        any = !column(i)->selectedItems().isEmpty();
    action(QStringLiteral("mnuRemoveWord"))->setEnabled(any);
}

bool FrmKeyPhraseGen::eventFilter(QObject* watched, QEvent* event)
{
    // The edit box is handled first and never reaches the column logic; its other events pass on
    // unfiltered.
    if (watched == m_ui->TxtMsk) {
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                CommitEntryEdit();
                return true;
            }
            if (key->key() == Qt::Key_Escape) {
                cancelEntryEdit();
                return true;
            }
        } else if (event->type() == QEvent::FocusOut && m_editColumn >= 0) {
            // Leaving the box discards the edit.
            m_editColumn = -1;
            m_editRow = -1;
            m_ui->TxtMsk->hide();
        }
        return false;
    }
    const int index = columnOf(watched);
    if (index < 0)
        return QMainWindow::eventFilter(watched, event);
    // Only the list itself, not its viewport, sets the current column and takes keys.
    if (event->type() == QEvent::FocusIn && watched == column(index)) {
        setCurrentColumn(index);
    } else if (event->type() == QEvent::FocusOut) {
        updateRemoveWord();
    } else if (event->type() == QEvent::MouseButtonRelease) {
        updateRemoveWord();
    } else if (event->type() == QEvent::KeyPress && watched == column(index)) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // F2 edits, Delete removes the selection, and the platform copy and paste keys use the
        // column's CR-separated clipboard format. Each of these keys is consumed.
        if (key->key() == Qt::Key_F2) {
            StartEntryEdit(index);
            return true;
        }
        if (key->key() == Qt::Key_Delete) {
            deleteSelected(index);
            return true;
        }
        if (key->matches(QKeySequence::Copy)) {
            CopyColumnEntries(index);
            return true;
        }
        if (key->matches(QKeySequence::Paste)) {
            PasteColumnEntries(index);
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// fromCaller matters only to Open, which then takes path instead of asking, and to Clear, which
// then skips the confirmation.
void FrmKeyPhraseGen::MainCmd(int command, bool fromCaller, const QString& path)
{
    try {
        switch (command) {
        case 1:
            SavePhraseFile();
            break;
        case 2:
            if (fromCaller)
                OpenPhraseFile(path);
            else
                OpenPhraseFile(QString());
            break;
        case 3:
            if (m_phraseCount >= 2)
                GeneratePhrases();
            else
                ShowMessage(QStringLiteral("You must enter at least 2 words in one column."), Mb::Exclamation,
                            QString::fromLatin1(Caption));
            break;
        case 4:
            runMix(PhraseMixMethod::Row);
            break;
        case 5:
            runMix(PhraseMixMethod::Column);
            break;
        case 7:
            clearColumns(fromCaller);
            break;
        case 8:
            openFill();
            break;
        default:
            break;
        }
    } catch (const std::exception& e) {
        QApplication::restoreOverrideCursor();
        reportCommandFailure(command, QString::fromLocal8Bit(e.what()), objectName());
    }
}

void FrmKeyPhraseGen::setCaptionToPath(const QString& path)
{
    setWindowTitle(QDir::toNativeSeparators(path) + QStringLiteral(" - ") + QString::fromLatin1(Caption));
}

bool FrmKeyPhraseGen::CheckColumnsForSave()
{
    for (int i = 0; i < PhraseColumnCount; ++i) {
        QListWidget* list = column(i);
        // Any enabled column with fewer than two rows blocks saving and gets the focus; disabled
        // columns are not checked here.
        if (list->isEnabled() && list->count() < 2) {
            ShowMessage(QStringLiteral("You must enter at least two rows per column.\r\nIf necessary, duplicate words."),
                        Mb::Critical);
            list->setFocus();
            return false;
        }
    }
    // Nothing at all is no file either: column 0 must hold its two rows.
    if (column(0)->count() < 2) {
        ShowMessage(QStringLiteral("You must enter at least two rows per column.\r\nIf necessary, duplicate words."),
                    Mb::Critical);
        column(0)->setFocus();
        return false;
    }
    return true;
}

bool FrmKeyPhraseGen::SavePhraseFile()
{
    if (!CheckColumnsForSave())
        return false;
    FileDialogRequest request;
    request.kind = DialogKind::Save;
    request.title = QStringLiteral("Save As");
    request.filter = QStringLiteral("Prhase Generator File (*.PGF)|*.pgf");
    request.initialDir = AppPath();
    FileDialogResult result;
    if (!ShowCommonDialog(request, result) || result.fileName.isEmpty())
        return false;
    QString path = result.fileName;
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".pgf");
    BusyCursor busy;
    QString error;
    // A write failure becomes an exception that MainCmd reports, and the modified flag and caption
    // then stay unchanged.
    if (!writePhraseFile(path, columnState().columns, &error))
        throw std::runtime_error(error.toStdString());
    m_modified = false;
    setCaptionToPath(path);
    return true;
}

bool FrmKeyPhraseGen::OpenPhraseFile(const QString& given)
{
    QString path = given;
    if (path.isEmpty()) {
        FileDialogRequest request;
        request.kind = DialogKind::Open;
        request.title = QStringLiteral("Load Prhase Generator File");
        request.filter = QStringLiteral("Prhase Generator File (*.PGF)|*.pgf");
        request.initialDir = AppPath();
        FileDialogResult result;
        if (!ShowCommonDialog(request, result) || result.fileName.isEmpty())
            return false;
        path = result.fileName;
    }
    BusyCursor busy;
    // Everything is cleared before reading. A failed read still shows whatever rows it produced
    // and refreshes the boxes before throwing, leaving the caption and count as they were.
    for (int i = 0; i < PhraseColumnCount; ++i) {
        column(i)->clear();
        entryBox(i)->clear();
    }
    PhraseColumns read;
    QString error;
    const bool ok = readPhraseFile(path, read, &error);
    // RefreshColumnAvailability below overwrites these enabled states from the row counts.
    const ColumnState state = ColumnState::fromLoadedFile(read);
    for (int i = 0; i < PhraseColumnCount; ++i) {
        column(i)->addItems(state.columns[size_t(i)]);
        column(i)->setEnabled(state.enabled[size_t(i)]);
    }
    // The entry boxes are ready at once, not only after a click in a column.
    RefreshColumnAvailability();
    if (!ok)
        throw std::runtime_error(error.toStdString());
    setCaptionToPath(path);
    CalcularMaxProg();
    return true;
}

void FrmKeyPhraseGen::GeneratePhrases()
{
    const ColumnState state = columnState();
    const int count = ActiveColumnCount(state);
    if (count == 0)
        return;
    // Created once and reused; each run clears its model before filling.
    if (!m_phraseList) {
        m_phraseList = new FrmKeywordsMos(this);
        m_phraseList->setWindowFlag(Qt::Window);
    }
    FrmKeywordsMos* list = m_phraseList;
    PhraseListModel* model = list->model();
    list->hide();
    model->clear();
    {
        BusyCursor busy;
        GenerateOptions options;
        options.separator = WordSeparator();
        options.end = EndCharacter();
        options.showProgress = true;
        options.progressMaximum = m_phraseCount;
        model->beginFill();
        GenerateOutcome outcome = GenerateOutcome::Done;
        QString failure;
        try {
            // Each phrase is appended to the model as it is produced, and the callback returns
            // true for every phrase.
            outcome = FucArmado(state.columns, count, options, [model](std::string_view p) {
                model->appendDuringFill(p);
                return true;
            });
        } catch (const std::exception& e) {
            failure = QString::fromLocal8Bit(e.what());
        }
        model->endFill();
        if (!failure.isEmpty()) {
            setContinueFlag(true);
            ErrorReporter(7, failure, QStringLiteral("Wordvane"), QStringLiteral("FucArmado"), objectName());
        }
        Q_UNUSED(outcome);
    }
    list->refreshCount();
    // exec on a window-modal list means GeneratePhrases returns only after the list is closed.
    list->setWindowModality(Qt::WindowModal);
    list->exec();
}

void FrmKeyPhraseGen::clearColumns(bool fromCaller)
{
    // The confirmation is skipped when called from code, as runMix does before choosing files.
    if (!fromCaller
        && ShowMessage(QStringLiteral("Are you sure to clear the current view?"), Mb::YesNo | Mb::Question) != Mb::Yes)
        return;
    // An open in-place edit is discarded first so it cannot write into the cleared lists.
    cancelEntryEdit();
    for (int i = 0; i < PhraseColumnCount; ++i) {
        column(i)->clear();
        entryBox(i)->clear();
    }
    RefreshColumnAvailability();
    m_modified = false;
    setWindowTitle(QString::fromLatin1(Caption));
    setPhraseCount(0);
    updateToolbarFor(0);
}

void FrmKeyPhraseGen::runMix(PhraseMixMethod method)
{
    // The run lets events through; a second one would share its working files.
    if (m_mixing)
        return;
    // The columns are cleared without confirmation before the file dialog opens.
    clearColumns(true);
    FileDialogRequest request;
    request.kind = DialogKind::Open;
    request.multiSelect = true;
    request.initialDir = AppPath();
    request.filter = QStringLiteral("Phrase Generator File (*.PGF)|*.pgf");
    request.title = method == PhraseMixMethod::Row ? QStringLiteral("Load *.Pgf Files for Content Generator procedure.")
                                                   : QStringLiteral("Load *.Pgf Files for Paragraph Generator procedure.");
    FileDialogResult result;
    if (!ShowCommonDialog(request, result))
        return;
    QStringList paths = result.fileNames;
    // A single selection may come back only in fileName, so that is used when fileNames is empty.
    if (paths.isEmpty() && !result.fileName.isEmpty())
        paths << result.fileName;
    if (paths.isEmpty())
        return;
    // A run takes 2 to 14 files: fewer is refused, and more are cut to the first 14 after a
    // notice.
    if (paths.size() < 2) {
        ShowMessage(QStringLiteral("For this process, you must to\r\nselect more than two files. "), Mb::Critical);
        return;
    }
    if (paths.size() > 14) {
        ShowMessage(QStringLiteral("The *.Pgf Multiple Generation Process\r\ncan't load more than 14 files. "),
                    Mb::Information);
        paths = paths.mid(0, 14);
    }
    // The folder comes from the first file and gets a trailing slash; the runner receives the
    // files by name only.
    QString folder = QFileInfo(paths.constFirst()).absolutePath();
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    QStringList names;
    for (const QString& p : paths)
        names << QFileInfo(p).fileName();
    if (!mixRunner()) {
        ShowMessage(QStringLiteral("The paragraph generator is not available in this version of Wordvane, so phrase "
                                   "files cannot be mixed yet."),
                    Mb::Information, QString::fromLatin1(Caption));
        return;
    }
    // The runner may close this window while it lets events through. self then turns null and
    // nothing else is touched.
    QPointer<FrmKeyPhraseGen> self(this);
    m_mixing = true;
    {
        BusyCursor busy;
        mixRunner()(this, method, folder, names);
    }
    if (!self)
        return;
    // m_mixing is reset only if the window survives; the title becomes the folder followed by the
    // names joined with "; ".
    m_mixing = false;
    setWindowTitle(QDir::toNativeSeparators(folder) + names.join(QStringLiteral("; ")));
}

void FrmKeyPhraseGen::openFill()
{
    // One fill dialog at a time: an existing one is brought forward instead.
    if (m_fill) {
        m_fill->raise();
        m_fill->activateWindow();
        return;
    }
    auto* fill = new frmFill(this);
    // adoptWindow may refuse the dialog, and m_fill is set only after it accepts.
    if (!adoptWindow(fill))
        return;
    m_fill = fill;
    fill->start();
    fill->show();
}

void FrmKeyPhraseGen::showHelpBalloon()
{
    auto* balloon = new HelpBalloon(this);
    balloon->adjustSize();
    // Placed a third of the way along the toolbar, just below it.
    balloon->move(m_toolbar->mapToGlobal(QPoint(m_toolbar->width() / 3, m_toolbar->height())));
    balloon->fadeIn();
}

void FrmKeyPhraseGen::closeEvent(QCloseEvent* event)
{
    // Not while a run is going on: it works in this window's name.
    if (m_mixing) {
        event->ignore();
        return;
    }
    // Answering Yes cancels this close and saves instead, so the user must close again afterwards.
    // No closes without saving.
    if (m_modified
        && ShowMessage(QStringLiteral("Save changes Before Exiting Phrase Generator?"), Mb::YesNo | Mb::Question)
               == Mb::Yes) {
        event->ignore();
        MainCmd(1);
        return;
    }
    if (m_fill)
        CloseWindow(m_fill);
    if (SiteBuilderLaunch())
        UnloadIfOpen(QStringLiteral("frmParGen"));
    event->accept();
}

namespace {
// The caller adopts the window (single instance, return to the launcher).
QWidget* createGenerator(const QString& path)
{
    // Created without a parent. With a path, opening goes through MainCmd so that a bad file is
    // reported instead of thrown out of the factory.
    auto* window = new FrmKeyPhraseGen;
    if (!path.isEmpty())
        window->MainCmd(2, true, path);
    return window;
}
} // namespace

void registerPhraseGeneratorTools()
{
    // The tool launcher and the file opener build the window the same way; only the opener passes
    // a path.
    registerToolFactory(Tool::PhraseGenerator, [] { return createGenerator(QString()); });
    registerPhraseFileOpener([](const QString& path) { return createGenerator(path); });
}

} // namespace wv
