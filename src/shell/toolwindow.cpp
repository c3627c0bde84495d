#include "shell/toolwindow.h"

#include "shell/launcher.h"
#include "shell/startup.h"
#include "shell/windowlist.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QWidget>

namespace wv {

namespace {
// Sees the close event through to the window's own handler first, so that
// only a close the window accepted unregisters it, and the launcher is back
// on screen before the tool disappears (the program never looks ended).
class WindowLifecycle : public QObject {
public:
    WindowLifecycle(QWidget* window, WindowRole role)
        : QObject(window), m_window(window), m_role(role)
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_window || event->type() != QEvent::Close || m_handling)
            return false;
        m_handling = true;
        // QObject::event is public; the call still reaches the window's own handler.
        static_cast<QObject*>(m_window)->event(event);
        m_handling = false;
        if (event->isAccepted())
            closed();
        return true;
    }

private:
    void closed()
    {
        if (isRegisteredWindow(m_window))
            UnregisterWindow(m_window->objectName());
        if (m_role != WindowRole::Tool)
            return;
        if (SiteBuilderLaunch())
            endProgram();
        else
            showLauncher();
    }

    QWidget* m_window;
    WindowRole m_role;
    bool m_handling = false;
};
} // namespace

bool adoptWindow(QWidget* window, WindowRole role)
{
    if (!window)
        return false;
    window->setAttribute(Qt::WA_DeleteOnClose);
    if (!RegisterWindow(window)) {
        CloseWindow(window);
        return false;
    }
    new WindowLifecycle(window, role);
    return true;
}

void endProgram()
{
    setProgramClosing(true);
    QCoreApplication::quit();
}

} // namespace wv
