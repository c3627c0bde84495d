#pragma once
// Hash tables keyed by the words of a text. The engines ask such tables
// millions of times per run; Qt's string hash costs several times what a
// short word needs. The seed is drawn once per process, so no text can be
// written to make the tables slow. Nothing may depend on their order.

#include <QRandomGenerator>
#include <QString>
#include <QStringView>

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>
#include <unordered_map>
#include <unordered_set>

namespace wv {

struct WordHash {
    using is_transparent = void;

    static quint64 seed()
    {
        static const quint64 s = QRandomGenerator::system()->generate64() | 1;
        return s;
    }

    size_t operator()(QStringView word) const noexcept
    {
        constexpr quint64 K = 0x9e3779b97f4a7c15ull;
        quint64 h = seed() ^ (quint64(word.size()) * K);
        const char16_t* p = word.utf16();
        qsizetype n = word.size();
        // Four UTF-16 units at a time, the tail zero-padded.
        for (; n >= 4; p += 4, n -= 4) {
            quint64 chunk;
            std::memcpy(&chunk, p, sizeof chunk);
            h = (h ^ chunk) * K;
            h ^= h >> 29;
        }
        if (n > 0) {
            quint64 chunk = 0;
            std::memcpy(&chunk, p, size_t(n) * sizeof(char16_t));
            h = (h ^ chunk) * K;
            h ^= h >> 29;
        }
        h *= 0xbf58476d1ce4e5b9ull;
        return size_t(h ^ (h >> 32));
    }
};

struct WordEqual {
    using is_transparent = void;
    bool operator()(QStringView a, QStringView b) const noexcept
    {
        if (a.size() != b.size())
            return false;
        // Words are short: compared in place, four units at a time, with no
        // call into the library.
        const char16_t* p = a.utf16();
        const char16_t* q = b.utf16();
        qsizetype n = a.size();
        for (; n >= 4; p += 4, q += 4, n -= 4) {
            quint64 x, y;
            std::memcpy(&x, p, sizeof x);
            std::memcpy(&y, q, sizeof y);
            if (x != y)
                return false;
        }
        for (; n > 0; ++p, ++q, --n) {
            if (*p != *q)
                return false;
        }
        return true;
    }
};

// A map from words that only grows (or is cleared): the entries sit in one
// array, found through a table of their hashes, open addressing; a look-up
// that misses compares no text. A pointer find or insert gives stays valid
// only until the next insert.
template <class T>
class WordTable {
public:
    T* find(QStringView key)
    {
        const qint64 at = slotOf(key, WordHash()(key));
        return at < 0 ? nullptr : &m_entries[size_t(at)].second;
    }
    const T* find(QStringView key) const { return const_cast<WordTable*>(this)->find(key); }

    // The key must not be in the table yet.
    T& insert(QStringView key, T value)
    {
        Q_ASSERT(!find(key));
        if ((m_entries.size() + 1) * 2 > m_slots.size())
            grow();
        const quint64 h = WordHash()(key);
        const size_t mask = m_slots.size() - 1;
        size_t i = size_t(h) & mask;
        while (m_slots[i].entry >= 0)
            i = (i + 1) & mask;
        m_slots[i] = Slot{h, qint64(m_entries.size())};
        m_entries.emplace_back(key.toString(), std::move(value));
        return m_entries.back().second;
    }

    size_t size() const { return m_entries.size(); }
    void clear()
    {
        m_entries.clear();
        m_slots.clear();
    }

private:
    struct Slot {
        quint64 hash = 0;
        qint64 entry = -1;
    };

    qint64 slotOf(QStringView key, quint64 h) const
    {
        if (m_slots.empty())
            return -1;
        const size_t mask = m_slots.size() - 1;
        for (size_t i = size_t(h) & mask;; i = (i + 1) & mask) {
            const Slot& s = m_slots[i];
            if (s.entry < 0)
                return -1;
            if (s.hash == h && WordEqual()(m_entries[size_t(s.entry)].first, key))
                return s.entry;
        }
    }

    void grow()
    {
        std::vector<Slot> table(std::max<size_t>(64, m_slots.size() * 2));
        const size_t mask = table.size() - 1;
        for (const Slot& s : m_slots) {
            if (s.entry < 0)
                continue;
            size_t i = size_t(s.hash) & mask;
            while (table[i].entry >= 0)
                i = (i + 1) & mask;
            table[i] = s;
        }
        m_slots = std::move(table);
    }

    std::vector<std::pair<QString, T>> m_entries;
    std::vector<Slot> m_slots;
};

template <class T>
using WordHashMap = std::unordered_map<QString, T, WordHash, WordEqual>;
using WordHashSet = std::unordered_set<QString, WordHash, WordEqual>;

} // namespace wv
