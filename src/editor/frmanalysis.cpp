/*
 * Runs the words window. A command fills m_words from TallyWords over the editor's text; the
 * second command also narrows it to words the maintenance index lacks. fillList turns m_words into
 * sortable rows, and choosing a row looks its word up in the maintenance index to list synonyms.
 * Replace passes the word and the chosen synonym to the find and replace dialog's Replace All,
 * then renames the row. When both paths name the same file, the maintenance index is the
 * language's shared index; otherwise it is a privately owned one that is rebuilt when the path
 * changes.
 */
#include "editor/frmanalysis.h"
#include "ui_frmanalysis.h"

#include "analyzer/langanalyzer.h"
#include "editor/frmfindareplace.h"
#include "editor/frmmain.h"
#include "editor/richtextbox.h"
#include "shell/errorlog.h"
#include "shell/interaction.h"
#include "shell/progress.h"
#include "shell/services.h"
#include "shell/settings.h"
#include "shell/toolwindow.h"
#include "shell/windowlist.h"
#include "synonyms/frmoptions.h"
#include "synonyms/maintenance.h"
#include "synonyms/synonymindex.h"
#include "ui/busycursor.h"

#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QTreeWidgetItem>

namespace wv {

namespace {

// Module name given to the error reporter for failures of the two commands.
const QString EditorModule = QStringLiteral("FrmMain");

// The repetitions column sorts by number, the words column as text.
class WordItem final : public QTreeWidgetItem {
public:
    WordItem(const QString& word, int count)
        : QTreeWidgetItem(QStringList{word, QString::number(count)})
    {
        setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    }
    bool operator<(const QTreeWidgetItem& other) const override
    {
        // Outside a tree the comparison falls back to column 0.
        const int column = treeWidget() ? treeWidget()->sortColumn() : 0;
        if (column == 1)
            return text(1).toLongLong() < other.text(1).toLongLong();
        const int folded = text(column).compare(other.text(column), Qt::CaseInsensitive);
        // Case-insensitive first, so "apple" comes before "Banana"; words equal but for case fall
        // back to code-point order, putting "Apple" before "apple".
        return folded != 0 ? folded < 0 : text(column) < other.text(column);
    }
};

// A progress bar with Cancel over the tally's stages.
TallyProgress barProgress(Progress& progress)
{
    // The Progress is captured by reference, so the callback is used only while that progress is
    // open. The bar's update result is returned as the answer, letting Cancel stop the tally.
    return [&progress](qint64 done, qint64 total, const QString& caption) { return progress.update(done, total, caption); };
}

} // namespace

FrmAnalysis::FrmAnalysis(FrmMain* editor)
    : QDialog(editor)
    , ui(std::make_unique<Ui::FrmAnalysis>())
    , m_editor(editor)
{
    ui->setupUi(this);
    // A window flag gives the dialog its own top-level frame; it stays modeless.
    setWindowFlag(Qt::Window);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setModal(false);
    QHeaderView* header = ui->lstWordFreq->header();
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(true);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    header->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    header->setStretchLastSection(false);
    // Sorting is done by hand in sortByColumn; fillList keeps the tree's own sorting off.
    connect(header, &QHeaderView::sectionClicked, this, &FrmAnalysis::sortByColumn);
    // Both a click and a change of current row refresh the synonyms, so keyboard moves update the
    // list too.
    connect(ui->lstWordFreq, &QTreeWidget::itemClicked, this, [this] { listSynonyms(); });
    connect(ui->lstWordFreq, &QTreeWidget::currentItemChanged, this, [this] { listSynonyms(); });
    // Replace is enabled only while a synonym row is chosen.
    connect(ui->lstNewSyn, &QListWidget::itemClicked, this, [this] { ui->cmdReplaceNew->setEnabled(true); });
    connect(ui->lstNewSyn, &QListWidget::currentRowChanged, this,
            [this](int row) { ui->cmdReplaceNew->setEnabled(row >= 0); });
    connect(ui->cmdReplaceNew, &QPushButton::clicked, this, &FrmAnalysis::replaceWord);
    connect(ui->CmdAddSyno, &QPushButton::clicked, this, &FrmAnalysis::addSynonym);
    connect(ui->CmdAddSyno2, &QPushButton::clicked, this, &FrmAnalysis::addNewWord);
    connect(ui->CmdClose, &QPushButton::clicked, this, &QWidget::close);
    // Fixed border: the size the controls ask for.
    setFixedSize(sizeHint());
}

FrmAnalysis::~FrmAnalysis() = default;

FrmAnalysis* FrmAnalysis::instance(FrmMain* editor)
{
    // An open window is found by name in the window list and reused.
    if (auto* open = qobject_cast<FrmAnalysis*>(findWindow(QStringLiteral("FrmAnalysis"))))
        return open;
    auto* window = new FrmAnalysis(editor);
    // The new window is returned only if the window list accepts it.
    return adoptWindow(window, WindowRole::Window) ? window : nullptr;
}

SynonymIndex* FrmAnalysis::maintenanceIndex()
{
    const QString path = MaintenanceDatabasePath();
    // Absolute paths are compared, so two spellings of the language's file share its index and the
    // private copy is dropped.
    if (QFileInfo(path).absoluteFilePath() == QFileInfo(SynonymDatabasePath()).absoluteFilePath()) {
        m_ownIndex.reset();
        return &currentSynonymIndex();
    }
    // A private index is loaded anew when none exists or its path differs; otherwise
    // refreshIfChanged is called on it before the lookup.
    if (!m_ownIndex || m_ownIndex->path() != path) {
        m_ownIndex = std::make_unique<SynonymIndex>();
        m_ownIndex->load(path, synonymDatabasePassword());
    } else {
        m_ownIndex->refreshIfChanged();
    }
    return m_ownIndex.get();
}

bool FrmAnalysis::showWordFrequency()
{
    // m_editor is a QPointer, so a window whose editor was destroyed shows nothing.
    if (!m_editor)
        return false;
    try {
        // The file the words window works on is the one the editor shows.
        if (const auto* mirror = m_editor->findChild<QLineEdit*>(QStringLiteral("TxtAuxDirec")); mirror && !mirror->text().isEmpty())
            setMaintenanceDatabasePath(mirror->text());
        std::optional<QList<TalliedWord>> tally;
        {
            const BusyCursor busy;
            const std::unique_ptr<Progress> progress = openProgress(ProgressStyle::Bar, QStringLiteral("Loading words..."));
            tally = TallyWords(m_editor->document()->text(), barProgress(*progress));
            progress->close();
        }
        // No tally means Cancel was pressed; the list keeps its previous rows.
        if (!tally)
            return false;
        m_mode = Mode::WordFrequency;
        m_words = std::move(*tally);
        const TallyFigures f = tallyFigures(m_words);
        ui->TxbTwc->setText(QString::number(f.totalWords));
        ui->txtUWC->setText(QString::number(f.uniqueWords));
        // The ratio is shown with two decimals.
        ui->txtUNR->setText(formatFixed(f.uniqueWordRatio, 2));
        fillList();
        setWindowTitle(QStringLiteral("Word Frequency"));
        ui->lblList->setText(QStringLiteral("Word frequency"));
        ui->CmdAddSyno->show();
        ui->CmdAddSyno2->hide();
        show();
        raise();
        activateWindow();
        return true;
    } catch (const std::exception& e) {
        ErrorReporter(e, QStringLiteral("Me:MnuAnalysis"), EditorModule);
        return false;
    }
}

bool FrmAnalysis::showWordsWithoutSynonym()
{
    if (!m_editor)
        return false;
    try {
        std::optional<QList<TalliedWord>> without;
        {
            const BusyCursor busy;
            SynonymIndex* index = maintenanceIndex();
            // The editor's text is backed up before the words are counted.
            m_editor->copyToBackup();
            const std::unique_ptr<Progress> progress = openProgress(ProgressStyle::Bar, QStringLiteral("Loading words..."));
            const std::optional<QList<TalliedWord>> tally = TallyWords(m_editor->document()->text(), barProgress(*progress));
            // Only a finished tally is filtered; both stages report to the same bar, and Cancel in
            // either leaves without empty.
            if (tally)
                without = wordsWithoutEntry(*tally, *index, barProgress(*progress));
            progress->close();
        }
        if (!without)
            return false;
        m_mode = Mode::WordsWithoutSynonym;
        m_words = std::move(*without);
        // Only the total applies here; the unique-word figures and their labels are hidden below.
        ui->TxbTwc->setText(QString::number(tallyFigures(m_words).totalWords));
        fillList();
        setWindowTitle(QStringLiteral("Words without Synonym"));
        ui->lblList->setText(QStringLiteral("Words without synonym"));
        for (QWidget* w : std::initializer_list<QWidget*>{ui->lblUwc, ui->txtUWC, ui->lblUnr, ui->txtUNR, ui->CmdAddSyno})
            w->hide();
        ui->CmdAddSyno2->show();
        // The list is cleared even when nothing is left, but that case only gets a message and
        // returns false.
        if (m_words.isEmpty()) {
            ShowMessage(QStringLiteral("No words without synonym."), Mb::Exclamation);
            return false;
        }
        show();
        raise();
        activateWindow();
        return true;
    } catch (const std::exception& e) {
        ErrorReporter(e, QStringLiteral("MnuNoSynonyms"), EditorModule);
        return false;
    }
}

void FrmAnalysis::fillList()
{
    QTreeWidget* list = ui->lstWordFreq;
    // Updates and sorting stay off while rows go in, so the rows keep the tally's order.
    list->setUpdatesEnabled(false);
    list->setSortingEnabled(false);
    list->clear();
    QList<QTreeWidgetItem*> items;
    items.reserve(m_words.size());
    for (const TalliedWord& t : m_words)
        items.append(new WordItem(t.word, t.count));
    list->addTopLevelItems(items);
    // Clearing the indicator and m_sortColumn makes the next header click sort ascending.
    list->header()->setSortIndicator(-1, Qt::AscendingOrder);
    m_sortColumn = -1;
    list->setUpdatesEnabled(true);
    // Synonyms of the previous selection no longer apply.
    ui->lstNewSyn->clear();
    ui->cmdReplaceNew->setEnabled(false);
}

void FrmAnalysis::sortByColumn(int column)
{
    // A second click on the same column while ascending flips to descending; any other click sorts
    // ascending. E.g. three clicks on column 1 give ascending, descending, ascending.
    m_sortOrder = column == m_sortColumn && m_sortOrder == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    m_sortColumn = column;
    ui->lstWordFreq->sortItems(column, m_sortOrder);
    ui->lstWordFreq->header()->setSortIndicator(column, m_sortOrder);
}

QString FrmAnalysis::selectedWord() const
{
    const QTreeWidgetItem* item = ui->lstWordFreq->currentItem();
    // A current item that is not selected counts as none, giving an empty word.
    return item && item->isSelected() ? item->text(0) : QString();
}

void FrmAnalysis::selectWord(const QString& word)
{
    // Exact, case-sensitive match in the words column; an unknown word changes nothing.
    const QList<QTreeWidgetItem*> found = ui->lstWordFreq->findItems(word, Qt::MatchExactly | Qt::MatchCaseSensitive, 0);
    if (found.isEmpty())
        return;
    ui->lstWordFreq->setCurrentItem(found.first());
    found.first()->setSelected(true);
    listSynonyms();
}

void FrmAnalysis::listSynonyms()
{
    // Replace waits for a synonym to be picked from the refreshed list.
    ui->cmdReplaceNew->setEnabled(false);
    const QString word = selectedWord();
    if (word.isEmpty())
        return;
    ui->lstNewSyn->clear();
    try {
        // The trimmed word is looked up; with no entry the list stays empty.
        const std::optional<SynonymMatch> m = maintenanceIndex()->lookupEntry(word.trimmed());
        if (!m)
            return;
        // In the order 100 %, 80 %, 60 % of each slot position, each once.
        static const int order[] = {0, 3, 6, 1, 4, 7, 2, 5, 8};
        QStringList listed;
        for (int i : order) {
            // Each stored value is converted and trimmed; empty values, null markers and repeats
            // are skipped, so a synonym appears once, at its first place in the order.
            const QString v = fromStoredText(m->entry.synonyms[size_t(i)].trimmed());
            if (!v.isEmpty() && !isNullMarker(v) && !listed.contains(v))
                listed << v;
        }
        ui->lstNewSyn->addItems(listed);
    } catch (const std::exception& e) {
        // A lookup failure is reported, and the list stays empty.
        ErrorReporter(e, QStringLiteral("lstWordFreq"), objectName());
    }
}

void FrmAnalysis::setNewSynonyms(const QStringList& synonyms)
{
    // Reply of the options window: its synonyms replace the list, and Replace waits for a new
    // choice.
    ui->lstNewSyn->clear();
    ui->lstNewSyn->addItems(synonyms);
    ui->cmdReplaceNew->setEnabled(false);
}

void FrmAnalysis::replaceWord()
{
    QTreeWidgetItem* item = ui->lstWordFreq->currentItem();
    const QListWidgetItem* synonym = ui->lstNewSyn->currentItem();
    if (!m_editor || !item || !synonym)
        return;
    // An open find and replace dialog is reused; otherwise a new one is made, and if the window
    // list refuses it nothing is replaced.
    auto* dialog = qobject_cast<FrmFindAReplace*>(findWindow(QStringLiteral("FrmFindAReplace")));
    if (!dialog) {
        dialog = new FrmFindAReplace(m_editor);
        if (!dialog->load())
            return;
    }
    const QString replacement = synonym->text().trimmed();
    dialog->setReplaceTexts(item->text(0), replacement);
    // Replace All runs with the Replace tab's whole-word and match-case boxes as they stand.
    dialog->replaceAll();
    // The row takes the synonym's name but keeps its count; its own synonyms are listed next.
    item->setText(0, replacement);
    ui->lstNewSyn->clear();
    listSynonyms();
}

void FrmAnalysis::addSynonym()
{
    const QString word = selectedWord();
    if (word.isEmpty()) {
        ShowMessage(QStringLiteral("Select a word in the list."));
        return;
    }
    frmOptions* window = frmOptions::instance(m_editor);
    if (!window)
        return;
    // UniqueConnection keeps repeated clicks from connecting the slot more than once, so each
    // change refills the list once.
    connect(window, &frmOptions::newSynonymsChanged, this, &FrmAnalysis::setNewSynonyms, Qt::UniqueConnection);
    window->searchWord(word.trimmed());
    // Modal: runs until the options window is closed.
    window->exec();
}

void FrmAnalysis::addNewWord()
{
    const QString word = selectedWord();
    if (word.isEmpty()) {
        ShowMessage(QStringLiteral("Select a word in the list."));
        return;
    }
    frmOptions* window = frmOptions::instance(m_editor);
    if (!window)
        return;
    connect(window, &frmOptions::newSynonymsChanged, this, &FrmAnalysis::setNewSynonyms, Qt::UniqueConnection);
    // The maintenance view is shown before the word is handed over.
    window->showMaintenance();
    window->prepareNewWord(word);
}

bool FrmAnalysis::event(QEvent* event)
{
    // Back from the maintenance window: what was added there is listed.
    if (event->type() == QEvent::WindowActivate && isVisible() && ui->lstNewSyn->count() == 0)
        listSynonyms();
    return QDialog::event(event);
}

void registerWordWindows()
{
    registerEditorTool(QStringLiteral("mnuWordFrequency"), [](FrmMain& editor) {
        if (FrmAnalysis* window = FrmAnalysis::instance(&editor))
            window->showWordFrequency();
    });
    registerEditorTool(QStringLiteral("mnuWordsWithoutSynonym"), [](FrmMain& editor) {
        FrmAnalysis* window = FrmAnalysis::instance(&editor);
        // A window that showed nothing and was not already visible is closed, so a cancelled or
        // empty run leaves no hidden window; a visible one stays open.
        if (window && !window->showWordsWithoutSynonym() && !window->isVisible())
            window->close();
    });
}

} // namespace wv
