#include "shell/replacefile.h"

#include "shell/temporaryfiles.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace wv {

ReplaceFile::ReplaceFile(const QString& path)
    : m_path(path)
{
    const QFileInfo info(path);
    QString target = info.absoluteFilePath();
    if (info.isSymLink()) {
        const QString canonical = info.canonicalFilePath();
        target = canonical.isEmpty() ? info.symLinkTarget() : canonical;
    }
    m_target = QFile::encodeName(target);
}

ReplaceFile::~ReplaceFile() { cancel(); }

bool ReplaceFile::fail(int error)
{
    m_error = qt_error_string(error);
    cancel();
    errno = error;
    return false;
}

bool isDeviceOrPipe(const QString& path)
{
    struct stat existing;
    const QByteArray name = QFile::encodeName(path);
    return !name.isEmpty() && ::stat(name.constData(), &existing) == 0 && !S_ISREG(existing.st_mode)
        && !S_ISDIR(existing.st_mode);
}

bool writeIntoDevice(const QString& path, const QByteArray& bytes, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || file.write(bytes) != bytes.size()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

bool ReplaceFile::open()
{
    cancel();
    m_error.clear();
    struct stat existing;
    if (::stat(m_target.constData(), &existing) == 0 && !S_ISREG(existing.st_mode)) {
        if (S_ISDIR(existing.st_mode))
            return fail(EISDIR);
        // A device or a pipe (/dev/null, /dev/stdout) is written in place:
        // a rename would put a plain file where it stands.
        const int fd = ::open(m_target.constData(), O_WRONLY | O_CLOEXEC);
        if (fd < 0)
            return fail(errno);
        m_fd = fd;
        m_direct = true;
        return true;
    }
    // A read-only file stays as it is, as writing it in place would: the
    // rename needs only the folder's permission. No write bit at all counts
    // as read-only for root too.
    if (::stat(m_target.constData(), &existing) == 0
        && ((existing.st_mode & 0222) == 0 || ::access(m_target.constData(), W_OK) != 0))
        return fail(EACCES);
    static constexpr char Letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        QByteArray name = m_target + '.';
        for (int i = 0; i < 6; ++i)
            name += Letters[QRandomGenerator::global()->bounded(int(sizeof Letters - 1))];
        // 0666 less the umask, as a file made by open() in place would be.
        // Noted as it is made, so that an interrupted run removes it.
        const int fd = createTemporaryFile(name, O_WRONLY, 0666);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return fail(errno);
        }
        m_fd = fd;
        m_temporary = name;
        struct stat old;
        if (::stat(m_target.constData(), &old) == 0 && S_ISREG(old.st_mode))
            ::fchmod(m_fd, old.st_mode & 07777);
        return true;
    }
    return fail(EEXIST);
}

bool ReplaceFile::write(const char* data, size_t size)
{
    if (m_fd < 0) {
        if (m_error.isEmpty())
            m_error = QStringLiteral("The file is not open.");
        return false;
    }
    while (size > 0) {
        const ssize_t n = ::write(m_fd, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return fail(errno);
        }
        if (n == 0)
            return fail(ENOSPC);
        data += n;
        size -= size_t(n);
    }
    return true;
}

bool ReplaceFile::commit()
{
    if (m_fd < 0) {
        if (m_error.isEmpty())
            m_error = QStringLiteral("The file is not open.");
        return false;
    }
    // close() reports write errors that a network or quota-limited file
    // system holds back until then.
    const int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0)
        return fail(errno);
    if (m_direct)
        return true;
    // Never after an interruption: the old target stays.
    if (!commitTemporaryFile(m_temporary,
                             [this] { return ::rename(m_temporary.constData(), m_target.constData()) == 0; }))
        return fail(errno);
    m_temporary.clear();
    return true;
}

void ReplaceFile::cancel()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    m_direct = false;
    if (!m_temporary.isEmpty()) {
        removeTemporaryFile(m_temporary);
        m_temporary.clear();
    }
}

} // namespace wv
