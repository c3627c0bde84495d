/*
 * Holds one process-wide opener; with none installed, OpenFolder records the path and reports
 * success, and requestedFolders returns the recorded paths oldest first.
 */
#include "shell/folderopener.h"

#include <utility>

namespace wv {

namespace {
FolderOpener& opener()
{
    static FolderOpener f;
    return f;
}
QStringList& requested()
{
    static QStringList list;
    return list;
}
} // namespace

FolderOpener installFolderOpener(FolderOpener f)
{
    return std::exchange(opener(), std::move(f));
}

bool OpenFolder(const QString& path)
{
    if (opener())
        return opener()(path);
    requested().append(path);
    return true;
}

const QStringList& requestedFolders() { return requested(); }
void clearRequestedFolders() { requested().clear(); }

} // namespace wv
