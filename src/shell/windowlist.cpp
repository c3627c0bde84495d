#include "shell/windowlist.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QWidget>

namespace wv {

namespace {
// The names as listed, and beside them the window that registered each name,
// so that a duplicate closing itself never takes the original off the list.
QStringList& names()
{
    static QStringList list;
    return list;
}

QList<QPointer<QWidget>>& owners()
{
    static QList<QPointer<QWidget>> list;
    return list;
}

qsizetype indexOfName(const QString& name)
{
    const QStringList& list = names();
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (list.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

void removeAt(qsizetype i)
{
    names().removeAt(i);
    owners().removeAt(i);
}

// Ends the wait once the window is gone, or closed and no longer listed
// (a window kept alive after closing would otherwise count as loaded).
class CloseWatcher : public QObject {
public:
    CloseWatcher(QWidget* window, QEventLoop& loop)
        : m_window(window), m_name(window->objectName()), m_loop(loop)
    {
        window->installEventFilter(this);
        connect(window, &QObject::destroyed, &loop, &QEventLoop::quit);
    }

    bool done() const
    {
        if (!m_window)
            return true;
        if (!IsWindowOpen(m_name))
            return true;
        return m_window->isHidden() && indexOfName(m_name) < 0;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_window && (event->type() == QEvent::Hide || event->type() == QEvent::Close))
            QMetaObject::invokeMethod(this, [this] { if (done()) m_loop.quit(); }, Qt::QueuedConnection);
        return false;
    }

private:
    QPointer<QWidget> m_window;
    QString m_name;
    QEventLoop& m_loop;
};
} // namespace

const QStringList& OpenWindowList()
{
    return names();
}

QWidget* findWindow(const QString& name)
{
    if (name.isEmpty())
        return nullptr;
    const qsizetype i = indexOfName(name);
    if (i >= 0 && owners().at(i))
        return owners().at(i);
    const auto windows = QApplication::topLevelWidgets();
    for (QWidget* w : windows) {
        if (w->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return w;
    }
    return nullptr;
}

bool RegisterWindow(QWidget* window)
{
    if (!window)
        return false;
    const QString name = window->objectName();
    const qsizetype listed = indexOfName(name);
    // A window deleted without a close event (a dialog's reject, a parent's
    // deletion) leaves its name behind; the name is free again.
    if (listed >= 0 && owners().at(listed).isNull()) {
        names().removeAt(listed);
        owners().removeAt(listed);
    } else if (listed >= 0) {
        return false;
    }
    names().append(name);
    owners().append(window);
    window->setEnabled(true);
    return true;
}

bool isRegisteredWindow(const QWidget* window)
{
    if (!window)
        return false;
    const qsizetype i = indexOfName(window->objectName());
    return i >= 0 && (owners().at(i) == window || owners().at(i).isNull());
}

bool UnregisterWindow(const QString& name)
{
    const qsizetype i = indexOfName(name);
    if (i < 0)
        return false;
    removeAt(i);
    return true;
}

bool IsWindowOpen(const QString& name)
{
    QWidget* window = findWindow(name);
    if (indexOfName(name) >= 0)
        return window ? window->isVisible() : true;
    return window != nullptr;
}

void CloseWindow(QWidget* window)
{
    if (!window)
        return;
    const bool listed = isRegisteredWindow(window);
    if (listed)
        UnregisterWindow(window->objectName());
    window->setAttribute(Qt::WA_DeleteOnClose);
    // A window may refuse (a question answered with Cancel); it then stays in use and listed.
    if (!window->close() && listed && indexOfName(window->objectName()) < 0) {
        names().append(window->objectName());
        owners().append(window);
    }
}

void UnloadIfOpen(const QString& name)
{
    if (IsWindowOpen(name))
        CloseWindow(findWindow(name));
}

void ShowAndWait(QWidget* window, QWidget* caller)
{
    if (!window)
        return;
    if (!caller)
        caller = QApplication::activeWindow();
    if (caller && window->isWindow() && !caller->isWindow())
        caller = caller->window();
    if (caller == window)
        caller = nullptr;
    QPointer<QWidget> callerGuard(caller);
    // A window that is the caller's Qt child would be disabled with it; it
    // blocks its caller as a window-modal window instead.
    bool child = false;
    for (QWidget* p = window->parentWidget(); p && caller && !child; p = p->parentWidget())
        child = p == caller;
    const Qt::WindowModality modality = window->windowModality();
    if (child)
        window->setWindowModality(Qt::WindowModal);
    else if (caller)
        caller->setEnabled(false);
    window->show();
    window->setEnabled(true);

    QPointer<QWidget> watcherTarget(window);
    QEventLoop loop;
    CloseWatcher watcher(window, loop);
    if (!watcher.done())
        loop.exec();

    if (callerGuard && !child)
        callerGuard->setEnabled(true);
    else if (child && watcherTarget)
        watcherTarget->setWindowModality(modality);
}

} // namespace wv
