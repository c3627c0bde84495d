/*
 * Drives the phrase list dialog over a PhraseListModel. The entry box with Add, Modify and Delete
 * edits the list, the arrow buttons move the selected phrase, and the subset and save controls
 * thin the list or write it out. Choosing a row copies its phrase into the entry box, and Modify
 * and Delete act on the selected row. The count label is refreshed on each show and after each
 * step that changes the number of phrases.
 */
#include "phrasegen/frmkeywordsmos.h"
#include "ui_frmkeywordsmos.h"

#include "export/frmaddtoproject.h"
#include "phrasegen/phraselist.h"
#include "shell/errorlog.h"
#include "shell/interaction.h"
#include "shell/services.h"
#include "ui/busycursor.h"
#include "ui/hoveredgedelegate.h"

#include <QCloseEvent>
#include <cmath>
#include <QIntValidator>
#include <QRegularExpressionValidator>

namespace wv {

namespace {
QString quoted(const QString& text)
{
    // Wraps the text in single quotes so the keyword stands out inside the message sentence.
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}
} // namespace

FrmKeywordsMos::FrmKeywordsMos(QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::FrmKeywordsMos>()), m_model(new PhraseListModel(this))
{
    // The form must be built before any m_ui control is used, and the view creates its selection
    // model in setModel, which the currentChanged connection below needs.
    m_ui->setupUi(this);
    m_ui->LstKeyword->setModel(m_model);
    m_ui->LstKeyword->setSelectionMode(QAbstractItemView::SingleSelection);
    // The row under the mouse rises; its tool tip gives its position.
    new HoverEdgeDelegate(m_ui->LstKeyword);
    m_ui->CmdAdd->setEnabled(false);
    m_ui->CmdModify->setEnabled(false);
    m_ui->CmdDelete->setEnabled(false);
    // Digits only; the sign cannot be typed, so the absolute value is the value.
    m_ui->Txt->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,5}")), m_ui->Txt));
    // Txt takes at most five digits and Txt2 at most four, so toInt cannot overflow; an empty box
    // reads as 0.
    m_ui->Txt2->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,4}")), m_ui->Txt2));

    // textEdited fires only on typing, not on the setText done when a row is chosen, so selecting
    // a phrase does not enable the buttons. Once four characters are typed, the buttons stay
    // enabled.
    connect(m_ui->TxtKeyword, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (text.size() >= 4) {
            m_ui->CmdAdd->setEnabled(true);
            m_ui->CmdModify->setEnabled(true);
            m_ui->CmdDelete->setEnabled(true);
        }
    });
    connect(m_ui->LstKeyword->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid())
                    m_ui->TxtKeyword->setText(m_model->at(current.row()));
            });
    connect(m_ui->CmdAdd, &QPushButton::clicked, this, &FrmKeywordsMos::addPhrase);
    connect(m_ui->CmdModify, &QPushButton::clicked, this, &FrmKeywordsMos::modifyPhrase);
    connect(m_ui->CmdDelete, &QPushButton::clicked, this, &FrmKeywordsMos::deletePhrase);
    connect(m_ui->Cmd_0, &QToolButton::clicked, this, [this] { movePhrase(-1); });
    connect(m_ui->Cmd_1, &QToolButton::clicked, this, [this] { movePhrase(1); });
    connect(m_ui->CmdClose, &QPushButton::clicked, this, &QDialog::hide);
    // textChanged fires on every change to the subset size, so each change re-enables CmdSubS and
    // recomputes the interval.
    connect(m_ui->Txt, &QLineEdit::textChanged, this, &FrmKeywordsMos::subsetTextChanged);
    connect(m_ui->CmdSubS, &QPushButton::clicked, this, &FrmKeywordsMos::makeSubset);
    connect(m_ui->Chk, &QCheckBox::toggled, this, [this](bool on) {
        m_ui->Txt2->setEnabled(on);
        if (on)
            m_ui->Txt2->setFocus();
    });
    connect(m_ui->CmdSave, &QPushButton::clicked, this, &FrmKeywordsMos::savePhrases);
    connect(m_ui->CmdDatabase, &QPushButton::clicked, this, &FrmKeywordsMos::saveOnDatabase);
}

FrmKeywordsMos::~FrmKeywordsMos() = default;

void FrmKeywordsMos::showEvent(QShowEvent* event)
{
    refreshCount();
    QDialog::showEvent(event);
}

void FrmKeywordsMos::closeEvent(QCloseEvent* event)
{
    // Closing only hides: the list survives until the next run.
    event->ignore();
    hide();
}

void FrmKeywordsMos::refreshCount() { updateCountLabel(); }

void FrmKeywordsMos::updateCountLabel()
{
    m_ui->Lbl_1->setText(QStringLiteral("Current Phrases list number: ") + QString::number(m_model->count()));
}

// A current index can remain without being selected, for example after the selection is cleared;
// only a selected one counts, otherwise -1.
int FrmKeywordsMos::selectedRow() const
{
    const QModelIndex current = m_ui->LstKeyword->currentIndex();
    if (!current.isValid() || !m_ui->LstKeyword->selectionModel()->isSelected(current))
        return -1;
    return current.row();
}

void FrmKeywordsMos::selectRow(int row)
{
    const QModelIndex index = m_model->index(row);
    m_ui->LstKeyword->setCurrentIndex(index);
    m_ui->LstKeyword->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect);
    m_ui->LstKeyword->scrollTo(index);
}

void FrmKeywordsMos::addPhrase()
{
    const QString text = m_ui->TxtKeyword->text();
    // Entries shorter than three characters are ignored without a message; a phrase already in the
    // list is refused, so this path adds no duplicates.
    if (text.size() < 3)
        return;
    if (m_model->indexOf(text) >= 0) {
        ShowMessage(QStringLiteral("The keyword ") + quoted(text) + QStringLiteral(" is already in the database."));
        return;
    }
    m_model->append(text);
    ShowMessage(QStringLiteral("The keyword ") + quoted(text) + QStringLiteral(" has been added."));
    updateCountLabel();
}

void FrmKeywordsMos::modifyPhrase()
{
    const QString text = m_ui->TxtKeyword->text();
    const int row = selectedRow();
    // With no phrase selected there is nothing to replace: nothing is lost.
    if (text.size() < 3 || row < 0)
        return;
    // The duplicate check covers the whole list, so submitting a row's own unchanged text also
    // gets the "already in" message and changes nothing.
    if (m_model->indexOf(text) >= 0) {
        ShowMessage(QStringLiteral("The keyword ") + quoted(text) + QStringLiteral(" is already in the database."));
    } else {
        m_model->setPhrase(row, text);
        ShowMessage(QStringLiteral("The keyword ") + quoted(text) + QStringLiteral(" has been modified."));
    }
    m_ui->LstKeyword->setFocus();
}

void FrmKeywordsMos::deletePhrase()
{
    const int row = selectedRow();
    // Deletes only while the entry box still shows the selected phrase, so editing the box first
    // cancels the delete.
    if (row < 0 || m_ui->TxtKeyword->text() != m_model->at(row))
        return;
    m_model->removePhrase(row);
    m_ui->TxtKeyword->clear();
    updateCountLabel();
    m_ui->LstKeyword->setFocus();
}

void FrmKeywordsMos::movePhrase(int delta)
{
    const int row = selectedRow();
    // The selection follows the phrase to row + delta only when the model's movePhrase returns
    // true.
    if (row >= 0 && m_model->movePhrase(row, delta))
        selectRow(row + delta);
}

void FrmKeywordsMos::subsetTextChanged()
{
    m_ui->CmdSubS->setEnabled(true);
    // The interval is count / n rounded to two places: 1000 phrases with n = 300 give 3.33. An
    // empty box or 0 leaves the label as it was.
    const int n = m_ui->Txt->text().toInt();
    if (n != 0)
        m_ui->Lbl_2->setText(QStringLiteral("Interval: ")
                             + QString::number(std::round(double(m_model->count()) / n * 100.0) / 100.0, 'f', 2));
    // The flag lets the option labels and buttons be enabled only on the first change; later edits
    // skip the loop.
    if (!m_subsetOptionsEnabled) {
        m_subsetOptionsEnabled = true;
        for (QWidget* w : {static_cast<QWidget*>(m_ui->Lbl_0), static_cast<QWidget*>(m_ui->Lbl_2),
                           static_cast<QWidget*>(m_ui->Lbl_3), static_cast<QWidget*>(m_ui->Opt_0),
                           static_cast<QWidget*>(m_ui->Opt_1)})
            w->setEnabled(true);
    }
}

void FrmKeywordsMos::makeSubset()
{
    BusyCursor busy;
    const int count = m_model->count();
    // planSubset judges from the count and the requested size whether a subset can be made; when
    // it cannot, the box is selected for retyping.
    const SubsetPlan plan = planSubset(count, m_ui->Txt->text().toDouble());
    if (!plan.ok) {
        ShowMessage(QStringLiteral("The value introduced is not optimal for a Subset procedure."), Mb::Critical,
                    QStringLiteral("Error"));
        m_ui->Txt->setFocus();
        m_ui->Txt->selectAll();
        return;
    }
    m_ui->Lbl_2->setText(QStringLiteral("Interval:") + QString::number(plan.shownInterval, 'f', 2));
    // With Opt_0 the list itself is replaced and the label shows how many phrases dropped out, for
    // example 1000 - 300 = 700. Otherwise the list stays as it is and the subset goes to a file
    // chosen below.
    if (m_ui->Opt_0->isChecked()) {
        m_model->replaceAll(subsetOf(*m_model, plan));
        m_ui->Lbl_4->setText(QStringLiteral("Out of range: ") + QString::number(count - plan.size));
        updateCountLabel();
        return;
    }
    FileDialogRequest request;
    request.kind = DialogKind::Save;
    request.title = QStringLiteral("Save As");
    request.filter = QStringLiteral("Plain Text Files (*.txt)|*.txt");
    FileDialogResult result;
    if (!ShowCommonDialog(request, result) || result.fileName.isEmpty())
        return;
    QString error;
    if (!m_model->saveEvery(result.fileName, plan.interval, &error))
        ErrorReporter(75, error, QStringLiteral("Wordvane"), QStringLiteral("SubsetFunct: File"), objectName());
}

void FrmKeywordsMos::savePhrases()
{
    int perParagraph = 0;
    if (m_ui->Chk->isChecked()) {
        perParagraph = m_ui->Txt2->text().toInt();
        // Paragraph mode needs a positive size below half the phrase count: with 100 phrases, 49
        // passes and 50 is refused. The check comes before the file dialog, so no file name is
        // asked for a bad value.
        if (perParagraph <= 0 || double(perParagraph) >= double(m_model->count()) / 2.0) {
            ShowMessage(QStringLiteral("The value introduced is not optimal\r\n for Paragraph Generation."), Mb::Critical,
                        QStringLiteral("Error"));
            m_ui->Txt2->setFocus();
            return;
        }
    }
    FileDialogRequest request;
    request.kind = DialogKind::Save;
    request.title = QStringLiteral("Save As");
    request.filter = QStringLiteral("Text Files (*.txt)|*.txt");
    FileDialogResult result;
    if (!ShowCommonDialog(request, result) || result.fileName.isEmpty())
        return;
    BusyCursor busy;
    QString error;
    // An unchecked Chk leaves perParagraph at 0, which selects saveLines.
    const bool ok = perParagraph > 0 ? m_model->saveParagraphs(result.fileName, perParagraph, &error)
                                     : m_model->saveLines(result.fileName, &error);
    if (!ok)
        ErrorReporter(75, error, QStringLiteral("Wordvane"), QStringLiteral("CmdSave"), objectName());
}

void FrmKeywordsMos::saveOnDatabase()
{
    // The limit is strict: exactly 1000 phrases may still be sent, and 1001 are refused.
    if (m_model->count() > KeywordExportLimit) {
        ShowMessage(QStringLiteral("You cannot add more than 1000 keywords on a Portalis project."));
        return;
    }
    FrmAddtoProject::openForKeywords(this, m_model->toStringList());
}

} // namespace wv
