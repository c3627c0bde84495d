#pragma once
// The editor's statistics commands of the Actions menu: "&Average Word
// Lenght" (a message with the figure) and "&Readability Scores" (the window
// frmIndex, or the full-stop message). They live here, not in the editor:
// the editor only hosts them through registerEditorTool.

#include <QDialog>
#include <QString>
#include <memory>

namespace Ui {
class frmIndex;
}

namespace wv {

class FrmMain;

// "Readability Scores": the two indexes and a link to their explanation.
class frmIndex final : public QDialog {
    Q_OBJECT
public:
    explicit frmIndex(QWidget* parent = nullptr);
    ~frmIndex() override;
    void setScores(const QString& text); // lblInd

private:
    std::unique_ptr<Ui::frmIndex> ui;
};

void ShowAverageWordLength(const QString& documentText);
// Returns the window it showed (modeless, deleted on close), or null when
// the text has no full stop.
frmIndex* ShowReadabilityScores(const QString& documentText, QWidget* owner);

// Registers mnuAverageWordLenght and mnuReadabilityScores with the editor.
void registerStatisticsCommands();

} // namespace wv
