/*
 * Tags words with a linear model read from a binary file. Each word's features are hashed into
 * 64-bit keys and looked up in an open-addressed table, and every hit adds weights to some
 * classes. The highest-scoring class wins, and that choice becomes a previous-tag feature for the
 * next two words, so words are tagged strictly left to right. Words listed in the file's
 * dictionary take their class directly. loadModel checks the header, the size, the checksum and
 * every table slot before keeping the bytes. tagDocumentViews groups tokens, skipping HTML tags,
 * into sentences with punctuation as separate words, and hands each token the tag of its own word.
 */
#include "engine/postagger.h"

#include <QFile>
#include <QResource>
#include <QVarLengthArray>
#include <QtEndian>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

// The model file and the features are those of
// src/engine/tagger/make-tagger-model.py; change both together.

namespace wv {

namespace {

constexpr char Magic[8] = {'W', 'V', 'P', 'O', 'S', 'T', 'A', 'G'};
constexpr quint32 FormatVersion = 3;
constexpr quint32 FeatureVersion = 1;
// Magic, seven 32-bit header fields and a 64-bit checksum: 8 + 28 + 8 = 44 bytes.
constexpr qsizetype HeaderSize = 8 + 7 * 4 + 8;
// In-place values keep a class in six bits (masked with 0x3f), so no more classes can be
// addressed.
constexpr int MaxClasses = 64;
// Above every class index (at most 63), so the start state never equals a real previous class.
constexpr quint64 PrevStart = 0x100; // the tag of the two places before a sentence
// shapeOf yields at most 3|4|8|16|32 = 63, so this shape never matches a real word.
constexpr quint32 ShapeBoundary = 255;
// A feature's one or two weights kept in its slot (see the script).
constexpr qint64 InPlace = 0x80000000;
// With InPlace set, a value holds a weight code in bits 0..7 and a class in bits 8..13; with
// InPlaceTwo also set, a second code sits in bits 14..21 and its class in bits 22..27. Without
// InPlace, the value is an entry index shifted left by 8, with an entry count in the low byte.
constexpr qint64 InPlaceTwo = 0x40000000;

constexpr quint64 FnvBasis = 0xCBF29CE484222325ull;
constexpr quint64 FnvPrime = 0x100000001B3ull;

// FNV-1a over UTF-16 code units, one unit per step, so a key only matches if it was hashed from
// the same units.
quint64 fnv(const char16_t* s, qsizetype n)
{
    quint64 h = FnvBasis;
    for (qsizetype i = 0; i < n; ++i) {
        h ^= s[i];
        h *= FnvPrime;
    }
    return h;
}

// Shift-multiply rounds that let every input bit reach both halves, since the high half becomes a
// table key and the low half the starting slot.
constexpr quint64 mix(quint64 x)
{
    x ^= x >> 33;
    x *= 0xFF51AFD7ED558CCDull;
    x ^= x >> 33;
    x *= 0xC4CEB9FE1A85EC53ull;
    x ^= x >> 33;
    return x;
}

// The template number keeps equal values of different features apart, and a is mixed before b, so
// feat(9, prev, prev2) and feat(9, prev2, prev) differ. Template numbers must stay as the model
// file was built with.
constexpr quint64 feat(quint64 templ, quint64 a, quint64 b = 0)
{
    return mix(mix((templ + 1) * 0x9E3779B97F4A7C15ull ^ a) + b);
}

// Runs over 8-byte little-endian words, then over the remaining bytes one at a time; loadModel
// applies it to everything after the header.
quint64 checksum(const uchar* p, qsizetype n)
{
    quint64 h = FnvBasis;
    const qsizetype n8 = n / 8;
    for (qsizetype i = 0; i < n8; ++i)
        h = (h ^ qFromLittleEndian<quint64>(p + 8 * i)) * FnvPrime;
    for (qsizetype i = n8 * 8; i < n; ++i)
        h = (h ^ p[i]) * FnvPrime;
    return h;
}

// Open addressing with linear probing over (key, value) pairs of 32 bits.
struct SlotTable {
    // Points into the model's bytes and owns nothing.
    const uchar* cells = nullptr;
    quint32 size = 0;

    // Where probing for a hash starts: its low half scaled onto the table.
    quint32 firstSlot(quint64 hash) const { return quint32((quint64(quint32(hash)) * size) >> 32); }
    // Eight bytes per slot: a 32-bit key, then a 32-bit value, both little-endian.
    const uchar* cell(quint32 s) const { return cells + 8 * qsizetype(s); }

    // The value stored for a 64-bit hash, or -1.
    qint64 find(quint64 hash) const
    {
        // Key 0 marks an empty slot, so a hash whose high half is 0 is looked up as key 1.
        quint32 key = quint32(hash >> 32);
        if (key == 0)
            key = 1;
        quint32 s = firstSlot(hash);
        // Probing wraps around and stops only at the key or at an empty slot. A table with no
        // empty slot would loop forever, which is why loadModel insists on one. The value is
        // unsigned 32 bits widened to qint64, so -1 can never be a stored value.
        for (;;) {
            const uchar* p = cell(s);
            const quint32 k = qFromLittleEndian<quint32>(p);
            if (k == key)
                return qFromLittleEndian<quint32>(p + 4);
            if (k == 0)
                return -1;
            if (++s == size)
                s = 0;
        }
    }
};

bool isUpper(char16_t c)
{
    return (c >= u'A' && c <= u'Z') || (c > 0x7f && QChar::isUpper(c));
}
bool isLower(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c > 0x7f && QChar::isLower(c));
}
bool isDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}
// Lone surrogate halves are returned as they are, since they have no case of their own.
char16_t lowerChar(char16_t c)
{
    if (c >= u'A' && c <= u'Z')
        return char16_t(c + 32);
    if (c > 0x7f && !QChar::isSurrogate(c))
        return char16_t(QChar::toLower(c));
    return c;
}

using Units = QVarLengthArray<char16_t, 48>;

// Typographic apostrophes and dashes as the corpus writes them.
void unify(QStringView word, Units& out)
{
    out.clear();
    for (const QChar qc : word) {
        const char16_t c = qc.unicode();
        // Curly single quotes become "'", an en dash "-" and an em dash "--", so "don’t" and
        // "don't" hash alike.
        switch (c) {
        case u'\u2019': case u'\u2018': out.append(u'\''); break;
        case u'\u2013': out.append(u'-'); break;
        case u'\u2014': out.append(u'-'); out.append(u'-'); break;
        default: out.append(c);
        }
    }
}

// What the features know of one word.
struct WordInfo {
    // Hashes of the lowered word (or its number placeholder), of its last two, three and four
    // units, and of its first unit.
    quint64 word = 0, suffix2 = 0, suffix3 = 0, suffix4 = 0, prefix1 = 0;
    quint32 shape = 0;
    quint64 lastPart = 0; // after the last hyphen, 0 when there is none
    // A class index from the dictionary table, or -1; a word that has one skips scoring entirely.
    qint32 dictionaryClass = -1;
};

// Every hash field is the marker name's hash and the shape is ShapeBoundary. lastPart stays 0 and
// there is no dictionary class, so the places beyond a sentence always give the same features.
WordInfo boundaryInfo(const char16_t* name)
{
    const qsizetype n = qsizetype(std::char_traits<char16_t>::length(name));
    const quint64 h = fnv(name, n);
    WordInfo w;
    w.word = w.suffix2 = w.suffix3 = w.suffix4 = w.prefix1 = h;
    w.shape = ShapeBoundary;
    return w;
}

// The low two bits hold capitalisation: 1 for a leading capital, 2 for a leading capital with more
// than one letter and no lowercase, 3 for capitals only later. Flags add 4 for a digit, 8 for a
// hyphen, 16 for a dot and 32 for no letters. "USA" gives 2, "A" gives 1, and "3-D" gives 3|4|8 =
// 15.
quint32 shapeOf(const Units& w)
{
    int letters = 0;
    bool anyUpper = false, anyLower = false, digit = false, hyphen = false, dot = false;
    for (const char16_t c : w) {
        const bool up = isUpper(c), low = isLower(c);
        letters += up || low;
        anyUpper |= up;
        anyLower |= low;
        digit |= isDigit(c);
        hyphen |= c == u'-';
        dot |= c == u'.';
    }
    quint32 cap = 0;
    if (letters && !w.isEmpty() && isUpper(w[0]))
        cap = letters > 1 && !anyLower ? 2 : 1;
    else if (letters && anyUpper)
        cap = 3;
    quint32 s = cap;
    if (digit)
        s |= 4;
    if (hyphen)
        s |= 8;
    if (dot)
        s |= 16;
    if (!letters)
        s |= 32;
    return s;
}

} // namespace

// The SlotTables and entries point into data, so data must not be reassigned once loadModel has
// set them.
struct PosTagger::Model {
    QByteArray data;
    SlotTable features;
    SlotTable dictionary;
    SlotTable abbreviations;
    const uchar* entries = nullptr;
    // Weight code k in 1..127 maps to +level k, and 256-k maps to -level k. For example, 3 adds
    // level 3 and 253 subtracts it. Codes 0 and 128 stay 0.0, and loadModel rejects them in the
    // tables.
    std::array<double, 256> weightOfCode{}; // by the code's byte: +level or -level

    int classes = 0;
    // Class 0 may hold any name and is never output: scoring starts at class 1, and dictionary
    // classes are at least 1.
    std::array<PosTag, MaxClasses> tagOf{};
    WordInfo start[2];
    WordInfo end[2];

    WordInfo info(QStringView word) const;
    void tag(const std::vector<WordInfo>& words, PosTag* out) const;
    bool isAbbreviation(QStringView wordWithDot) const;
};

WordInfo PosTagger::Model::info(QStringView word) const
{
    Units raw;
    unify(word, raw);
    WordInfo w;
    // The dictionary is keyed on the unified but not lowered form, so its entries are
    // case-sensitive, while every feature below uses the lowered form.
    w.dictionaryClass = qint32(dictionary.find(mix(fnv(raw.constData(), raw.size()))));
    w.shape = shapeOf(raw);

    Units low;
    low.reserve(raw.size());
    for (const char16_t c : raw)
        low.append(lowerChar(c));
    // Takes the last hyphen after position 0. "well-known" gives the hash of "known"; a trailing
    // or only-leading hyphen leaves lastPart at 0.
    for (qsizetype k = low.size() - 1; k > 0; --k) {
        if (low[k] == u'-') {
            if (k < low.size() - 1)
                w.lastPart = fnv(low.constData() + k + 1, low.size() - k - 1);
            break;
        }
    }

    const char16_t* n = low.constData();
    qsizetype len = low.size();
    static constexpr char16_t Year[] = u"!YEAR";
    static constexpr char16_t Digits[] = u"!DIGITS";
    // A word that starts with a digit collapses to a placeholder: exactly four digits ("1999")
    // become the year placeholder, and anything else ("3.5", "12th") the digits one. The lengths 5
    // and 7 are those placeholders' lengths.
    if (!raw.isEmpty() && isDigit(raw[0])) {
        bool all = true;
        for (const char16_t c : raw)
            all = all && isDigit(c);
        if (all && raw.size() == 4) {
            n = Year;
            len = 5;
        } else {
            n = Digits;
            len = 7;
        }
    }
    w.word = fnv(n, len);
    // Short words take themselves as each affix: for "go", suffix2, suffix3 and suffix4 are all
    // the hash of "go".
    w.suffix2 = fnv(n + len - qMin<qsizetype>(2, len), qMin<qsizetype>(2, len));
    w.suffix3 = fnv(n + len - qMin<qsizetype>(3, len), qMin<qsizetype>(3, len));
    w.suffix4 = fnv(n + len - qMin<qsizetype>(4, len), qMin<qsizetype>(4, len));
    w.prefix1 = fnv(n, qMin<qsizetype>(1, len));
    return w;
}

bool PosTagger::Model::isAbbreviation(QStringView wordWithDot) const
{
    Units raw;
    unify(wordWithDot, raw);
    for (char16_t& c : raw)
        c = lowerChar(c);
    // Lowered with the dot included, so "Mr." and "MR." find the same entry.
    return abbreviations.find(mix(fnv(raw.constData(), raw.size()))) >= 0;
}

void PosTagger::Model::tag(const std::vector<WordInfo>& words, PosTag* out) const
{
    const qsizetype n = qsizetype(words.size());
    auto at = [&](qsizetype i) -> const WordInfo& {
        if (i < 0) // as the script lays them out: -START-, -START2-, the words
            return start[i == -1 ? 1 : 0];
        if (i >= n)
            return end[i == n ? 0 : 1];
        return words[size_t(i)];
    };
    // The features that do not depend on the tags chosen before, for every
    // word the dictionary does not tag: their cells are fetched from memory
    // two words ahead, which hides most of the waiting.
    constexpr int Fixed = 16;
    // Sixteen hashes per word, on the stack up to 64 words. Rows of dictionary words are never
    // filled and never read, because both prefetch and scoring skip them.
    QVarLengthArray<quint64, Fixed * 64> fixed(n * Fixed);
    const quint64 bias = feat(0, 0);
    for (qsizetype i = 0; i < n; ++i) {
        const WordInfo& w = words[size_t(i)];
        if (w.dictionaryClass >= 0)
            continue;
        const WordInfo& p1 = at(i - 1);
        const WordInfo& p2 = at(i - 2);
        const WordInfo& n1 = at(i + 1);
        const WordInfo& n2 = at(i + 2);
        quint64* f = fixed.data() + i * Fixed;
        f[0] = bias;
        f[1] = feat(1, w.word);
        f[2] = feat(2, w.suffix2);
        f[3] = feat(3, w.suffix3);
        f[4] = feat(4, w.suffix4);
        f[5] = feat(5, w.prefix1);
        // The shape is paired with whether the word opens the sentence.
        f[6] = feat(6, w.shape, i == 0 ? 1 : 0);
        f[7] = feat(11, p1.word);
        f[8] = feat(12, p1.suffix3);
        f[9] = feat(13, p2.word);
        f[10] = feat(14, n1.word);
        f[11] = feat(15, n1.suffix3);
        f[12] = feat(16, n2.word);
        f[13] = feat(17, n1.shape);
        f[14] = feat(18, p1.shape);
        // Zero marks an absent feature; the scoring loop does not look up zero hashes.
        f[15] = w.lastPart ? feat(19, w.lastPart) : 0;
    }
    // Touches only the first probe slot of each feature; a word two places ahead is prefetched
    // while the current one is scored.
    auto prefetch = [&](qsizetype i) {
        if (i >= n || words[size_t(i)].dictionaryClass >= 0)
            return;
        const quint64* f = fixed.constData() + i * Fixed;
        for (int k = 0; k < Fixed; ++k)
            __builtin_prefetch(features.cell(features.firstSlot(f[k])));
    };
    prefetch(0);
    prefetch(1);

    std::array<double, MaxClasses> scores;
    // The two previous chosen classes, dictionary choices included; both start at PrevStart.
    quint64 prev = PrevStart, prev2 = PrevStart;
    for (qsizetype i = 0; i < n; ++i) {
        prefetch(i + 2);
        const WordInfo& w = words[size_t(i)];
        int best;
        if (w.dictionaryClass >= 0) {
            best = w.dictionaryClass;
        } else {
            const quint64* f = fixed.constData() + i * Fixed;
            // In the order of the training script, which adds up the same
            // doubles in the same order.
            const quint64 fs[] = {
                f[0], f[1], f[2], f[3], f[4], f[5], f[6],
                feat(7, prev), feat(8, prev2), feat(9, prev, prev2), feat(10, prev, w.word),
                f[7], f[8], f[9], f[10], f[11], f[12], f[13], f[14], f[15],
            };
            // Features 7..10 depend on the classes just chosen, so they are computed here rather
            // than in the first pass.
            constexpr int Count = int(std::size(fs));
            qint64 found[Count];
            for (int k = 0; k < Count; ++k) {
                found[k] = fs[k] ? features.find(fs[k]) : -1;
                if (found[k] >= 0 && !(found[k] & InPlace))
                    __builtin_prefetch(entries + 2 * (quint64(found[k]) >> 8));
            }
            std::fill_n(scores.begin(), classes, 0.0);
            for (int k = 0; k < Count; ++k) {
                const qint64 v = found[k];
                if (v < 0)
                    continue;
                // For example, v = InPlace | (5 << 8) | 3 adds weightOfCode[3] to class 5, and
                // InPlaceTwo adds a second pair taken from bits 14..27.
                if (v & InPlace) {
                    scores[(v >> 8) & 0x3f] += weightOfCode[v & 0xff];
                    if (v & InPlaceTwo)
                        scores[(v >> 22) & 0x3f] += weightOfCode[(v >> 14) & 0xff];
                    continue;
                }
                // Entries are two bytes each (class, code): v = (10 << 8) | 3 reads entries 10, 11
                // and 12, at bytes 20..25.
                const uchar* e = entries + 2 * (quint64(v) >> 8);
                const int count = int(v & 0xff);
                for (int j = 0; j < count; ++j)
                    scores[e[2 * j]] += weightOfCode[e[2 * j + 1]];
            }
            // Class 0 is never chosen. The strict ">" keeps the lower index on a tie, so equal
            // scores for classes 1 and 2 give 1.
            best = 1;
            for (int c = 2; c < classes; ++c) {
                if (scores[c] > scores[best])
                    best = c;
            }
        }
        out[i] = tagOf[best];
        prev2 = prev;
        prev = quint64(best);
    }
}

PosTagger::PosTagger() = default;

PosTagger::~PosTagger()
{
    delete m_model;
}

bool PosTagger::isLoaded() const
{
    return m_model != nullptr;
}

bool PosTagger::loadModel(const QByteArray& data)
{
    // The old model is dropped first, so any failure below leaves the tagger unloaded.
    delete m_model;
    m_model = nullptr;
    if (data.size() < HeaderSize || std::memcmp(data.constData(), Magic, 8) != 0)
        return false;
    const auto* p = reinterpret_cast<const uchar*>(data.constData());
    auto u32 = [&](int i) { return qFromLittleEndian<quint32>(p + 8 + 4 * i); };
    // Seven 32-bit fields follow the magic; the checksum sits at byte 36.
    const quint32 version = u32(0), featureVersion = u32(1), classes = u32(2);
    const quint32 featureSlots = u32(3), entryCount = u32(4), dictionarySlots = u32(5), abbreviationSlots = u32(6);
    const quint64 sum = qFromLittleEndian<quint64>(p + 8 + 28);
    if (version != FormatVersion || featureVersion != FeatureVersion || classes < 2 || classes > MaxClasses)
        return false;
    // These bounds keep the size sum below far from 64-bit overflow.
    const auto isTableSize = [](quint32 n) { return n >= 1 && n <= (1u << 28); };
    if (!isTableSize(featureSlots) || !isTableSize(dictionarySlots) || !isTableSize(abbreviationSlots)
        || entryCount > (1u << 24))
        return false;
    // For 40 classes, 1000 feature slots, 500 entries, 100 dictionary slots and 10 abbreviation
    // slots: 44 + 320 + 512 + 8000 + 1000 + 800 + 80 = 10756 bytes.
    const quint64 expected = quint64(HeaderSize) + 8ull * classes + 4ull * 128 + 8ull * featureSlots + 2ull * entryCount
        + 8ull * dictionarySlots + 8ull * abbreviationSlots;
    if (quint64(data.size()) != expected)
        return false;
    if (checksum(p + HeaderSize, data.size() - HeaderSize) != sum)
        return false;

    auto model = std::make_unique<Model>();
    // From here on p is taken from the model's own QByteArray, so every table pointer refers to
    // the bytes the model holds.
    model->data = data;
    p = reinterpret_cast<const uchar*>(model->data.constData());
    const uchar* q = p + HeaderSize;
    model->classes = int(classes);
    for (quint32 c = 0; c < classes; ++c) {
        const char* name = reinterpret_cast<const char*>(q + 8 * c);
        // Each name takes up to 8 Latin-1 bytes, padded with NULs, and strnlen stops at 8 when a
        // name fills the field. Every class but 0 must name a known tag.
        const QString tagName = QString::fromLatin1(name, qsizetype(strnlen(name, 8)));
        const PosTag tag = posTagFromName(tagName);
        if (c > 0 && tag == PosTag::Unknown)
            return false;
        model->tagOf[c] = tag;
    }
    q += 8 * classes;
    for (int k = 0; k < 128; ++k) {
        // Each level must be finite and not negative; level 0 is read but has no code.
        const float level = std::bit_cast<float>(qFromLittleEndian<quint32>(q + 4 * k));
        if (!std::isfinite(level) || level < 0)
            return false;
        if (k > 0) {
            model->weightOfCode[size_t(k)] = double(level);
            model->weightOfCode[size_t(256 - k)] = -double(level);
        }
    }
    q += 4 * 128;
    model->features = {q, featureSlots};
    q += 8ull * featureSlots;
    model->entries = q;
    q += 2ull * entryCount;
    model->dictionary = {q, dictionarySlots};
    q += 8ull * dictionarySlots;
    model->abbreviations = {q, abbreviationSlots};

    // Every table needs an empty slot (probing stops there) and every value
    // must point into the file.
    auto tableSound = [](const SlotTable& t, auto valueSound) {
        // A slot with key 0 counts as empty and its value is not checked.
        bool empty = false;
        for (quint32 s = 0; s < t.size; ++s) {
            const uchar* e = t.cell(s);
            const quint32 k = qFromLittleEndian<quint32>(e);
            if (k == 0)
                empty = true;
            else if (!valueSound(qFromLittleEndian<quint32>(e + 4)))
                return false;
        }
        return empty;
    };
    const uchar* entries = model->entries;
    // In-place values must use valid classes and codes, and a single pair must leave bits 14..29
    // clear. Entry lists must be non-empty and lie within entryCount. Dictionary values must be
    // classes 1..classes-1. These checks let scoring index scores and entries without further
    // tests.
    const bool sound = tableSound(model->features,
                                  [&](quint32 v) {
                                      if (v & InPlace) {
                                          const int n = (v & InPlaceTwo) ? 2 : 1;
                                          if (!(v & InPlaceTwo) && (v & 0x3fffc000))
                                              return false;
                                          for (int k = 0; k < n; ++k) {
                                              const quint32 e = (v >> (14 * k)) & 0x3fff;
                                              const quint32 c = e >> 8;
                                              if (c == 0 || c >= classes || (e & 0xff) == 0 || (e & 0xff) == 0x80)
                                                  return false;
                                          }
                                          return true;
                                      }
                                      const quint64 first = v >> 8, count = v & 0xff;
                                      if (count == 0 || first + count > entryCount)
                                          return false;
                                      for (quint64 k = first; k < first + count; ++k) {
                                          const quint32 c = entries[2 * k];
                                          if (c == 0 || c >= classes || entries[2 * k + 1] == 0x80
                                              || entries[2 * k + 1] == 0)
                                              return false;
                                      }
                                      return true;
                                  })
        && tableSound(model->dictionary, [&](quint32 v) { return v >= 1 && v < classes; })
        && tableSound(model->abbreviations, [](quint32) { return true; });
    if (!sound)
        return false;

    model->start[0] = boundaryInfo(u"-START-");
    model->start[1] = boundaryInfo(u"-START2-");
    model->end[0] = boundaryInfo(u"-END-");
    model->end[1] = boundaryInfo(u"-END2-");
    // Ownership passes to m_model only after every check has passed.
    m_model = model.release();
    return true;
}

QList<PosTag> PosTagger::tagSentence(const QList<QStringView>& words) const
{
    // The whole list is tagged as one sentence; without a model, or with no words, every tag stays
    // Unknown.
    QList<PosTag> tags(words.size(), PosTag::Unknown);
    if (!m_model || words.isEmpty())
        return tags;
    std::vector<WordInfo> infos;
    infos.reserve(size_t(words.size()));
    for (const QStringView w : words)
        infos.push_back(m_model->info(w));
    m_model->tag(infos, tags.data());
    return tags;
}

namespace {

bool isWordChar(QChar c)
{
    // Letters, digits, combining marks and U+00A6 count as part of a word; everything else is
    // trimmed off as punctuation.
    return c.isLetterOrNumber() || c.unicode() == u'\u00A6' || c.isMark();
}

bool endsSentence(char16_t c)
{
    return c == u'.' || c == u'?' || c == u'!' || c == u'\u2026';
}

// Tags that close a block of text in HTML.
bool isBlockTag(QStringView name)
{
    static constexpr const char16_t* Blocks[] = {u"p", u"br", u"div", u"li", u"ul", u"ol", u"h1", u"h2", u"h3",
                                                 u"h4", u"h5", u"h6", u"tr", u"td", u"th", u"table", u"title",
                                                 u"blockquote", u"dt", u"dd", u"hr", u"section", u"article",
                                                 u"header", u"footer", u"pre"};
    for (const char16_t* b : Blocks) {
        if (name.compare(QStringView(b), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

} // namespace

QList<PosTag> PosTagger::tagDocumentTokens(const QStringList& tokens, bool html) const
{
    return tagDocumentTokens(tokens, html, {});
}

QList<PosTag> PosTagger::tagDocumentTokens(const QStringList& tokens, bool html,
                                           const std::function<bool(qsizetype done)>& keepGoing) const
{
    // The views point into tokens, which outlive the call.
    QList<QStringView> views;
    views.reserve(tokens.size());
    for (const QString& t : tokens)
        views.append(t);
    return tagDocumentViews(views, html, keepGoing);
}

// Covers only the trailing punctuation of a single token. Block tags and the 1000-word limit also
// flush the sentence, and those are not seen here. "end." gives true; "Mr." gives false when the
// abbreviation table lists it, and true without a model.
bool PosTagger::restartsAfter(QStringView text) const
{
    // As tagDocumentViews reads a token outside markup: it flushes the
    // sentence after a token whose trailing punctuation ends one.
    qsizetype first = 0, last = text.size();
    while (first < last && !isWordChar(text[first]))
        ++first;
    while (last > first && !isWordChar(text[last - 1]))
        --last;
    const auto ends = [](QStringView s) {
        return std::any_of(s.begin(), s.end(), [](QChar c) { return endsSentence(c.unicode()); });
    };
    if (first == last)
        return ends(text);
    if (last < text.size() && text[last] == u'.' && m_model) {
        const bool initial = last - first == 1 && text[first].isUpper();
        if (initial || m_model->isAbbreviation(text.sliced(first, last + 1 - first)))
            ++last;
    } else if (last < text.size() && (text[last] == u'\'' || text[last] == u'\u2019')
               && (text[last - 1] == u's' || text[last - 1] == u'S')) {
        ++last;
    }
    return ends(text.sliced(last));
}

QList<PosTag> PosTagger::tagDocumentViews(const QList<QStringView>& tokens, bool html,
                                          const std::function<bool(qsizetype done)>& keepGoing) const
{
    // keepGoing is asked at tokens 0, 4096, 8192 and so on; a false answer abandons the run and
    // returns an empty list.
    constexpr qsizetype AskEvery = 4096;
    QList<PosTag> tags(tokens.size(), PosTag::Unknown);
    const Model* model = m_model;

    // The sentence being gathered: its words (with punctuation split off as
    // the corpus writes it) and, per token, which word is the token's own.
    std::vector<WordInfo> words;
    std::vector<std::pair<qsizetype, qsizetype>> owners; // (token, word index)
    std::vector<PosTag> sentenceTags;
    auto flush = [&] {
        // Without a model, words stays empty, so tags keep only Unknown and Punct.
        if (!words.empty() && model) {
            sentenceTags.resize(words.size());
            model->tag(words, sentenceTags.data());
            for (const auto& [token, word] : owners)
                tags[token] = sentenceTags[size_t(word)];
        }
        words.clear();
        owners.clear();
    };
    auto addPunct = [&](QStringView p) {
        if (model)
            words.push_back(model->info(p));
    };
    // Punctuation as separate words: quotes as `` and '', dash runs as --.
    auto addPunctuation = [&](QStringView s, bool leading) {
        for (qsizetype i = 0; i < s.size(); ++i) {
            const char16_t c = s[i].unicode();
            if (c == u' ' || c == u'\t' || c == u'\u00A0')
                continue;
            if (c == u'"' || c == u'\u201C' || c == u'\u201D' || c == u'\u00AB' || c == u'\u00BB') {
                const bool open = c == u'\u201C' || c == u'\u00AB' || (c == u'"' && leading);
                addPunct(open ? u"``" : u"''");
            } else if (c == u'-' || c == u'\u2014' || c == u'\u2013') {
                qsizetype j = i;
                while (j + 1 < s.size() && (s[j + 1] == u'-' || s[j + 1] == u'\u2014'))
                    ++j;
                addPunct(j > i || c == u'\u2014' ? QStringView(u"--") : s.sliced(i, 1));
                i = j;
            } else if (c == u'\u2026') {
                addPunct(u".");
            } else {
                addPunct(s.sliced(i, 1));
            }
        }
    };

    // These three persist across tokens, so a tag that spans several tokens is still read as one.
    bool inTag = false;
    QString tagName;
    bool tagNameDone = false;
    for (qsizetype t = 0; t < tokens.size(); ++t) {
        if (keepGoing && t % AskEvery == 0 && !keepGoing(t))
            return {};
        QStringView token = tokens[t];
        bool blockBreak = false;
        bool markup = false;
        QStringView text = token;
        if (html) {
            // Tokens end after "<" and ">", so the text outside tags is one
            // piece: before a "<" that opens a tag, or all of a token outside.
            qsizetype outStart = -1, outEnd = -1;
            for (qsizetype i = 0; i < token.size(); ++i) {
                const QChar c = token[i];
                if (inTag) {
                    markup = true;
                    if (c == u'>') {
                        inTag = false;
                        if (isBlockTag(tagName))
                            blockBreak = true;
                    } else if (!tagNameDone) {
                        if (c == u'/' && tagName.isEmpty())
                            continue;
                        if (c.isLetterOrNumber())
                            tagName.append(c);
                        else
                            tagNameDone = true;
                    }
                } else if (c == u'<') {
                    markup = true;
                    inTag = true;
                    tagName.clear();
                    tagNameDone = false;
                } else {
                    if (outStart < 0)
                        outStart = i;
                    outEnd = i + 1;
                }
            }
            // Only the part outside tags is kept, e.g. "word" from "word<".
            text = outStart < 0 ? QStringView() : token.sliced(outStart, outEnd - outStart);
        }

        qsizetype first = 0, last = text.size();
        while (first < last && !isWordChar(text[first]))
            ++first;
        while (last > first && !isWordChar(text[last - 1]))
            --last;
        if (first == last) {
            // Punctuation-only tokens still add their marks to the sentence as context, but no
            // token owns those words, so the tag stays Punct.
            tags[t] = markup ? PosTag::Unknown : PosTag::Punct;
            if (!text.isEmpty()) {
                // Leading is true only when the sentence is still empty, so a straight quote there
                // opens a quotation.
                addPunctuation(text, words.empty());
                bool ends = false;
                for (const QChar c : text)
                    ends = ends || endsSentence(c.unicode());
                if (ends)
                    flush();
            }
            if (blockBreak)
                flush();
            continue;
        }
        // Abbreviations keep their dot ("Mr.", "U.S."), and plural
        // possessives their apostrophe ("students'"), as in the corpus.
        if (last < text.size() && text[last] == u'.' && model) {
            const QStringView withDot = text.sliced(first, last + 1 - first);
            const bool initial = last - first == 1 && text[first].isUpper();
            if (initial || model->isAbbreviation(withDot)) {
                ++last;
            }
        } else if (last < text.size() && (text[last] == u'\'' || text[last] == u'\u2019')
                   && (text[last - 1] == u's' || text[last - 1] == u'S')) {
            ++last;
        }
        addPunctuation(text.first(first), true);
        if (model) {
            // The token's word index is recorded before the push, so it points at the word added
            // next.
            owners.emplace_back(t, qsizetype(words.size()));
            words.push_back(model->info(text.sliced(first, last - first)));
        }
        const QStringView trailing = text.sliced(last);
        addPunctuation(trailing, false);
        bool ends = false;
        for (const QChar c : trailing)
            ends = ends || endsSentence(c.unicode());
        // "Mr. Smith": a title's dot goes on; an abbreviation at the end of a
        // sentence ("in the U.S. The ...") is rare enough to tag as one.
        if (ends || blockBreak || words.size() >= 1000)
            flush();
    }
    // Tags the last sentence even when no punctuation or block tag closed it.
    flush();
    return tags;
}

const PosTagger& PosTagger::english()
{
    // Loaded once, on first use; the resource is read in place.
    static const PosTagger& tagger = *[] {
        // Function-local statics are initialised once, even with concurrent first calls. If
        // neither source loads, the tagger stays unloaded and isLoaded reports false.
        static PosTagger t;
        const QString path = QStringLiteral(":/wordvane/tagger/pos-en.model");
        QResource resource(path);
        // fromRawData refers to the resource's memory without copying, so that path needs
        // uncompressed data; otherwise QFile reads the resource into a fresh array.
        if (resource.isValid() && resource.compressionAlgorithm() == QResource::NoCompression
            && resource.data() != nullptr) {
            t.loadModel(QByteArray::fromRawData(reinterpret_cast<const char*>(resource.data()),
                                                qsizetype(resource.size())));
        } else {
            QFile file(path);
            if (file.open(QIODevice::ReadOnly))
                t.loadModel(file.readAll());
        }
        return &t;
    }();
    return tagger;
}

} // namespace wv
