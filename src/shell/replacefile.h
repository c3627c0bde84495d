#pragma once
// A file written in place of another in one step, for outputs of hundreds of
// megabytes: the bytes go to a temporary file beside the target, and commit()
// renames it over the target. A failed or abandoned write removes the
// temporary file and leaves the old target as it was. Unlike QSaveFile it
// does not flush the data to the disk before the rename: a batch output is
// made again more cheaply than waiting for the disk, and readers still never
// see a half-written file. The temporary file is noted (temporaryfiles.h), so
// that an interrupted batch run removes it.

#include <QByteArray>
#include <QString>
#include <cstddef>

namespace wv {

class ReplaceFile {
public:
    explicit ReplaceFile(const QString& path);
    ~ReplaceFile(); // without commit(): the temporary file is removed
    ReplaceFile(const ReplaceFile&) = delete;
    ReplaceFile& operator=(const ReplaceFile&) = delete;

    // The target as given; a symbolic link is written through to its target.
    QString fileName() const { return m_path; }
    // Creates the temporary file (with the target's permissions when it
    // exists). A target that is a device or a pipe is written in place; a
    // folder is refused.
    bool open();
    // Writes all of the bytes (retrying short writes).
    bool write(const char* data, size_t size);
    // Closes the temporary file and renames it over the target.
    bool commit();
    // Removes the temporary file; the target is untouched.
    void cancel();
    QString errorString() const { return m_error; }

private:
    bool fail(int error);

    QString m_path;
    QByteArray m_target; // the path renamed over, symbolic links followed
    QByteArray m_temporary;
    int m_fd = -1;
    bool m_direct = false; // writing into a device or pipe, not a temporary file
    QString m_error;
};

// An existing device or pipe (/dev/null, /dev/stdout, a FIFO): an output
// named so is written into it, never replaced by a renamed file, which
// would put a plain file where it stands.
bool isDeviceOrPipe(const QString& path);
// Writes all of the bytes into such a target; false with the reason.
bool writeIntoDevice(const QString& path, const QByteArray& bytes, QString* error = nullptr);

} // namespace wv
