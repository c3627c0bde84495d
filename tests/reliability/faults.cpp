/*
 * Scoped file-system faults for tests. FileSizeLimit lowers the process's soft RLIMIT_FSIZE and
 * ignores SIGXFSZ, so a write past the limit fails with an error instead of ending the process.
 * ReadOnlyFolder strips the write bits from a folder, and optionally from its files, and for root
 * also drops the capabilities that pass over them. Each constructor records what it changes and
 * the destructor puts it back, so these objects are meant to live inside a block. The remaining
 * functions are small file helpers shared by the tests.
 */
#include "faults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace wvtest {

namespace {

// All three bits are below 32, so they lie in data[0], the only word changed below.
constexpr __u32 dacCapabilities = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER);

// The effective capability set of the calling thread (the first 32 bits hold
// the DAC ones). Raw system calls: no libcap needed.
bool setDacCapabilities(bool on)
{
    // Version 3 uses two data words; pid 0 means the calling thread.
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
    if (syscall(SYS_capget, &header, data) != 0)
        return false;
    // Only permitted capabilities can be raised, so turning them back on is masked with the
    // permitted set.
    if (on)
        data[0].effective |= dacCapabilities & data[0].permitted;
    else
        data[0].effective &= ~dacCapabilities;
    return syscall(SYS_capset, &header, data) == 0;
}

} // namespace

FileSizeLimit::FileSizeLimit(qint64 maxBytes)
{
    if (getrlimit(RLIMIT_FSIZE, &m_previous) != 0)
        return;
    // The old handler is kept for the destructor; with the signal ignored, an oversize write
    // returns EFBIG instead.
    m_handler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit = m_previous;
    // Only the soft limit changes and the hard limit stays, so the destructor can raise the soft
    // limit again.
    limit.rlim_cur = rlim_t(maxBytes);
    m_active = setrlimit(RLIMIT_FSIZE, &limit) == 0;
}

FileSizeLimit::~FileSizeLimit()
{
    if (m_active)
        setrlimit(RLIMIT_FSIZE, &m_previous);
    std::signal(SIGXFSZ, m_handler);
}

ReadOnlyFolder::ReadOnlyFolder(const QString& folder, bool lockFiles)
    : m_folder(folder)
{
    if (lockFiles) {
        for (const QString& name : filesIn(folder)) {
            const QString path = QDir(folder).filePath(name);
            // Only files whose mode actually changed are remembered, and only those are made
            // writable again later.
            if (QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther))
                m_lockedFiles << path;
        }
    }
    // Read and execute bits stay, so the folder can still be listed and entered.
    const bool folderLocked = QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup
                                                                | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    // Root passes over mode bits, so for root the folder counts as read-only only once the
    // capabilities have been dropped.
    m_capabilitiesDropped = geteuid() == 0 && setDacCapabilities(false);
    m_active = folderLocked && (geteuid() != 0 || m_capabilitiesDropped);
}

ReadOnlyFolder::~ReadOnlyFolder()
{
    if (m_capabilitiesDropped)
        setDacCapabilities(true);
    // The folder is set back to rwxr-xr-x and the files to rw-r--r--, not to the modes they had
    // before.
    QFile::setPermissions(m_folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                        | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    for (const QString& path : m_lockedFiles)
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
}

QString pathBelowAFile(const QString& folder, const QString& name)
{
    const QString blocker = QDir(folder).filePath(QStringLiteral("not-a-folder"));
    writeAll(blocker, QByteArrayLiteral("a file where a folder should be"));
    return blocker + QLatin1Char('/') + name;
}

QStringList filesIn(const QString& folder)
{
    // Hidden files are listed too, so a leftover dot-named temporary file still shows.
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    names.sort();
    return names;
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // WriteOnly truncates an existing file; the result is false if opening, writing all the bytes
    // or flushing fails.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
}

} // namespace wvtest
