/*
 * Reads and writes a compact trigram language model file. LanguageModelBuilder collects words with
 * log probabilities and back-offs, plus bigrams and trigrams. It codes each of the five value
 * kinds to 8 bits over that kind's range and lays out hashed tables. LanguageModel maps such a
 * file read-only and checks its layout. It then answers word ids and back-off log probabilities
 * straight from the mapping, and a word count of zero marks a model that is unopened or refused.
 * Words are found by FNV-1a over the key lookupKey makes, and n-grams by a mixed 64-bit hash split
 * into a stored key and a first slot.
 */
#include "engine/languagemodel.h"
#include "engine/wordkey.h"

#include "synonyms/thesaurus/bundleddatabases.h"

#include <QSaveFile>
#include <QScopeGuard>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace wv {

namespace {

// File layout (little-endian): a 64-byte header, then 5 x 256 floats (the
// values of the 8-bit codes: unigram prob and back-off, bigram prob and
// back-off, trigram prob), the unigrams (2 code bytes each), the word
// entries, the word text, the word table (entry by FNV-1a hash, open
// addressing), the bigram keys and values, the trigram keys and values. Every
// part starts at a multiple of 4 bytes. Keys are 32 bits of a 64-bit hash of
// the word ids; the other 32 bits choose the first slot.
constexpr char Magic[8] = {'W', 'V', 'L', 'M', '\r', '\n', '1', 0};
constexpr qsizetype HeaderSize = 64;
constexpr int CodeTables = 5;
// Marks an unused slot of the word table; idOf also returns it for an unknown word, which casts to
// -1.
constexpr quint32 Empty = 0xffffffffu;
enum Table { UniProb, UniBackoff, BiProb, BiBackoff, TriProb };

// Rounds up to a multiple of 4: 5 becomes 8, and 8 stays 8.
constexpr qint64 pad4(qint64 n)
{
    return (n + 3) & ~qint64(3);
}

quint64 mix64(quint64 x)
{
    x ^= x >> 30;
    x *= 0xbf58476d1ce4e5b9ull;
    x ^= x >> 27;
    x *= 0x94d049bb133111ebull;
    x ^= x >> 31;
    return x;
}

quint64 bigramHash(quint32 h, quint32 w)
{
    return mix64((quint64(h) << 32) | w);
}

quint64 trigramHash(quint32 u, quint32 v, quint32 w)
{
    return mix64(bigramHash(u, v) + 0x9e3779b97f4a7c15ull * (quint64(w) + 1));
}

quint32 keyOf(quint64 hash)
{
    return quint32(hash) | 1u; // never 0: 0 is an empty slot
}

quint32 firstSlot(quint64 hash, quint32 slotCount)
{
    // Multiplies the high 32 bits by the slot count and keeps the top 32 bits of the product,
    // spreading them over 0 to slotCount - 1 without a division: a high half of 0x80000000 with
    // 100 slots gives slot 50.
    return quint32((quint64(quint32(hash >> 32)) * slotCount) >> 32);
}

using wordkey::fnv1a;
using wordkey::lookupKey;

// Linear 8-bit codes over the values' range.
struct Quantizer {
    float lo = 0.0f, hi = 0.0f;
    // The first value sets both ends; without this, the starting 0 of lo and hi would stay inside
    // the range.
    void see(float v)
    {
        if (first) {
            lo = hi = v;
            first = false;
        }
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    quint8 code(float v) const
    {
        if (hi <= lo)
            return 0;
        // With lo -12 and hi 0, v = -6 gives 127.5, rounded to 128; value(128) returns about
        // -5.98, so a round trip is off by at most half of (hi - lo) / 255.
        const float c = std::round((std::clamp(v, lo, hi) - lo) / (hi - lo) * 255.0f);
        return quint8(c);
    }
    float value(int code) const { return hi <= lo ? lo : lo + (hi - lo) * float(code) / 255.0f; }
    bool first = true;
};

// Probabilities below this are "never": the sentence-start token's -99.
constexpr float ProbFloor = -12.0f;

struct WordEntryOut {
    quint32 offset;
    quint16 length;
};

// At least 8 slots and about 4/3 of the count plus one, so a table is at most three-quarters full
// and always keeps an empty slot: 300 n-grams get 401 slots.
quint32 tableSlots(size_t count)
{
    return quint32(std::max<size_t>(8, count + count / 3 + 1));
}

} // namespace

LanguageModel::LanguageModel() = default;
LanguageModel::~LanguageModel() = default;

void LanguageModel::release()
{
    // The count is cleared first because every query treats a zero count as no model.
    m_count = 0;
    if (m_map)
        m_file.unmap(const_cast<uchar*>(m_map));
    m_map = nullptr;
    m_file.close();
}

bool LanguageModel::open(const QString& path)
{
    // Any earlier file is dropped first, so a failed open leaves an empty model, not the previous
    // one.
    release();
    m_file.setFileName(path);
    if (!m_file.open(QIODevice::ReadOnly))
        return false;
    // A file refused below is neither kept open nor left mapped.
    bool accepted = false;
    const auto refuse = qScopeGuard([this, &accepted] {
        if (!accepted)
            release();
    });
    const qint64 size = m_file.size();
    if (size < HeaderSize)
        return false;
    uchar* map = m_file.map(0, size);
    if (!map)
        return false;
    m_map = map;
    const auto u32 = [map](int at) { return qFromLittleEndian<quint32>(map + at); };
    const quint32 count = u32(8), textBytes = u32(12), wordSlots = u32(16), biSlots = u32(20), triSlots = u32(24);
    const qint32 bos = qint32(u32(28)), eos = qint32(u32(32));
    const quint64 fileSize = qFromLittleEndian<quint64>(map + 40);
    // Besides the magic, the word table must be a power of two larger than the word count, because
    // wordId masks with wordSlots - 1 and stops at an empty slot; the size in the header must also
    // match the file's.
    if (std::memcmp(map, Magic, sizeof Magic) != 0 || count == 0 || count >= (1u << 28) || textBytes % 4 != 0
        || wordSlots == 0 || (wordSlots & (wordSlots - 1)) != 0 || wordSlots <= count || biSlots == 0
        || triSlots == 0 || fileSize != quint64(size))
        return false;
    qint64 at = HeaderSize;
    const qint64 tablesAt = at;
    at += CodeTables * 256 * 4;
    const qint64 unigramsAt = at;
    at += pad4(qint64(count) * 2);
    const qint64 entriesAt = at;
    at += qint64(count) * sizeof(WordEntry);
    const qint64 textAt = at;
    at += textBytes;
    const qint64 wordTableAt = at;
    at += qint64(wordSlots) * 4;
    const qint64 biKeysAt = at;
    at += qint64(biSlots) * 4;
    const qint64 biValuesAt = at;
    at += pad4(qint64(biSlots) * 2);
    const qint64 triKeysAt = at;
    at += qint64(triSlots) * 4;
    const qint64 triValuesAt = at;
    at += pad4(qint64(triSlots));
    // The parts, laid out in the builder's order, must fill the file exactly; a shorter or longer
    // file is refused.
    if (at != size)
        return false;
    m_tables = reinterpret_cast<const float*>(map + tablesAt);
    m_unigrams = map + unigramsAt;
    m_entries = reinterpret_cast<const WordEntry*>(map + entriesAt);
    m_text = reinterpret_cast<const char*>(map + textAt);
    m_wordTable = reinterpret_cast<const quint32*>(map + wordTableAt);
    m_wordMask = wordSlots - 1;
    m_bigramKeys = reinterpret_cast<const quint32*>(map + biKeysAt);
    m_bigramValues = map + biValuesAt;
    m_bigramSlots = biSlots;
    m_trigramKeys = reinterpret_cast<const quint32*>(map + triKeysAt);
    m_trigramValues = map + triValuesAt;
    m_trigramSlots = triSlots;
    // Text offsets, word-table ids and code values are checked up front, so later look-ups can
    // index entries and text without bounds checks.
    for (quint32 i = 0; i < count; ++i) {
        if (qint64(m_entries[i].textOffset) + m_entries[i].textLength > textBytes)
            return false;
    }
    for (quint32 i = 0; i < wordSlots; ++i) {
        if (m_wordTable[i] != Empty && m_wordTable[i] >= count)
            return false;
    }
    for (int i = 0; i < CodeTables * 256; ++i) {
        if (!std::isfinite(m_tables[i]))
            return false;
    }
    // A sentence-start or end id out of range, including the 0xffffffff of a model without one, is
    // stored as -1.
    m_bos = bos >= 0 && quint32(bos) < count ? bos : -1;
    m_eos = eos >= 0 && quint32(eos) < count ? eos : -1;
    // Set last: until here the count stays 0, and the guard's release undoes the mapping.
    m_count = count;
    accepted = true;
    return true;
}

qint32 LanguageModel::wordId(QStringView word) const
{
    if (m_count == 0)
        return -1;
    // Per-thread buffer for the key lookupKey fills; a word it refuses, like an empty one, is
    // unknown (-1).
    thread_local QByteArray key;
    if (word.isEmpty() || !lookupKey(word, key))
        return -1;
    const QByteArrayView k(key);
    quint32 slot = fnv1a(k) & m_wordMask;
    // Linear probing from the FNV-1a slot; an empty slot ends the search, and at most wordSlots
    // probes are made.
    for (quint32 probes = 0; probes <= m_wordMask; ++probes, slot = (slot + 1) & m_wordMask) {
        const quint32 e = m_wordTable[slot];
        if (e == Empty)
            return -1;
        if (QByteArrayView(m_text + m_entries[e].textOffset, m_entries[e].textLength) == k)
            return qint32(e);
    }
    return -1;
}

qint64 LanguageModel::findSlot(const quint32* keys, quint32 slotCount, quint64 hash) const
{
    const quint32 key = keyOf(hash);
    // Bounded, so a damaged table without an empty slot cannot hang a run.
    quint32 slot = firstSlot(hash, slotCount);
    for (quint32 probes = 0; probes < slotCount; ++probes) {
        const quint32 k = keys[slot];
        if (k == key)
            return slot;
        if (k == 0)
            return -1;
        if (++slot == slotCount)
            slot = 0;
    }
    return -1;
}

// prob and backoff may each be null when only one value, or only presence, is wanted; the two
// value bytes of slot s sit at 2s and 2s + 1.
bool LanguageModel::bigram(qint32 h, qint32 w, float* prob, float* backoff) const
{
    const qint64 slot = findSlot(m_bigramKeys, m_bigramSlots, bigramHash(quint32(h), quint32(w)));
    if (slot < 0)
        return false;
    if (prob)
        *prob = m_tables[BiProb * 256 + m_bigramValues[2 * slot]];
    if (backoff)
        *backoff = m_tables[BiBackoff * 256 + m_bigramValues[2 * slot + 1]];
    return true;
}

bool LanguageModel::hasBigram(qint32 h, qint32 w) const
{
    if (m_count == 0 || h < 0 || w < 0 || quint32(h) >= m_count || quint32(w) >= m_count)
        return false;
    return bigram(h, w, nullptr, nullptr);
}

// Back-off scoring of w after v after u: a stored trigram gives its probability alone. Otherwise
// the back-off of the bigram (u, v), or 0 if that bigram is absent, is added to the probability of
// the bigram (v, w); failing that, it is added to v's unigram back-off plus w's unigram
// probability. An unknown w gives UnknownLogProb, and an unknown v gives w's unigram probability.
float LanguageModel::logProb(qint32 w, qint32 v, qint32 u) const
{
    if (m_count == 0 || w < 0 || quint32(w) >= m_count)
        return UnknownLogProb;
    if (v < 0 || quint32(v) >= m_count)
        return m_tables[UniProb * 256 + m_unigrams[2 * w]];
    float backoff = 0.0f;
    if (u >= 0 && quint32(u) < m_count) {
        const qint64 slot = findSlot(m_trigramKeys, m_trigramSlots, trigramHash(quint32(u), quint32(v), quint32(w)));
        if (slot >= 0)
            return m_tables[TriProb * 256 + m_trigramValues[slot]];
        bigram(u, v, nullptr, &backoff);
    }
    float p = 0.0f;
    if (bigram(v, w, &p, nullptr))
        return backoff + p;
    return backoff + m_tables[UniBackoff * 256 + m_unigrams[2 * v + 1]] + m_tables[UniProb * 256 + m_unigrams[2 * w]];
}

float LanguageModel::sequenceLogProb(qint32 history2, qint32 history1, const qint32* words, int count) const
{
    // Each probe of the large tables misses the cache: every first slot is
    // asked for before the first look-up waits for its own.
    if (m_count > 0) {
        qint32 u = history2, v = history1;
        for (int k = 0; k < count; ++k) {
            const qint32 w = words[k];
            // Only the slots logProb will really probe are prefetched: w and v must both be known,
            // and u too for the trigram.
            if (w >= 0 && quint32(w) < m_count && v >= 0 && quint32(v) < m_count) {
                if (u >= 0 && quint32(u) < m_count) {
                    const quint32 t = firstSlot(trigramHash(quint32(u), quint32(v), quint32(w)), m_trigramSlots);
                    __builtin_prefetch(m_trigramKeys + t);
                    __builtin_prefetch(m_trigramValues + t);
                }
                const quint32 b = firstSlot(bigramHash(quint32(v), quint32(w)), m_bigramSlots);
                __builtin_prefetch(m_bigramKeys + b);
                __builtin_prefetch(m_bigramValues + 2 * qsizetype(b));
            }
            u = v;
            v = w;
        }
    }
    float sum = 0.0f;
    qint32 u = history2, v = history1;
    for (int k = 0; k < count; ++k) {
        const qint32 w = words[k];
        sum += logProb(w, v, v < 0 ? -1 : u);
        u = v;
        v = w;
    }
    return sum;
}

QString englishLanguageModelFileName()
{
    return QStringLiteral("lm-en.bin");
}

const LanguageModel& LanguageModel::english()
{
    // Built on the first call and shared by every caller; when the bundled file is not found or is
    // refused, the model stays empty and every query answers unknown.
    static const LanguageModel* model = [] {
        auto* m = new LanguageModel;
        const QString path = findBundledDatabase(englishLanguageModelFileName(), bundledDatabaseFolders());
        if (!path.isEmpty())
            m->open(path);
        return m;
    }();
    return *model;
}

// ---- building ----

quint32 LanguageModelBuilder::addWord(const QByteArray& word, float logProb, float backoff)
{
    // A word added again keeps its first id and its first probabilities.
    const auto it = m_ids.constFind(word);
    if (it != m_ids.cend())
        return *it;
    const quint32 id = quint32(m_words.size());
    m_words.push_back({word, logProb, backoff});
    m_ids.insert(word, id);
    return id;
}

qint32 LanguageModelBuilder::idOf(const QByteArray& word) const
{
    return qint32(m_ids.value(word, quint32(Empty)));
}

void LanguageModelBuilder::addBigram(quint32 h, quint32 w, float logProb, float backoff)
{
    m_bigrams.push_back({h, w, logProb, backoff});
}

void LanguageModelBuilder::addTrigram(quint32 u, quint32 v, quint32 w, float logProb)
{
    m_trigrams.push_back({u, v, w, logProb});
}

bool LanguageModelBuilder::write(const QString& path, QString* error) const
{
    const auto fail = [error](const QString& message) {
        if (error)
            *error = message;
        return false;
    };
    const quint32 count = quint32(m_words.size());
    if (count == 0)
        return fail(QStringLiteral("the model has no words"));
    Quantizer q[CodeTables];
    for (const Unigram& u : m_words) {
        // Probabilities are clamped to ProbFloor before ranging and coding, so the
        // sentence-start's -99 costs no resolution: with values otherwise in -12 to 0, a code step
        // is about 0.05 instead of about 0.39.
        q[UniProb].see(std::max(u.prob, ProbFloor));
        q[UniBackoff].see(u.backoff);
    }
    for (const Bigram& b : m_bigrams) {
        q[BiProb].see(std::max(b.prob, ProbFloor));
        q[BiBackoff].see(b.backoff);
    }
    for (const Trigram& t : m_trigrams)
        q[TriProb].see(std::max(t.prob, ProbFloor));

    QByteArray text;
    std::vector<WordEntryOut> entries;
    entries.reserve(count);
    for (const Unigram& u : m_words) {
        // Word text is stored back to back without separators; each entry holds its offset and a
        // length capped at 0xffff.
        entries.push_back({quint32(text.size()), quint16(std::min<qsizetype>(u.word.size(), 0xffff))});
        text.append(u.word);
    }
    while (text.size() % 4)
        text.append('\0');
    quint32 wordSlots = 8;
    // A power of two with at least a third of the slots free: 100 words need 151 slots, which
    // gives 256.
    while (wordSlots < count + count / 2 + 1)
        wordSlots *= 2;
    std::vector<quint32> wordTable(wordSlots, Empty);
    for (quint32 i = 0; i < count; ++i) {
        for (quint32 slot = fnv1a(m_words[i].word) & (wordSlots - 1);; slot = (slot + 1) & (wordSlots - 1)) {
            if (wordTable[slot] == Empty) {
                wordTable[slot] = i;
                break;
            }
        }
    }
    // A key met twice (the same n-gram, or two whose hashes agree) keeps the first.
    const auto place = [](std::vector<quint32>& keys, quint64 hash) -> qint64 {
        const quint32 slotCount = quint32(keys.size());
        const quint32 key = keyOf(hash);
        // The probe loop has no bound, because tableSlots always leaves more slots than keys and
        // an empty slot is therefore reached.
        for (quint32 slot = firstSlot(hash, slotCount);;) {
            if (keys[slot] == key)
                return -1;
            if (keys[slot] == 0) {
                keys[slot] = key;
                return slot;
            }
            if (++slot == slotCount)
                slot = 0;
        }
    };
    const quint32 biSlots = tableSlots(m_bigrams.size());
    std::vector<quint32> biKeys(biSlots, 0);
    QByteArray biValues(pad4(qint64(biSlots) * 2), '\0');
    for (const Bigram& b : m_bigrams) {
        const qint64 slot = place(biKeys, bigramHash(b.h, b.w));
        if (slot < 0)
            continue;
        biValues[2 * slot] = char(q[BiProb].code(std::max(b.prob, ProbFloor)));
        biValues[2 * slot + 1] = char(q[BiBackoff].code(b.backoff));
    }
    const quint32 triSlots = tableSlots(m_trigrams.size());
    std::vector<quint32> triKeys(triSlots, 0);
    QByteArray triValues(pad4(qint64(triSlots)), '\0');
    for (const Trigram& t : m_trigrams) {
        const qint64 slot = place(triKeys, trigramHash(t.u, t.v, t.w));
        if (slot >= 0)
            triValues[slot] = char(q[TriProb].code(std::max(t.prob, ProbFloor)));
    }

    QByteArray out;
    out.append(Magic, sizeof Magic);
    const auto put32 = [&out](quint32 v) {
        char b[4];
        qToLittleEndian(v, b);
        out.append(b, 4);
    };
    put32(count);
    put32(quint32(text.size()));
    put32(wordSlots);
    put32(biSlots);
    put32(triSlots);
    // Missing sentence markers are written as 0xffffffff, which open reads back as -1.
    put32(quint32(idOf("<s>")));
    put32(quint32(idOf("</s>")));
    put32(0);
    put32(0); // file size, filled in below
    put32(0);
    out.append(QByteArray(HeaderSize - out.size(), '\0'));
    // Each table holds the 256 decoded values in code order, so a reader turns a code into a value
    // with one index: m_tables[table * 256 + code].
    for (const Quantizer& t : q) {
        for (int c = 0; c < 256; ++c) {
            char b[4];
            qToLittleEndian(t.value(c), b);
            out.append(b, 4);
        }
    }
    for (const Unigram& u : m_words) {
        out.append(char(q[UniProb].code(std::max(u.prob, ProbFloor))));
        out.append(char(q[UniBackoff].code(u.backoff)));
    }
    while (out.size() % 4)
        out.append('\0');
    for (const WordEntryOut& e : entries) {
        put32(e.offset);
        char b[4];
        qToLittleEndian(e.length, b);
        b[2] = b[3] = 0;
        out.append(b, 4);
    }
    out.append(text);
    for (quint32 v : wordTable)
        put32(v);
    for (quint32 v : biKeys)
        put32(v);
    out.append(biValues);
    for (quint32 v : triKeys)
        put32(v);
    out.append(triValues);
    // The two zero words at offset 40 are overwritten with the final 64-bit size, which open
    // compares with the file's.
    qToLittleEndian(quint64(out.size()), out.data() + 40);

    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves any existing model file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(out) != out.size() || !file.commit())
        return fail(QStringLiteral("cannot write %1").arg(path));
    return true;
}

} // namespace wv
