/*
 * Shows the legacy conversion's progress in one frmNormal window by swapping the program's
 * progress factory for the length of the run. While RoutedProgress lives, each display the
 * conversion opens becomes a NormalBar that forwards to a shared NormalSession. The session gives
 * the first display the partial bar and the second the total bar. It creates the window on the
 * first update, processes events at most every 40 ms, and keeps a stop flag that makes every later
 * update return false. The window closes when the last open display is released, or at the end
 * through session.close().
 */
#include "synonyms/frmnormal.h"
#include "ui_frmnormal.h"

#include "shell/progress.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <algorithm>

namespace wv {

namespace {
constexpr int PartialSteps = 10000;
// Painting once per row would cost more than the conversion itself.
constexpr qint64 RepaintIntervalMs = 40;

// Rounds value/maximum onto 0..steps, with maximum below 1 counted as 1 and value clamped into
// 0..maximum; e.g. 3 of 7 rows over 10000 steps gives 3/7*10000+0.5 = 4286.2, truncated to 4286.
int share(qint64 value, qint64 maximum, int steps)
{
    const qint64 max = std::max<qint64>(1, maximum);
    return int(double(std::clamp<qint64>(value, 0, max)) / double(max) * steps + 0.5);
}
} // namespace

frmNormal::frmNormal(QWidget* parent)
    : ProgressWindow(parent)
    , ui(std::make_unique<Ui::frmNormal>())
{
    ui->setupUi(this);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    ui->partial->setRange(0, PartialSteps);
    ui->lblPartial->setText(QString());
    connect(ui->CmdCancel, &QPushButton::clicked, this, &ProgressWindow::requestStop);
}

frmNormal::~frmNormal() = default;

void frmNormal::setPartial(qint64 value, qint64 maximum, const QString& caption)
{
    if (!caption.isEmpty())
        ui->lblPartial->setText(caption);
    ui->partial->setValue(share(value, maximum, PartialSteps));
}

void frmNormal::setTotal(qint64 value, qint64 maximum)
{
    // Maximum is clamped into 1..1000 before the int cast, so a maximum of 0 shows as 0 of 1, and
    // step 3 of 10 tables shows 3 of 10.
    const qint64 max = std::clamp<qint64>(maximum, 1, 1000);
    ui->total->setRange(0, int(max));
    ui->total->setValue(int(std::clamp<qint64>(value, 0, max)));
}

// ---------------------------------------------------------------------------

namespace {

// One frmNormal for the run: the first display Normalize opens is the
// partial bar, the second the total bar.
class NormalSession {
public:
    enum class Bar { Partial, Total, Other };

    // m_opened counts every display ever opened and m_open those still open; displays after the
    // second get Other and only pump events.
    Bar open()
    {
        ++m_opened;
        ++m_open;
        return m_opened == 1 ? Bar::Partial : m_opened == 2 ? Bar::Total : Bar::Other;
    }

    // The window goes with the last display, before the outcome is told.
    void release()
    {
        // The window closes only when no display is left open, so an inner display ending does not
        // take the window away from an outer one.
        if (--m_open == 0)
            close();
    }

    bool update(Bar bar, qint64 value, qint64 maximum, const QString& caption)
    {
        frmNormal* w = window();
        if (w && !w->isClosing() && !m_stopped) {
            if (bar == Bar::Partial)
                w->setPartial(value, maximum, caption);
            else if (bar == Bar::Total)
                w->setTotal(value, maximum);
            // The window is shown application-modal on the first update rather than when it is
            // made, and that pass processes events whatever the interval, so it paints at once.
            const bool firstShow = w->isHidden();
            if (firstShow) {
                w->setWindowModality(Qt::ApplicationModal);
                w->show();
            }
            pump(firstShow);
        } else {
            pump(false);
        }
        return !m_stopped;
    }

    void close()
    {
        if (m_window)
            m_window->closeWindow();
        m_window.clear();
    }

private:
    frmNormal* window()
    {
        // Never created after a stop; the QPointer turns null once the window is deleted on close.
        if (!m_window && !m_stopped) {
            m_window = new frmNormal;
            m_window->setAttribute(Qt::WA_DeleteOnClose);
            QObject::connect(m_window, &ProgressWindow::stopped, [this] { m_stopped = true; });
        }
        return m_window;
    }

    void pump(bool force)
    {
        // The first call, before the timer has started, always goes through.
        if (!force && m_timer.isValid() && m_timer.elapsed() < RepaintIntervalMs)
            return;
        m_timer.start();
        QCoreApplication::processEvents();
    }

    QPointer<frmNormal> m_window;
    QElapsedTimer m_timer;
    int m_opened = 0;
    int m_open = 0;
    bool m_stopped = false;
};

class NormalBar final : public Progress {
public:
    NormalBar(NormalSession& session, NormalSession::Bar bar)
        : m_session(session), m_bar(bar)
    {
    }
    bool update(qint64 value, qint64 maximum, const QString& caption) override
    {
        return m_session.update(m_bar, value, maximum, caption);
    }
    ~NormalBar() override { close(); }
    void close() override
    {
        if (!m_closed)
            m_session.release();
        m_closed = true;
    }

private:
    NormalSession& m_session;
    NormalSession::Bar m_bar;
    bool m_closed = false;
};

// Routes the progress displays to the session while it lives.
struct RoutedProgress {
    explicit RoutedProgress(NormalSession& session)
        : previous(installProgressFactory([&session](ProgressStyle, const QString&) -> std::unique_ptr<Progress> {
            return std::make_unique<NormalBar>(session, session.open());
        }))
    {
    }
    ~RoutedProgress() { installProgressFactory(std::move(previous)); }
    RoutedProgress(const RoutedProgress&) = delete;
    RoutedProgress& operator=(const RoutedProgress&) = delete;

    ProgressFactory previous;
};

} // namespace

ConversionOutcome askAndConvertWithFrmNormal(Database& db)
{
    NormalSession session;
    ConversionOutcome outcome;
    {
        // The inner scope puts the previous factory back before the final close, so displays
        // opened after the conversion go to the program's usual progress windows.
        RoutedProgress routed(session);
        outcome = askAndConvertLegacyDatabase(db);
    }
    session.close();
    return outcome;
}

} // namespace wv
