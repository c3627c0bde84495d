/*
 * Memory-maps a word vector file and answers every query straight from the mapping. open validates
 * the header and the exact file size, then points m_entries, m_vectors, m_text and m_table at
 * consecutive regions of the map. find hashes the lower-case key and probes the table, and the
 * similarity methods scale each entry's signed-byte vector by that entry's float. Every public
 * query checks m_count through its range test, so after a failed open they return -1 or 0.
 */
#include "engine/wordvectors.h"
#include "engine/wordkey.h"

// The inner loops over the dimensions are the run's hottest code: let the
// compiler vectorize them whatever the build type.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC optimize("O3")
#endif

#include "synonyms/thesaurus/bundleddatabases.h"

#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace wv {

namespace {

constexpr char Magic[8] = {'W', 'V', 'V', 'E', 'C', '2', 0, 0};
// Eight magic bytes come first, then count, dimensions, text bytes and table bits as little-endian
// 32-bit values at offsets 8, 12, 16 and 20.
constexpr qsizetype HeaderSize = 24;

using wordkey::fnv1a;
using wordkey::lookupKey;

} // namespace

WordVectors::WordVectors() = default;
WordVectors::~WordVectors() = default;

bool WordVectors::open(const QString& path)
{
    // Cleared first so that any failed open leaves the object not loaded.
    m_count = 0;
    if (m_map)
        m_file.unmap(const_cast<uchar*>(m_map));
    m_map = nullptr;
    m_file.close();
    m_file.setFileName(path);
    if (!m_file.open(QIODevice::ReadOnly))
        return false;
    const qint64 size = m_file.size();
    if (size < HeaderSize)
        return false;
    uchar* map = m_file.map(0, size);
    if (!map)
        return false;
    m_map = map;
    const quint32 count = qFromLittleEndian<quint32>(map + 8);
    const quint32 dims = qFromLittleEndian<quint32>(map + 12);
    const quint32 textBytes = qFromLittleEndian<quint32>(map + 16);
    const quint32 tableBits = qFromLittleEndian<quint32>(map + 20);
    // A table strictly larger than count always has an Empty slot, and that slot is what ends the
    // probe loop in find. textBytes % 4 keeps the table 4-byte aligned.
    if (std::memcmp(map, Magic, sizeof Magic) != 0 || dims != Dimensions || count == 0 || tableBits > 28
        || (quint64(1) << tableBits) <= count || textBytes % 4 != 0)
        return false;
    const qint64 textAt = HeaderSize + qint64(count) * (sizeof(Entry) + Dimensions);
    // For example, count 1000, textBytes 8000 and tableBits 11 give textAt = 24 + 1000 * 116 =
    // 116024, and expected = 116024 + 8000 + 8192 = 132216 bytes.
    const qint64 expected = textAt + textBytes + (qint64(4) << tableBits);
    if (expected != size)
        return false;
    m_entries = reinterpret_cast<const Entry*>(map + HeaderSize);
    m_vectors = reinterpret_cast<const qint8*>(map + HeaderSize + qint64(count) * sizeof(Entry));
    m_text = reinterpret_cast<const char*>(m_vectors) + qint64(count) * Dimensions;
    m_table = reinterpret_cast<const quint32*>(map + textAt + textBytes);
    m_tableMask = (quint32(1) << tableBits) - 1;
    // Each word's bytes must lie inside the text region, so wordAt never reads past it.
    for (quint32 i = 0; i < count; ++i) {
        if (qint64(m_entries[i].textOffset) + m_entries[i].textLength > textBytes)
            return false;
    }
    for (quint32 i = 0; i <= m_tableMask; ++i) {
        if (m_table[i] != Empty && m_table[i] >= count)
            return false;
    }
    // Set only after every check has passed.
    m_count = count;
    return true;
}

QByteArrayView WordVectors::wordAt(quint32 i) const
{
    return QByteArrayView(m_text + m_entries[i].textOffset, m_entries[i].textLength);
}

int WordVectors::find(QStringView word) const
{
    if (m_count == 0 || word.isEmpty())
        return -1;
    // One key buffer per thread, reused across calls instead of being allocated each time.
    thread_local QByteArray key;
    if (!lookupKey(word, key))
        return -1;
    const QByteArrayView k(key);
    // Linear probing; the table is at most two thirds full.
    for (quint32 slot = fnv1a(k) & m_tableMask;; slot = (slot + 1) & m_tableMask) {
        const quint32 e = m_table[slot];
        if (e == Empty)
            return -1;
        if (wordAt(e) == k)
            return int(e);
    }
}

int WordVectors::rank(int entry) const
{
    return entry >= 0 && quint32(entry) < m_count ? int(m_entries[entry].rank) : -1;
}

float WordVectors::cosine(int a, int b) const
{
    if (a < 0 || b < 0 || quint32(a) >= m_count || quint32(b) >= m_count)
        return 0.0f;
    const qint8* va = m_vectors + qsizetype(a) * Dimensions;
    const qint8* vb = m_vectors + qsizetype(b) * Dimensions;
    qint32 dot = 0;
    // Integer dot product; its magnitude is at most 100 * 128 * 128 = 1,638,400, well inside
    // qint32.
    for (int d = 0; d < Dimensions; ++d)
        dot += qint32(va[d]) * qint32(vb[d]);
    return float(dot) * m_entries[a].scale * m_entries[b].scale;
}

void WordVectors::addTo(Vector& sum, int entry, float weight) const
{
    if (entry < 0 || quint32(entry) >= m_count)
        return;
    const qint8* v = m_vectors + qsizetype(entry) * Dimensions;
    // Scale and weight are combined once, outside the dimension loop.
    const float s = m_entries[entry].scale * weight;
    for (int d = 0; d < Dimensions; ++d)
        sum[size_t(d)] += float(v[d]) * s;
}

float WordVectors::cosine(int entry, const Vector& v) const
{
    float norm = 0.0f;
    for (int d = 0; d < Dimensions; ++d)
        norm += v[size_t(d)] * v[size_t(d)];
    return norm > 0.0f ? dot(entry, v) / std::sqrt(norm) : 0.0f;
}

float WordVectors::dot(int entry, const Vector& v) const
{
    if (entry < 0 || quint32(entry) >= m_count)
        return 0.0f;
    const qint8* e = m_vectors + qsizetype(entry) * Dimensions;
    float dot = 0.0f;
    for (int d = 0; d < Dimensions; ++d)
        dot += float(e[d]) * v[size_t(d)];
    return dot * m_entries[entry].scale;
}

QString englishWordVectorsFileName()
{
    return QStringLiteral("wordvectors-en.bin");
}

const WordVectors& WordVectors::english()
{
    // Initialized once on the first call and never freed. If no file is found or open fails, a
    // not-loaded instance is returned for the rest of the run.
    static const WordVectors* vectors = [] {
        auto* v = new WordVectors;
        const QString path = findBundledDatabase(englishWordVectorsFileName(), bundledDatabaseFolders());
        if (!path.isEmpty())
            v->open(path);
        return v;
    }();
    return *vectors;
}

} // namespace wv
