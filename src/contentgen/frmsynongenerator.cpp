/*
 * Runs the generator's two-page wizard: page 0 takes the source text, typed, read from a text file
 * or picked from the web, and page 1 holds the options and statistics. Navigate is the only way
 * between pages; leaving page 0 checks the text, remembers the unmarked text once and puts the
 * marked form in the box, which Back undoes. request() turns the widgets into a ContentRequest,
 * reading the box back through markedFromBox. GenerateContent runs that request under a progress
 * window, and m_generating keeps a second run or a close from starting meanwhile. A run that
 * writes at least one document closes the window.
 */
#include "contentgen/frmsynongenerator.h"
#include "ui_frmsynongenerator.h"

#include "contentgen/frmwebpick.h"
#include "contentgen/htmlbodytext.h"
#include "export/projectdatabase.h"
#include "shell/interaction.h"
#include "shell/progress.h"
#include "shell/services.h"
#include "shell/settings.h"
#include "shell/startup.h"
#include "shell/toolregistry.h"
#include "shell/toolwindow.h"
#include "synonyms/database.h"
#include "synonyms/synonymindex.h"

#include <QCloseEvent>
#include <QKeySequence>
#include <QPointer>
#include <QRegularExpression>
#include <QShortcut>

namespace wv {

namespace {

// fillChoices selects this entry and hides the format box, so request() sets html to false while
// that selection stands.
const QString PlainTextFormat = QStringLiteral("Plain text");

// The box shows every line break as LF. A break is a paragraph break (CR LF
// in the text) unless it follows "<p>": a page picked from the web keeps its
// line feeds there, as plain line feeds.
QString withParagraphBreaks(const QString& boxText)
{
    // The lookbehind keeps an LF that directly follows "<p>" or "<P>": "one\ntwo<p>\nthree"
    // becomes "one\r\ntwo<p>\nthree". The pattern is static, so it is compiled once.
    static const QRegularExpression lineFeed(QStringLiteral("(?<!<[pP]>)\n"));
    return QString(boxText).replace(lineFeed, QStringLiteral("\r\n"));
}

// MarkParagraphs as the box shows it: CR "_" becomes LF "_".
QString markedForBox(const QString& boxText)
{
    return MarkParagraphs(withParagraphBreaks(boxText)).replace(u'\r', u'\n');
}

// The marked text back from the box: LF "_" is the marked break.
QString markedFromBox(const QString& boxText)
{
    // Only an LF followed by "_" is turned back into CR; every other LF stays as it is.
    return QString(boxText).replace(QStringLiteral("\n_"), QStringLiteral("\r_"));
}

} // namespace

frmSynonGenerator::frmSynonGenerator(QWidget* parent)
    : QMainWindow(parent)
    , ui(std::make_unique<Ui::frmSynonGenerator>())
{
    ui->setupUi(this);
    fillChoices();
    fillProjects();
    // Without the site builder, the project output and the site-builder folder output are disabled
    // and the custom folder output is forced; updateEnabling, run below, then enables the folder
    // widgets.
    if (!SiteBuilderInstalled()) {
        ui->optOutput_0->setEnabled(false);
        ui->optOutput_1->setEnabled(false);
        ui->optOutput_2->setChecked(true);
    } else {
        ui->optOutput_0->setChecked(true);
    }
    if (SiteBuilderLaunch())
        ui->cmdClose->setText(QStringLiteral("Back to Portalis"));
    // The stored language is applied before the menu is checked, and any value other than Spanish
    // shows as English.
    const SynonymLanguage language = applyStoredLanguage();
    ui->mnuEnglish->setChecked(language != SynonymLanguage::Spanish);
    ui->mnuSpanish->setChecked(language == SynonymLanguage::Spanish);
    ui->cmdReload->setEnabled(false);

    // Next always targets the following page; from page 1 that is 2, which Navigate treats as
    // "generate" rather than as a page.
    connect(ui->cmdNext, &QPushButton::clicked, this, [this] { Navigate(page() + 1); });
    // Back replaces the box with the text remembered on the first Next, which undoes the marking;
    // clearing m_nextPresses lets the next Next remember the text again.
    connect(ui->cmdBack, &QPushButton::clicked, this, [this] {
        m_nextPresses = 0;
        Navigate(0);
        ui->txtSourceData->setPlainText(m_remembered);
    });
    connect(ui->cmdClose, &QPushButton::clicked, this, &QWidget::close);
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this, &QWidget::close);
    connect(ui->cmdFileOpen, &QPushButton::clicked, this, &frmSynonGenerator::openSourceFile);
    connect(ui->cmdClear, &QPushButton::clicked, this, &frmSynonGenerator::clearSource);
    connect(ui->cmdWebPick, &QPushButton::clicked, this, [this] { pickFromWeb(); });
    connect(ui->cmdSelectFolder, &QPushButton::clicked, this, &frmSynonGenerator::selectFolder);
    connect(ui->mnuEnglish, &QAction::triggered, this, [this] { chooseLanguage(false); });
    connect(ui->mnuSpanish, &QAction::triggered, this, [this] { chooseLanguage(true); });
    // Toggling any output or density radio re-runs updateEnabling, which keeps the dependent
    // widgets in step.
    for (QRadioButton* option : {ui->optOutput_0, ui->optOutput_1, ui->optOutput_2, ui->optDensity_0, ui->optDensity_1})
        connect(option, &QRadioButton::toggled, this, &frmSynonGenerator::updateEnabling);
    // eventFilter watches this field and refuses to let focus leave it while it holds a value that
    // is not a number.
    ui->txtWordStep->installEventFilter(this);
    // This is run once so the widgets match the options checked above, and Navigate(0) then sets
    // the step-1 labels.
    updateEnabling();
    Navigate(0);
}

frmSynonGenerator::~frmSynonGenerator() = default;

void frmSynonGenerator::fillChoices()
{
    // request() reads the density back with toInt as the step when optDensity_0 is checked, so
    // "100" gives 100.
    ui->cbxSynonDensity->addItems({"0", "10", "30", "50", "75", "100"});
    ui->cbxSynonDensity->setCurrentText(QStringLiteral("100"));
    ui->optDensity_0->setChecked(true);
    ui->OptYesNo_0->setChecked(true);
    ui->cbxNumberOfContent->addItems({"1", "5", "10", "20", "50", "75", "100"});
    ui->cbxFileExt->addItems({".txt", ".htm", ".asp", ".php"});
    ui->txtBaseName->setText(QStringLiteral("Wordvane"));
    ui->cbxFileFormat->addItems({"HTML format", PlainTextFormat});
    ui->cbxFileFormat->setCurrentText(PlainTextFormat);
    // The format box is not shown; the extension and prefix stand for it.
    ui->cbxFileFormat->hide();
    ui->lblFileFormat->hide();
}

void frmSynonGenerator::fillProjects()
{
    // The box is cleared first, so a failed database open leaves it empty, and GenerateContent
    // then refuses project output.
    ui->cbxTargetProject->clear();
    if (!DBIsOpen() && !DBOpen(QString()))
        return;
    // Each item shows the display name and carries the project's Pid as item data; request() uses
    // only the text.
    for (const QString& name : DBListProjects())
        ui->cbxTargetProject->addItem(projectDisplayName(name), DBGetProject(name).Pid);
    // The first project is selected, or none (-1) when the list is empty.
    ui->cbxTargetProject->setCurrentIndex(ui->cbxTargetProject->count() > 0 ? 0 : -1);
}

void frmSynonGenerator::updateEnabling()
{
    // The folder widgets follow optOutput_2, the project list follows optOutput_0, and each
    // density input follows its own radio, so only the inputs that request() reads are editable.
    const bool custom = ui->optOutput_2->isChecked();
    for (QWidget* w : {static_cast<QWidget*>(ui->cmdSelectFolder), static_cast<QWidget*>(ui->cbxFileExt),
                       static_cast<QWidget*>(ui->txtBaseName), static_cast<QWidget*>(ui->cbxFileFormat),
                       static_cast<QWidget*>(ui->txtCustomFolder)})
        w->setEnabled(custom);
    ui->cbxTargetProject->setEnabled(ui->optOutput_0->isChecked());
    ui->cbxSynonDensity->setEnabled(ui->optDensity_0->isChecked());
    ui->txtWordStep->setEnabled(ui->optDensity_1->isChecked());
}

int frmSynonGenerator::page() const
{
    return ui->pages->currentIndex();
}

// Only the move from page 0 to page 1 checks and marks the text. Target 2 never changes the page:
// it may ask for a folder, runs GenerateContent and returns.
void frmSynonGenerator::Navigate(int target)
{
    if (target == 1 && page() == 0) {
        const QString text = ui->txtSourceData->toPlainText();
        // With too few phrases the wizard stays on page 0 and the text is left untouched.
        if (!enoughPhrases(text)) {
            ShowMessage(notEnoughPhrasesMessage(), Mb::Information);
            return;
        }
        // Only the first Next since the last Back or window activation stores the text, so the
        // remembered copy stays unmarked.
        if (++m_nextPresses == 1)
            m_remembered = text;
        ui->txtSourceData->setPlainText(markedForBox(text));
    }
    if (target == 2) {
        // Custom output needs a folder; cancelling the folder dialog abandons the generation.
        if (ui->optOutput_2->isChecked() && ui->txtCustomFolder->text().trimmed().isEmpty()) {
            ShowMessage(QStringLiteral("First you must select a path to allow Document Generator to create files there."));
            if (!selectFolder())
                return;
        }
        GenerateContent();
        return;
    }
    ui->pages->setCurrentIndex(target);
    // Back is enabled only on page 1.
    ui->cmdBack->setEnabled(target == 1);
    if (target == 1) {
        ui->lblStep->setText(QStringLiteral("Step 2: General Options"));
        ui->cmdNext->setText(QStringLiteral("Generate!"));
        // The statistics are recounted from the box's marked text each time page 1 is reached.
        ShowStats();
    } else {
        ui->lblStep->setText(QStringLiteral("Step 1: Setting source"));
        ui->cmdNext->setText(QStringLiteral("&Next"));
    }
}

void frmSynonGenerator::ShowStats()
{
    const QStringList lines = contentStatsLines(contentStats(markedFromBox(ui->txtSourceData->toPlainText())));
    ui->lblParagraphs->setText(lines[0]);
    ui->lblSentences->setText(lines[1]);
    ui->lblWords->setText(lines[2]);
    ui->lblCharacters->setText(lines[3]);
}

ContentRequest frmSynonGenerator::request() const
{
    ContentRequest r;
    r.markedSource = markedFromBox(ui->txtSourceData->toPlainText());
    ContentOptions& o = r.options;
    // The count comes from the combo text, so "20" gives 20.
    o.count = ui->cbxNumberOfContent->currentText().toInt();
    o.everyMode = ui->optDensity_1->isChecked();
    // One field serves both modes. In every mode it is the typed word step (" 5 " gives 5);
    // otherwise it is the density ("30" gives 30). Text that is not a number gives 0.
    o.step = o.everyMode ? ui->txtWordStep->text().trimmed().toInt() : ui->cbxSynonDensity->currentText().toInt();
    o.mixer = ui->OptYesNo_0->isChecked();
    o.html = ui->cbxFileFormat->currentText() != PlainTextFormat;
    o.fit = readFitSettings();
    r.toProject = ui->optOutput_0->isChecked();
    r.project = ui->cbxTargetProject->currentText();
    // Site-builder output goes to the default project under the site builder's project folder,
    // with exactly one slash between them; project output leaves the folder empty.
    if (ui->optOutput_1->isChecked())
        r.files.folder = EnsureAffix(toFileSystemPath(SiteBuilderProjectDir()), QStringLiteral("/")) + DefaultProjectName;
    else if (ui->optOutput_2->isChecked())
        r.files.folder = ui->txtCustomFolder->text();
    // The prefix and extension are filled in for every output, not only for the custom one.
    r.files.prefix = ui->txtBaseName->text();
    r.files.extension = ui->cbxFileExt->currentText();
    return r;
}

bool frmSynonGenerator::GenerateContent()
{
    const ContentRequest r = request();
    // Project output with no project selected stops here, before any state changes.
    if (r.toProject && r.project.isEmpty()) {
        ShowMessage(QStringLiteral("Please select a Portalis project to export these contents"));
        return false;
    }
    // A run processes events behind its waiting window, so Generate can be pressed again; this
    // flag turns the second press away.
    if (m_generating)
        return false;
    m_generating = true;
    // This tracks whether the window is destroyed during the run; once it is, no member may be
    // touched.
    QPointer<frmSynonGenerator> self(this);
    try {
        const SynonymIndex& index = currentSynonymIndex();
        // The flag is raised before the run so a cancel left over from an earlier run does not
        // stop this one, and it is raised again afterwards for the same reason.
        setContinueFlag(true);
        std::unique_ptr<Progress> bar = openProgress(ProgressStyle::Waiting);
        const ContentOutcome outcome = wv::GenerateContent(r, index, [&](int done, int total) {
            // The total is floored at 1 for the bar. Returning false, when the bar is cancelled or
            // the continue flag is cleared, asks the generation to stop.
            return bar->update(done, std::max(total, 1)) && continueFlag();
        });
        bar->close();
        setContinueFlag(true);
        // If the window is gone, this returns without touching m_generating or m_outcome.
        if (!self)
            return false;
        m_outcome = outcome;
    } catch (const DbError& e) {
        // m_generating is reset only while the window still exists; the error is shown either way.
        if (self)
            m_generating = false;
        ShowPlainMessage(e.message(), Mb::Critical);
        return false;
    }
    m_generating = false;
    // When no document was written the window stays open, and the outcome is still kept for
    // lastOutcome().
    if (m_outcome.written <= 0)
        return false;
    close();
    return true;
}

void frmSynonGenerator::openSourceFile()
{
    FileDialogRequest request;
    request.kind = DialogKind::Open;
    request.title = QStringLiteral("Select a file");
    request.filter = QStringLiteral("Text files|*.txt");
    request.initialDir = AppPath();
    FileDialogResult result;
    // A cancelled dialog or an empty name leaves the box and m_fileName unchanged.
    if (!ShowCommonDialog(request, result) || result.fileName.isEmpty())
        return;
    const QString text = ReadTextFile(result.fileName);
    m_fileName = result.fileName;
    // The box is replaced only when the file differs from it by more than letter case; m_fileName
    // is set either way.
    if (text.compare(ui->txtSourceData->toPlainText(), Qt::CaseInsensitive) != 0)
        ui->txtSourceData->setPlainText(text);
}

void frmSynonGenerator::clearSource()
{
    ui->txtSourceData->clear();
    // The file name is cleared along with the text, so it no longer refers to the box's content.
    m_fileName.clear();
}

void frmSynonGenerator::pickFromWeb(const QString& address)
{
    // The picker is modal: exec blocks until it closes.
    frmWebPick picker(this);
    if (!address.isEmpty())
        picker.openAddress(address);
    picker.exec();
    // Only picked text replaces the box, with each CR turned into "<p>".
    if (picker.picked())
        ui->txtSourceData->setPlainText(pickedSourceText(picker.bodyText()));
    // Whether or not anything was picked, the box is then put in marked form, and
    // withParagraphBreaks keeps the line feeds that follow "<p>".
    ui->txtSourceData->setPlainText(markedForBox(ui->txtSourceData->toPlainText()));
}

bool frmSynonGenerator::selectFolder()
{
    // An empty name means the browse was cancelled; the false return lets Navigate drop the
    // generation.
    const QString folder = BrowseForFolder(QStringLiteral("Select target folder"));
    if (folder.isEmpty())
        return false;
    ui->txtCustomFolder->setText(folder);
    return true;
}

void frmSynonGenerator::chooseLanguage(bool spanish)
{
    // The menu checks come from the state the chooser returns, not from the item that was clicked.
    const LanguageMenuState state = spanish ? chooseSpanishLanguage() : chooseEnglishLanguage();
    ui->mnuEnglish->setChecked(state.english);
    ui->mnuSpanish->setChecked(state.spanish);
}

void frmSynonGenerator::closeEvent(QCloseEvent* event)
{
    // Not in the middle of a run: it writes into this window when it ends.
    if (m_generating) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

void frmSynonGenerator::changeEvent(QEvent* event)
{
    // On each activation the Next counter is reset, so the next Next remembers the box again, and
    // a database that was closed meanwhile is reopened.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        m_nextPresses = 0;
        if (!DBIsOpen())
            DBOpen(QString());
    }
    QMainWindow::changeEvent(event);
}

bool frmSynonGenerator::eventFilter(QObject* watched, QEvent* event)
{
    // This is checked only in every mode, on focus loss. "12" passes, while "12a" or an empty
    // field is refused: focus is pulled back and the event is consumed.
    if (watched == ui->txtWordStep && event->type() == QEvent::FocusOut && ui->optDensity_1->isChecked()) {
        bool number = false;
        ui->txtWordStep->text().trimmed().toInt(&number);
        if (!number) {
            ShowMessage(QStringLiteral("This value must be a number"));
            ui->txtWordStep->setFocus();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void registerContentGeneratorTools()
{
    // The caller adopts the window; adopting it here too would close it as a second instance.
    registerToolFactory(Tool::ContentGenerator, []() -> QWidget* { return new frmSynonGenerator; });
}

} // namespace wv
