/*
 * Drives the fill-with-synonyms dialog over the generator's columns. Entering a column puts its
 * first entry in the word combo; OfferSynonyms then rebuilds the combo from the column's entries,
 * lists the filtered synonyms, and fills the count combo with 1 to N. Apply and accept append the
 * first N offers (accept falls back to the selected ones) to the current column and ask the
 * generator to recount. The generator is held through a QPointer and is checked before use.
 * Failures are sent to the error reporter with the focused control's name.
 */
#include "phrasegen/frmfill.h"
#include "ui_frmfill.h"

#include "phrasegen/fillsynonyms.h"
#include "phrasegen/frmkeyphrasegen.h"
#include "phrasegen/phrasefile.h"
#include "shell/errorlog.h"
#include "shell/windowlist.h"

#include <QKeyEvent>
#include <QListWidget>

namespace wv {

namespace {
// Put at the top of the count combo when an offer is clicked. It does not parse as a number, so
// chosenCount returns 0 and accept falls back to the selected items.
const QString SelectionMode = QStringLiteral("- -");
}

frmFill::frmFill(FrmKeyPhraseGen* generator)
    : QDialog(generator), m_ui(std::make_unique<Ui::frmFill>()), m_generator(generator)
{
    m_ui->setupUi(this);
    setWindowFlag(Qt::Window);
    m_ui->TxtColumns->installEventFilter(this);
    connect(m_ui->CmdNext, &QPushButton::clicked, this, &frmFill::goNext);
    connect(m_ui->CmdBack, &QPushButton::clicked, this, &frmFill::goBack);
    connect(m_ui->CmbWords, &QComboBox::activated, this, &frmFill::chooseWord);
    const int grades[] = {100, 80, 60};
    QRadioButton* options[] = {m_ui->OpPercent_0, m_ui->OpPercent_1, m_ui->OpPercent_2};
    for (int i = 0; i < 3; ++i) {
        const int grade = grades[i];
        connect(options[i], &QRadioButton::clicked, this, [this, grade] { OfferSynonyms(grade); });
    }
    connect(m_ui->LstSynonyms, &QListWidget::itemClicked, this, [this] {
        if (m_ui->CmbCantidad->findText(SelectionMode) < 0)
            m_ui->CmbCantidad->insertItem(0, SelectionMode);
        m_ui->CmbCantidad->setCurrentIndex(m_ui->CmbCantidad->findText(SelectionMode));
    });
    connect(m_ui->CmdApply, &QPushButton::clicked, this, &frmFill::apply);
    connect(m_ui->CmdOk, &QPushButton::clicked, this, &frmFill::accept);
}

frmFill::~frmFill() = default;

void frmFill::reportFailure(const std::exception& error)
{
    QWidget* focus = focusWidget();
    ErrorReporter(error, focus ? focus->objectName() : objectName(), objectName());
}

void frmFill::start()
{
    enterColumn(0);
}

void frmFill::enterColumn(int index)
{
    m_column = index;
    m_ui->TxtColumns->setText(QString::number(index + 1));
    m_ui->CmbWords->clear();
    // An empty column leaves the word combo blank, which OfferSynonyms treats as nothing to offer.
    QListWidget* list = m_generator ? m_generator->column(index) : nullptr;
    if (list && list->count() > 0)
        m_ui->CmbWords->addItem(list->item(0)->text());
    m_ui->OpPercent_0->setChecked(true);
    OfferSynonyms(100);
}

int frmFill::selectedGrade() const
{
    return m_ui->OpPercent_2->isChecked() ? 60 : m_ui->OpPercent_1->isChecked() ? 80 : 100;
}

void frmFill::OfferSynonyms(int grade)
{
    if (!m_generator)
        return;
    try {
        const QString word = m_ui->CmbWords->currentText();
        QListWidget* list = m_generator->column(m_column);
        QStringList column;
        for (int r = 0; r < list->count(); ++r)
            column << list->item(r)->text();
        // The word list: the column's entries, each once, in column order.
        const QSignalBlocker block(m_ui->CmbWords);
        for (const QString& entry : column)
            if (m_ui->CmbWords->findText(entry, Qt::MatchExactly | Qt::MatchCaseSensitive) < 0)
                m_ui->CmbWords->addItem(entry);
        // Reselects the word that was current before the refill; findText gives -1 if it is gone,
        // which leaves no selection.
        m_ui->CmbWords->setCurrentIndex(m_ui->CmbWords->findText(word, Qt::MatchExactly | Qt::MatchCaseSensitive));

        m_ui->LstSynonyms->clear();
        m_ui->CmbCantidad->clear();
        // The blank token stands for an empty typed entry and has no synonyms to look up, so both
        // lists stay cleared.
        if (word.trimmed().isEmpty() || word == QString::fromUtf16(BlankToken))
            return;
        m_ui->LstSynonyms->addItems(fillOffers(fillSlotsFor(word), word, column, grade));
        refillCount();
    } catch (const std::exception& e) {
        reportFailure(e);
    }
}

void frmFill::refillCount()
{
    m_ui->CmbCantidad->clear();
    for (int i = 1; i <= m_ui->LstSynonyms->count(); ++i)
        m_ui->CmbCantidad->addItem(QString::number(i));
}

void frmFill::chooseWord(int)
{
    m_ui->OpPercent_0->setChecked(true);
    OfferSynonyms(100);
}

void frmFill::goNext()
{
    // Moving forward needs a later column, and that column must be enabled.
    if (!m_generator || m_column >= PhraseColumnCount - 1 || !m_generator->column(m_column + 1)->isEnabled())
        return;
    enterColumn(m_column + 1);
    m_generator->CalcularMaxProg();
}

void frmFill::goBack()
{
    if (!m_generator || m_column <= 0)
        return;
    enterColumn(m_column - 1);
    m_generator->CalcularMaxProg();
}

QStringList frmFill::offered() const
{
    QStringList out;
    for (int r = 0; r < m_ui->LstSynonyms->count(); ++r)
        out << m_ui->LstSynonyms->item(r)->text();
    return out;
}

int frmFill::chosenCount() const
{
    bool ok = false;
    const int n = m_ui->CmbCantidad->currentText().toInt(&ok);
    // Clamped to the offers left, so a count of 5 with 3 offers appends 3.
    return ok ? qBound(0, n, m_ui->LstSynonyms->count()) : 0;
}

void frmFill::appendToColumn(const QStringList& words)
{
    if (!m_generator || words.isEmpty())
        return;
    QListWidget* list = m_generator->column(m_column);
    list->addItems(words);
    list->setEnabled(true);
    m_generator->RefreshColumnAvailability();
    m_generator->setModified(true);
}

void frmFill::apply()
{
    try {
        const int n = chosenCount();
        if (n == 0)
            return;
        appendToColumn(offered().mid(0, n));
        // The appended offers were the first n, so taking index 0 n times removes exactly those.
        // The count combo is then rebuilt to match.
        for (int i = 0; i < n; ++i)
            delete m_ui->LstSynonyms->takeItem(0);
        refillCount();
        if (m_generator)
            m_generator->RecountForFill();
    } catch (const std::exception& e) {
        reportFailure(e);
    }
}

void frmFill::accept()
{
    try {
        const int n = chosenCount();
        // A numeric count wins over any selection; only "- -" or an empty combo falls back to the
        // selected items.
        if (n > 0) {
            appendToColumn(offered().mid(0, n));
        } else {
            QStringList selected;
            for (int r = 0; r < m_ui->LstSynonyms->count(); ++r)
                if (m_ui->LstSynonyms->item(r)->isSelected())
                    selected << m_ui->LstSynonyms->item(r)->text();
            appendToColumn(selected);
        }
        if (m_generator) {
            m_generator->RecountForFill();
            m_generator->setEnabled(true);
        }
    } catch (const std::exception& e) {
        reportFailure(e);
    }
    // Runs even when the append threw, after the failure has been reported.
    CloseWindow(this);
}

bool frmFill::eventFilter(QObject* watched, QEvent* event)
{
    // Delete in the column-number box triggers a full recount in the generator. The key still goes
    // on to the box.
    if (watched == m_ui->TxtColumns && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete && m_generator)
        m_generator->CalcularMaxProg();
    return QDialog::eventFilter(watched, event);
}

} // namespace wv
