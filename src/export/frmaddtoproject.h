#pragma once
// The export window FrmAddtoProject ("Add to Portalis Project"): the
// projects of the project database with the chosen one's figures, and the
// export of the phrase list as keywords (keyword mode) or of generated
// contents through the caller's routine (contents mode). Without the site
// builder any compatible database file can be chosen.
//
// Control names: txtProjectInfo(i) -> txtProjectInfo_i, Label1(i) -> Label1_i.

#include <QDialog>
#include <QStringList>
#include <functional>
#include <memory>

namespace Ui {
class FrmAddtoProject;
}

namespace wv {

// The project the contents export writes to (process-wide).
QString ExportTargetProjectName();
void setExportTargetProjectName(const QString& name);

class FrmAddtoProject final : public QDialog {
    Q_OBJECT
public:
    enum class Mode { Keywords, Contents };
    using ContentsExport = std::function<void(const QString& targetProject)>;

    explicit FrmAddtoProject(Mode mode, QWidget* parent = nullptr);
    ~FrmAddtoProject() override;

    // Keyword mode over the given phrases; returns when the window has closed.
    static void openForKeywords(QWidget* parent, const QStringList& phrases);
    // Contents mode: "Add Contents" with a project chosen sets the export
    // target project and calls exportContents with its name.
    static void openForContents(QWidget* parent, std::function<void(const QString& targetProject)> exportContents);

    Ui::FrmAddtoProject* ui() const { return m_ui.get(); }
    void setPhrases(const QStringList& phrases) { m_phrases = phrases; }
    void setContentsExport(ContentsExport exportContents) { m_exportContents = std::move(exportContents); }

    void fillProjectList();
    void projectChosen();
    void selectDatabaseFile();
    void addKeywords();
    void addContents();

private:
    void clearProjectFields();
    QString chosenProjectName() const;

    std::unique_ptr<Ui::FrmAddtoProject> m_ui;
    Mode m_mode;
    QStringList m_phrases;
    ContentsExport m_exportContents;
};

} // namespace wv
