/*
 * Runs the insertion dialog. The three option buttons call chooseMode, which resets every box to
 * its defaults and shows that mode's frame, while m_mode and m_file record the choice. loadFile
 * accepts a text file only when it is large enough and yields at least one entry, and then stores
 * it through setFile. run turns the boxes into InsertionSettings through readSettings, lets
 * runInsertion compute the edit steps from a copy of the text, applies each step to the document
 * in order and passes the inserted items to the highlighting. An event filter keeps the number
 * boxes to digits and refills the bracket boxes when they are left empty.
 */
#include "tools/frminsertword.h"
#include "ui_frminsertword.h"

#include "editor/documentstate.h"
#include "editor/highlight.h"
#include "editor/richtextbox.h"
#include "shell/interaction.h"
#include "shell/services.h"
#include "ui/busycursor.h"

#include <QFileInfo>
#include <QKeyEvent>
#include <QRegularExpressionValidator>
#include <QStyle>

namespace wv {

namespace {

// Shown in both path labels whenever m_file is empty; the tooltip is then empty.
const QString kNoFile = QStringLiteral("[No file selected]");

// A key that types something other than a digit. Backspace, Enter and the
// keys that move or edit without typing pass.
bool typesNonDigit(const QKeyEvent* key)
{
    const QString text = key->text();
    // Keys with no text, such as the arrows or Delete, and shortcuts held with Ctrl, Alt or Meta
    // are let through.
    if (text.isEmpty() || key->modifiers().testAnyFlags(Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    for (const QChar c : text) {
        if (c == u'\b' || c == u'\r' || c == u'\n')
            return false;
        // isDigit is also true for digits of other scripts, so the code-point test admits only '0'
        // to '9'. For example, "7" passes, while "a" or an Arabic-Indic digit is refused.
        if (!c.isDigit() || c.unicode() > u'9')
            return true;
    }
    return false;
}

// Empty and "0" both mean no interval.
bool noInterval(const QString& every)
{
    // toInt gives 0 for a failed parse too, so "00" also counts as no interval.
    return every.isEmpty() || every.toInt() == 0;
}

} // namespace

frminsertword::frminsertword(RichTextBox* document, QWidget* owner)
    : QDialog(owner)
    , ui(std::make_unique<Ui::frminsertword>())
    , m_document(document)
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("frminsertword"));
    const QIcon open = style()->standardIcon(QStyle::SP_DirOpenIcon);
    ui->btOpenPthWord->setIcon(open);
    ui->btOpenPth->setIcon(open);

    // Pasted text is held to digits as typed keys are.
    auto* digits = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this);
    // Each number box gets the shared validator and the key filter. The two bracket boxes get only
    // the filter, which refills them on focus-out.
    for (QLineEdit* box : {ui->txtcantidad, ui->txtstarting, ui->txtincrement, ui->txtCantidad_referencia,
                           ui->txtCantidadPrasesWord}) {
        box->setValidator(digits);
        box->installEventFilter(this);
    }
    ui->txtbefore->installEventFilter(this);
    ui->txtafter->installEventFilter(this);

    connect(ui->optinsert_0, &QRadioButton::clicked, this, [this] { chooseMode(InsertMode::Words); });
    connect(ui->optinsert_1, &QRadioButton::clicked, this, [this] { chooseMode(InsertMode::Numbers); });
    connect(ui->optinsert_2, &QRadioButton::clicked, this, [this] { chooseMode(InsertMode::Phrases); });
    connect(ui->chkWords, &QCheckBox::clicked, this, &frminsertword::wordsChecked);
    connect(ui->chkreference, &QCheckBox::clicked, this, [this](bool on) { ui->fraStrings->setEnabled(on); });
    connect(ui->btOpenPthWord, &QToolButton::clicked, this, &frminsertword::loadFile);
    connect(ui->btOpenPth, &QToolButton::clicked, this, &frminsertword::loadFile);
    connect(ui->cmdRun, &QPushButton::clicked, this, &frminsertword::run);
    connect(ui->cmdExample, &QPushButton::clicked, this, &frminsertword::showExample);
    connect(ui->cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    chooseMode(InsertMode::Words);
    // chooseMode(Words) has just set m_optCheck to "word". Clearing it here makes optCheck() read
    // empty until the user clicks an option.
    m_optCheck.clear(); // nothing chosen yet
}

frminsertword::~frminsertword() = default;

void frminsertword::chooseMode(InsertMode mode)
{
    m_mode = mode;
    // Every line edit of the window is emptied, including those in hidden frames, before the
    // defaults below are written back.
    for (QLineEdit* box : findChildren<QLineEdit*>())
        box->clear();
    ui->txtbefore->setText(QStringLiteral("("));
    ui->txtafter->setText(QStringLiteral(")"));
    ui->txtstarting->setText(QStringLiteral("0"));
    ui->txtincrement->setText(QStringLiteral("1"));
    ui->txtCantidad_referencia->setText(QStringLiteral("1"));
    ui->chkWords->setChecked(false);
    ui->txtWordSearch->setEnabled(false);
    ui->chkRandomizedWords->setEnabled(true);
    // Drops the chosen file, because loadFile parses it according to the mode that was current
    // when it was loaded.
    setFile(QString());
    ui->chkRandomizedWords->setChecked(false);
    ui->chkRandomized->setChecked(false);
    ui->fraword->setVisible(mode == InsertMode::Words);
    ui->Frareference->setVisible(mode == InsertMode::Numbers);
    ui->FraPhrases->setVisible(mode == InsertMode::Phrases);
    QRadioButton* option[] = {ui->optinsert_0, ui->optinsert_1, ui->optinsert_2};
    // The index assumes that InsertMode values 0, 1 and 2 are Words, Numbers and Phrases, matching
    // the connections in the constructor.
    option[int(mode)]->setChecked(true);
    // These strings match what insertedItemsMode returns for the same mode.
    m_optCheck = mode == InsertMode::Words ? QStringLiteral("word")
        : mode == InsertMode::Numbers      ? QStringLiteral("number")
                                           : QStringLiteral("opt_Check");
}

void frminsertword::wordsChecked(bool checked)
{
    ui->txtWordSearch->setEnabled(checked);
    ui->chkRandomizedWords->setEnabled(!checked);
    // A typed word replaces the file. Checking the box clears the file and disables random order;
    // unchecking clears the typed word and records "word_phrase".
    if (checked) {
        setFile(QString());
        m_optCheck = QStringLiteral("word");
    } else {
        ui->txtWordSearch->clear();
        m_optCheck = QStringLiteral("word_phrase");
    }
}

void frminsertword::setFile(const QString& path)
{
    m_file = path;
    const QString shown = path.isEmpty() ? kNoFile : path;
    ui->lblPthWord->setText(shown);
    ui->lblPth->setText(shown);
    ui->lblPthWord->setToolTip(path);
    ui->lblPth->setToolTip(path);
}

void frminsertword::loadFile()
{
    FileDialogRequest request;
    request.kind = DialogKind::Open;
    // Linux names are case-sensitive: the pattern takes every spelling of ".txt".
    request.filter = QStringLiteral("Plain Text File(*.Txt)|*.Txt;*.txt;*.TXT|");
    FileDialogResult chosen;
    // Cancel or an empty name leaves the current file unchanged.
    if (!ShowCommonDialog(request, chosen) || chosen.fileName.isEmpty())
        return;
    const QString path = chosen.fileName;
    const QFileInfo info(toFileSystemPath(path));
    // A missing path, a folder, or a file smaller than MinInsertionFileSize all get the same
    // refusal.
    if (!info.isFile() || info.size() < MinInsertionFileSize) {
        ShowMessage(insertionFileTooShortMessage(path), Mb::Critical);
        return;
    }
    // A file of blank lines would leave nothing to take: refused here, not
    // met half-way through a run.
    const QString text = ReadTextFile(path);
    // The file is parsed the way readSettings will parse it for this mode, so this check matches
    // what a run will receive.
    const QStringList entries = m_mode == InsertMode::Phrases ? insertionPhrases(text) : insertionWords(text);
    if (entries.isEmpty()) {
        ShowMessage(insertionFileWithoutEntriesMessage(path), Mb::Critical);
        return;
    }
    // Only a file that passed both checks becomes the current file.
    setFile(path);
}

bool frminsertword::readSettings(InsertionSettings& s, QString& message)
{
    s.mode = m_mode;
    s.web = DocumentKind() == DocumentKindValue::Web;
    switch (m_mode) {
    case InsertMode::Words: {
        const QString every = ui->txtcantidad->text();
        if (ui->chkWords->isChecked()) {
            // With a typed word, an empty or zero interval or a blank word stops the run with a
            // message.
            if (noInterval(every) || ui->txtWordSearch->text().trimmed().isEmpty()) {
                message = QString::fromLatin1(SelectFileAndAmountMessage);
                return false;
            }
            s.word = ui->txtWordSearch->text().trimmed();
        } else {
            // Without a typed word, the same gaps stop the run silently: the message stays empty,
            // so run shows nothing.
            if (noInterval(every) || m_file.isEmpty())
                return false;
            // The file is read again at each run, so changes made to it after loading are taken.
            s.entries = insertionWords(ReadTextFile(m_file));
            s.randomized = ui->chkRandomizedWords->isChecked();
        }
        // For example, "3" puts an insertion after every third counted word.
        s.every = every.toInt();
        break;
    }
    case InsertMode::Numbers: {
        const QString every = ui->txtCantidad_referencia->text();
        // An empty or zero interval stops silently, while an empty start or increment gets a
        // message.
        if (noInterval(every))
            return false;
        if (ui->txtstarting->text().isEmpty()) {
            message = QStringLiteral("you must enter starting at");
            return false;
        }
        if (ui->txtincrement->text().isEmpty()) {
            message = QStringLiteral("you must enter Increment");
            return false;
        }
        s.every = every.toInt();
        // Both are parsed as 64-bit values. An increment of 0 is later treated as 1 by the
        // counter.
        s.startingAt = ui->txtstarting->text().toLongLong();
        s.increment = ui->txtincrement->text().toLongLong();
        s.before = ui->txtbefore->text();
        s.after = ui->txtafter->text();
        s.withoutLineBreak = ui->chkreference->isChecked();
        break;
    }
    case InsertMode::Phrases: {
        const QString every = ui->txtCantidadPrasesWord->text();
        // An empty interval or a missing file is reported first; "0" after that stops silently.
        if (every.isEmpty() || m_file.isEmpty()) {
            message = QString::fromLatin1(SelectFileAndAmountMessage);
            return false;
        }
        if (noInterval(every))
            return false;
        s.every = every.toInt();
        s.entries = insertionPhrases(ReadTextFile(m_file));
        s.randomized = ui->chkRandomized->isChecked();
        // The second of these buttons chooses sentences over paragraphs as the unit that is
        // counted.
        s.afterSentences = ui->OptWithoutLineBreak_1->isChecked();
        break;
    }
    }
    return true;
}

bool frminsertword::run()
{
    InsertionSettings settings;
    QString message;
    if (!readSettings(settings, message)) {
        if (!message.isEmpty())
            ShowMessage(message);
        return false;
    }
    InsertionResult result;
    {
        const BusyCursor busy;
        // Each run gets a fresh generator seeded from the global one, so random order differs
        // between runs.
        QRandomGenerator random(QRandomGenerator::global()->generate());
        // runInsertion works on a copy of the text, so the document stays unchanged until the
        // steps below are applied.
        result = runInsertion(m_document->text(), settings, random);
    }
    // For example, an interval of 5 on a three-word document inserts nothing, and the message
    // names the unit that was counted.
    if (result.insertions == 0) {
        const QString unit = m_mode == InsertMode::Phrases ? (settings.afterSentences ? QStringLiteral("sentences") : QStringLiteral("paragraphs"))
                                                           : QStringLiteral("words");
        ShowMessage(QStringLiteral("Nothing was inserted: the document has fewer than %1 %2.").arg(settings.every).arg(unit),
                    Mb::Information);
        return false;
    }
    // Steps are applied in order, because each was computed on the text the step before it leaves.
    // A failed step stops the rest.
    for (qsizetype i = 0; i < result.steps.size(); ++i) {
        if (!m_document->applyEdits(result.steps.at(i))) {
            // Never report an insertion the document did not take.
            ShowMessage(i == 0 ? QStringLiteral("Nothing was inserted: the document could not take the changes.")
                               : QStringLiteral("The insertion was only partly applied. Use \"Restore original\" to undo it."),
                        Mb::Critical);
            return false;
        }
    }
    // An empty inserted list means numbers were inserted, so any earlier highlighting list is
    // dropped.
    if (!result.inserted.isEmpty()) {
        // A word from a file is listed as a word: the highlighting cuts items by their mode.
        setWordsInserts({result.inserted, insertedItemsMode(m_mode)});
    } else {
        DelWordsInserts();
    }
    // The window closes only after every step was applied.
    accept();
    return true;
}

void frminsertword::showExample()
{
    QString example;
    // The text depends only on the mode and, for numbers, on the line-break box; the document is
    // not read.
    switch (m_mode) {
    case InsertMode::Words:
        example = QStringLiteral("Every 2 words, the word \"fine\":\\n\\n"
                                 "Before: The sun rose over the quiet hills.\\n"
                                 "After:  The sun fine rose over fine the quiet fine hills.");
        break;
    case InsertMode::Numbers:
        example = ui->chkreference->isChecked()
            ? QStringLiteral("Every 3 words, starting at 1, without line break:\\n\\n"
                             "Before: The sun rose over the quiet hills.\\n"
                             "After:  The sun rose (1) over the quiet (2) hills.")
            : QStringLiteral("Every 3 words, starting at 1, with line breaks:\\n\\n"
                             "1\\tThe sun rose\\n2\\tover the quiet\\n3\\thills.");
        break;
    case InsertMode::Phrases:
        example = QStringLiteral("Every paragraph, a phrase from the file on a line of its own:\\n\\n"
                                 "The sun rose over the quiet hills.\\n"
                                 "A phrase from the file.\\n"
                                 "Birds began to sing.\\n"
                                 "Another phrase from the file.");
        break;
    }
    ShowMessage(example, Mb::Information, QStringLiteral("Example"));
}

bool frminsertword::eventFilter(QObject* watched, QEvent* event)
{
    auto* box = qobject_cast<QLineEdit*>(watched);
    // Any watched box is checked, but only the two bracket boxes get their default back when they
    // lose focus empty.
    if (box && event->type() == QEvent::FocusOut && box->text().isEmpty()) {
        if (box == ui->txtbefore)
            box->setText(QStringLiteral("("));
        else if (box == ui->txtafter)
            box->setText(QStringLiteral(")"));
    }
    // The key checks apply only to the five number boxes.
    if (box && box != ui->txtbefore && box != ui->txtafter && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (typesNonDigit(key)) {
            ShowMessage(QString::fromLatin1(SingleNumbersMessage), Mb::Information);
            // Returning true swallows the key, so it never reaches the box.
            return true;
        }
        // Enter in the word-interval box moves the focus to Run instead of running.
        if (box == ui->txtcantidad && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            ui->cmdRun->setFocus();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace wv
