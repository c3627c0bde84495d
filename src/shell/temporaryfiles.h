#pragma once
// The temporary files this process has on disk under their own names, so that
// a batch run ended by a signal removes them before it goes: the command-line
// program calls removeTemporaryFilesForInterruption() from its signal watcher.
// From then on no temporary file is created or renamed over its target, so an
// interrupted run leaves every old target as it was.

#include <QByteArray>
#include <QString>

#include <functional>
#include <sys/types.h>

namespace wv {

// open(path, flags | O_CREAT | O_EXCL | O_CLOEXEC, mode), the new file noted
// in the same step; -1 with errno set on failure (ECANCELED after an
// interruption).
int createTemporaryFile(const QByteArray& path, int flags, mode_t mode);

// Notes a file made another way (a working list, a named QTemporaryFile);
// false after an interruption.
bool noteTemporaryFile(const QByteArray& path);
void forgetTemporaryFile(const QByteArray& path);

// Runs rename (which puts the noted file in its place) and forgets the file
// when it succeeds; after an interruption refuses with ECANCELED instead.
bool commitTemporaryFile(const QByteArray& path, const std::function<bool()>& rename);

// Unlinks the noted file and forgets it.
void removeTemporaryFile(const QByteArray& path);

// Removes every noted file and refuses any later create, note or commit.
void removeTemporaryFilesForInterruption();
bool temporaryFilesInterrupted();

// Notes a file for as long as it lives (a working file that outlives one
// function); release() forgets it earlier.
class TemporaryFileNote {
public:
    TemporaryFileNote() = default;
    explicit TemporaryFileNote(const QString& path);
    ~TemporaryFileNote() { release(); }
    TemporaryFileNote(TemporaryFileNote&& other) noexcept : m_path(std::move(other.m_path)) { other.m_path.clear(); }
    TemporaryFileNote& operator=(TemporaryFileNote&& other) noexcept;
    TemporaryFileNote(const TemporaryFileNote&) = delete;
    TemporaryFileNote& operator=(const TemporaryFileNote&) = delete;
    void release();

private:
    QByteArray m_path;
};

} // namespace wv
