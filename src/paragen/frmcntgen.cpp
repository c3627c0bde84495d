/*
 * The row combination's subset dialog, which adds a choice of target to SubsetDialog: text files,
 * or a project of the site builder's project database. loadProjects fills the project list through
 * an open connection. A click stores the project's Pid as the tag, and updateGoOn keeps the go-on
 * button off until a project is chosen for the database target. The scroll bar sets the paragraph
 * delimiter position, which fillSettings passes on with the target.
 */
#include "paragen/frmcntgen.h"

#include "ui_frmcntgen.h"

#include "export/projectdatabase.h"
#include "shell/services.h"
#include "ui/webpage.h"

#include <QHeaderView>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QShowEvent>
#include <QToolButton>
#include <QTreeWidget>

namespace wv {

namespace {

// Where the site builder is downloaded from; named in the message of a missing installation.
inline constexpr const char* SiteBuilderDownloadPage = "https://wordvane.example/portalis";

// Stored as "=" plus the Pid, e.g. "=12"; projectClicked drops the first character and keeps "12".
inline constexpr int PidRole = Qt::UserRole; // the item's key: "=" and the Pid
inline constexpr int MissingRole = Qt::UserRole + 1; // the item's tag: the .dat file is missing

} // namespace

FrmCntGen::FrmCntGen(QWidget* parent)
    : SubsetDialog(parent, QStringLiteral("frmCntGen")), ui(std::make_unique<Ui::FrmCntGen>())
{
    ui->setupUi(this);
    bindControls(ui->Lbl_4);
    ui->LstViw->header()->setStretchLastSection(false);
    ui->LstViw->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    ui->LstViw->sortByColumn(0, Qt::AscendingOrder);
    ui->TxtCfg->setText(QStringLiteral("0"));
    ui->UpDn->setRange(0, 0);
    ui->UpDn->setPageStep(1);
    connect(ui->UpDn, &QScrollBar::valueChanged, this, [this](int value) { ui->TxtCfg->setText(QString::number(value)); });
    // Only optTxt is watched: with two radio buttons its toggle tells both states, and off means
    // the project target.
    connect(ui->optTxt, &QRadioButton::toggled, this, [this](bool on) { chooseOption(!on); });
    connect(ui->LstViw, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { projectClicked(item); });
    connect(ui->ImgBtn_0, &QToolButton::clicked, this, [this] { showHelp(); });
    chooseOption(false);
}

// m_projectsAvailable is true only when loadProjects opened the connection, so a dialog whose list
// was never loaded leaves any other connection alone.
FrmCntGen::~FrmCntGen()
{
    // Left by "&Cancel" or closed: the project list's connection goes too.
    if (cancelled() && m_projectsAvailable)
        DBClose();
}

void FrmCntGen::showEvent(QShowEvent* event)
{
    SubsetDialog::showEvent(event);
    // The range depends on the rows, which are set after construction, so it is set on the first
    // show only; later shows keep the user's value.
    if (m_activated)
        return;
    m_activated = true;
    ui->TxtCfg->setText(QStringLiteral("0"));
    ui->UpDn->setRange(0, rowCount());
    refreshCount();
}

void FrmCntGen::loadProjects()
{
    ui->LstViw->clear();
    m_tag.clear();
    const QString path = SiteBuilderDatabasePath();
    // The checks short-circuit: an empty key, a missing file or one without "Ver_Update" = 1 never
    // reaches DBOpen, so no connection is opened then.
    m_projectsAvailable = !path.isEmpty() && FileExists(path) && DBVerUpdate(path) && DBOpen(path);
    if (!m_projectsAvailable) {
        ShowMessage(QStringLiteral("Portalis is not properly installed. Cannot export.\r\nI need a porch.mdb file.\r\n"
                                   "Please check. Download from ")
                        + QLatin1String(SiteBuilderDownloadPage),
                    Mb::Information);
        ui->optMDB->setEnabled(false);
        ui->LstViw->setEnabled(false);
        ui->optTxt->setChecked(true);
        chooseOption(false);
        return;
    }
    // Every project can be filled, also one that has no content box yet.
    ui->LstViw->setSortingEnabled(false);
    const QStringList names = DBListProjects();
    for (const QString& name : names) {
        const ProjectInfo info = DBGetProject(name);
        // A Pid of 0 means the project could not be read after it was listed; it is left out of
        // the list.
        if (info.Pid == 0)
            continue;
        const QString shown = projectDisplayName(name);
        QString status;
        bool missing = false;
        // The default project, shown as "New Project", has no data file to check, so it is never
        // marked missing and can be chosen.
        if (shown == QLatin1String(NewProjectCaption)) {
            status = QStringLiteral("Not implemented");
        } else {
            // The data file is the trimmed project name plus ".dat" in the data directory, which
            // already ends with a separator, e.g. "Shop" gives <DataDir>Shop.dat.
            missing = !FileExists(SiteBuilderDataDir() + name.trimmed() + QStringLiteral(".dat"));
            status = missing ? QStringLiteral("Missing") : QStringLiteral("On Root");
        }
        auto* item = new QTreeWidgetItem(ui->LstViw, {shown, QString::number(DBRecordCount(QStringLiteral("content"), info.Pid)), status});
        item->setData(0, PidRole, QStringLiteral("=%1").arg(info.Pid));
        item->setData(0, MissingRole, missing);
        item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    }
    // Sorting was off while inserting; turning it on sorts once by the name column chosen in the
    // constructor.
    ui->LstViw->setSortingEnabled(true);
    ui->LstViw->resizeColumnToContents(1);
    ui->LstViw->resizeColumnToContents(2);
    ui->optTxt->setChecked(true);
    chooseOption(false);
}

QString FrmCntGen::optionToSave() const
{
    return ui->optMDB->isChecked() ? QStringLiteral("optMDB") : QStringLiteral("optTxt");
}

void FrmCntGen::chooseOption(bool toProject)
{
    // The guard ends the recursion: checking a button toggles optTxt, whose handler calls back
    // here with a value that now matches.
    if (toProject != ui->optMDB->isChecked())
        (toProject ? ui->optMDB : ui->optTxt)->setChecked(true);
    ui->LstViw->setEnabled(toProject && m_projectsAvailable);
    updateGoOn();
}

void FrmCntGen::updateGoOn()
{
    // On for the text-file target, and for the project target only once a project was clicked.
    m_cmd[0]->setEnabled(!ui->optMDB->isChecked() || !m_tag.isEmpty());
}

void FrmCntGen::projectClicked(QTreeWidgetItem* item)
{
    if (!item)
        return;
    // A project whose .dat file is missing cannot be chosen; an earlier choice stays.
    if (item->data(0, MissingRole).toBool()) {
        ShowPlainMessage(QStringLiteral("The file ") + item->text(0) + QStringLiteral(".dat is missing."), Mb::Information);
        return;
    }
    m_tag = item->data(0, PidRole).toString().mid(1);
    updateGoOn();
}

void FrmCntGen::setDelimiter(int position)
{
    ui->UpDn->setValue(position);
}

int FrmCntGen::delimiter() const
{
    return ui->TxtCfg->text().toInt();
}

QString FrmCntGen::countLabelText(bool noRepetition) const
{
    return QString::number(ContentBoxCount(selectedCounts(), noRepetition))
           + (noRepetition ? QStringLiteral(" Content Boxes to generate &not allowing phrase repetition.")
                           : QStringLiteral(" Content Boxes to generate &allowing phrase repetition."));
}

void FrmCntGen::fillSettings(MixSettings& settings) const
{
    settings.toProject = ui->optMDB->isChecked();
    settings.targetProjectId = m_tag.isEmpty() ? 1 : m_tag.toLongLong();
    settings.delimiterPosition = delimiter();
}

void FrmCntGen::goOn()
{
    if (!ui->optTxt->isChecked() && !ui->optMDB->isChecked()) {
        ShowMessage(QStringLiteral("Select one export option."), Mb::Exclamation);
        return;
    }
    for (int r = 0; r < rowCount(); ++r) {
        // One warning is enough: after Yes the loop stops at the first row over 100.
        if (rowSelected(r) > 100) {
            if (ShowMessage(QStringLiteral("This process can take a long time. You can select more interval (less phrases) "
                                           "in the gray box above. Are you sure to continue?"),
                            Mb::YesNo | Mb::Question)
                != Mb::Yes)
                return;
            break;
        }
    }
    // The count label starts with the number of boxes, so a leading "0" means no content box could
    // be made.
    if (countText().startsWith(u'0')) {
        ShowPlainMessage(countText() + QStringLiteral("\r\n            One or more files contain few phrases"),
                         Mb::Information);
        return;
    }
    // The connection opened for the project list is closed only when ApplySubsetSettings succeeds.
    if (ApplySubsetSettings())
        DBClose();
}

void FrmCntGen::showHelp()
{
    ShowMessage(QStringLiteral("The Row Combination can write its content boxes straight into the Portalis project "
                               "database file instead of text files.\r\nThey are then available in Portalis as the "
                               "content boxes of the chosen project."),
                Mb::Information, QStringLiteral("Help"));
}

} // namespace wv
