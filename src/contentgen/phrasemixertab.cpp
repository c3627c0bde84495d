/*
 * Connects the "Phrase Mixer" tab to its controls, found by object name in the options dialog, and
 * to an export window opener that lives in one static slot shared by the whole process. The
 * constructor sets up the count field, the drive list and the folder tree. addToProject checks the
 * count, then hands the opener a callback guarded by a QPointer. When the opener calls back with a
 * project, exportContents chooses a synonym index, runs CrearContents, keeps the result in
 * m_lastRun and opens the report when words were replaced.
 */
#include "contentgen/phrasemixertab.h"

#include "editor/frmreport.h"
#include "shell/errorlog.h"
#include "shell/interaction.h"
#include "shell/services.h"
#include "shell/settings.h"
#include "synonyms/database.h"
#include "synonyms/maintenance.h"
#include "synonyms/synonymindex.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStorageInfo>
#include <QTreeView>

namespace wv {

namespace {

// Built on first use. It stays empty until setContentsExportWindow installs an opener, and
// hasContentsExportWindow tests exactly that.
ContentsExportWindowOpener& exportWindowOpener()
{
    static ContentsExportWindowOpener opener;
    return opener;
}

template <typename T>
T* child(QDialog* window, const char* name)
{
    // The lookup needs both the object name and the type to match. The assertion checks this only
    // in debug builds.
    T* widget = window->findChild<T*>(QLatin1String(name));
    Q_ASSERT(widget);
    return widget;
}

} // namespace

void setContentsExportWindow(ContentsExportWindowOpener opener)
{
    exportWindowOpener() = std::move(opener);
}

bool hasContentsExportWindow()
{
    return bool(exportWindowOpener());
}

PhraseMixerTab::PhraseMixerTab(QDialog* options)
    : QObject(options)
    , m_window(options)
    , m_howMany(child<QLineEdit>(options, "TxtHowMany"))
    , m_maxContents(child<QLabel>(options, "LblMaxContents"))
    , m_paragraphs(child<QCheckBox>(options, "ChkParagraphs"))
    , m_verbs(child<QCheckBox>(options, "ChkVerbs"))
    , m_synonymize(child<QCheckBox>(options, "ChkSynonymize"))
    , m_drive(child<QComboBox>(options, "Drv"))
    , m_dir(child<QTreeView>(options, "Dir"))
    , m_folders(new QFileSystemModel(this))
{
    // Digits only, at most five.
    m_howMany->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,5}")), m_howMany));
    m_howMany->setText(QStringLiteral("5"));
    // Only directories are listed, without the "." and ".." entries.
    m_folders->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    m_dir->setModel(m_folders);
    // Every column but the name is hidden, which leaves a plain folder tree.
    for (int c = 1; c < m_folders->columnCount(); ++c)
        m_dir->hideColumn(c);
    // Only valid, writable volumes are offered, as root paths.
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        if (volume.isValid() && !volume.isReadOnly())
            m_drive->addItem(volume.rootPath());
    }
    // After this "/" is always in the list, placed first when no volume reported it.
    if (m_drive->findText(QStringLiteral("/")) < 0)
        m_drive->insertItem(0, QStringLiteral("/"));
    connect(m_drive, &QComboBox::activated, this, &PhraseMixerTab::chooseDrive);
    connect(child<QPushButton>(options, "CmdDefaults"), &QPushButton::clicked, this, &PhraseMixerTab::setDefaults);
    connect(child<QPushButton>(options, "CmdAdToProject"), &QPushButton::clicked, this, &PhraseMixerTab::addToProject);
    // The model watches from "/", and the tree opens on the application's folder.
    const QString folder = QDir::cleanPath(AppPath());
    m_folders->setRootPath(QStringLiteral("/"));
    m_dir->setRootIndex(m_folders->index(QStringLiteral("/")));
    m_dir->setCurrentIndex(m_folders->index(folder));
}

void PhraseMixerTab::GenerarCont()
{
    // An unset source counts as empty text.
    m_maxContents->setText(wv::GenerarCont(m_source ? m_source() : QString()));
}

void PhraseMixerTab::setDefaults()
{
    m_howMany->setText(QStringLiteral("5"));
    m_paragraphs->setChecked(true);
    m_verbs->setChecked(true);
    m_synonymize->setChecked(true);
    // Selects the drive whose root holds the application folder, or the first item when none
    // matches.
    const QString folder = QDir::cleanPath(AppPath());
    const QString root = QStorageInfo(folder).rootPath();
    const int drive = m_drive->findText(root);
    m_drive->setCurrentIndex(drive >= 0 ? drive : 0);
    m_dir->setRootIndex(m_folders->index(m_drive->currentText()));
    m_dir->setCurrentIndex(m_folders->index(folder));
    m_dir->scrollTo(m_dir->currentIndex());
}

void PhraseMixerTab::chooseDrive(int index)
{
    const QString root = m_drive->itemText(index);
    const QStorageInfo volume(root);
    // An invalid or unready volume falls back to the first item, and the tree is then rooted at
    // whichever item is current.
    if (!volume.isValid() || !volume.isReady()) {
        ShowMessage(QStringLiteral("Insert a disk on the unit."));
        m_drive->setCurrentIndex(0);
    }
    m_dir->setRootIndex(m_folders->index(m_drive->currentText()));
}

bool PhraseMixerTab::confirmClose()
{
    // toInt gives 0 for empty or non-numeric text, so that is refused too. For example, "4" is
    // refused and "5" passes.
    if (m_howMany->text().toInt() <= 4) {
        ShowMessage(QStringLiteral("The value must be greater than four in order to generate Contents."), Mb::Information);
        m_howMany->setFocus();
        return false;
    }
    return true;
}

void PhraseMixerTab::addToProject()
{
    bool number = false;
    // The validator allows up to five digits. Empty text fails the conversion here, and anything
    // over 100 is refused before the opener is looked at.
    const int howMany = m_howMany->text().trimmed().toInt(&number);
    if (!number) {
        ShowMessage(QStringLiteral("The format is not appropriate."));
        return;
    }
    if (howMany > 100) {
        ShowMessage(QStringLiteral("You cannot add more than 100 contents on a Portalis project."));
        return;
    }
    if (!hasContentsExportWindow()) {
        ShowMessage(QStringLiteral("The export window \"Add to Portalis Project\" is not available in this build, "
                                   "so the contents cannot be added to a project yet."),
                    Mb::Information);
        return;
    }
    // The opener may call back after the tab is gone. The guard turns that call into a no-op.
    QPointer<PhraseMixerTab> self(this);
    exportWindowOpener()(m_window, [self](const QString& target) {
        if (self)
            self->exportContents(target);
    });
}

MixerOptions PhraseMixerTab::options() const
{
    MixerOptions o;
    // Untrimmed text, 0 when invalid. grade, seed and fitResources keep their defaults from
    // MixerOptions.
    o.howMany = m_howMany->text().toInt();
    o.randomizeParagraphs = m_paragraphs->isChecked();
    o.synonymize = m_synonymize->isChecked();
    o.fit = readFitSettings();
    return o;
}

void PhraseMixerTab::exportContents(const QString& targetProject)
{
    const QString source = m_source ? m_source() : QString();
    try {
        // The database the options window works on; the language's own
        // index when it is that file.
        const QString path = MaintenanceDatabasePath().isEmpty() ? SynonymDatabasePath() : MaintenanceDatabasePath();
        std::unique_ptr<SynonymIndex> own;
        const SynonymIndex* index = nullptr;
        // Paths are compared after cleaning. A private index is loaded for any other file and
        // freed when the try block ends, after CrearContents has returned.
        if (QDir::cleanPath(path) == QDir::cleanPath(SynonymDatabasePath())) {
            index = &currentSynonymIndex();
        } else {
            own = std::make_unique<SynonymIndex>();
            own->load(path, synonymDatabasePassword());
            index = own.get();
        }
        m_lastRun = CrearContents(targetProject, source, options(), *index);
    } catch (const std::exception& e) {
        ErrorReporter(e, QStringLiteral("CrearContents"), QStringLiteral("FrmAddtoProject"));
        return;
    }
    // A run that replaced no word opens no report.
    if (m_lastRun.replacements.isEmpty())
        return;
    if (FrmReport* report = FrmReport::open(m_window)) {
        // The lists are cleared first, so the report shows only this run's pairs, and the count
        // shown equals the number of pairs added.
        report->clearLists();
        for (const ReplacedWord& r : std::as_const(m_lastRun.replacements))
            report->addPair(r.word, r.synonym);
        report->setReplacedWords(QString::number(m_lastRun.replacements.size()));
        report->show();
    }
}

} // namespace wv
