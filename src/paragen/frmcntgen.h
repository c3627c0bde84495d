#pragma once
// FrmCntGen: the subset dialog of the row combination. Besides the subset
// lists it chooses where the content boxes go (text files or a project of
// the site builder's project database) and the paragraph delimiter.

#include "paragen/subsetdialog.h"

#include <memory>

class QTreeWidgetItem;

namespace Ui {
class FrmCntGen;
}

namespace wv {

class FrmCntGen final : public SubsetDialog {
    Q_OBJECT
public:
    explicit FrmCntGen(QWidget* parent = nullptr);
    ~FrmCntGen() override;

    // Load: the project list when the project database can receive content,
    // else the message and text files only.
    void loadProjects();
    // "optTxt" or "optMDB".
    QString optionToSave() const;
    void chooseOption(bool toProject);
    // A click on a project: chosen unless its site-builder file is missing.
    void projectClicked(QTreeWidgetItem* item);
    // The chosen project's Pid; empty until one is chosen (the dialog's tag).
    QString chosenProject() const { return m_tag; }
    void setDelimiter(int position);
    int delimiter() const;

    void goOn() override;

protected:
    QString countLabelText(bool noRepetition) const override;
    bool checkIntervalCharacters() const override { return true; }
    void fillSettings(MixSettings& settings) const override;
    void showEvent(QShowEvent* event) override;

private:
    void updateGoOn();
    void showHelp();

    std::unique_ptr<Ui::FrmCntGen> ui;
    QString m_tag;
    bool m_projectsAvailable = false;
    bool m_activated = false;
};

} // namespace wv
