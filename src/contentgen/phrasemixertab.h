#pragma once
// The "Phrase Mixer" tab of the options window: how many contents, the order
// method, the synonymizing step, and "Add to Portalis Project", which opens
// the export window in contents mode. The export window is installed from
// outside (setContentsExportWindow); it calls back with the chosen project,
// and the contents are then made and added (CrearContents).

#include "contentgen/phrasemixer.h"

#include <QObject>
#include <QPointer>
#include <functional>

class QCheckBox;
class QComboBox;
class QDialog;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTreeView;
class QFileSystemModel;

namespace wv {

// Runs the contents export into the named project.
using ContentsExport = std::function<void(const QString& targetProject)>;
// Opens the export window in contents mode over parent; its "Add Contents"
// calls exportContents with the chosen project.
using ContentsExportWindowOpener = std::function<void(QWidget* parent, ContentsExport exportContents)>;
void setContentsExportWindow(ContentsExportWindowOpener opener);
bool hasContentsExportWindow();

class PhraseMixerTab final : public QObject {
    Q_OBJECT
public:
    // options: the options window holding the tab's controls.
    explicit PhraseMixerTab(QDialog* options);

    // The editor's text; unset while no editor opened the window.
    void setSource(std::function<QString()> source) { m_source = std::move(source); }
    bool hasSource() const { return bool(m_source); }

    // Fills LblMaxContents from the editor's text.
    void GenerarCont();
    // "Set defaults".
    void setDefaults();
    // "Close": false (with the message) when How Many is 4 or less.
    bool confirmClose();
    // "Add to Portalis Project".
    void addToProject();
    // The export itself, as the export window's "Add Contents" runs it.
    void exportContents(const QString& targetProject);

    MixerOptions options() const;
    const MixerRun& lastRun() const { return m_lastRun; }

private:
    void chooseDrive(int index);

    QDialog* m_window;
    QLineEdit* m_howMany;
    QLabel* m_maxContents;
    QCheckBox* m_paragraphs;
    QCheckBox* m_verbs;
    QCheckBox* m_synonymize;
    QComboBox* m_drive;
    QTreeView* m_dir;
    QFileSystemModel* m_folders;
    std::function<QString()> m_source;
    MixerRun m_lastRun;
};

} // namespace wv
