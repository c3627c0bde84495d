/*
 * Shows a synonymizing run's figures and two lists whose n-th rows belong together. The
 * constructor wires each list's row and scroll signals to the other list, and m_following keeps
 * those changes from echoing back. open reuses a report already listed by name, so only one is
 * shown at a time. fill rebuilds the lists from an AutoRunResult, and removeBold acts on the
 * document given by setDocument.
 */
#include "editor/frmreport.h"
#include "ui_frmreport.h"

#include "editor/richtextbox.h"
#include "engine/autorun.h"
#include "shell/toolwindow.h"
#include "shell/windowlist.h"

#include <QLabel>
#include <QScrollBar>

namespace wv {

QString reportTimeText(int totalSeconds)
{
    // For example, 125 seconds gives "Time of replace: 2 minutes, 5 seconds", while 45 gives "Time
    // of replace: 45 seconds" with no minutes part.
    const int minutes = totalSeconds / 60;
    const int seconds = totalSeconds % 60;
    QString text = QStringLiteral("Time of replace: ");
    if (minutes >= 1)
        text += QString::number(minutes) + QStringLiteral(" minutes, ");
    return text + QString::number(seconds) + QStringLiteral(" seconds");
}

FrmReport::FrmReport(QWidget* owner)
    : QDialog(owner)
    , ui(std::make_unique<Ui::FrmReport>())
{
    ui->setupUi(this);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    connect(ui->CmdRemove, &QPushButton::clicked, this, &FrmReport::removeBold);
    connect(ui->CmdClose, &QPushButton::clicked, this, &FrmReport::closeReport);
    // Selecting a row in either list selects the same row in the other.
    connect(ui->LstWordR, &QListWidget::currentRowChanged, this,
            [this](int row) { followRow(ui->LstWordR, ui->LstCantR, row); });
    connect(ui->LstCantR, &QListWidget::currentRowChanged, this,
            [this](int row) { followRow(ui->LstCantR, ui->LstWordR, row); });
    connect(ui->LstWordR->verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this](int value) { followScroll(ui->LstCantR, value); });
    connect(ui->LstCantR->verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this](int value) { followScroll(ui->LstWordR, value); });
}

FrmReport::~FrmReport() = default;

FrmReport* FrmReport::open(QWidget* owner)
{
    // An existing report is returned as it is, and owner is then not used.
    if (auto* report = qobject_cast<FrmReport*>(findWindow(QStringLiteral("FrmReport"))))
        return report;
    auto* report = new FrmReport(owner);
    // Null when adoptWindow does not take the new report.
    return adoptWindow(report) ? report : nullptr;
}

void FrmReport::setDocument(RichTextBox* box)
{
    m_document = box;
    ui->CmdRemove->setEnabled(box != nullptr);
}

void FrmReport::fill(const AutoRunResult& result, const QString& timeText)
{
    clearLists();
    QStringList words;
    QStringList synonyms;
    words.reserve(result.replacements.size());
    synonyms.reserve(result.replacements.size());
    for (const ReplacedWord& r : result.replacements) {
        // Only the words are trimmed; synonyms are shown as given.
        words.append(r.word.trimmed());
        synonyms.append(r.synonym);
    }
    ui->LstWordR->addItems(words);
    ui->LstCantR->addItems(synonyms);
    setTimeText(timeText);
    // Selecting row 0 makes the synonym list follow to its first row too.
    if (ui->LstWordR->count() > 0)
        ui->LstWordR->setCurrentRow(0);
    setTotalWords(QString::number(result.totalWords));
    setReplacedWords(QString::number(result.replacedWords));
    setReplacedPercentage(QString::number(result.replacedPercentage()));
    // m_document is a QPointer, so it reads null once the document is destroyed, and the button
    // stays disabled.
    ui->CmdRemove->setEnabled(m_document != nullptr);
}

void FrmReport::clearLists()
{
    ui->LstWordR->clear();
    ui->LstCantR->clear();
}

void FrmReport::addPair(const QString& word, const QString& synonym)
{
    ui->LstWordR->addItem(word);
    ui->LstCantR->addItem(synonym);
}

void FrmReport::setTimeText(const QString& text)
{
    ui->LblSt->setText(text);
}

void FrmReport::setTotalWords(const QString& text)
{
    ui->TxtTwR->setText(text);
}

void FrmReport::setReplacedWords(const QString& text)
{
    ui->TxtTrWr->setText(text);
}

void FrmReport::setReplacedPercentage(const QString& text)
{
    ui->TxtRpr->setText(text);
}

QListWidget* FrmReport::wordList() const
{
    return ui->LstWordR;
}

QListWidget* FrmReport::synonymList() const
{
    return ui->LstCantR;
}

void FrmReport::followRow(QListWidget* from, QListWidget* to, int row)
{
    // Row -1 arrives when a list is cleared, and a row past the other list's end has no partner,
    // so both are ignored.
    if (m_following || row < 0 || row >= to->count())
        return;
    // Set before moving the other list, so its own row and scroll signals return at once.
    m_following = true;
    to->setCurrentRow(row);
    to->verticalScrollBar()->setValue(from->verticalScrollBar()->value());
    m_following = false;
}

// Both lists scroll item by item, so the scroll value is the top item.
void FrmReport::followScroll(QListWidget* to, int value)
{
    if (m_following)
        return;
    m_following = true;
    to->verticalScrollBar()->setValue(value);
    m_following = false;
}

void FrmReport::removeBold()
{
    if (RichTextBox* box = m_document) {
        // Nothing stays selected, so the next key typed cannot replace the whole text.
        box->clearAllBold();
        // The number label in the document's window is found by object name and emptied.
        if (auto* number = box->window()->findChild<QLabel*>(QStringLiteral("LblNum")))
            number->clear();
    }
    ui->CmdRemove->setEnabled(false);
}

void FrmReport::closeReport()
{
    ui->TxtTwR->clear();
    close();
}

} // namespace wv
