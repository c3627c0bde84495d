#pragma once
// Shows a folder in the system's file browser. The desktop program installs
// its opener; batch runs and tests keep the default, which opens nothing
// and records the folders asked for.

#include <QString>
#include <QStringList>
#include <functional>

namespace wv {

using FolderOpener = std::function<bool(const QString& path)>;

// Returns the opener it replaces; an empty one restores the default.
FolderOpener installFolderOpener(FolderOpener opener);
// False when the folder could not be shown.
bool OpenFolder(const QString& path);

// The folders the default opener was asked for, oldest first.
const QStringList& requestedFolders();
void clearRequestedFolders();

} // namespace wv
