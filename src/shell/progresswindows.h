#pragma once
// The progress windows of long runs: FrmProgresBar (a caption, a bar and
// "&Cancel") and frmWaiting, the "Please wait..." window with a percentage
// and a "value of maximum" count. Cancel, Escape and the close box ask
// before stopping; Yes clears ContinueFlag and closes the window.

#include <QDialog>
#include <QString>
#include <QtGlobal>
#include <memory>

namespace Ui {
class FrmProgresBar;
class frmWaiting;
} // namespace Ui

namespace wv {

inline constexpr const char* StopQuestion = "Are you sure to stop this process?";

class ProgressWindow : public QDialog {
    Q_OBJECT
public:
    // True once the user confirmed the stop.
    bool stopConfirmed() const { return m_stopped; }
    // Asks StopQuestion; Yes clears ContinueFlag, emits stopped() and closes.
    // Returns whether the run is to stop.
    bool requestStop();
    // Closes without asking (the run ended or was reported as failed).
    void closeWindow();
    // Once closed the window is on its way out and is never shown again.
    bool isClosing() const { return m_closing; }

Q_SIGNALS:
    void stopped();

protected:
    explicit ProgressWindow(QWidget* parent);
    void reject() override;
    void closeEvent(QCloseEvent* event) override;

private:
    bool m_stopped = false;
    bool m_closing = false;
};

class FrmProgresBar final : public ProgressWindow {
    Q_OBJECT
public:
    explicit FrmProgresBar(QWidget* parent = nullptr);
    ~FrmProgresBar() override;

    void setCaption(const QString& caption);
    void setProgress(qint64 value, qint64 maximum);

private:
    std::unique_ptr<Ui::FrmProgresBar> ui;
};

class frmWaiting final : public ProgressWindow {
    Q_OBJECT
public:
    explicit frmWaiting(QWidget* parent = nullptr);
    ~frmWaiting() override;

    // A non-empty caption is shown as caption & "...".
    void setCaption(const QString& caption);
    // The maximum counts as at least 1.
    void setProgress(qint64 value, qint64 maximum);

private:
    std::unique_ptr<Ui::frmWaiting> ui;
};

// "12.50%": value / maximum with two decimals (maximum at least 1).
QString progressPercentText(qint64 value, qint64 maximum);
// "1 of 8".
QString progressCountText(qint64 value, qint64 maximum);

// The shared "Please wait..." window of the analyzer and the exporters. Shows
// it (modal or not) when hidden, otherwise brings it to the front, and draws
// value of maximum. Returns true to go on; after a confirmed Cancel it
// returns false once (the window is closed and ContinueFlag cleared).
bool ShowProgress(qint64 maximum, qint64 value, const QString& caption = QString(), bool modal = false);
// Closes the ShowProgress window when it is open.
void CloseProgress();
// The ShowProgress window while it is open, else null.
frmWaiting* progressWindow();

// Makes openProgress show FrmProgresBar / frmWaiting, owned by the active window.
void installProgressWindows();
// Closes every visible FrmProgresBar (after an error report).
void closeProgressBars();

} // namespace wv
