#pragma once
// Long runs report through a progress display and poll for cancellation.
// The core sees only this interface; the GUI installs the windows
// (FrmProgresBar, frmWaiting), batch use and tests keep the silent default.

#include <QString>
#include <QtGlobal>
#include <functional>
#include <memory>

namespace wv {

// Process-wide run flag of long operations: a run goes on while it is true.
bool continueFlag();
void setContinueFlag(bool value);

enum class ProgressStyle {
    Bar, // FrmProgresBar: a bar with a caption and Cancel
    Waiting, // frmWaiting "Please wait...": percentage and "value of maximum"
};

class Progress {
public:
    virtual ~Progress() = default;
    // Shows value of maximum; returns false once the user has cancelled
    // (the display then closes itself). Lets pending events run.
    virtual bool update(qint64 value, qint64 maximum, const QString& caption = QString()) = 0;
    virtual void close() = 0;
};

using ProgressFactory = std::function<std::unique_ptr<Progress>(ProgressStyle, const QString& caption)>;

// Opens a progress display of the installed kind (silent by default).
std::unique_ptr<Progress> openProgress(ProgressStyle style, const QString& caption = QString());
// Returns the factory it replaces, for whoever installs one for a while.
ProgressFactory installProgressFactory(ProgressFactory factory);

} // namespace wv
