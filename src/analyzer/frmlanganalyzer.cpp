/*
 * The Language Analyzer window has a text pane, a row of tool buttons named optAnalyze_N and a
 * stack of panels named fmeSection_N, with N the same tool number throughout. A button click goes
 * through runTool to the tool's display method. That method reads the matching word list from the
 * synonym database, searches the pane's text, keeps the result per AnalyzerKind in m_results and
 * fills the panel. Later clicks in a result list, or the caret stopping on a highlighted word,
 * read that stored result to show one word's figures. m_findOnly, m_currentWord and
 * m_contractionPickedInText carry state between these calls; help mode turns tool clicks into help
 * balloons.
 */
#include "analyzer/frmlanganalyzer.h"

#include "analyzer/analyzerlists.h"
#include "analyzer/frequencychart.h"
#include "analyzer/statisticscommands.h"
#include "editor/documentstate.h"
#include "editor/richtextbox.h"
#include "shell/interaction.h"
#include "shell/progress.h"
#include "shell/services.h"
#include "shell/settings.h"
#include "shell/toolregistry.h"
#include "shell/toolwindow.h"
#include "synonyms/synonymdb.h"
#include "synonyms/synonymindex.h"
#include "ui/webpage.h"
#include "version.h"

#include "ui_frmlanganalyzer.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QMimeData>
#include <QPushButton>
#include <QStyle>
#include <QTextBlock>
#include <QTextCursor>
#include <QToolButton>
#include <QVBoxLayout>

namespace wv {

namespace {

// runTool indexes this array by tool number, so its order has to follow the optAnalyze_ numbering.
const char* const ToolTags[] = {"WORDFREQ", "AVL", "READSCORE", "REPEAT", "PRESENT", "CONTRACT", "PREPO", "SLANG", "PROFANE", "NOSYNON"};

QString contextHelpText(const QString& tag)
{
    // "\\n" in these literals is a backslash followed by n, which ShowContextHelp turns into a
    // line break through DecodeEscapes. PREPO has no text.
    static const QHash<QString, QString> texts{
        {"WORDFREQ", "Order all the words in the document by frequence of appearance."},
        {"AVL", "Calculates Average Word Length"},
        {"READSCORE", "Calculates readibility score.\\n\\nAutomated Readability Index\\nARI = 4.71*chars/wds+0.5*wds/sentences-21.43"
                      "\\n\\nColeman-Liau Readability Index\\nColeman-Liau = 5.89*chars/wds-0.3*sentences/(100*wds)-15.8"},
        {"REPEAT", "Detects repeated words in a single sentence."},
        {"PRESENT", "Detects present continous (...ing) forms."},
        {"CONTRACT", "Detects contractions."},
        {"PREPO", ""},
        {"SLANG", "Detects slang words."},
        {"PROFANE", "Detects profane words."},
        {"NOSYNON", "Detects words without a synonym in our database."},
    };
    return texts.value(tag);
}

// Highlight check box index -> the list it searches.
AnalyzerKind kindOfCheckBox(int index)
{
    // Index 3 is the words-without-synonyms box. highlightClicked handles it before asking, and it
    // maps to None here like any unknown index.
    switch (index) {
    case 0: return AnalyzerKind::Contraction;
    case 1: return AnalyzerKind::Preposition;
    case 2: return AnalyzerKind::Slang;
    case 4: return AnalyzerKind::Profane;
    default: return AnalyzerKind::None;
    }
}

// Sorts the Count column as numbers.
class CountItem final : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    bool operator<(const QTreeWidgetItem& other) const override
    {
        const int column = treeWidget() ? treeWidget()->sortColumn() : 0;
        // Comparing as text would put "10" before "9", so the Count column compares numbers; other
        // columns compare case-insensitively.
        if (column == 1)
            return text(1).toLongLong() < other.text(1).toLongLong();
        return text(column).compare(other.text(column), Qt::CaseInsensitive) < 0;
    }
};

// Sorted lists order words as a reader would: "don't" before "I'd".
class WordItem final : public QListWidgetItem {
public:
    using QListWidgetItem::QListWidgetItem;
    bool operator<(const QListWidgetItem& other) const override
    {
        const int c = text().compare(other.text(), Qt::CaseInsensitive);
        // Words that differ only in case are ordered by a case-sensitive compare, so "Apple" and
        // "apple" always sort the same way.
        return c != 0 ? c < 0 : text() < other.text();
    }
};

void addWords(QListWidget* list, const QStringList& words)
{
    for (const QString& word : words)
        list->addItem(new WordItem(word));
}

void addCountRow(QTreeWidget* list, const QString& word, int count)
{
    auto* item = new CountItem(list);
    item->setText(0, word);
    item->setText(1, QString::number(count));
    item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
}

// The English head words for the words-without-synonyms tool, kept loaded.
SynonymIndex* englishHeadWords()
{
    // The index persists across calls. It is reloaded when the database path changes and otherwise
    // only refreshed if the file changed. A missing file or a DbError drops it and returns null.
    static std::unique_ptr<SynonymIndex> index;
    const QString path = EnglishDatabasePath();
    if (!QFileInfo(path).isFile()) {
        index.reset();
        return nullptr;
    }
    try {
        if (!index || index->path() != path) {
            index = std::make_unique<SynonymIndex>();
            index->load(path, synonymDatabasePassword());
        } else {
            index->refreshIfChanged();
        }
    } catch (const DbError&) {
        index.reset();
        return nullptr;
    }
    return index.get();
}

AnalyzerProgress progressOf(Progress& progress)
{
    // The callback holds a reference to progress. Each caller uses it only inside the block that
    // owns the Progress.
    return [&progress](qint64 value, qint64 maximum, const QString& caption) { return progress.update(value, maximum, caption); };
}

// First letter as the replaced word had it: "Don't" -> "Do not".
QString withCapitalOf(const QString& replaced, QString replacement)
{
    if (!replaced.isEmpty() && !replacement.isEmpty() && replaced.at(0).isUpper())
        replacement[0] = replacement.at(0).toUpper();
    return replacement;
}

bool sameWord(QString a, QString b)
{
    // The typographic apostrophe U+2019 counts as the straight one, so a contraction matches
    // whichever way it was typed.
    a.replace(u'\u2019', u'\'');
    b.replace(u'\u2019', u'\'');
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

frmLangAnalyzer::frmLangAnalyzer(QWidget* parent)
    : QMainWindow(parent)
    , ui(std::make_unique<Ui::frmLangAnalyzer>())
{
    ui->setupUi(this);
    ui->RichTextBox1->hide();
    ui->splMain->setStretchFactor(0, 0);
    ui->splMain->setStretchFactor(1, 1);
    ui->splMain->setSizes({360, 740});
    ui->lblToolTitle->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 12pt;"));
    ui->lblChartTitle->setStyleSheet(QStringLiteral("font-weight: bold;"));
    ui->Framask->setStyleSheet(QStringLiteral("QLabel { background: #c8c8c8; border: 1px solid #b0b0b0; }"));
    ui->Framask->setAttribute(Qt::WA_TransparentForMouseEvents);
    ui->Framask->raise();
    ui->layoutFramask->setContentsMargins(0, 0, 0, 0);
    // The masking layout uses the readability grid's vertical spacing, or the style's label
    // spacing when the grid's spacing is negative, which means it uses the default.
    ui->layoutFramask->setSpacing(ui->gridReadScore->verticalSpacing() >= 0 ? ui->gridReadScore->verticalSpacing()
                                                                           : style()->layoutSpacing(QSizePolicy::Label, QSizePolicy::Label, Qt::Vertical));
    ui->lblToolTitle->setWordWrap(true);
    // Expansions in their stored order, the likeliest first ("it's": "it is" before "it has").
    ui->lstContractRep->setSortingEnabled(false);

    // Every control out of the tab order except the text pane; the tool
    // buttons still take the focus on a click (help mode ends when they lose it).
    for (QWidget* w : findChildren<QWidget*>())
        if (w != ui->txtAnalyze && w->focusPolicy() != Qt::NoFocus)
            w->setFocusPolicy(Qt::ClickFocus);
    // Tool numbers run from 0 to NoSynon. The event filter on each button lets eventFilter end
    // help mode when the button loses focus.
    for (int i = 0; i <= NoSynon; ++i) {
        QAbstractButton* button = toolButton(i);
        button->setFocusPolicy(Qt::ClickFocus);
        button->installEventFilter(this);
        connect(button, &QAbstractButton::clicked, this, [this, i] { runTool(i); });
        button->setIcon(style()->standardIcon(i == Profane || i == Slang ? QStyle::SP_MessageBoxWarning
                                                  : i == NoSynon                 ? QStyle::SP_FileDialogContentsView
                                                  : i == ReadScore || i == Avl   ? QStyle::SP_FileDialogInfoView
                                                                                 : QStyle::SP_FileDialogDetailedView));
    }
    // Two lines under the icon keep the row of tools within the window.
    for (int i = 0; i <= NoSynon; ++i) {
        QAbstractButton* button = toolButton(i);
        // The unbroken text is saved in "caption" for runTool's title, before a line break is put
        // into the visible text.
        button->setProperty("caption", button->text());
        QString shown = button->text();
        // The break goes at the first space at or after a third of the text: a 19-character
        // caption searches from index 6. Captions of 12 characters or fewer, and those with no
        // such space, stay on one line.
        const qsizetype brk = shown.indexOf(u' ', shown.size() / 3);
        if (shown.size() > 12 && brk > 0)
            shown[brk] = u'\n';
        button->setText(shown);
    }
    ui->optAnalyze_3->hide(); // repetition and prepositions exist but are not offered
    ui->optAnalyze_6->hide();
    ui->chkHelp->setIcon(style()->standardIcon(QStyle::SP_DialogHelpButton));
    ui->txtAnalyze->setFocusPolicy(Qt::StrongFocus);

    // Only some panels have a refresh button; findChild returns null for the rest, and they are
    // skipped.
    for (int i = 0; i <= NoSynon; ++i)
        if (auto* refresh = findChild<QPushButton*>(QStringLiteral("cmdRefresh_%1").arg(i)))
            connect(refresh, &QPushButton::clicked, this, [this, i] { runTool(i); });
    // These check box clicks reach highlightClicked with m_findOnly false, so they paint or
    // unpaint hits, while a tool button only searches.
    for (int k = 0; k <= 4; ++k)
        connect(findChild<QCheckBox*>(QStringLiteral("chkAnalyze_%1").arg(k)), &QCheckBox::clicked, this,
                [this, k] { highlightClicked(k); });

    ui->lblStartup->setText(DecodeEscapes(ui->lblStartup->text()).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));

    // The Count column has a fixed 70 px width and the word column takes the rest. Qt's automatic
    // sorting stays off; sorting happens only through the header clicks below.
    for (QTreeWidget* list : {ui->lstWordFreq, ui->lstNoSynon, ui->lstProfane, ui->lstSlang, ui->lstRepeat}) {
        list->header()->setSectionResizeMode(0, QHeaderView::Stretch);
        list->header()->setSectionResizeMode(1, QHeaderView::Fixed);
        list->header()->setStretchLastSection(false);
        list->setColumnWidth(1, 70);
        list->setSortingEnabled(false);
        list->header()->setSortIndicatorShown(true);
    }
    // A click on a column sorts on it, each click turning the order round.
    for (QTreeWidget* list : {ui->lstWordFreq, ui->lstProfane, ui->lstNoSynon, ui->lstSlang}) {
        list->header()->setSectionsClickable(true);
        connect(list->header(), &QHeaderView::sectionClicked, list, [list](int column) {
            // Clicking the sorted column again while it is ascending turns it descending; every
            // other click sorts ascending.
            const Qt::SortOrder order = list->sortColumn() == column && list->header()->sortIndicatorOrder() == Qt::AscendingOrder
                ? Qt::DescendingOrder
                : Qt::AscendingOrder;
            list->sortItems(column, order);
            list->header()->setSortIndicator(column, order);
        });
    }
    // The frequency list starts sorted by count, most frequent first.
    ui->lstWordFreq->sortItems(1, Qt::DescendingOrder);

    connect(ui->lstSlang, &QTreeWidget::itemClicked, this, [this] { listRowClicked(AnalyzerKind::Slang); });
    connect(ui->lstProfane, &QTreeWidget::itemClicked, this, [this] { listRowClicked(AnalyzerKind::Profane); });
    connect(ui->lstContract, &QListWidget::itemClicked, this, [this] { contractRowClicked(); });
    connect(ui->lstContractRep, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        // The clicked replacement goes into lblContratRep, which is the text replaceWord writes.
        // Focus goes back to the pane so caret events keep coming.
        ui->lblContratRep->setText(item ? item->text() : QString());
        ui->txtAnalyze->setFocus();
    });
    connect(ui->cmdReplace, &QPushButton::clicked, this, &frmLangAnalyzer::replaceWord);
    connect(ui->cmdViewSlang, &QPushButton::clicked, this, [this] { showFullList(AnalyzerKind::Slang); });
    connect(ui->cmdViewProfane, &QPushButton::clicked, this, [this] { showFullList(AnalyzerKind::Profane); });
    connect(ui->cmdSlangBack, &QPushButton::clicked, this, [this] { setPanel(Slang); });
    connect(ui->cmdProfaneBack, &QPushButton::clicked, this, [this] { setPanel(Profane); });

    connect(ui->chkHelp, &QCheckBox::toggled, this, [this](bool on) {
        // Turning help on pushes the What's This cursor, which endHelpMode pops; turning it off
        // ends help mode.
        if (!on) {
            endHelpMode();
            return;
        }
        m_helpMode = true;
        QApplication::setOverrideCursor(Qt::WhatsThisCursor);
        ShowContextHelp(QStringLiteral("Please do click on any tool for help about it."), ui->chkHelp);
    });

    connect(ui->txtAnalyze, &RichTextBox::keyUp, this, &frmLangAnalyzer::onKeyUp);
    // A mouse release, or an arrow key through onKeyUp, picks the word under the caret. Presses
    // and selection changes keep the Edit menu's states current.
    connect(ui->txtAnalyze, &RichTextBox::mouseUp, this, [this] { pickWordUnderCaret(); });
    connect(ui->txtAnalyze, &RichTextBox::keyDown, this, [this] { RefreshMenus(); });
    connect(ui->txtAnalyze, &RichTextBox::mouseDown, this, [this] { RefreshMenus(); });
    connect(ui->txtAnalyze, &QTextEdit::selectionChanged, this, &frmLangAnalyzer::RefreshMenus);

    connect(ui->mnuOpen, &QAction::triggered, this, &frmLangAnalyzer::ShowLoad);
    connect(ui->mnuReload, &QAction::triggered, this, &frmLangAnalyzer::ReloadDoc);
    connect(ui->mnuSave, &QAction::triggered, this, [this] { save(false); });
    connect(ui->mnuSaveAs, &QAction::triggered, this, [this] { save(true); });
    connect(ui->mnuClose, &QAction::triggered, this, &QWidget::close);
    connect(ui->mnuCut, &QAction::triggered, ui->txtAnalyze, &QTextEdit::cut);
    connect(ui->mnuCopy, &QAction::triggered, ui->txtAnalyze, &QTextEdit::copy);
    connect(ui->mnuPaste, &QAction::triggered, ui->txtAnalyze, &QTextEdit::paste);
    connect(ui->mnuSelectAll, &QAction::triggered, ui->txtAnalyze, &QTextEdit::selectAll);
    connect(ui->mnuFont, &QAction::triggered, this, [this] {
        const QFont current = ui->txtAnalyze->currentFont();
        const std::optional<FontChoice> font = Interaction::current().chooseFont(
            {current.family(), current.pointSizeF(), current.bold(), current.italic(), current.underline(),
             current.strikeOut()},
            QStringLiteral("Font"));
        // Cancelling the font dialog gives no value and changes nothing; otherwise each attribute
        // is applied to the selection.
        if (!font)
            return;
        ui->txtAnalyze->setSelBold(font->bold);
        ui->txtAnalyze->setSelItalic(font->italic);
        ui->txtAnalyze->setSelFontName(font->family);
        ui->txtAnalyze->setSelFontSize(font->pointSize);
        ui->txtAnalyze->setSelStrikethru(font->strikeOut);
        ui->txtAnalyze->setSelUnderline(font->underline);
    });
    connect(ui->mnuContents, &QAction::triggered, this,
            [] { openUrl(QUrl(QString::fromLatin1(ProductWebPage) + QStringLiteral("help/language-analyzer"))); });
    connect(ui->mnuAbout, &QAction::triggered, this, [this] {
        frmAboutAnalyzer about(this);
        about.exec();
    });
    // The menus are refreshed just before they open, since the clipboard may have changed since
    // the last refresh.
    connect(ui->mnuFile, &QMenu::aboutToShow, this, &frmLangAnalyzer::RefreshMenus);
    connect(ui->mnuEdit, &QMenu::aboutToShow, this, &frmLangAnalyzer::RefreshMenus);

    setPanel(StartUp);
    ui->lblToolTitle->setText(QStringLiteral("Language Analyzer"));
    RefreshMenus();
}

frmLangAnalyzer::~frmLangAnalyzer()
{
    // Override cursors form a stack, so the one help mode pushed is popped here if help mode is
    // still on.
    destroyBalloon();
    if (m_helpMode)
        QApplication::restoreOverrideCursor();
}

RichTextBox* frmLangAnalyzer::textPane() const
{
    return ui->txtAnalyze;
}

QAbstractButton* frmLangAnalyzer::toolButton(int index) const
{
    // Buttons are found by object name; a tool number with no button gives null.
    return findChild<QAbstractButton*>(QStringLiteral("optAnalyze_%1").arg(index));
}

void frmLangAnalyzer::setPanel(int index)
{
    // StartUp maps to fmeSection_10. A number with no panel leaves the stack as it is.
    QWidget* panel = index == StartUp ? ui->fmeSection_10 : findChild<QWidget*>(QStringLiteral("fmeSection_%1").arg(index));
    if (panel)
        ui->stkSections->setCurrentWidget(panel);
}

QTreeWidget* frmLangAnalyzer::listOf(AnalyzerKind kind) const
{
    // Any kind other than Slang maps to the profane list.
    return kind == AnalyzerKind::Slang ? ui->lstSlang : ui->lstProfane;
}

// ------------------------------------------------------------------ tools

void frmLangAnalyzer::runTool(int index)
{
    QAbstractButton* button = toolButton(index);
    // The mask is shown on every run; ReadScoreDisp is the only method here that hides it again.
    ui->Framask->show();
    // Figures of a word picked earlier are cleared before the tool runs.
    for (QLabel* l : {ui->lblCurContract, ui->lblCurSlang, ui->lblCurProfane, ui->lblSlangInfo_2, ui->lblSlangInfo_3,
                      ui->lblProfaneInfo_2, ui->lblProfaneInfo_3})
        l->clear();

    const QString tag = QString::fromLatin1(ToolTags[index]);
    if (m_helpMode) {
        // In help mode the tool does not run. The pop followed by a push keeps the override stack
        // at the same depth while showing an arrow over the balloon.
        QApplication::restoreOverrideCursor();
        QApplication::setOverrideCursor(Qt::ArrowCursor);
        ShowContextHelp(contextHelpText(tag), button);
        // Not pressed: lift the exclusivity for a moment to clear it.
        button->setAutoExclusive(false);
        button->setChecked(false);
        button->setAutoExclusive(true);
        return;
    }

    ui->lblToolTitle->setText(button->property("caption").toString());
    // While m_findOnly is true, highlightClicked searches without changing any formatting. It is
    // reset here as well for tools that never pass through highlightClicked.
    m_findOnly = true;
    try {
        switch (index) {
        case WordFreq: ShowWordFreq(false); break;
        case Repeat: ShowWordFreq(true); break;
        case Contract: highlightClicked(0); break;
        case Prepo: highlightClicked(1); break;
        case Slang: highlightClicked(2); break;
        case NoSynon: highlightClicked(3); break;
        case Profane: highlightClicked(4); break;
        case Present: PresentContDisp(); break;
        case Avl: AVLDisp(); break;
        case ReadScore: ReadScoreDisp(); break;
        default: break;
        }
    } catch (...) {
        // A failing tool leaves its figures as they were; the window goes on.
    }
    m_findOnly = false;

    // Display methods may switch panels on their own (ReadScoreDisp ends on the no-synonym panel),
    // so the tool's own panel is shown last.
    setPanel(index);
    button->setChecked(true);
    ui->txtAnalyze->setFocus();

    // This is unique words divided by total words, from the frequency fields: 40 unique out of 100
    // shows "0.40". The label is left unchanged when the total is 0 or not a number.
    const double total = ui->txtWordFreq_0->text().toDouble();
    if (total != 0)
        ui->lblReadScoreInfo_2->setText(formatFixed(ui->txtWordFreq_1->text().toDouble() / total, 2));

    // The first contraction, slang or profane row is selected so its details show without a click.
    if (index == Contract && ui->lstContract->count() > 0) {
        ui->lstContract->setCurrentRow(0);
        contractRowClicked();
    } else if ((index == Slang || index == Profane)) {
        QTreeWidget* list = listOf(index == Slang ? AnalyzerKind::Slang : AnalyzerKind::Profane);
        if (list->topLevelItemCount() > 0) {
            list->setCurrentItem(list->topLevelItem(0));
            listRowClicked(index == Slang ? AnalyzerKind::Slang : AnalyzerKind::Profane);
        }
    }
}

void frmLangAnalyzer::highlightClicked(int index)
{
    // Box 3 has no word list to search and only refreshes the no-synonym figures.
    if (index == 3) {
        ShowNoSynon();
        return;
    }
    const AnalyzerKind kind = kindOfCheckBox(index);
    // A checked box paints hits bold in the kind's colour; an unchecked box resets them to normal
    // black.
    const bool highlight = findChild<QCheckBox*>(QStringLiteral("chkAnalyze_%1").arg(index))->isChecked();
    // The result is kept per kind, so later row clicks and caret picks read it without searching
    // again.
    m_results[int(kind)] = search(kind, highlight, m_findOnly);
    switch (kind) {
    case AnalyzerKind::Contraction: ShowContracts(QString()); break;
    case AnalyzerKind::Preposition: ShowPrepo(QString()); break;
    case AnalyzerKind::Slang: ShowSlang(QString()); break;
    case AnalyzerKind::Profane: ShowProfane(QString()); break;
    default: break;
    }
    m_findOnly = false;
}

AnalyzerSearchResult frmLangAnalyzer::search(AnalyzerKind kind, bool highlight, bool findOnly)
{
    // For None, a DbError or an empty list, the result is empty and the text is left untouched.
    if (kind == AnalyzerKind::None)
        return {};
    QStringList words;
    try {
        words = readAnalyzerList(GetSynonymDatabase(), kind);
    } catch (const DbError&) {
        return {};
    }
    if (words.isEmpty())
        return {};
    RichTextBox* box = ui->txtAnalyze;
    // The caret and selection are saved and put back afterwards. Updates are off so hits are not
    // redrawn one by one.
    const int caret = box->selStart();
    const int selection = box->selLength();
    box->setUpdatesEnabled(false);
    const QString text = box->text();
    AnalyzerSearchResult result;
    {
        const std::unique_ptr<Progress> progress = openProgress(ProgressStyle::Bar, QStringLiteral("Working"));
        result = searchAnalyzerWords(text, words, kind, progressOf(*progress));
        progress->close();
    }
    if (!findOnly && !result.hits.isEmpty()) {
        // Blocking signals keeps selectionChanged from refreshing menus on every hit. The single
        // edit block makes all the painting one undo step.
        const QSignalBlocker blocker(box);
        QTextCursor cursor(box->document());
        cursor.beginEditBlock();
        QTextCharFormat format;
        format.setFontWeight(highlight ? QFont::Bold : QFont::Normal);
        format.setForeground(highlight ? QColor(QRgb(HighlightColor(kind))) : QColor(Qt::black));
        for (const AnalyzerHit& hit : result.hits) {
            // Hit offsets index text(); toPosition converts them into document positions for the
            // cursor.
            cursor.setPosition(box->toPosition(int(hit.start)));
            cursor.setPosition(box->toPosition(int(hit.start + hit.length)), QTextCursor::KeepAnchor);
            cursor.mergeCharFormat(format);
        }
        cursor.endEditBlock();
    }
    box->setSelStart(caret);
    box->setSelLength(selection);
    box->setUpdatesEnabled(true);
    return result;
}

void frmLangAnalyzer::ShowWordFreq(bool repetitionView)
{
    const QString raw = ui->txtAnalyze->text();
    const QString clean = CleanAnalyzerText(raw).trimmed();
    // A blank text, or one that is blank once cleaned, returns at once and leaves the earlier
    // figures in place.
    if (raw.trimmed().isEmpty() || clean.isEmpty())
        return;
    WordFrequencies f;
    {
        const std::unique_ptr<Progress> progress = openProgress(ProgressStyle::Bar, QStringLiteral("Counting words"));
        f = CountWordFrequencies(clean, progressOf(*progress));
        progress->close();
    }
    // Cancelling through the progress dialog changes no figures.
    if (!f.completed) {
        ShowMessage(QStringLiteral("Analysis canceled by user"));
        return;
    }
    m_frequency = byFrequency(f.words);
    const FrequencyFigures figures = frequencyFigures(raw, f.words);
    ui->txtWordFreq_0->setText(QString::number(figures.totalWords));
    ui->txtWordFreq_1->setText(QString::number(figures.uniqueWords));
    ui->txtWordFreq_2->setText(QString::number(figures.nonRepeated));
    ui->txtRepeat_0->setText(QString::number(figures.repeated));
    ui->lstWordFreq->clear();
    ui->lstRepeat->clear();
    // Both lists are cleared, but only one is filled. The repetition view skips words counted
    // once.
    QTreeWidget* list = repetitionView ? ui->lstRepeat : ui->lstWordFreq;
    list->hide();
    for (const WordCount& w : m_frequency)
        if (!repetitionView || w.count > 1)
            addCountRow(list, w.word, w.count);
    list->show();
    ui->picFrequencyChart->setWords(m_frequency);
    setPanel(WordFreq);
    ui->lstWordFreq->sortItems(1, Qt::DescendingOrder);
    ui->lstWordFreq->header()->setSortIndicator(1, Qt::DescendingOrder);
}

void frmLangAnalyzer::AVLDisp()
{
    // The value is shown with two decimals and a percent sign.
    ui->lblAVLInfo_0->setText(formatFixed(AverageWordLength(ui->txtAnalyze->text()), 2) + u'%');
}

void frmLangAnalyzer::ReadScoreDisp()
{
    const QString text = ui->txtAnalyze->text();
    ui->lblReadScoreInfo_0->setText(formatFixed(AutomatedReadabilityIndex(text), 2) + u'%');
    ui->lblReadScoreInfo_1->setText(formatFixed(ColemanLiauIndex(text), 2) + u'%');
    // Word frequencies are recounted for the ratio runTool writes to lblReadScoreInfo_2, and the
    // no-synonym figures are refreshed too.
    ShowWordFreq(false);
    setPanel(ReadScore);
    ShowNoSynon();
    ui->Framask->hide();
}

void frmLangAnalyzer::PresentContDisp()
{
    const PresentContinuous p = presentContinuous(ui->txtAnalyze->text());
    ui->lstPresent->clear();
    addWords(ui->lstPresent, p.shown);
    ui->lblPresentCnt->setText(QString::number(p.count));
    ui->lblPresentInfo_0->setText(formatFixed(p.index, 2));
    // The percentage is shown only when at least one form was found.
    ui->lblPresentInfo_1->setText(p.count > 0 ? formatFixed(p.percent, 2) + u'%' : QString());
}

void frmLangAnalyzer::showListResult(AnalyzerKind kind, const QString& word)
{
    const AnalyzerSearchResult& r = m_results[int(kind)];
    QTreeWidget* list = listOf(kind);
    const bool slang = kind == AnalyzerKind::Slang;
    QLabel* info[4] = {slang ? ui->lblSlangInfo_0 : ui->lblProfaneInfo_0, slang ? ui->lblSlangInfo_1 : ui->lblProfaneInfo_1,
                       slang ? ui->lblSlangInfo_2 : ui->lblProfaneInfo_2, slang ? ui->lblSlangInfo_3 : ui->lblProfaneInfo_3};
    list->clear();
    // There is one row per case-folded word; the first spelling met is shown, with its count from
    // hitsOfWord.
    QHash<QString, QTreeWidgetItem*> rows;
    for (const AnalyzerHit& hit : r.hits) {
        const QString key = hit.word.toCaseFolded();
        if (rows.contains(key))
            continue;
        auto* item = new CountItem(list);
        item->setText(0, hit.word);
        item->setText(1, QString::number(hitsOfWord(r, hit.word)));
        item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
        rows.insert(key, item);
    }
    info[0]->setText(formatFixed(r.index, 3));
    info[1]->setText(formatFixed(r.percent, 3) + u'%');
    (slang ? ui->lblSlangCnt : ui->lblProfaneCnt)->setText(QString::number(r.count));
    (slang ? ui->lblCurSlang : ui->lblCurProfane)->setText(word);
    info[2]->clear();
    info[3]->clear();
    // For a picked word, the labels show its hits and its whole-word occurrences as a share of the
    // space-separated tokens: 3 of 150 gives "2.000%".
    if (!word.isEmpty()) {
        const QString text = ui->txtAnalyze->text();
        const int whole = CountWholeWord(text, word);
        info[2]->setText(QString::number(hitsOfWord(r, word)));
        if (whole > 0)
            info[3]->setText(formatFixed(double(whole) * 100.0 / double(spaceTokenCount(text)), 3) + u'%');
    }
    setPanel(slang ? Slang : Profane);
    ui->lblToolTitle->setText(slang ? QStringLiteral("Slang index") : QStringLiteral("Profane index"));
}

void frmLangAnalyzer::ShowSlang(const QString& word)
{
    showListResult(AnalyzerKind::Slang, word);
}

void frmLangAnalyzer::ShowProfane(const QString& word)
{
    showListResult(AnalyzerKind::Profane, word);
}

void frmLangAnalyzer::ShowPrepo(const QString& word)
{
    const AnalyzerSearchResult& r = m_results[int(AnalyzerKind::Preposition)];
    ui->lstPrepo->clear();
    // Every hit gets its own row, so a preposition found twice is listed twice.
    for (const AnalyzerHit& hit : r.hits)
        ui->lstPrepo->addItem(new WordItem(hit.word));
    ui->lblPrepoCnt->setText(QString::number(r.count));
    ui->lblPrepoInfo_0->setText(formatFixed(r.index, 3));
    ui->lblPrepoInfo_1->setText(formatFixed(r.percent, 3) + u'%');
    ui->lblCurPrepo->setText(word);
    const QString text = ui->txtAnalyze->text();
    const int whole = CountWholeWord(text, word);
    ui->lblPrepoInfo_2->setText(QString::number(whole));
    // The percentage is shown only when the word occurs whole at least once.
    ui->lblPrepoInfo_3->setText(whole > 0 ? formatFixed(double(whole) * 100.0 / double(spaceTokenCount(text)), 3) + u'%' : QString());
    ui->lblToolTitle->setText(QStringLiteral("Wrongly placed preposition index"));
}

void frmLangAnalyzer::ShowContracts(const QString& word)
{
    const AnalyzerSearchResult& r = m_results[int(AnalyzerKind::Contraction)];
    // Both lists are rebuilt. Replacements are loaded only for a given word; a database error
    // leaves that list empty.
    ui->lstContract->clear();
    ui->lstContractRep->clear();
    ui->lblContratRep->clear();
    ui->lblCurContract->setText(word); // no word: no stale one beside an empty list
    if (!word.isEmpty()) {
        try {
            addWords(ui->lstContractRep, ContractionReplacements(GetSynonymDatabase(), word));
        } catch (const DbError&) {
        }
    }
    for (qsizetype i = 0; i < r.hits.size(); ++i) {
        auto* item = new WordItem(r.hits[i].word);
        item->setData(Qt::UserRole, qlonglong(i)); // the hit the row stands for
        ui->lstContract->addItem(item);
    }
    ui->lblContractInfo_0->setText(formatFixed(r.index, 3));
    ui->lblContractInfo_1->setText(formatFixed(r.percent, 3) + u'%');
    ui->lblContractCnt->setText(QString::number(r.count));
    ui->lblToolTitle->setText(QStringLiteral("Contraction index"));
}

void frmLangAnalyzer::contractRowClicked()
{
    ui->lblContratRep->clear();
    QListWidgetItem* row = ui->lstContract->currentItem();
    if (!row)
        return;
    // The list row now takes precedence over a contraction picked in the text, for replaceWord.
    m_contractionPickedInText = false;
    ui->lstContractRep->clear();
    try {
        addWords(ui->lstContractRep, ContractionReplacements(GetSynonymDatabase(), row->text()));
    } catch (const DbError&) {
    }
    ui->lblCurContract->setText(row->text());
    // The first replacement is preselected as the one replaceWord will write.
    if (ui->lstContractRep->count() > 0) {
        ui->lstContractRep->setCurrentRow(0);
        ui->lblContratRep->setText(ui->lstContractRep->item(0)->text());
    }
}

void frmLangAnalyzer::listRowClicked(AnalyzerKind kind)
{
    QTreeWidgetItem* row = listOf(kind)->currentItem();
    if (!row)
        return;
    const bool slang = kind == AnalyzerKind::Slang;
    const AnalyzerSearchResult& r = m_results[int(kind)];
    // Figures come from the stored result of this kind, not from a new search.
    const int n = hitsOfWord(r, row->text(0));
    (slang ? ui->lblCurSlang : ui->lblCurProfane)->setText(row->text(0));
    (slang ? ui->lblSlangInfo_2 : ui->lblProfaneInfo_2)->setText(QString::number(n));
    // Out of this analysis's own tokens (the last search may be another list's).
    (slang ? ui->lblSlangInfo_3 : ui->lblProfaneInfo_3)
        ->setText(r.tokenCount > 0 ? formatFixed(double(n) * 100.0 / double(r.tokenCount), 2) + QStringLiteral(" %") : QString());
}

void frmLangAnalyzer::ShowNoSynon()
{
    const QString text = ui->txtAnalyze->text();
    QStringList found;
    // Without the head word index a message is shown, but the figures are still computed, with
    // nothing found.
    if (SynonymIndex* index = englishHeadWords()) {
        const std::unique_ptr<Progress> progress = openProgress(ProgressStyle::Bar, QStringLiteral("Finding words"));
        found = wordsWithoutSynonyms(text, *index, progressOf(*progress));
        progress->close();
    } else {
        ShowMessage(QStringLiteral("The required file for this function is missing or damaged. This function will not work successfully."),
                    Mb::Critical);
    }
    const NoSynonymFigures f = noSynonymFigures(text, found);
    setPanel(NoSynon);
    ui->lblNoSynonCnt->setText(QString::number(f.count));
    // The index labels are written only when some word was found; otherwise they keep their
    // previous text.
    if (f.count > 0) {
        ui->lblSynonInfo_0->setText(formatFixed(f.complexityIndex, 2));
        ui->lblSynonInfo_1->setText(ui->lblSynonInfo_0->text());
    }
    ui->lstNoSynon->clear();
    for (const WordCount& w : f.words)
        addCountRow(ui->lstNoSynon, w.word, w.count);
}

void frmLangAnalyzer::showFullList(AnalyzerKind kind)
{
    const bool slang = kind == AnalyzerKind::Slang;
    QListWidget* list = slang ? ui->lstSlangList : ui->lstProfaneList;
    list->clear();
    try {
        // These are stored forms, apostrophes as "´". A database error leaves the list empty, and
        // the count shows 0.
        list->addItems(readStoredAnalyzerList(GetSynonymDatabase(), kind));
    } catch (const DbError&) {
    }
    (slang ? ui->txtSlangCnt : ui->txtProfaneListCnt)->setText(QString::number(list->count()));
    ui->stkSections->setCurrentWidget(slang ? ui->fmeSlang : ui->fmeProfane);
}

// ------------------------------------------------------- replacement, caret

void frmLangAnalyzer::replaceWord()
{
    RichTextBox* box = ui->txtAnalyze;
    // Selects the span and writes the replacement with the replaced word's initial capital. It
    // then unbolds and blackens the written span and puts the caret after it: "Don't" replaced by
    // "do not" becomes "Do not", with the caret 6 past the start.
    const auto replaceAt = [box](qsizetype start, qsizetype length, const QString& replacement) {
        box->setSelStart(int(start));
        box->setSelLength(int(length));
        const QString replaced = box->selText();
        const QString written = withCapitalOf(replaced, replacement);
        box->setSelText(written);
        // The expansion is no contraction: not painted as one.
        box->setSelStart(int(start));
        box->setSelLength(int(written.size()));
        box->setSelBold(false);
        box->setSelColor(QColor(Qt::black));
        box->setSelStart(int(start + written.size()));
    };
    // The replacement is whatever list clicks last put in lblContratRep.
    const QString replacement = ui->lblContratRep->text().trimmed();

    // A contraction picked in the text, more recently than a list row.
    if (m_contractionPickedInText && !m_currentWord.word.isEmpty() && !replacement.isEmpty()) {
        const QString text = box->text();
        // The span is compared first, so if the text changed since the pick, nothing is replaced.
        if (sameWord(text.mid(m_currentWord.start, m_currentWord.word.size()), m_currentWord.word))
            replaceAt(m_currentWord.start, m_currentWord.word.size(), replacement);
        m_currentWord = {};
        m_contractionPickedInText = false;
        ui->lblCurContract->clear();
        // Searching again brings the hits and their offsets in line with the edited text.
        runTool(Contract);
        return;
    }
    QListWidgetItem* row = ui->lstContract->currentItem();
    if (!row || !ui->lstContractRep->currentItem()) {
        ShowMessage(QStringLiteral("Please Select a contraction and replacement"));
        return;
    }
    if (replacement.isEmpty())
        return;
    const AnalyzerSearchResult& r = m_results[int(AnalyzerKind::Contraction)];
    // The row's stored index selects the hit. An index outside the current hits replaces nothing.
    const qsizetype i = row->data(Qt::UserRole).toLongLong();
    if (i >= 0 && i < r.hits.size()) {
        const AnalyzerHit hit = r.hits[i];
        // The text may have been edited since the search: replace only what is still there.
        if (sameWord(box->text().mid(hit.start, hit.length), hit.word))
            replaceAt(hit.start, hit.length, replacement);
    }
    ui->lblCurContract->clear();
    runTool(Contract);
}

std::optional<AnalyzerKind> frmLangAnalyzer::highlightAt(qsizetype offset) const
{
    RichTextBox* box = ui->txtAnalyze;
    const QString& text = box->text();
    // Offsets outside the text, and line breaks, never count as highlighted.
    if (offset < 0 || offset >= text.size() || text[offset] == u'\r' || text[offset] == u'\n')
        return std::nullopt;
    QTextCursor cursor(box->document());
    // A cursor's charFormat is that of the character before its position, hence the +1.
    cursor.setPosition(box->toPosition(int(offset)) + 1);
    const QTextCharFormat format = cursor.charFormat();
    // Only bold text with an explicit colour counts. The alpha bits are masked off before the
    // colour is mapped back to a kind.
    if (format.fontWeight() < QFont::Bold || !format.hasProperty(QTextFormat::ForegroundBrush))
        return std::nullopt;
    return kindOfHighlightColor(format.foreground().color().rgb() & 0xFFFFFF);
}

void frmLangAnalyzer::pickWordUnderCaret()
{
    RichTextBox* box = ui->txtAnalyze;
    const QString text = box->text();
    // The callback lets wordUnderCaret tell a highlighted word's kind from its formatting.
    const CaretWord w = wordUnderCaret(text, box->toOffset(box->textCursor().position()),
                                       [this](qsizetype i) { return highlightAt(i); });
    m_currentWord = w;
    if (w.word.isEmpty())
        return;
    switch (w.kind) {
    case AnalyzerKind::Profane: ShowProfane(w.word); break;
    case AnalyzerKind::Contraction:
        // This makes replaceWord use this word's offsets rather than the contraction list's
        // current row.
        m_contractionPickedInText = true;
        ShowContracts(w.word);
        if (ui->lstContractRep->count() > 0) {
            ui->lstContractRep->setCurrentRow(0);
            ui->lblContratRep->setText(ui->lstContractRep->item(0)->text());
        }
        setPanel(Contract);
        break;
    case AnalyzerKind::Slang: ShowSlang(w.word); break;
    case AnalyzerKind::Preposition: ShowPrepo(w.word); break;
    default: break;
    }
}

void frmLangAnalyzer::onKeyUp(RichTextKey* key)
{
    // Shift+arrow only extends the selection and picks nothing.
    if (key->modifiers & Qt::ShiftModifier)
        return;
    switch (key->key) {
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down: pickWordUnderCaret(); break;
    case Qt::Key_Shift: // a modifier let go after Shift+arrow or Ctrl+C is no typing
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_Meta: break;
    // Any other key may be typing that shifts offsets, so the picked word is forgotten.
    default: m_currentWord = {}; m_contractionPickedInText = false; break;
    }
}

// ------------------------------------------------------------ help mode

void frmLangAnalyzer::ShowContextHelp(const QString& text, QWidget* anchor)
{
    // Only one balloon exists at a time.
    destroyBalloon();
    auto* balloon = new QFrame(this, Qt::ToolTip | Qt::FramelessWindowHint);
    balloon->setObjectName(QStringLiteral("balloonHelp"));
    // Closing the balloon deletes it.
    balloon->setAttribute(Qt::WA_DeleteOnClose);
    balloon->setStyleSheet(QStringLiteral("QFrame#balloonHelp { background: #ffffe1; border: 1px solid #8a8a6a; border-radius: 6px; }"
                                          "QLabel { background: transparent; }"));
    auto* layout = new QVBoxLayout(balloon);
    layout->setContentsMargins(10, 8, 10, 10);
    auto* title = new QLabel(balloon);
    title->setObjectName(QStringLiteral("lblBalloonTitle"));
    const QPixmap icon = style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(16, 16);
    title->setText(QStringLiteral("<b>Wordvane help</b>"));
    auto* row = new QHBoxLayout;
    auto* iconLabel = new QLabel(balloon);
    iconLabel->setPixmap(icon);
    row->addWidget(iconLabel);
    row->addWidget(title, 1);
    layout->addLayout(row);
    auto* body = new QLabel(DecodeEscapes(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")), balloon);
    body->setObjectName(QStringLiteral("lblBalloonText"));
    // Plain text, so help containing "<" is shown as written.
    body->setTextFormat(Qt::PlainText);
    body->setWordWrap(true);
    body->setMaximumWidth(420);
    layout->addWidget(body);
    balloon->adjustSize();
    balloon->move(anchor->mapToGlobal(QPoint(5, 5)));
    balloon->show();
    m_balloon = balloon;
    // Activation returns to the analyzer window after the balloon, a separate top-level window,
    // appears.
    activateWindow();
}

void frmLangAnalyzer::destroyBalloon()
{
    // Deletes the current balloon if there is one.
    if (m_balloon)
        delete m_balloon.data();
    m_balloon = nullptr;
}

void frmLangAnalyzer::endHelpMode()
{
    // The cursor is popped only if help mode pushed it, keeping the override stack balanced.
    if (m_helpMode)
        QApplication::restoreOverrideCursor();
    m_helpMode = false;
    destroyBalloon();
    // Blocked so unchecking does not run the toggled handler again.
    const QSignalBlocker blocker(ui->chkHelp);
    ui->chkHelp->setChecked(false);
}

bool frmLangAnalyzer::eventFilter(QObject* watched, QEvent* event)
{
    // Only tool buttons have this filter, so losing focus on one of them ends help mode.
    if (event->type() == QEvent::FocusOut && m_helpMode && qobject_cast<QAbstractButton*>(watched))
        endHelpMode();
    return QMainWindow::eventFilter(watched, event);
}

// ------------------------------------------------------------ files, menus

void frmLangAnalyzer::RefreshMenus()
{
    RichTextBox* box = ui->txtAnalyze;
    const int selection = box->selLength();
    ui->mnuCut->setEnabled(selection > 0);
    ui->mnuCopy->setEnabled(selection > 0);
    const QMimeData* clip = QApplication::clipboard()->mimeData();
    // Paste is enabled for plain text or RTF on the clipboard.
    ui->mnuPaste->setEnabled(clip && (clip->hasText() || clip->hasFormat(QStringLiteral("text/rtf"))));
    // Select All is disabled once everything is selected.
    ui->mnuSelectAll->setEnabled(selection < box->textLength());
}

void frmLangAnalyzer::ShowLoad()
{
    FileDialogRequest request;
    request.kind = DialogKind::Open;
    request.filter = QStringLiteral("Text files|*.txt");
    request.title = QStringLiteral("Select a file");
    request.initialDir = AppPath();
    FileDialogResult chosen;
    if (!ShowCommonDialog(request, chosen) || chosen.fileName.isEmpty())
        return;
    const QByteArray bytes = ReadFileBytes(chosen.fileName);
    // A file that exists but reads as empty loads as an empty text; a missing file changes
    // nothing.
    if (bytes.isEmpty() && !QFileInfo(chosen.fileName).isFile())
        return;
    ui->txtAnalyze->setText(decodeText(bytes).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    setLastFileName(chosen.fileName);
    RefreshMenus();
}

void frmLangAnalyzer::ReloadDoc()
{
    const QString path = LastFileName();
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return;
    QString content = ReadTextFile(path);
    content.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QString current = ui->txtAnalyze->text();
    current.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // Line endings are normalised on both sides, so CRLF against LF does not count as a change.
    if (content == current) {
        ShowMessage(QStringLiteral("File was not changed since was previously opened."));
        return;
    }
    if (ShowMessage(QStringLiteral("Do you want to reload the file?"), Mb::YesNo | Mb::Question) == Mb::Yes)
        ui->txtAnalyze->setText(content);
}

void frmLangAnalyzer::save(bool asCopy)
{
    FileDialogRequest request;
    request.kind = DialogKind::Save;
    request.title = asCopy ? QStringLiteral("Save as") : QStringLiteral("Save");
    request.filter = QStringLiteral("Text files (*.txt)|*.txt|Word Document (*.doc)|*.doc|All Files (*.*)|*.*");
    FileDialogResult chosen;
    // Filter 3, All Files, writes nothing; filter 2 writes RTF and the others plain text.
    if (ShowCommonDialog(request, chosen) && !chosen.fileName.isEmpty() && chosen.filterIndex != 3) {
        QString error;
        const auto format = chosen.filterIndex == 2 ? RichTextBox::FileFormat::Rtf : RichTextBox::FileFormat::Text;
        if (!ui->txtAnalyze->saveFile(chosen.fileName, format, &error))
            ShowPlainMessage(QStringLiteral("Cannot save %1: %2").arg(chosen.fileName, error));
    }
    setDocumentChanged(false);
}

void frmLangAnalyzer::closeEvent(QCloseEvent* event)
{
    m_closing = true;
    // Leaving help mode before the window closes pops its cursor and deletes the balloon.
    endHelpMode();
    QMainWindow::closeEvent(event);
}

// ------------------------------------------------------------ about

frmAboutAnalyzer::frmAboutAnalyzer(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmAboutAnalyzer"));
    setWindowTitle(QStringLiteral("About Language Analyzer"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(22, 18, 22, 14);
    layout->setSpacing(10);
    auto* title = new QLabel(QStringLiteral("Language Analyzer"), this);
    title->setObjectName(QStringLiteral("lblTitle"));
    title->setStyleSheet(QStringLiteral("font-size: 16pt; font-weight: bold; color: #c00000;"));
    layout->addWidget(title);
    auto* release = new QLabel(QStringLiteral("Release: %1.%2.%3").arg(VersionMajor).arg(VersionMinor).arg(VersionRevision), this);
    release->setObjectName(QStringLiteral("lblVersion"));
    layout->addWidget(release);
    auto* part = new QLabel(QStringLiteral("Language Analyzer is part of <a href=\"%1\">Wordvane Text Tools</a> project")
                                .arg(QString::fromLatin1(ProductWebPage)),
                            this);
    part->setObjectName(QStringLiteral("lblPartOf"));
    part->setTextFormat(Qt::RichText);
    // Both links open through openUrl rather than by the label itself.
    connect(part, &QLabel::linkActivated, this, [](const QString& link) { openUrl(QUrl(link)); });
    layout->addWidget(part);
    auto* support = new QLabel(QStringLiteral("<a href=\"%1support\">Support</a>").arg(QString::fromLatin1(ProductWebPage)), this);
    support->setObjectName(QStringLiteral("lblSupport"));
    connect(support, &QLabel::linkActivated, this, [](const QString& link) { openUrl(QUrl(link)); });
    layout->addWidget(support);
    auto* ok = new QPushButton(QStringLiteral("Ok"), this);
    ok->setObjectName(QStringLiteral("cmdOk"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    layout->addLayout(buttons);
    // The dialog is fixed at its natural size, so it cannot be resized.
    setFixedSize(sizeHint());
}

void registerAnalyzerTools()
{
    // The caller adopts the window; adopting it here too would close it as a second instance.
    registerToolFactory(Tool::LanguageAnalyzer, []() -> QWidget* { return new frmLangAnalyzer; });
    // The statistics commands are registered together with the window's factory.
    registerStatisticsCommands();
}

} // namespace wv
