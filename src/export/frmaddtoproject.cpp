/*
 * Dialog that exports phrases as keywords, or document contents, into a project of an external
 * project database. The constructor either uses the default database (when SiteBuilderInstalled)
 * or lets the user pick a database file. fillProjectList fills the combo box, and projectChosen
 * shows the chosen project's details and enables the add button. addKeywords opens the database if
 * needed and adds each phrase under a progress window; addContents records the target name in
 * g_exportTarget and calls the callback given to openForContents. openForKeywords waits for the
 * dialog, while openForContents only shows it.
 */
#include "export/frmaddtoproject.h"
#include "ui_frmaddtoproject.h"

#include "export/projectdatabase.h"
#include "shell/errorlog.h"
#include "shell/interaction.h"
#include "shell/progress.h"
#include "shell/services.h"
#include "shell/settings.h"
#include "shell/toolwindow.h"
#include "shell/windowlist.h"
#include "ui/webpage.h"

#include <QPointer>


namespace wv {

namespace {
// The last project chosen for a contents export. It is set just before the export callback runs
// and kept afterwards for ExportTargetProjectName.
QString g_exportTarget;

void openAboutPage()
{
    openUrl(QUrl(QString::fromLatin1(ProductWebPage) + QStringLiteral("content-export")));
}
} // namespace

QString ExportTargetProjectName() { return g_exportTarget; }
void setExportTargetProjectName(const QString& name) { g_exportTarget = name; }

FrmAddtoProject::FrmAddtoProject(Mode mode, QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::FrmAddtoProject>()), m_mode(mode)
{
    m_ui->setupUi(this);
    m_ui->CmdAddContents->setVisible(mode == Mode::Contents);
    m_ui->CmdAddkeyword->setVisible(mode == Mode::Keywords);
    // Changing the combo box reloads the project details and resets the buttons; fillProjectList
    // blocks this signal while it refills the list.
    connect(m_ui->cbxProjects, &QComboBox::currentIndexChanged, this, &FrmAddtoProject::projectChosen);
    connect(m_ui->cmdSelectDB, &QPushButton::clicked, this, &FrmAddtoProject::selectDatabaseFile);
    connect(m_ui->CmdAddkeyword, &QPushButton::clicked, this, &FrmAddtoProject::addKeywords);
    connect(m_ui->CmdAddContents, &QPushButton::clicked, this, &FrmAddtoProject::addContents);
    connect(m_ui->CmdColse, &QPushButton::clicked, this, [this] { CloseWindow(this); });
    connect(m_ui->Label1_0, &QLabel::linkActivated, this, [] { openAboutPage(); });
    connect(m_ui->Label1_1, &QLabel::linkActivated, this, [] { openAboutPage(); });

    // With the site builder present, the default database is used and the list is filled at once.
    // Otherwise the file frame is shown, and the list is filled only when a remembered path exists
    // and a database is already open.
    if (SiteBuilderInstalled()) {
        m_ui->fmeExternalDB->hide();
        fillProjectList();
    } else {
        m_ui->fmeExternalDB->show();
        m_ui->fmeRunPortalis->hide();
        m_ui->Label1_1->hide();
        m_ui->txtDBFile->setText(ExternalDatabasePath());
        if (!ExternalDatabasePath().isEmpty() && DBIsOpen())
            fillProjectList();
    }
}

FrmAddtoProject::~FrmAddtoProject() = default;

void FrmAddtoProject::openForKeywords(QWidget* parent, const QStringList& phrases)
{
    auto* window = new FrmAddtoProject(Mode::Keywords, parent);
    window->setWindowFlag(Qt::Window);
    // When adoptWindow refuses the window, it is neither given phrases nor shown.
    if (!adoptWindow(window))
        return;
    window->setPhrases(phrases);
    // Waits for the dialog, unlike openForContents, which stores the callback, shows the dialog
    // and returns.
    ShowAndWait(window, parent);
}

void FrmAddtoProject::openForContents(QWidget* parent, std::function<void(const QString& targetProject)> exportContents)
{
    auto* window = new FrmAddtoProject(Mode::Contents, parent);
    window->setWindowFlag(Qt::Window);
    if (!adoptWindow(window))
        return;
    window->setContentsExport(std::move(exportContents));
    window->show();
}

void FrmAddtoProject::fillProjectList()
{
    // Without an open database, the default one is tried only when the site builder is installed;
    // otherwise, or when that open fails, the list is left as it is.
    if (!DBIsOpen() && !(SiteBuilderInstalled() && DBOpen()))
        return;
    // Blocked so that clearing and refilling do not call projectChosen for each change.
    const QSignalBlocker block(m_ui->cbxProjects);
    m_ui->cbxProjects->clear();
    m_ui->cbxProjects->addItem(QStringLiteral("Select a project"));
    for (const QString& name : DBListProjects())
        m_ui->cbxProjects->addItem(QString(name).replace(QLatin1String(DefaultProjectName), QLatin1String(NewProjectCaption)));
    m_ui->cbxProjects->setCurrentIndex(-1);
}

QString FrmAddtoProject::chosenProjectName() const
{
    return QString(m_ui->cbxProjects->currentText()).replace(QLatin1String(NewProjectCaption), QLatin1String(DefaultProjectName));
}

void FrmAddtoProject::clearProjectFields()
{
    for (QLineEdit* e : {m_ui->txtProjectInfo_0, m_ui->txtProjectInfo_1, m_ui->txtProjectInfo_2, m_ui->txtProjectInfo_3,
                         m_ui->txtProjectInfo_4})
        e->clear();
}

void FrmAddtoProject::projectChosen()
{
    const int entry = m_ui->cbxProjects->currentIndex();
    // "Select a project" is not a project: the buttons wait for a real one.
    m_ui->CmdAddContents->setEnabled(entry > 0);
    m_ui->CmdAddkeyword->setEnabled(entry > 0);
    clearProjectFields();
    // Both index 0 and -1 stop here, leaving the fields empty.
    if (entry <= 0)
        return;
    const ProjectInfo info = DBGetProject(chosenProjectName());
    // A Pid of 0 is taken as a failed lookup, and the fields stay empty.
    if (info.Pid == 0) {
        ShowMessage(QStringLiteral("Oops. An error ocurred trying to get project information from Portalis Database. "
                                   "Please try to unload it or contact with us to inform about this error."));
        return;
    }
    m_ui->txtProjectInfo_0->setText(info.site_name);
    m_ui->txtProjectInfo_1->setText(info.site_url);
    m_ui->txtProjectInfo_2->setText(info.designer_name);
    m_ui->txtProjectInfo_3->setText(QString::number(DBRecordCount(QStringLiteral("content"), info.Pid)));
    m_ui->txtProjectInfo_4->setText(QString::number(DBRecordCount(QStringLiteral("keywords"), info.Pid)));
}

void FrmAddtoProject::selectDatabaseFile()
{
    FileDialogRequest request;
    request.kind = DialogKind::Open;
    request.filter = QStringLiteral("Database Files (*.mdb)|*.mdb");
    request.title = QStringLiteral("Open Portalis Database");
    request.fileName = SiteBuilderDataFile();
    FileDialogResult result;
    if (!ShowCommonDialog(request, result) || result.fileName.isEmpty())
        return;
    if (!DBCheckFile(result.fileName)) {
        ShowMessage(QStringLiteral("The selected database is not a valid Portalis database, please choose another .mdb "
                                   "catalog or visit the Portalis home page for information."),
                    Mb::Exclamation);
        return;
    }
    // The open database is closed before another is opened; if closing fails, the current list and
    // path stay as they are.
    if (DBIsOpen() && !DBClose()) {
        ShowMessage(QStringLiteral("The current loaded database could not be closed at this moment. Please wait until "
                                   "all processes have terminated and try again."));
        return;
    }
    // Cleared before the open, so a failed open leaves no stale projects from the old database.
    m_ui->cbxProjects->clear();
    clearProjectFields();
    if (!DBOpen(result.fileName)) {
        ShowMessage(QStringLiteral("Oops!. For some reason external to Wordvane the selected database could not be loaded!"));
        return;
    }
    // The path is remembered only after a successful open.
    setExternalDatabasePath(result.fileName);
    m_ui->txtDBFile->setText(result.fileName);
    fillProjectList();
}

void FrmAddtoProject::addKeywords()
{
    // Without the site builder, the database is reopened from the path box on every export,
    // whether or not one is already open.
    if (!SiteBuilderInstalled()) {
        if (m_ui->txtDBFile->text().trimmed().isEmpty()) {
            ShowMessage(QStringLiteral("You need to select an Portalis database file to export these keywords"),
                        Mb::Information);
            m_ui->cmdSelectDB->setFocus();
            return;
        }
        if (!DBOpen(m_ui->txtDBFile->text())) {
            ShowMessage(QStringLiteral("The selected database is not a valid Portalis data file or it could be broken"));
            return;
        }
    } else if (!DBIsOpen()) {
        if (m_ui->cbxProjects->currentIndex() <= 0) {
            ShowMessage(QStringLiteral("Please select a Portalis project to export these keywords."));
            return;
        }
        if (!DBOpen()) {
            ShowMessage(QStringLiteral("Oops. The Portalis database could not be opened. It may being used by Portalis. "
                                       "Try to close Portalis or contact with us to inform this kind of errors."),
                        Mb::Critical);
            return;
        }
    }
    const ProjectInfo info = DBGetProject(chosenProjectName());
    if (info.Pid == 0) {
        ShowMessage(QStringLiteral("Oops. Wordvane found an error trying to open the selected Portalis project. Please "
                                   "try again or contact with us for support"),
                    Mb::Critical);
        return;
    }
    // The phrase list stays up under the progress window: hiding it would end
    // its modal turn and the generator would take input again mid-export.
    // Hidden, this window no longer blocks the phrase list that waits on it,
    // so the list is held until the export is over.
    QPointer<QWidget> caller(parentWidget() ? parentWidget()->window() : nullptr);
    // The caller's prior state is kept, so a caller that was already disabled stays disabled
    // afterwards.
    const bool callerWasEnabled = caller && caller->isEnabled();
    if (caller)
        caller->setEnabled(false);
    hide();
    const QString caption = QStringLiteral("Adding keywords to '") + m_ui->cbxProjects->currentText() + QStringLiteral("'...");
    auto progress = openProgress(ProgressStyle::Waiting, caption);
    int failures = 0;
    int added = 0;
    bool cancelled = false;
    // At least 0, so an empty phrase list still gives the progress window a valid upper bound.
    const qint64 last = qMax<qint64>(0, m_phrases.size() - 1);
    for (qsizetype i = 0; i < m_phrases.size(); ++i) {
        if (DBAddKeyword(info.Pid, m_phrases[i]))
            ++added;
        else
            ++failures;
        // Cancellation is checked after the current phrase has been added, so added includes that
        // phrase.
        if (!progress->update(i, last, caption) || !continueFlag()) {
            cancelled = true;
            break;
        }
    }
    progress->close();
    // Reset so the next long operation does not start out cancelled.
    setContinueFlag(true);
    if (caller && callerWasEnabled)
        caller->setEnabled(true);
    if (cancelled)
        ShowMessage(QString::number(added) + QStringLiteral(" keywords added until cancelation."));
    if (failures > 0)
        ShowMessage(QStringLiteral("Some keywords could not be added."), Mb::Information);
    // Reached only after the export loop has run; the earlier checks return with the dialog still
    // open.
    CloseWindow(this);
}

void FrmAddtoProject::addContents()
{
    if (m_ui->cbxProjects->currentIndex() <= 0) {
        ShowMessage(QStringLiteral("Please select a Portalis project to export these contents"));
        return;
    }
    // Set before the callback, which receives the same name that ExportTargetProjectName returns.
    setExportTargetProjectName(chosenProjectName());
    try {
        if (m_exportContents)
            m_exportContents(ExportTargetProjectName());
    } catch (const std::exception& e) {
        // An exception from the callback is reported, and the dialog stays open.
        ErrorReporter(e, QStringLiteral("CmdAddContents"), objectName());
    }
}

} // namespace wv
