/*
 * Turns sections into one snapshot image, writes it to disk, and maps or adopts such an image
 * again with every byte checked. SnapshotWriter::image() lays out the header, the section table
 * and each section at the next 64-byte boundary, with zero padding, and stores a checksum for the
 * table and one for each section. SnapshotFile::map() and adopt() first set m_bytes and then run
 * check(); if the check fails they call close(), so isOpen() is false. section() and array() give
 * views into the mapping or the owned image. These views stay valid only until close(), map() or
 * adopt() runs again.
 */
#include "synonyms/snapshot.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cstddef>
#include <cstring>

namespace wv {

namespace {

constexpr char Magic[8] = {'W', 'V', 'S', 'N', 'A', 'P', '\r', '\n'};
constexpr quint32 ByteOrderMark = 0x01020304;
// Must equal sizeof(Header); the static_assert below holds the two together.
constexpr qsizetype HeaderSize = 64;
constexpr qsizetype SectionAlign = 64;
constexpr int NameSize = 16;
// The section table is checksummed with this seed and sections with the default seed 0, so table
// bytes never give the same sum as a section of equal content.
constexpr quint64 TableSeed = 0x5eed7ab1e;

struct Header {
    char magic[8];
    quint32 version;
    quint32 byteOrder;
    quint64 length;
    quint64 tableChecksum;
    quint32 sectionCount;
    // Pads the header to 64 bytes; check() requires these 28 bytes to be zero.
    quint32 zero[7];
};
static_assert(sizeof(Header) == HeaderSize);

// Has no padding: 16 + 8 + 8 + 8 = 40 bytes, which the static_assert checks, so entries can be
// copied straight to and from the file.
struct SectionEntry {
    char name[NameSize];
    quint64 offset;
    quint64 length;
    quint64 checksum;
};
static_assert(sizeof(SectionEntry) == 40);

constexpr quint64 P1 = 0x9E3779B185EBCA87ULL;
constexpr quint64 P2 = 0xC2B2AE3D27D4EB4FULL;
constexpr quint64 P3 = 0x165667B19E3779F9ULL;
constexpr quint64 P4 = 0x85EBCA77C2B2AE63ULL;
constexpr quint64 P5 = 0x27D4EB2F165667C5ULL;

// Every call here passes r from 1 to 63; r = 0 would shift by 64, which is undefined.
inline quint64 rotl(quint64 x, int r)
{
    return (x << r) | (x >> (64 - r));
}

// memcpy allows reads at any alignment and in host byte order. A file of the other byte order
// fails the byte-order check in check() before any checksum is compared.
inline quint64 read64(const uchar* p)
{
    quint64 v;
    std::memcpy(&v, p, 8);
    return v;
}

inline quint32 read32(const uchar* p)
{
    quint32 v;
    std::memcpy(&v, p, 4);
    return v;
}

inline quint64 round64(quint64 acc, quint64 input)
{
    acc += input * P2;
    return rotl(acc, 31) * P1;
}

inline quint64 merge64(quint64 acc, quint64 value)
{
    acc ^= round64(0, value);
    return acc * P1 + P4;
}

// Rounds up to a multiple of 64, for example 64 + 40 * 3 = 184 becomes 192; 0 stays 0.
qsizetype alignUp(qsizetype n)
{
    return (n + SectionAlign - 1) / SectionAlign * SectionAlign;
}

// Returns false, so a caller can write return fail(...); reason may be null.
bool fail(QString* reason, const QString& text)
{
    if (reason)
        *reason = text;
    return false;
}

} // namespace

// Four lanes take 32-byte blocks, then the tail goes in 8-, 4- and 1-byte steps, and a final mix
// spreads every bit. Size 45, for example, is one block, one 8-byte step, one 4-byte step and one
// single byte; under 32 bytes the lanes are skipped.
quint64 snapshotChecksum(const void* data, qsizetype size, quint64 seed)
{
    const auto* p = static_cast<const uchar*>(data);
    const uchar* const end = p + size;
    quint64 h;
    if (size >= 32) {
        quint64 v1 = seed + P1 + P2, v2 = seed + P2, v3 = seed, v4 = seed - P1;
        for (const uchar* limit = end - 32; p <= limit; p += 32) {
            v1 = round64(v1, read64(p));
            v2 = round64(v2, read64(p + 8));
            v3 = round64(v3, read64(p + 16));
            v4 = round64(v4, read64(p + 24));
        }
        h = rotl(v1, 1) + rotl(v2, 7) + rotl(v3, 12) + rotl(v4, 18);
        h = merge64(merge64(merge64(merge64(h, v1), v2), v3), v4);
    } else {
        h = seed + P5;
    }
    // Mixing in the length makes runs of zero bytes of different lengths hash differently.
    h += quint64(size);
    // Distances, not p + 8: with no data p is null, and null + 8 is undefined.
    for (; end - p >= 8; p += 8)
        h = rotl(h ^ round64(0, read64(p)), 27) * P1 + P4;
    if (end - p >= 4) {
        h = rotl(h ^ (quint64(read32(p)) * P1), 23) * P2 + P3;
        p += 4;
    }
    for (; p < end; ++p)
        h = rotl(h ^ (*p * P5), 11) * P1;
    h ^= h >> 33;
    h *= P2;
    h ^= h >> 29;
    h *= P3;
    h ^= h >> 32;
    return h;
}

// ---------------------------------------------------------------- SnapshotFile

SnapshotFile::SnapshotFile() = default;
SnapshotFile::~SnapshotFile() = default;
SnapshotFile::SnapshotFile(SnapshotFile&&) noexcept = default;
SnapshotFile& SnapshotFile::operator=(SnapshotFile&&) noexcept = default;

// The view is cleared first, so it never points at a released image or an unmapped file.
void SnapshotFile::close()
{
    m_bytes = {};
    m_image = QByteArray();
    m_file.reset(); // unmaps
}

// Any earlier file is closed even when this call fails.
bool SnapshotFile::map(const QString& path, QString* reason)
{
    close();
    auto file = std::make_unique<QFile>(path);
    if (!file->open(QIODevice::ReadOnly))
        return fail(reason, file->errorString());
    const qint64 size = file->size();
    // Files shorter than a header are refused before mapping, which also keeps map() away from an
    // empty file.
    if (size < HeaderSize)
        return fail(reason, QStringLiteral("cut short"));
    uchar* data = file->map(0, size);
    if (!data)
        return fail(reason, file->errorString());
    // The mapping belongs to the QFile, so the file object is kept for as long as m_bytes points
    // into it.
    m_file = std::move(file);
    m_bytes = QByteArrayView(reinterpret_cast<const char*>(data), size);
    if (check(reason))
        return true;
    close();
    return false;
}

bool SnapshotFile::adopt(QByteArray image, QString* reason)
{
    close();
    // m_bytes views the member, so the image lives exactly as long as the view is in use.
    m_image = std::move(image);
    m_bytes = QByteArrayView(m_image);
    if (check(reason))
        return true;
    close();
    return false;
}

// Checks run in order of cost: length, magic, version and byte order, total length, table size and
// table checksum, then each section and the gaps between sections. The first failure names its
// cause in reason.
bool SnapshotFile::check(QString* reason)
{
    if (m_bytes.size() < HeaderSize)
        return fail(reason, QStringLiteral("cut short"));
    Header h;
    std::memcpy(&h, m_bytes.data(), sizeof h);
    if (std::memcmp(h.magic, Magic, sizeof Magic) != 0)
        return fail(reason, QStringLiteral("not a snapshot"));
    if (h.version != SnapshotFormatVersion || h.byteOrder != ByteOrderMark)
        return fail(reason, QStringLiteral("another format version or byte order"));
    if (h.length != quint64(m_bytes.size()))
        return fail(reason, QStringLiteral("length %1, %2 expected").arg(m_bytes.size()).arg(h.length));
    // sectionCount is capped at 4096 in the next line, so this product is at most 163840 bytes and
    // cannot overflow.
    const qsizetype tableSize = qsizetype(sizeof(SectionEntry)) * h.sectionCount;
    if (h.sectionCount > 4096 || HeaderSize + tableSize > m_bytes.size())
        return fail(reason, QStringLiteral("damaged section table"));
    const char* table = m_bytes.data() + HeaderSize;
    if (snapshotChecksum(table, tableSize, TableSeed) != h.tableChecksum)
        return fail(reason, QStringLiteral("damaged section table"));
    // Sections follow each other in table order; every byte outside them
    // (header tail, padding) is zero, so no byte of the file goes unchecked.
    const auto zeros = [this](quint64 from, quint64 to) {
        for (quint64 i = from; i < to; ++i) {
            if (m_bytes[qsizetype(i)] != 0)
                return false;
        }
        return true;
    };
    // end is the first byte not yet accounted for; every section must start at or after it, and
    // the bytes before it must be zero.
    quint64 end = HeaderSize + quint64(tableSize);
    if (!zeros(offsetof(Header, zero), HeaderSize))
        return fail(reason, QStringLiteral("damaged header"));
    for (quint32 i = 0; i < h.sectionCount; ++i) {
        SectionEntry e;
        std::memcpy(&e, table + i * sizeof e, sizeof e);
        // A name must end in NUL, an offset must be aligned, lie past the previous section and
        // inside the file, the length must fit in what is left, and the gap before the section
        // must be zero.
        if (e.name[NameSize - 1] != 0 || e.offset % SectionAlign != 0 || e.offset < end || e.offset > h.length
            || e.length > h.length - e.offset || !zeros(end, e.offset))
            return fail(reason, QStringLiteral("damaged section table"));
        if (snapshotChecksum(m_bytes.data() + e.offset, qsizetype(e.length)) != e.checksum)
            return fail(reason, QStringLiteral("section %1 damaged").arg(QLatin1String(e.name)));
        // Sections must follow in table order and must not overlap, since the next one is checked
        // against this end.
        end = e.offset + e.length;
    }
    if (!zeros(end, h.length))
        return fail(reason, QStringLiteral("damaged padding"));
    return true;
}

// Trusts the header and table because check() passed before m_bytes was kept; when names repeat,
// the first matching entry is returned.
QByteArrayView SnapshotFile::section(const char* name) const
{
    if (m_bytes.isEmpty())
        return {};
    Header h;
    std::memcpy(&h, m_bytes.data(), sizeof h);
    const char* table = m_bytes.data() + HeaderSize;
    for (quint32 i = 0; i < h.sectionCount; ++i) {
        SectionEntry e;
        std::memcpy(&e, table + i * sizeof e, sizeof e);
        if (std::strncmp(e.name, name, NameSize) == 0)
            return m_bytes.sliced(qsizetype(e.offset), qsizetype(e.length));
    }
    return {};
}

// Goes by the pointer, not the size: a present section of length 0 still slices to a non-null
// pointer, while an absent one gives a null view.
bool SnapshotFile::hasSection(const char* name) const
{
    return section(name).data() != nullptr;
}

// ---------------------------------------------------------------- SnapshotWriter

void SnapshotWriter::add(const char* name, const void* data, qsizetype size)
{
    // Fewer than 16 characters, so the entry's name always keeps a closing NUL.
    Q_ASSERT(std::strlen(name) < size_t(NameSize));
    m_sections.push_back({QByteArray(name), static_cast<const char*>(data), size});
}

void SnapshotWriter::addCopy(const char* name, QByteArray bytes)
{
    // The bytes are kept in m_copies, so the pointer handed to add() stays alive until image()
    // runs.
    m_copies.push_back(std::move(bytes));
    add(name, m_copies.back().constData(), m_copies.back().size());
}

// With two sections of 100 and 10 bytes the table ends at 64 + 80 = 144, so the first section
// starts at 192. The second starts at alignUp(292) = 320, and the file is alignUp(330) = 384 bytes
// long.
QByteArray SnapshotWriter::image() const
{
    const qsizetype tableSize = qsizetype(sizeof(SectionEntry) * m_sections.size());
    std::vector<SectionEntry> table(m_sections.size());
    qsizetype at = alignUp(HeaderSize + tableSize);
    for (size_t i = 0; i < m_sections.size(); ++i) {
        const Pending& s = m_sections[i];
        SectionEntry& e = table[i];
        std::memset(&e, 0, sizeof e);
        std::memcpy(e.name, s.name.constData(), size_t(s.name.size()));
        e.offset = quint64(at);
        e.length = quint64(s.size);
        e.checksum = snapshotChecksum(s.data, s.size);
        at = alignUp(at + s.size);
    }
    // Zero-filled, so the header tail and all padding are already zero, as check() requires.
    QByteArray bytes(at, '\0');
    Header h;
    std::memset(&h, 0, sizeof h);
    std::memcpy(h.magic, Magic, sizeof Magic);
    h.version = SnapshotFormatVersion;
    h.byteOrder = ByteOrderMark;
    h.length = quint64(at);
    h.tableChecksum = snapshotChecksum(table.data(), tableSize, TableSeed);
    h.sectionCount = quint32(m_sections.size());
    std::memcpy(bytes.data(), &h, sizeof h);
    // An empty table has a null data pointer, and memcpy must not get one.
    if (tableSize > 0)
        std::memcpy(bytes.data() + HeaderSize, table.data(), size_t(tableSize));
    for (size_t i = 0; i < m_sections.size(); ++i) {
        if (m_sections[i].size > 0)
            std::memcpy(bytes.data() + table[i].offset, m_sections[i].data, size_t(m_sections[i].size));
    }
    return bytes;
}

// QSaveFile writes a temporary file and renames it over path only on commit(); on any failure the
// old file stays and error gets the reason.
bool SnapshotWriter::write(const QString& path, const QByteArray& image, QString* error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(image) != image.size() || !file.commit())
        return fail(error, file.errorString());
    return true;
}

} // namespace wv
