/*
 * Shows one row per seed file across four lists kept on the same current row: name, maximum
 * phrases, interval and selected phrases. The interval column is edited in place through a
 * digits-only line edit laid over the current item. Confirming turns the rows, in their shown
 * order, into MixSettings. Callers run load, bindControls and then setRows; load starts the dialog
 * as cancelled, so only ApplySubsetSettings leaves it confirmed.
 */
#include "paragen/subsetdialog.h"

#include "shell/services.h"
#include "shell/windowlist.h"
#include "ui/webpage.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMetaObject>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QUrl>

namespace wv {

namespace {

// Compares character codes with 64, so only a first or last character above '@' (such as a letter)
// counts: "12a" is true, " 12" is false because a space is 32, and an empty value is false.
bool endsAreNotDigits(const QString& value)
{
    return !value.isEmpty() && (value.front().unicode() > 64 || value.back().unicode() > 64);
}

} // namespace

// Joins each name onto the folder, keeping the order of names.
QStringList seedPathsOf(const QString& folder, const QStringList& names)
{
    QStringList paths;
    for (const QString& name : names)
        paths.append(QDir(folder).filePath(name));
    return paths;
}

SubsetDialog::SubsetDialog(QWidget* parent, const QString& listName)
    : QDialog(parent), m_listName(listName)
{
}

SubsetDialog::~SubsetDialog()
{
    if (isRegisteredWindow(this))
        UnregisterWindow(objectName());
}

// Starts as cancelled so that closing the dialog without confirming reads as a cancel; the result
// is whether RegisterWindow accepted the window.
bool SubsetDialog::load()
{
    m_cancelled = true;
    return RegisterWindow(this);
}

// The children Lst_0 to Lst_3, Opt_0, Opt_1, Cmd_0, Cmd_1, CmdF_0, CmdF_1 and Txt must exist,
// because the code uses them without checks. Txt is moved into list 2's viewport so
// visualItemRect, which is in viewport coordinates, places it exactly over an item.
void SubsetDialog::bindControls(QLabel* countLabel)
{
    m_count = countLabel;
    for (int i = 0; i < 4; ++i)
        m_lst[i] = findChild<QListWidget*>(QStringLiteral("Lst_%1").arg(i));
    for (int i = 0; i < 2; ++i) {
        m_opt[i] = findChild<QRadioButton*>(QStringLiteral("Opt_%1").arg(i));
        m_cmd[i] = findChild<QPushButton*>(QStringLiteral("Cmd_%1").arg(i));
        m_cmdF[i] = findChild<QPushButton*>(QStringLiteral("CmdF_%1").arg(i));
    }
    m_txt = findChild<QLineEdit*>(QStringLiteral("Txt"));
    m_txt->setParent(m_lst[2]->viewport());
    m_txt->hide();
    // The validator accepts an empty text, so Enter can still deliver "" to ApplyInterval, which
    // refuses it.
    m_txt->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), m_txt));
    m_txt->installEventFilter(this);
    m_lst[2]->installEventFilter(this);

    for (int i = 0; i < 4; ++i) {
        connect(m_lst[i], &QListWidget::currentRowChanged, this, [this](int row) { syncSelection(row); });
    }
    connect(m_lst[2], &QListWidget::itemDoubleClicked, this, [this] { editInterval(); });
    connect(m_opt[0], &QRadioButton::toggled, this, [this] { refreshCount(); });
    connect(m_cmd[0], &QPushButton::clicked, this, [this] { goOn(); });
    connect(m_cmd[1], &QPushButton::clicked, this, [this] { cancel(); });
    connect(m_cmdF[0], &QPushButton::clicked, this, [this] { moveRow(-1); });
    connect(m_cmdF[1], &QPushButton::clicked, this, [this] { moveRow(1); });
    if (auto* howTo = findChild<QLabel*>(QStringLiteral("lblHowTo")))
        connect(howTo, &QLabel::linkActivated, this,
                [] { openUrl(QUrl(QString::fromLatin1(ProductWebPage) + QStringLiteral("help/paragraph-generator"))); });
}

// Each row starts with interval 1 and selected equal to its maximum, so every phrase is kept until
// an interval is edited.
void SubsetDialog::setRows(const QList<SeedSummary>& rows)
{
    m_rows = rows;
    for (QListWidget* list : m_lst)
        list->clear();
    for (const SeedSummary& row : rows) {
        m_lst[0]->addItem(row.name);
        m_lst[1]->addItem(QString::number(row.maxPhrases));
        m_lst[2]->addItem(QStringLiteral("1"));
        m_lst[3]->addItem(QString::number(row.maxPhrases));
    }
    if (!rows.isEmpty())
        setCurrentRow(0);
    refreshCount();
}

int SubsetDialog::rowCount() const { return m_lst[0]->count(); }
QString SubsetDialog::rowName(int row) const { return m_lst[0]->item(row) ? m_lst[0]->item(row)->text() : QString(); }
quint64 SubsetDialog::rowInterval(int row) const
{
    return m_lst[2]->item(row) ? m_lst[2]->item(row)->text().toULongLong() : 0;
}
quint64 SubsetDialog::rowSelected(int row) const
{
    return m_lst[3]->item(row) ? m_lst[3]->item(row)->text().toULongLong() : 0;
}
int SubsetDialog::currentRow() const { return m_lst[0]->currentRow(); }
void SubsetDialog::setCurrentRow(int row) { syncSelection(row); }
QString SubsetDialog::countText() const { return m_count->text(); }

// Setting the row on one list emits currentRowChanged, which calls back here; m_syncing ends that
// recursion after the first pass.
void SubsetDialog::syncSelection(int row)
{
    if (m_syncing)
        return;
    m_syncing = true;
    for (QListWidget* list : m_lst)
        if (list->currentRow() != row)
            list->setCurrentRow(row);
    m_syncing = false;
}

bool SubsetDialog::noRepetitionChosen() const { return m_opt[0]->isChecked(); }

QList<quint64> SubsetDialog::selectedCounts() const
{
    QList<quint64> counts;
    for (int r = 0; r < rowCount(); ++r)
        counts.append(rowSelected(r));
    return counts;
}

void SubsetDialog::refreshCount()
{
    // The label text has every '&' removed before it is shown.
    if (m_count)
        m_count->setText(countLabelText(noRepetitionChosen()).remove(u'&'));
}

void SubsetDialog::editInterval()
{
    QListWidgetItem* item = m_lst[2]->currentItem();
    if (!item)
        return;
    m_lst[2]->scrollToItem(item);
    m_txt->setGeometry(m_lst[2]->visualItemRect(item));
    m_txt->setText(item->text());
    m_txt->show();
    m_txt->setFocus();
    m_txt->end(false);
}

// The interval must lie from 1 to maximum minus 1, so a seed with a maximum of 1 accepts no value.
// For example, a maximum of 100 and an interval of 3 give 33 selected phrases, while an interval
// of 100 is refused.
bool SubsetDialog::ApplyInterval(const QString& value)
{
    const int row = currentRow();
    if (row < 0)
        return false;
    if (checkIntervalCharacters() && endsAreNotDigits(value)) {
        ShowMessage(QStringLiteral("Use only numbers."), Mb::Exclamation);
        return false;
    }
    bool ok = false;
    const quint64 interval = value.trimmed().toULongLong(&ok);
    const quint64 maximum = m_rows.value(row).maxPhrases;
    if (!ok || interval == 0 || interval >= maximum) {
        ShowMessage(QStringLiteral("The Range value can't be greater or equal to\r\nthe Maximun Phrases amount nor equal to 0."),
                    Mb::Critical);
        return false;
    }
    // The row taken from list 0 is valid for lists 2 and 3 as well, because every list holds the
    // same number of items.
    m_lst[2]->item(row)->setText(QString::number(interval));
    m_lst[3]->item(row)->setText(QString::number(SelectedPhrases(maximum, interval)));
    m_txt->hide();
    refreshCount();
    return true;
}

void SubsetDialog::cancelEdit()
{
    m_txt->hide();
}

bool SubsetDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_lst[2] && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F2) {
        editInterval();
        return true;
    }
    if (watched == m_txt) {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            // A refusal keeps the editor open and gives it focus again, provided it is still
            // visible after the message box.
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                if (ApplyInterval(m_txt->text()))
                    m_lst[2]->setFocus();
                else if (m_txt->isVisible())
                    m_txt->setFocus();
                return true;
            }
            if (key == Qt::Key_Escape) {
                cancelEdit();
                m_lst[2]->setFocus();
                return true;
            }
        } else if (event->type() == QEvent::FocusOut && m_txt->isVisible()) {
            // Leaving the box discards the edit, but not while a refusal is shown.
            if (QApplication::activeModalWidget() == nullptr || QApplication::activeModalWidget() == this)
                cancelEdit();
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Each list takes and reinserts its own item, and m_rows moves too, so a row's path stays with its
// name and interval. Any open edit is closed first, since its box sits over the old position.
void SubsetDialog::moveRow(int delta)
{
    const int row = currentRow();
    const int to = row + delta;
    if (row < 0 || to < 0 || to >= rowCount())
        return;
    cancelEdit();
    for (QListWidget* list : m_lst) {
        QListWidgetItem* item = list->takeItem(row);
        list->insertItem(to, item);
    }
    m_rows.move(row, to);
    setCurrentRow(to);
}

// Only the first row's text goes through the letter check. An interval that reads as 0 is raised
// to 1. This is the only place that clears m_cancelled and stores the settings.
bool SubsetDialog::ApplySubsetSettings()
{
    const QString first = m_lst[2]->item(0) ? m_lst[2]->item(0)->text() : QString();
    if (endsAreNotDigits(first)) {
        ShowMessage(QStringLiteral("Use only numbers."), Mb::Exclamation);
        return false;
    }
    MixSettings settings;
    for (int r = 0; r < rowCount(); ++r) {
        settings.seedPaths.append(m_rows.value(r).path);
        settings.seedIntervals.append(qMax<quint64>(1, rowInterval(r)));
    }
    settings.noRepetition = noRepetitionChosen();
    fillSettings(settings);
    m_settings = settings;
    m_cancelled = false;
    hide();
    return true;
}

void SubsetDialog::cancel()
{
    m_cancelled = true;
    hide();
}

// Escape and window rejection both end up as a cancel, with the dialog hidden before QDialog's own
// reject runs.
void SubsetDialog::reject()
{
    cancel();
    QDialog::reject();
}

void SubsetDialog::closeEvent(QCloseEvent* event)
{
    m_cancelled = true;
    QDialog::closeEvent(event);
}

// invokeMethod calls enableRunButtons by name, so it must be a slot or invokable method on the
// generator window; otherwise the call does nothing except print a warning.
void SubsetDialog::hideEvent(QHideEvent* event)
{
    // The paragraph generator's run buttons come back as soon as the dialog closes.
    if (QWidget* generator = findWindow(QStringLiteral("frmParGen")))
        QMetaObject::invokeMethod(generator, "enableRunButtons");
    QDialog::hideEvent(event);
}

} // namespace wv
