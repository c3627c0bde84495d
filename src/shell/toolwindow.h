#pragma once
// What every window of the program does on load and unload: it takes its
// name in OpenWindowList (a second instance closes itself) and gives it back
// when it closes. A tool window opened from the launcher in addition brings
// the launcher back when it closes, or ends the program when the site
// builder started it.

class QWidget;

namespace wv {

enum class WindowRole {
    Window, // single instance only
    Tool, // also returns to the launcher / ends a site-builder launch
};

// Call once the window has its objectName (after setupUi), before showing.
// Sets WA_DeleteOnClose. Returns false when a window of that name is already
// open: this instance has then been closed and must not be used any more.
bool adoptWindow(QWidget* window, WindowRole role = WindowRole::Window);

// Ends the program: marks it closing and leaves the event loop.
void endProgram();

} // namespace wv
