/*
 * Progress windows for long runs, all built on ProgressWindow, which sends Cancel, Escape and the
 * close box through one stop confirmation unless closeWindow has marked the window as closing.
 * FrmProgresBar and frmWaiting map value of maximum onto a 0..BarSteps bar; frmWaiting adds
 * percentage and count texts. ShowProgress drives a single shared frmWaiting held in a static,
 * where a confirmed stop sets a pending flag that the next check consumes once.
 * installProgressWindows installs a factory that wraps either window in WindowProgress, which
 * shows it on the first update. Event processing is throttled to once per RepaintIntervalMs,
 * except when a window first shows.
 */
#include "shell/progresswindows.h"

#include "shell/progress.h"
#include "shell/services.h"
#include "ui_frmprogresbar.h"
#include "ui_frmwaiting.h"

#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QPointer>
#include <QWindow>

namespace wv {

namespace {
// Ten thousand steps give the bar a resolution of 0.01 percent, matching the two decimals of the
// percent text.
constexpr int BarSteps = 10000;
// Painting once per unit of a long run would cost more than the run itself.
constexpr qint64 RepaintIntervalMs = 40;

// Clamps value to 0..maximum and treats a maximum below 1 as 1, then rounds; 3 of 8 gives 0.375 *
// 10000 + 0.5 = 3750, and 12 of 8 gives 10000.
int barPosition(qint64 value, qint64 maximum)
{
    const qint64 max = qMax<qint64>(1, maximum);
    const double share = double(qBound<qint64>(0, value, max)) / double(max);
    return int(share * BarSteps + 0.5);
}

// The window stays above the window that runs the work, but is not its Qt
// child: that window is usually disabled during the run, and a child would
// be disabled with it, Cancel included.
template<class Window>
Window* createOwned()
{
    auto* window = new Window(nullptr);
    window->setAttribute(Qt::WA_DeleteOnClose);
    QWidget* owner = QApplication::activeWindow();
    if (owner && owner != window) {
        // Forces the native window so that windowHandle() is non-null before the transient parent
        // is set.
        window->winId();
        if (QWindow* handle = window->windowHandle(); handle && owner->window()->windowHandle())
            handle->setTransientParent(owner->window()->windowHandle());
    }
    return window;
}

// Lets the window paint and take clicks, at most once per interval.
class EventPump {
public:
    void pump(bool force = false)
    {
        // The first call always pumps because the timer is not yet valid; force skips the
        // interval.
        if (!force && m_timer.isValid() && m_timer.elapsed() < RepaintIntervalMs)
            return;
        m_timer.start();
        QCoreApplication::processEvents();
    }

private:
    QElapsedTimer m_timer;
};
} // namespace

// ---------------------------------------------------------------------------

ProgressWindow::ProgressWindow(QWidget* parent)
    : QDialog(parent)
{
}

bool ProgressWindow::requestStop()
{
    // After a confirmed stop, a second request returns true without asking again.
    if (m_stopped)
        return true;
    // A No answer leaves the run going and the window open.
    if (ShowMessage(QString::fromLatin1(StopQuestion), Mb::YesNo | Mb::Question) != Mb::Yes)
        return false;
    m_stopped = true;
    // The flag is cleared before stopped() is emitted, so handlers already see the run as stopped.
    setContinueFlag(false);
    Q_EMIT stopped();
    closeWindow();
    return true;
}

void ProgressWindow::closeWindow()
{
    // Must be set before close() so that closeEvent accepts instead of asking again.
    m_closing = true;
    close();
}

void ProgressWindow::reject()
{
    // Escape arrives here; until closeWindow has run it becomes a stop request.
    if (m_closing)
        QDialog::reject();
    else
        requestStop();
}

void ProgressWindow::closeEvent(QCloseEvent* event)
{
    if (m_closing) {
        event->accept();
        return;
    }
    // The close box stops the run only when the user confirms it.
    event->ignore();
    requestStop();
}

// ---------------------------------------------------------------------------

FrmProgresBar::FrmProgresBar(QWidget* parent)
    : ProgressWindow(parent), ui(std::make_unique<Ui::FrmProgresBar>())
{
    ui->setupUi(this);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    ui->ProgressBar1->setRange(0, BarSteps);
    connect(ui->CmdCancel, &QPushButton::clicked, this, &ProgressWindow::requestStop);
}

FrmProgresBar::~FrmProgresBar() = default;

void FrmProgresBar::setCaption(const QString& caption)
{
    ui->lblCaption->setText(caption);
    // An empty caption hides the label entirely.
    ui->lblCaption->setVisible(!caption.isEmpty());
}

void FrmProgresBar::setProgress(qint64 value, qint64 maximum)
{
    ui->ProgressBar1->setValue(barPosition(value, maximum));
}

// ---------------------------------------------------------------------------

frmWaiting::frmWaiting(QWidget* parent)
    : ProgressWindow(parent), ui(std::make_unique<Ui::frmWaiting>())
{
    ui->setupUi(this);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    ui->picBar->setRange(0, BarSteps);
    // Stays hidden until a non-empty caption arrives; an empty caption later keeps the previous
    // text.
    ui->lblCaption->hide();
    connect(ui->cmdCancel, &QPushButton::clicked, this, &ProgressWindow::requestStop);
}

frmWaiting::~frmWaiting() = default;

void frmWaiting::setCaption(const QString& caption)
{
    if (caption.isEmpty())
        return;
    // Some callers already end their caption with the dots.
    const QString text = caption.endsWith(QLatin1String("...")) ? caption : caption + QLatin1String("...");
    ui->lblCaption->setText(text);
    ui->lblCaption->show();
}

void frmWaiting::setProgress(qint64 value, qint64 maximum)
{
    ui->picBar->setValue(barPosition(value, maximum));
    ui->lblPercent->setText(progressPercentText(value, maximum));
    ui->lblCount->setText(progressCountText(value, maximum));
}

QString progressPercentText(qint64 value, qint64 maximum)
{
    // 1 of 8 gives "12.50%"; value is not clamped here, unlike the bar position.
    const double percent = double(value) * 100.0 / double(qMax<qint64>(1, maximum));
    return QString::number(percent, 'f', 2) + QLatin1Char('%');
}

QString progressCountText(qint64 value, qint64 maximum)
{
    // A maximum of 0 shows as "1", so 0 of 0 reads "0 of 1".
    return QString::number(value) + QLatin1String(" of ") + QString::number(qMax<qint64>(1, maximum));
}

// ---------------------------------------------------------------------------

namespace {
// State of the single ShowProgress window; stopPending is set by its stopped() signal and reset to
// false when reported.
struct SharedWaiting {
    QPointer<frmWaiting> window;
    bool stopPending = false;
    EventPump pump;
};

SharedWaiting& shared()
{
    static SharedWaiting s;
    return s;
}
} // namespace

bool ShowProgress(qint64 maximum, qint64 value, const QString& caption, bool modal)
{
    SharedWaiting& s = shared();
    // A stop confirmed between calls is reported here once.
    if (s.stopPending) {
        s.stopPending = false;
        return false;
    }
    bool firstShow = false;
    // The QPointer turns null once the window deletes itself on close; a closing window is
    // replaced by a new one.
    if (!s.window || s.window->isClosing()) {
        s.window = createOwned<frmWaiting>();
        // The lambda writes through shared(), so it never refers to the window it was connected
        // to.
        QObject::connect(s.window, &ProgressWindow::stopped, [] { shared().stopPending = true; });
    }
    frmWaiting* w = s.window;
    w->setCaption(caption);
    w->setProgress(value, maximum);
    if (w->isHidden()) {
        // Modality is set only when the window is first shown; later calls with another modal
        // value do not change it.
        w->setWindowModality(modal ? Qt::ApplicationModal : Qt::NonModal);
        w->show();
        firstShow = true;
    } else if (!w->isActiveWindow() && QApplication::activeModalWidget() == nullptr) {
        w->raise();
    }
    // The first show forces a pump so the window paints straight away.
    s.pump.pump(firstShow);
    // A stop confirmed during the pump is reported in this same call.
    if (s.stopPending) {
        s.stopPending = false;
        return false;
    }
    return true;
}

void CloseProgress()
{
    SharedWaiting& s = shared();
    // Cleared so a stop from the finished run is not reported to the next one.
    s.stopPending = false;
    if (s.window)
        s.window->closeWindow();
    s.window.clear();
}

frmWaiting* progressWindow()
{
    frmWaiting* w = shared().window;
    // A window that is already closing counts as not open.
    return w && !w->isClosing() ? w : nullptr;
}

// ---------------------------------------------------------------------------

namespace {
template<class Window>
class WindowProgress final : public Progress {
public:
    // The bool is shared so the lambda stays valid for as long as the window's connection does,
    // even after this object is gone.
    explicit WindowProgress(const QString& caption)
        : m_window(createOwned<Window>()), m_stopped(std::make_shared<bool>(false))
    {
        m_window->setCaption(caption);
        m_window->setProgress(0, 1);
        auto stopped = m_stopped;
        QObject::connect(m_window, &ProgressWindow::stopped, [stopped] { *stopped = true; });
    }
    ~WindowProgress() override { close(); }

    bool update(qint64 value, qint64 maximum, const QString& caption) override
    {
        // Hidden until the first update; after a stop or close, only events are pumped.
        if (m_window && !m_window->isClosing() && !*m_stopped) {
            if (!caption.isEmpty())
                m_window->setCaption(caption);
            m_window->setProgress(value, maximum);
            bool firstShow = false;
            if (!m_shown) {
                m_window->show();
                m_shown = firstShow = true;
            }
            m_pump.pump(firstShow);
        } else {
            m_pump.pump();
        }
        // False after this window's stop or when the global flag was cleared elsewhere.
        return !*m_stopped && continueFlag();
    }

    void close() override
    {
        if (m_window)
            m_window->closeWindow();
        // Clearing the pointer makes a second close, from the destructor, do nothing.
        m_window.clear();
    }

private:
    QPointer<Window> m_window;
    std::shared_ptr<bool> m_stopped;
    EventPump m_pump;
    bool m_shown = false;
};
} // namespace

void installProgressWindows()
{
    installProgressFactory([](ProgressStyle style, const QString& caption) -> std::unique_ptr<Progress> {
        // Any style other than Waiting gets the bar window.
        if (style == ProgressStyle::Waiting)
            return std::make_unique<WindowProgress<frmWaiting>>(caption);
        return std::make_unique<WindowProgress<FrmProgresBar>>(caption);
    });
}

void closeProgressBars()
{
    const auto windows = QApplication::topLevelWidgets();
    // Only visible FrmProgresBar windows close; frmWaiting windows are left as they are.
    for (QWidget* w : windows) {
        if (auto* bar = qobject_cast<FrmProgresBar*>(w); bar && bar->isVisible())
            bar->closeWindow();
    }
}

} // namespace wv
