#pragma once
// frmParGen ("Paragraph Generator"): the paragraph generator's own window.
// Its toolbar starts the row and the column combination of several phrase
// files; an explanation panel folds out below.

#include <QMainWindow>
#include <memory>

namespace Ui {
class frmParGen;
}

namespace wv {

class frmParGen final : public QMainWindow {
    Q_OBJECT
public:
    explicit frmParGen(QWidget* parent = nullptr);
    ~frmParGen() override;

    // 1 row, 2 column combination; other numbers do nothing.
    void MainCmd(int command);
    // "Explanation  >>>" / "Hide  <<<".
    void toggleDetails();
    bool detailsShown() const { return m_detailsShown; }

public Q_SLOTS:
    // Toolbar buttons 1 and 2 (the subset dialogs give them back when they close).
    void enableRunButtons(bool enabled = true);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void animateHeight(int from, int to);

    std::unique_ptr<Ui::frmParGen> ui;
    bool m_detailsShown = false;
    bool m_running = false;
};

// Registers the window as the launcher's fifth tool.
void registerParagraphGeneratorTools();

} // namespace wv
