#pragma once
// The process-wide list of open windows that keeps every tool window single.
// A window is known by its objectName; names compare without regard to case.

#include <QString>
#include <QStringList>

class QWidget;

namespace wv {

// The names in the order the windows registered.
const QStringList& OpenWindowList();

// Appends the window's name and enables the window; false (nothing changed)
// when the name is already listed. A window that gets false closes itself
// through CloseWindow.
bool RegisterWindow(QWidget* window);
// True when this very window holds its name in the list.
bool isRegisteredWindow(const QWidget* window);
// Removes the first matching name; false when it was not listed.
bool UnregisterWindow(const QString& name);
// Listed: whether that window is visible (true when it cannot be found).
// Not listed: whether a window of that name exists at all.
bool IsWindowOpen(const QString& name);
// Unregisters the window's name (unless another window holds it) and closes
// the window for good.
void CloseWindow(QWidget* window);
// Closes the window of that name when IsWindowOpen says it is open.
void UnloadIfOpen(const QString& name);
// The top-level window of that name, or null.
QWidget* findWindow(const QString& name);

// Shows the window and runs events until it has closed; the caller (the
// active window when null) is disabled meanwhile and enabled again when it
// still exists. A child window's caller gives way to its main window. A
// window that is the caller's Qt child is shown window-modal instead, since
// disabling the caller would disable it too.
void ShowAndWait(QWidget* window, QWidget* caller = nullptr);

} // namespace wv
