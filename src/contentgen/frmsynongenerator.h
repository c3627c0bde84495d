#pragma once
// The content generator's window frmSynonGenerator ("MultiDocument
// Generator"), a two-step wizard: the source text (typed, from a file or
// picked from a web page), then the options (synonym density, paragraph
// mixer, number of documents, where they go); "Generate!" makes them
// (contentgen.h) and closes the window.

#include "contentgen/contentgen.h"

#include <QMainWindow>
#include <memory>

namespace Ui {
class frmSynonGenerator;
}

namespace wv {

class frmSynonGenerator final : public QMainWindow {
    Q_OBJECT
public:
    explicit frmSynonGenerator(QWidget* parent = nullptr);
    ~frmSynonGenerator() override;

    // 0: step 1, 1: step 2, 2: generate.
    void Navigate(int page);
    int page() const;
    void ShowStats();
    // Collects the choices of step 2 and runs the generation; false when it
    // was not run or wrote nothing.
    bool GenerateContent();
    // The request the choices of step 2 make.
    ContentRequest request() const;

    // "File Open", "Clear", "Pick from the web" (the window is modal; the
    // picker opens with address, when given).
    void openSourceFile();
    void clearSource();
    void pickFromWeb(const QString& address = QString());

    const ContentOutcome& lastOutcome() const { return m_outcome; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fillChoices();
    void fillProjects();
    void updateEnabling();
    void chooseLanguage(bool spanish);
    bool selectFolder();

    std::unique_ptr<Ui::frmSynonGenerator> ui;
    int m_nextPresses = 0;
    bool m_generating = false; // a run lets events through behind its waiting window
    QString m_remembered;
    QString m_fileName;
    ContentOutcome m_outcome;
};

// Enables the launcher's "3.- Synonymizing, Pharagraph-Mixing Generator".
void registerContentGeneratorTools();

} // namespace wv
