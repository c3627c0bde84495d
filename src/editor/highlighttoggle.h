#pragma once
// The editor's change highlighting: the toggle chkHighlight writes the marks
// "replaced->" (bold, red, struck through) in front of the replacements of
// the last run and takes them away again, or colours the items the insert
// tool put in; "&Restore original" (cmdRestore) brings back the text of
// before the run. One per editor window, made on first use.
//
// Whoever enables the toggle (the automatic run, the step-by-step dialog, the
// insert tool) does it through enableToggle(), so that the mouse clicks on
// the toggle are watched from then on: only a mouse click locks or unlocks
// the document.

#include <QByteArray>
#include <QObject>

class QPushButton;

namespace wv {

class FrmMain;
class RichTextBox;

class ChangeHighlighter final : public QObject {
    Q_OBJECT
public:
    static ChangeHighlighter& of(FrmMain& editor);

    QPushButton* toggle() const { return m_toggle; }
    // Pressed: its caption reads "Do not Highlight changes".
    bool marksShown() const;
    bool isPressed() const;

    // After a run, a step-by-step replacement or an insertion.
    void enableToggle();
    // After a run that changed nothing: there is nothing to highlight.
    void disableToggle();
    // At the start of a run: not pressed, "Highlight changes".
    void releaseToggle();
    // Another document is in the box: the last run's trail, insertions and
    // step history are dropped and the toggle is off until the next run.
    void forgetRun();

    // The toggle's click, after Qt has switched its pressed state.
    void toggleClicked();
    // "&Restore original".
    void restoreOriginal();

    // The document's rich text before the marks were last written.
    QByteArray preHighlightRtf() const { return m_preHighlightRtf; }
    // -1 (none yet), 255 (red) or 0 (black).
    int insertMarkColour() const { return m_insertMarkColour; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit ChangeHighlighter(FrmMain& editor, QPushButton* toggle);

    RichTextBox* box() const;
    void switchMarks();
    void writeMarks();
    void colourInsertedItems();
    void afterMouseClick();

    FrmMain& m_editor;
    QPushButton* m_toggle;
    QByteArray m_preHighlightRtf;
    int m_insertMarkColour = -1;
    bool m_mouseRelease = false;
};

} // namespace wv
