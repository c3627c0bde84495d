/*
 * Edits the bypass list in a dialog, working on the shared synonym database. Each action calls a
 * bypass function on that database, then reloadList reads the whole list again, sorts it for
 * display and rebuilds the list widget, storing each row's id under WordIdRole. The buttons
 * cmdAction_0 to cmdAction_5 reach their actions through runAction by their "tag" property, so
 * callers can run the same commands by tag. m_filling is set while code changes the list, which
 * keeps the list's signals from calling listClicked in the middle of a change. load must run
 * before the window is shown.
 */
#include "synonyms/frmbypassedit.h"
#include "ui_frmbypassedit.h"

#include "shell/interaction.h"
#include "shell/services.h"
#include "shell/settings.h"
#include "synonyms/bypasslist.h"
#include "synonyms/database.h"
#include "synonyms/synonymdb.h"

#include <QCollator>
#include <QKeyEvent>
#include <QListWidgetItem>
#include <QPushButton>
#include <algorithm>

namespace wv {

namespace {
// Each item keeps its row's id here. replaceWord and deleteWords send these ids, not the shown
// text, to the database.
constexpr int WordIdRole = Qt::UserRole; // the row's wID
// The dynamic property that holds each action button's command. The constructor's connections and
// actionButton both read it.
const char* const TagProperty = "tag";

// The list shows the words sorted as a reader expects: letter case and
// accents do not separate "árbol" from "Arbol" and "arena".
void sortForDisplay(QList<BypassWord>& words)
{
    // The C locale would sort by code point, "árbol" after "zebra".
    const QLocale locale = QLocale().language() == QLocale::C ? QLocale(QLocale::English) : QLocale();
    QCollator collator(locale);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // A stable sort with a tie-break on the exact string. "Arbol" and "arbol" are equal ignoring
    // case, so the plain QString comparison (by UTF-16 code unit) puts "Arbol" first. The result
    // then does not depend on the order the database returned.
    std::stable_sort(words.begin(), words.end(), [&collator](const BypassWord& a, const BypassWord& b) {
        const int order = collator.compare(a.word, b.word);
        return order != 0 ? order < 0 : a.word < b.word;
    });
}

// Used by addWord, for both the list check and the database's answer, and by replaceWord for a
// duplicate.
void tellAlreadyExists(const QString& word)
{
    // Plain: a typed backslash is part of the word, not an escape.
    ShowPlainMessage(QStringLiteral("The word '") + word + QStringLiteral("' already exists in the list."),
                     Mb::OkOnly | Mb::Exclamation);
}
} // namespace

frmBypassEdit::frmBypassEdit(QWidget* parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::frmBypassEdit>())
{
    ui->setupUi(this);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    QFont header = ui->lblHeader->font();
    header.setBold(true);
    ui->lblHeader->setFont(header);
    ui->lblHeader->setContentsMargins(0, 0, 0, 6);

    // Add and Change follow whether the box holds any text once blanks are trimmed.
    connect(ui->txtWord, &QLineEdit::textChanged, this, &frmBypassEdit::updateTextButtons);
    // All three list signals lead to listClicked, each guarded by m_filling. Filling or re-ticking
    // the list in code therefore does not copy words into the box or update the buttons once per
    // item.
    connect(ui->lstWords, &QListWidget::currentItemChanged, this, [this] {
        if (!m_filling)
            listClicked();
    });
    connect(ui->lstWords, &QListWidget::itemClicked, this, [this] {
        if (!m_filling)
            listClicked();
    });
    // Ticking a box is a click on the list too.
    connect(ui->lstWords, &QListWidget::itemChanged, this, [this] {
        if (!m_filling)
            listClicked();
    });
    // Each button reads its tag when clicked, so the tag, not the button's object name, decides
    // which action runs.
    for (QPushButton* button : {ui->cmdAction_0, ui->cmdAction_1, ui->cmdAction_2, ui->cmdAction_3, ui->cmdAction_4,
                                ui->cmdAction_5}) {
        connect(button, &QPushButton::clicked, this,
                [this, button] { runAction(button->property(TagProperty).toString()); });
    }
    connect(ui->cmdClose, &QPushButton::clicked, this, &QDialog::reject);
    // Enter in the word box adds the word typed; only an empty box lets it
    // reach Close.
    ui->txtWord->installEventFilter(this);
}

bool frmBypassEdit::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ui->txtWord && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // Matches Return or keypad Enter with no other modifier in a box that is not blank. The
        // key is consumed even when Add is disabled, so it never reaches the default button. A
        // blank box lets it pass through.
        if (enter && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && !ui->txtWord->text().trimmed().isEmpty()) {
            if (ui->cmdAction_0->isEnabled())
                addWord();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

frmBypassEdit::~frmBypassEdit() = default;

bool frmBypassEdit::execModal(QWidget* owner)
{
    // A window on the stack. When load fails, the function returns before exec, so the window is
    // never shown. The dialog's result is not passed on.
    frmBypassEdit window(owner);
    if (!window.load())
        return false;
    window.exec();
    return true;
}

bool frmBypassEdit::load()
{
    if (!reloadList())
        return false;
    // Add, Change, Delete and cmdAction_5 start off. Typing and list clicks turn them on again
    // through updateTextButtons and updateListButtons.
    ui->cmdAction_0->setEnabled(false);
    ui->cmdAction_1->setEnabled(false);
    ui->cmdAction_2->setEnabled(false);
    ui->cmdAction_5->setEnabled(false);
    ui->txtWord->setFocus();
    return true;
}

QPushButton* frmBypassEdit::actionButton(const QString& tag) const
{
    // Returns the first child push button whose tag matches. A tag that no button carries gives
    // null.
    const auto buttons = findChildren<QPushButton*>();
    for (QPushButton* button : buttons) {
        if (button->property(TagProperty).toString() == tag)
            return button;
    }
    return nullptr;
}

void frmBypassEdit::runAction(const QString& tag)
{
    // An unknown tag does nothing.
    if (tag == QLatin1String("ADD"))
        addWord();
    else if (tag == QLatin1String("CHANGE"))
        replaceWord();
    else if (tag == QLatin1String("DEL"))
        deleteWords();
    else if (tag == QLatin1String("SELALL"))
        changeChecks(CheckChange::All);
    else if (tag == QLatin1String("SELINVERT"))
        changeChecks(CheckChange::Invert);
    else if (tag == QLatin1String("SELCLEAR"))
        changeChecks(CheckChange::None);
}

void frmBypassEdit::addWord()
{
    const QString word = ui->txtWord->text().trimmed();
    if (word.isEmpty())
        return;
    // The folded comparison against the shown list needs no database call. The database is asked
    // only when the list does not already have the word.
    if (listIndexOf(word) >= 0) {
        tellAlreadyExists(word);
        return;
    }
    try {
        // The list may be out of date: the database has the last word.
        if (addBypassWord(GetSynonymDatabase(), word) == BypassEdit::AlreadyExists) {
            tellAlreadyExists(word);
            // The shown list was out of date: reload it, keeping the current row by its index.
            reloadList(ui->lstWords->currentRow());
            return;
        }
    } catch (const DbError& error) {
        showFailure(QStringLiteral("The word '%1' could not be added to the bypass list.").arg(word), error);
        return;
    }
    // The current row is restored by index, not by word. After sorting, the new word may have
    // moved which word sits in that row.
    reloadList(ui->lstWords->currentRow());
    ShowMessage(QStringLiteral("Word successfuly added"));
    // Ready for the next word. The box gets the focus before it empties: the
    // emptied box disables Add, whose focus would otherwise pass to the list,
    // which then makes its first item current and copies it into the box.
    ui->txtWord->setFocus();
    ui->txtWord->clear();
}

void frmBypassEdit::replaceWord()
{
    QListWidgetItem* item = ui->lstWords->currentItem();
    const QString word = ui->txtWord->text().trimmed();
    if (!item || word.isEmpty())
        return;
    // Needs both a current row and text. The row's id goes to renameBypassWord, whose result tells
    // whether the new text already exists or the row is gone.
    BypassEdit result = BypassEdit::Done;
    try {
        result = renameBypassWord(GetSynonymDatabase(), item->data(WordIdRole).toLongLong(), word);
    } catch (const DbError& error) {
        showFailure(QStringLiteral("The word '%1' could not be changed.").arg(item->text()), error);
        return;
    }
    // No reload for a duplicate: the list and the box stay as they are, so the user can edit the
    // text.
    if (result == BypassEdit::AlreadyExists) {
        tellAlreadyExists(word);
        return;
    }
    // Another connection removed the row. Reload with no current row.
    if (result == BypassEdit::NotFound) {
        ShowPlainMessage(QStringLiteral("The word '") + item->text() + QStringLiteral("' is no longer in the list."),
                         Mb::OkOnly | Mb::Exclamation);
        reloadList();
        return;
    }
    reloadList();
    ShowMessage(QStringLiteral("Update successfuly."));
    ui->txtWord->clear();
}

void frmBypassEdit::deleteWords()
{
    QListWidgetItem* current = ui->lstWords->currentItem();
    const QList<QListWidgetItem*> checked = checkedItems();
    if (!current && checked.isEmpty())
        return;
    // With nothing checked, the question names the current word. Otherwise it counts the checked
    // rows; for example, three ticked rows give "3 selected words".
    const QString what = checked.isEmpty() ? QStringLiteral("'") + current->text() + QStringLiteral("' word")
                                           : QString::number(checked.size()) + QStringLiteral(" selected words");
    const int answer = ShowPlainMessage(QStringLiteral("Do you want to delete ") + what + QStringLiteral(" from the bypass list?"),
                                        Mb::YesNo | Mb::Question | Mb::DefaultButton2);
    if (answer != Mb::Yes)
        return;
    // The current word goes with the checked ones, each row once.
    QList<qint64> ids;
    // The current row's id comes first, then each checked id not already present. For example,
    // current 7 with 7 and 9 checked gives 7, 9.
    if (current)
        ids << current->data(WordIdRole).toLongLong();
    for (QListWidgetItem* item : checked) {
        const qint64 id = item->data(WordIdRole).toLongLong();
        if (!ids.contains(id))
            ids << id;
    }
    // The list is disabled during the database call and enabled again after both success and
    // failure.
    ui->lstWords->setEnabled(false);
    try {
        deleteBypassWords(GetSynonymDatabase(), ids);
    } catch (const DbError& error) {
        ui->lstWords->setEnabled(true);
        showFailure(QStringLiteral("The words could not be deleted from the bypass list."), error);
        return;
    }
    ShowMessage(QStringLiteral("Word successfuly deleted"));
    reloadList();
    ui->lstWords->setEnabled(true);
    ui->txtWord->clear();
}

void frmBypassEdit::changeChecks(CheckChange change)
{
    ui->lstWords->setEnabled(false);
    // m_filling mutes itemChanged for every row. A single listClicked afterwards updates the box
    // and the buttons.
    m_filling = true;
    for (int row = 0; row < ui->lstWords->count(); ++row) {
        QListWidgetItem* item = ui->lstWords->item(row);
        // All ticks every row and None clears every row. Invert ticks exactly the rows that are
        // not checked now.
        const bool on = change == CheckChange::All || (change == CheckChange::Invert && item->checkState() != Qt::Checked);
        item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    }
    m_filling = false;
    // Restoring the current item counts as a click on the list.
    listClicked();
    ui->lstWords->setEnabled(true);
    ui->txtWord->clear();
}

void frmBypassEdit::listClicked()
{
    // With no current row the box keeps its text, but the buttons still update.
    if (QListWidgetItem* item = ui->lstWords->currentItem())
        ui->txtWord->setText(item->text());
    updateListButtons();
}

void frmBypassEdit::updateTextButtons()
{
    const bool typed = !ui->txtWord->text().trimmed().isEmpty();
    ui->cmdAction_0->setEnabled(typed);
    ui->cmdAction_1->setEnabled(typed);
}

void frmBypassEdit::updateListButtons()
{
    const int checked = int(checkedItems().size());
    ui->cmdAction_2->setEnabled(ui->lstWords->currentItem() != nullptr);
    // cmdAction_3 stays on while some row is unchecked, and cmdAction_5 needs at least two checked
    // rows. An empty list gives 0 < 0, so cmdAction_3 is off.
    ui->cmdAction_3->setEnabled(checked < ui->lstWords->count());
    ui->cmdAction_5->setEnabled(checked > 1);
}

bool frmBypassEdit::reloadList(int currentRow)
{
    QList<BypassWord> words;
    try {
        words = bypassWords(GetSynonymDatabase());
    } catch (const DbError& error) {
        // On a read failure the list widget keeps its old contents and the caller gets false.
        showFailure(QStringLiteral("The bypass list could not be read from:\r\n") + SynonymDatabasePath(), error);
        return false;
    }
    sortForDisplay(words);
    // m_filling covers both clear and setCurrentRow, so the list's signals stay quiet. For
    // example, currentRow 5 in a list that now has 5 rows is out of range, leaves no current row,
    // and only the buttons update.
    m_filling = true;
    ui->lstWords->clear();
    for (const BypassWord& word : std::as_const(words)) {
        auto* item = new QListWidgetItem(word.word, ui->lstWords);
        item->setData(WordIdRole, word.id);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    const bool restore = currentRow >= 0 && currentRow < ui->lstWords->count();
    if (restore)
        ui->lstWords->setCurrentRow(currentRow);
    m_filling = false;
    if (restore)
        listClicked();
    else
        updateListButtons();
    return true;
}

QList<QListWidgetItem*> frmBypassEdit::checkedItems() const
{
    QList<QListWidgetItem*> items;
    for (int row = 0; row < ui->lstWords->count(); ++row) {
        if (ui->lstWords->item(row)->checkState() == Qt::Checked)
            items << ui->lstWords->item(row);
    }
    return items;
}

int frmBypassEdit::listIndexOf(const QString& word) const
{
    // The database's own comparison, so the window and the table agree.
    const QString key = foldedKey(word);
    // A linear scan that folds every item on each call. It returns the first row whose key
    // matches.
    for (int row = 0; row < ui->lstWords->count(); ++row) {
        if (foldedKey(ui->lstWords->item(row)->text()) == key)
            return row;
    }
    return -1;
}

void frmBypassEdit::showFailure(const QString& what, const DbError& error)
{
    // The database's message follows the caller's sentence after a blank line.
    ShowPlainMessage(what + QStringLiteral("\r\n\r\n") + error.message(), Mb::OkOnly | Mb::Critical);
}

} // namespace wv
