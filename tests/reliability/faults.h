#pragma once
// Deterministic file-system faults for tests, in this process:
// a disk that fills part-way through a write, a folder that refuses new files
// (also for root, who passes over permission bits), and a path whose folder
// can never be created.

#include <QString>
#include <QStringList>

#include <csignal>
#include <sys/resource.h>

namespace wvtest {

// While alive, no file of this process may grow past maxBytes: a write that
// would fails with EFBIG, as on a full disk (the signal that would end the
// process is ignored meanwhile).
class FileSizeLimit {
public:
    explicit FileSizeLimit(qint64 maxBytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    bool active() const { return m_active; }

private:
    struct rlimit m_previous {};
    void (*m_handler)(int) = nullptr;
    bool m_active = false;
};

// While alive, the folder is read-only: its mode loses the write bits, and the
// calling thread drops the capabilities that let root write anyway. Files
// already in it stay writable by their own permission bits unless
// lockFiles is set.
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(const QString& folder, bool lockFiles = true);
    ~ReadOnlyFolder();
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;
    bool active() const { return m_active; }

private:
    QString m_folder;
    QStringList m_lockedFiles;
    bool m_capabilitiesDropped = false;
    bool m_active = false;
};

// A path below a regular file: neither it nor its folder can be created.
// Makes the blocking file in folder.
QString pathBelowAFile(const QString& folder, const QString& name);

// The folder's file names (no folders), sorted: a failed write must leave no
// temporary file behind.
QStringList filesIn(const QString& folder);

QByteArray readAll(const QString& path);
bool writeAll(const QString& path, const QByteArray& bytes);

} // namespace wvtest
