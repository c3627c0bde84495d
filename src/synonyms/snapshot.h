#pragma once
// A snapshot: data derived from a database, kept in one file beside it and
// mapped into memory, so that a start costs milliseconds instead of reading
// the whole database again. The file is a container of named sections; each
// subsystem that keeps something derived from the database in memory reads
// and writes its own sections (the synonym index uses "source" and "syn.*").
//
// File layout (little-endian, every field naturally aligned):
//
//   offset  size  field
//   0       8     magic "WVSNAP\r\n"
//   8       4     container version (SnapshotFormatVersion)
//   12      4     byte-order mark 0x01020304 (as written by this machine)
//   16      8     file length in bytes
//   24      8     checksum of the section table
//   32      4     number of sections N
//   36      28    zero
//   64      40*N  section table, one entry per section:
//                   16 name (ASCII, NUL-padded, at most 15 characters)
//                    8 offset of the section from the start of the file
//                    8 length in bytes
//                    8 checksum of the section's bytes
//   ...           the sections, each starting at a multiple of 64
//
// Checksums are snapshotChecksum() (64 bits, in the manner of XXH64). A file
// whose magic, version, byte order, length or any checksum disagrees is
// damaged and never used: its owner builds it again from the database.
// Writers replace the file atomically, so a reader that has it mapped keeps
// its own consistent copy until it maps again.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <memory>
#include <span>
#include <vector>

class QFile;

namespace wv {

inline constexpr quint32 SnapshotFormatVersion = 1;

quint64 snapshotChecksum(const void* data, qsizetype size, quint64 seed = 0);

// A snapshot file, mapped read-only and checked, or one built in memory
// (when its file could not be written).
class SnapshotFile {
public:
    SnapshotFile();
    ~SnapshotFile();
    SnapshotFile(SnapshotFile&&) noexcept;
    SnapshotFile& operator=(SnapshotFile&&) noexcept;

    // Maps path; false (with the reason) when it is missing or damaged.
    bool map(const QString& path, QString* reason = nullptr);
    // Takes a whole file image as SnapshotWriter::image() gives it.
    bool adopt(QByteArray image, QString* reason = nullptr);
    void close();
    bool isOpen() const { return !m_bytes.isEmpty(); }

    // A section's bytes; empty when the file has no section of that name.
    QByteArrayView section(const char* name) const;
    bool hasSection(const char* name) const;
    // A section as an array of T; empty when absent or when its length or
    // place does not fit T (a damaged file passes no checksum, so that
    // means a section of another layout).
    template<typename T>
    std::span<const T> array(const char* name) const
    {
        const QByteArrayView s = section(name);
        if (s.size() % qsizetype(sizeof(T)) != 0 || reinterpret_cast<quintptr>(s.data()) % alignof(T) != 0)
            return {};
        return {reinterpret_cast<const T*>(s.data()), size_t(s.size()) / sizeof(T)};
    }

private:
    bool check(QString* reason);

    std::unique_ptr<QFile> m_file; // while mapped
    QByteArray m_image; // when built in memory
    QByteArrayView m_bytes;
};

// Gathers sections and writes the file. The bytes added must stay alive
// until write() or image() has run.
class SnapshotWriter {
public:
    void add(const char* name, const void* data, qsizetype size);
    void add(const char* name, QByteArrayView bytes) { add(name, bytes.data(), bytes.size()); }
    // A section whose bytes the writer keeps.
    void addCopy(const char* name, QByteArray bytes);
    template<typename T>
    void addArray(const char* name, const std::vector<T>& values)
    {
        add(name, values.data(), qsizetype(values.size() * sizeof(T)));
    }

    // The whole file in memory.
    QByteArray image() const;
    // Writes image() to path atomically (a temporary file renamed over it).
    static bool write(const QString& path, const QByteArray& image, QString* error = nullptr);

private:
    struct Pending {
        QByteArray name;
        const char* data;
        qsizetype size;
    };
    std::vector<Pending> m_sections;
    std::vector<QByteArray> m_copies;
};

} // namespace wv
