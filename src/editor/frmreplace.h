#pragma once
// The step-by-step dialog FrmReplace ("By step"): the editor's document is
// walked phrase by phrase (engine/stepwalk.h); for each phrase that has
// synonyms the dialog marks it in the document (bold, underlined, scrolled
// into view) and offers the candidates, best-fitting first. Replace, Replace
// All, Skip, Skip All, Undo, Go back, Suspend and Close act on the walk; the
// report of the automatic run opens when the walk ends.
//
// The dialog is modal to the application but does not block its caller: each
// action moves the walk on and offers the next phrase, or ends the walk.

#include "engine/stepwalk.h"

#include <QDialog>
#include <QPointer>
#include <functional>
#include <memory>

class QCheckBox;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace Ui {
class FrmReplace;
}

namespace wv {

class FrmMain;
class FrmReport;
class RichTextBox;

// "&Add Synonym" opens the synonym maintenance on the phrase through this
// hook (owner, trimmed phrase), returning when the maintenance window has
// closed. Without a hook the button is disabled.
using AddSynonymHook = std::function<void(QWidget* owner, const QString& phrase)>;
void setAddSynonymHook(AddSynonymHook hook);

class FrmReplace final : public QDialog {
    Q_OBJECT
public:
    // Starts a walk over the editor's document (By step, or the editor's
    // Resume button with resume set). Returns the dialog while a phrase is
    // offered, null when the walk was refused or has already ended.
    static FrmReplace* startWalk(FrmMain& editor, bool resume = false);
    ~FrmReplace() override;

    // 1-based position of the occurrence offered; 0 when none, -1 once unloaded.
    int pos() const { return m_pos; }
    const StepWalk& walk() const { return *m_walk; }

    void replace();
    void replaceAll();
    void skip();
    void skipAll();
    void undo();
    void goBack();
    void addSynonym();
    void editBypassWords();
    void suspend();
    void closeWalk();

    QPlainTextEdit* phraseBox() const;
    QListWidget* candidateList() const;

protected:
    void reject() override; // Escape: as Close
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit FrmReplace(FrmMain& editor);

    RichTextBox* box() const;
    bool begin(bool resume);
    void proceed();
    bool activate();
    bool offerAt(qsizetype at, qsizetype length);
    bool fillCandidates();
    void mark();
    void unmark();
    void settleGoBack();
    void applyEdit(const DocumentEdit& edit);
    void formatReplacement(qsizetype start, qsizetype length);
    void afterReplacement();
    void updateButtons();
    void syncReport();
    void endWalk();
    void placeBesideDocument();
    void keepClearOfPhrase();
    QString chosenReplacement() const;

    std::unique_ptr<Ui::FrmReplace> ui;
    FrmMain& m_editor;
    std::unique_ptr<StepWalk> m_walk;
    QPointer<FrmReport> m_report;
    int m_pos = 0;
    qsizetype m_at = -1; // the occurrence offered, 0-based
    qsizetype m_length = 0;
    bool m_marked = false;
    bool m_wasUnderlined = false;
    bool m_ending = false;
    bool m_placed = false;
};

// Registers the editor's handlers: mnuByStep, tbByStep and cmdresum. Call
// before an editor window is made.
void registerStepByStepTools();

} // namespace wv
