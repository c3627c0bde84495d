/*
 * Keeps a process-wide list of temporary file paths under one mutex, together with an interrupted
 * flag that nothing here ever clears. Create, note and commit check the flag first and refuse once
 * it is set, while removeTemporaryFilesForInterruption sets it, unlinks each listed path and
 * empties the list. TemporaryFileNote ties one noted path to an object's lifetime and, on release,
 * only forgets it without unlinking.
 */
#include "shell/temporaryfiles.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <unistd.h>
#include <vector>

namespace wv {

namespace {

// One lock over the list and the flag: a rename either happens wholly before
// an interruption or not at all.
struct Registry {
    std::mutex lock;
    std::vector<QByteArray> paths;
    bool interrupted = false;

    // Erases only the first matching entry, so a path noted twice stays listed once after one
    // forget.
    void forget(const QByteArray& path)
    {
        for (auto it = paths.begin(); it != paths.end(); ++it)
            if (*it == path) {
                paths.erase(it);
                return;
            }
    }
};

Registry& registry()
{
    // Never destroyed: the signal watcher may still use it while the
    // process's statics go.
    static Registry* r = new Registry;
    return *r;
}

} // namespace

int createTemporaryFile(const QByteArray& path, int flags, mode_t mode)
{
    Registry& r = registry();
    std::lock_guard guard(r.lock);
    if (r.interrupted) {
        errno = ECANCELED;
        return -1;
    }
    // O_EXCL makes open fail on an existing path, so an existing file is never taken over; the
    // path is listed only when open succeeds.
    const int fd = ::open(path.constData(), flags | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd >= 0)
        r.paths.push_back(path);
    return fd;
}

bool noteTemporaryFile(const QByteArray& path)
{
    Registry& r = registry();
    std::lock_guard guard(r.lock);
    if (r.interrupted)
        return false;
    r.paths.push_back(path);
    return true;
}

void forgetTemporaryFile(const QByteArray& path)
{
    Registry& r = registry();
    std::lock_guard guard(r.lock);
    r.forget(path);
}

bool commitTemporaryFile(const QByteArray& path, const std::function<bool()>& rename)
{
    Registry& r = registry();
    std::lock_guard guard(r.lock);
    if (r.interrupted) {
        errno = ECANCELED;
        return false;
    }
    // A failing rename leaves the path listed, so a later interruption still unlinks it.
    if (!rename())
        return false;
    r.forget(path);
    return true;
}

void removeTemporaryFile(const QByteArray& path)
{
    Registry& r = registry();
    std::lock_guard guard(r.lock);
    ::unlink(path.constData());
    r.forget(path);
}

void removeTemporaryFilesForInterruption()
{
    Registry& r = registry();
    std::lock_guard guard(r.lock);
    r.interrupted = true;
    for (const QByteArray& path : r.paths)
        ::unlink(path.constData());
    r.paths.clear();
}

bool temporaryFilesInterrupted()
{
    Registry& r = registry();
    std::lock_guard guard(r.lock);
    return r.interrupted;
}

TemporaryFileNote::TemporaryFileNote(const QString& path)
    : m_path(QFile::encodeName(path))
{
    // Refused after an interruption: the note then holds an empty path and release does nothing.
    if (!noteTemporaryFile(m_path))
        m_path.clear();
}

TemporaryFileNote& TemporaryFileNote::operator=(TemporaryFileNote&& other) noexcept
{
    if (this != &other) {
        // Forgets this note's own path before taking the other's, so no path stays listed without
        // an owner.
        release();
        m_path = std::move(other.m_path);
        other.m_path.clear();
    }
    return *this;
}

void TemporaryFileNote::release()
{
    if (!m_path.isEmpty()) {
        forgetTemporaryFile(m_path);
        m_path.clear();
    }
}

} // namespace wv
