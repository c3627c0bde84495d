/*
 * Answers sense questions about words from compact tables: whether a word is known, its lemma or
 * inflected form for a part-of-speech tag, its graded synonym offers, and which words of a
 * sentence make up a set phrase. The tables are flat uint32 arrays of text ids over one UTF-8
 * pool. writeSenseTables builds them from SenseTables and stores them compressed in the database;
 * load reads them back, checks them with isSound and builds the hash key tables and the phrase
 * table. attach instead maps all of them from an index snapshot written by writeSnapshotSections.
 * Data holds only spans, over owned vectors or snapshot memory, and memoises lemma and known-word
 * answers under a mutex.
 */
#include "synonyms/senseindex.h"

#include "shell/asciicase.h"
#include "synonyms/database.h"
#include "synonyms/sensetables.h"
#include "synonyms/snapshot.h"
#include "synonyms/synonymindex.h"
#include "synonyms/synonymschema.h"

#include <QHash>
#include <QMutex>
#include <QSet>
#include <algorithm>
#include <bit>
#include <cstring>
#include <optional>
#include <span>
#include <string_view>

namespace wv {

namespace {

// Marks an empty slot in the key and phrase tables, and a form record whose word has no such form;
// isSound keeps every text id below the text count.
constexpr quint32 NoString = 0xFFFFFFFFu;
// lemma, class | inflections it lacks << 8 | our own offers << OursShift,
// first offer, counts of the three grades
constexpr int EntryWidth = 4;
// Field 1 of an entry: the class in the low byte, bit 8 + kind set for each inflection the lemma
// lacks, and from bit 24 a 4-bit count that bounds what ourOffers returns.
constexpr int OursShift = 24;
constexpr quint32 OursMask = 0xFu;
constexpr int FormWidth = 3;  // base, class | kind << 8, form (NoString: none)
constexpr int BaseWidth = 3;  // form, class, base
// Field 3 of an entry packs the three grade counts in 10 bits each, grade group 0 lowest: counts
// 5, 2 and 0 are stored as 5 | 2 << 10 = 2053, and each count is at most GradeMask, 1023.
constexpr int GradeBits = 10;
constexpr quint32 GradeMask = (1u << GradeBits) - 1;
constexpr quint64 PhraseSeed = 0x5e75e75e75e75e7ull;

// Grade 100 and above is group 0, 80 to 99 group 1, anything lower group 2; offers walks from that
// group down to 0, so a lower grade gets more groups: 90 gives groups 1 and 0, 50 gives all three.
int gradeIndex(int grade)
{
    return grade >= 100 ? 0 : grade >= 80 ? 1 : 2;
}

// Lower case only, and y is not a vowel, so "day" keeps its y while "cry" loses it.
bool isVowel(QChar c)
{
    return QStringLiteral("aeiou").contains(c);
}

// Lower case, "´" and "’" as "'", inner blanks single: the form keys are stored in.
QString keyOf(QStringView word)
{
    // Plain ASCII without blanks, as most words are: only the letter case.
    bool plain = true;
    // Every character must lie above space and below 0x7f: "Hello" takes the fast path to "hello",
    // while a blank, a curly apostrophe or an accent takes the full path.
    for (const QChar c : word)
        plain = plain && c.unicode() > u' ' && c.unicode() < 0x7f;
    if (plain) {
        return asciiLower(word);
    }
    // simplified() trims and turns each inner run of white space into one blank, so "ice  cream "
    // is keyed as "ice cream".
    QString key = word.toString().toLower().simplified();
    key.replace(QChar(u'\u00B4'), QLatin1Char('\''));
    key.replace(QChar(u'\u2019'), QLatin1Char('\''));
    return key;
}

} // namespace

// Every tag not listed is Base, which leaves words as they are.
Inflection inflectionOf(PosTag tag)
{
    switch (tag) {
    case PosTag::NNS: case PosTag::NNPS: return Inflection::Plural;
    case PosTag::VBD: return Inflection::Past;
    case PosTag::VBN: return Inflection::Participle;
    case PosTag::VBG: return Inflection::Gerund;
    case PosTag::VBZ: return Inflection::ThirdPerson;
    case PosTag::JJR: case PosTag::RBR: return Inflection::Comparative;
    case PosTag::JJS: case PosTag::RBS: return Inflection::Superlative;
    default: return Inflection::Base;
    }
}

// Suffix rules only, with no lookup: plural "box" to "boxes", "city" to "cities", "day" to "days";
// past "bake" to "baked", "cry" to "cried"; gerund "tie" to "tying", "make" to "making", "see" to
// "seeing"; comparative "late" to "later", "happy" to "happier". Consonants are never doubled;
// formOfWord consults the form records before falling back here.
QString regularForm(const QString& base, Inflection kind)
{
    const qsizetype n = base.size();
    if (n == 0 || kind == Inflection::Base)
        return base;
    const QChar last = base.back();
    // A y after a consonant: "cry" yes, "day" no; a lone "y" never, since two letters are needed.
    const bool consonantY = n >= 2 && last == u'y' && !isVowel(base[n - 2]);
    switch (kind) {
    case Inflection::Plural:
    case Inflection::ThirdPerson:
        if (consonantY)
            return base.left(n - 1) + QStringLiteral("ies");
        if (last == u's' || last == u'x' || last == u'z' || base.endsWith(QStringLiteral("ch"))
            || base.endsWith(QStringLiteral("sh")))
            return base + QStringLiteral("es");
        return base + QLatin1Char('s');
    case Inflection::Past:
    case Inflection::Participle:
        if (last == u'e')
            return base + QLatin1Char('d');
        if (consonantY)
            return base.left(n - 1) + QStringLiteral("ied");
        return base + QStringLiteral("ed");
    case Inflection::Gerund:
        if (base.endsWith(QStringLiteral("ie")))
            return base.left(n - 2) + QStringLiteral("ying");
        if (last == u'e' && n > 2 && !base.endsWith(QStringLiteral("ee")) && !base.endsWith(QStringLiteral("ye"))
            && !base.endsWith(QStringLiteral("oe")))
            return base.left(n - 1) + QStringLiteral("ing");
        return base + QStringLiteral("ing");
    case Inflection::Comparative:
    case Inflection::Superlative: {
        const QString ending = kind == Inflection::Comparative ? QStringLiteral("er") : QStringLiteral("est");
        if (last == u'e')
            return base + ending.mid(1);
        if (consonantY)
            return base.left(n - 1) + QLatin1Char('i') + ending;
        return base + ending;
    }
    default:
        return base;
    }
}

// Flat arrays only, so the whole index is a handful of blobs.
// They are views: of the index snapshot's sections, mapped, or of the
// tables read from a database, kept in `owned`.
struct SenseIndex::Data {
    using Table = std::span<const quint32>;
    QByteArrayView pool; // UTF-8 texts, back to back
    Table strings;       // start of each text in pool, one more at the end
    Table entries;       // EntryWidth each, by (lemma text, class)
    Table offers;        // texts of the offers, grade by grade
    Table forms;         // FormWidth each, by (base text, class, kind)
    Table bases;         // BaseWidth each, by (form text, class)
    Table phrases;       // texts, sorted
    // Word count of the longest phrase, which limits how far inSetPhrase grows a probe; 0 when
    // there are no phrases.
    quint32 maxPhraseWords = 0;

    // Holds the vectors when the tables come from a database; stays null for tables attached from
    // a snapshot, whose views point into its mapped sections.
    struct Owned {
        QByteArray pool;
        std::vector<quint32> strings, entries, offers, forms, bases, phrases, phraseTable;
        std::vector<quint32> entryKeys, formKeys, baseKeys;
    };
    std::unique_ptr<Owned> owned;

    // Points the views at owned.
    void viewOwned()
    {
        // Spans do not follow a vector that is reassigned, so this must run again after every
        // change to owned.
        pool = QByteArrayView(owned->pool);
        strings = owned->strings;
        entries = owned->entries;
        offers = owned->offers;
        forms = owned->forms;
        bases = owned->bases;
        phrases = owned->phrases;
        phraseTable = owned->phraseTable;
        entryKeys = owned->entryKeys;
        formKeys = owned->formKeys;
        baseKeys = owned->baseKeys;
    }
    // Makes the tables derived from the others (in owned).
    void deriveOwned()
    {
        // makePhraseTable and makeKeyTable read texts through this object's views, so those views
        // must already point at owned (load calls viewOwned first); the closing viewOwned then
        // points the new derived views too.
        owned->phraseTable = makePhraseTable(*this);
        owned->entryKeys = makeKeyTable(entries, EntryWidth);
        owned->formKeys = makeKeyTable(forms, FormWidth);
        owned->baseKeys = makeKeyTable(bases, BaseWidth);
        viewOwned();
    }
    bool isSound() const;

    QByteArrayView text(quint32 id) const
    {
        // No bounds check: only isSound keeps id + 1 inside strings and the offsets inside pool.
        return QByteArrayView(pool.data() + strings[id], qsizetype(strings[id + 1] - strings[id]));
    }
    int compare(quint32 id, QByteArrayView key) const
    {
        const QByteArrayView t = text(id);
        // Byte order, with the shorter text first on a tie, so "car" sorts before "card";
        // writeSenseTables sorts by the same QByteArray order, and the binary searches depend on
        // that.
        const int c = std::memcmp(t.data(), key.data(), size_t(std::min(t.size(), key.size())));
        if (c != 0)
            return c;
        return t.size() < key.size() ? -1 : t.size() > key.size() ? 1 : 0;
    }
    QString string(quint32 id) const { return QString::fromUtf8(text(id)); }

    // First record of a table (width ints each) whose first field's text is
    // >= key, then by the second field's low byte >= minor; a record whose
    // text is not key when no record has it (callers compare the text). The
    // record of a text is found in the table's key table, a hash table of
    // the first record of every text: a probe or two instead of a binary
    // search over the pool.
    size_t lowerBound(Table table, Table keys, int width, QByteArrayView key, quint32 minor, quint32 minorMask) const
    {
        const size_t records = table.size() / size_t(width);
        size_t lo = records;
        // With a key table: probe from the key's hash until an empty slot, taking the slot whose
        // first-record text equals key, and return records at once for a text that is absent. From
        // that first record the walk stays on records with the same text id, since equal texts
        // share one id, and passes those whose masked minor field is lower, such as a noun record
        // before the verb record of "run" when the noun class value is smaller.
        if (!keys.empty()) {
            const size_t mask = keys.size() - 1;
            for (size_t s = size_t(keyHash(key)) & mask; keys[s] != NoString; s = (s + 1) & mask) {
                if (text(table[keys[s] * size_t(width)]) == key) {
                    lo = keys[s];
                    break;
                }
            }
            if (lo == records)
                return records;
            const quint32 id = table[lo * size_t(width)];
            while (lo < records && table[lo * size_t(width)] == id && (table[lo * size_t(width) + 1] & minorMask) < minor)
                ++lo;
            return lo;
        }
        // Without a key table: a plain binary search on (text, masked minor).
        lo = 0;
        size_t hi = records;
        while (lo < hi) {
            const size_t mid = (lo + hi) / 2;
            const int c = compare(table[mid * size_t(width)], key);
            const bool less = c < 0 || (c == 0 && (table[mid * size_t(width) + 1] & minorMask) < minor);
            if (less)
                lo = mid + 1;
            else
                hi = mid;
        }
        return lo;
    }

    static quint64 keyHash(QByteArrayView key)
    {
        // A byte-at-a-time 64-bit multiply-xor hash whose high bits are folded down, since the
        // tables use only its low bits through a mask.
        quint64 h = 0xCBF29CE484222325ull;
        for (const char c : key)
            h = (h ^ uchar(c)) * 0x100000001B3ull;
        return h ^ (h >> 29);
    }

    // The key table of a table sorted by text (equal texts share one id).
    std::vector<quint32> makeKeyTable(Table table, int width) const
    {
        // Distinct texts are counted by id changes between neighbouring records, which works
        // because the table is sorted by text.
        const size_t records = table.size() / size_t(width);
        size_t texts = 0;
        for (size_t r = 0; r < records; ++r)
            texts += r == 0 || table[r * size_t(width)] != table[(r - 1) * size_t(width)];
        if (texts == 0)
            return {};
        // At least twice as many slots as texts, as a power of two, so an empty slot always ends a
        // probe: 3 texts give bit_ceil(6) = 8 slots. Each slot holds the index of the first record
        // of its text, placed by linear probing.
        std::vector<quint32> keys(std::bit_ceil(texts * 2), NoString);
        const size_t mask = keys.size() - 1;
        for (size_t r = 0; r < records; ++r) {
            if (r > 0 && table[r * size_t(width)] == table[(r - 1) * size_t(width)])
                continue;
            size_t s = size_t(keyHash(text(table[r * size_t(width)]))) & mask;
            while (keys[s] != NoString)
                s = (s + 1) & mask;
            keys[s] = quint32(r);
        }
        return keys;
    }

    Table entryKeys, formKeys, baseKeys;

    // The entry record of (lemma, class), or -1.
    qsizetype entry(QByteArrayView lemma, WordClass cls) const
    {
        // Mask 0xFF compares the class byte alone, ignoring the missing-inflection bits and the
        // offer count in field 1.
        const size_t i = lowerBound(entries, entryKeys, EntryWidth, lemma, quint32(cls), 0xFFu);
        if (i * EntryWidth < entries.size() && compare(entries[i * EntryWidth], lemma) == 0
            && (entries[i * EntryWidth + 1] & 0xFFu) == quint32(cls))
            return qsizetype(i);
        return -1;
    }
    // The entry record of a word (lower case) as inflected, or null.
    const quint32* recordOf(const QString& key, WordClass cls, Inflection kind) const
    {
        // The word is brought to its lemma first, so "boxes" as a plural noun reaches the entry of
        // "box" when that entry exists.
        const qsizetype e = entry(lemma(key, cls, kind).toUtf8(), cls);
        return e < 0 ? nullptr : entries.data() + e * EntryWidth;
    }

    // The base form an inflected spelling has in the exception data, or empty.
    QString baseOf(QByteArrayView form, WordClass cls) const
    {
        // Base records hold the class alone in field 1, so the whole field must match.
        const size_t i = lowerBound(bases, baseKeys, BaseWidth, form, quint32(cls), 0xFFu);
        if (i * BaseWidth < bases.size() && compare(bases[i * BaseWidth], form) == 0
            && bases[i * BaseWidth + 1] == quint32(cls))
            return string(bases[i * BaseWidth + 2]);
        return QString();
    }

    bool hasFormRecord(const QString& base, WordClass cls, Inflection kind) const
    {
        const QByteArray key = base.toUtf8();
        // Form records are keyed by the class in the low byte and the kind in the next, matched as
        // 16 bits.
        const quint32 minor = quint32(cls) | (quint32(kind) << 8);
        const size_t i = lowerBound(forms, formKeys, FormWidth, key, minor, 0xFFFFu);
        return i * FormWidth < forms.size() && compare(forms[i * FormWidth], key) == 0
               && forms[i * FormWidth + 1] == minor;
    }

    // The form of one word; empty when it has none.
    QString formOfWord(const QString& base, WordClass cls, Inflection kind) const
    {
        // Order: a missing-inflection bit on the word's entry means there is no such form; then a
        // form record, where NoString also means none; then regularForm.
        if (kind == Inflection::Base)
            return base;
        const QByteArray key = base.toUtf8();
        const qsizetype e = entry(key, cls);
        // The bit at 8 + kind, which writeSenseTables sets for an empty form of a word that has an
        // entry.
        if (e >= 0 && (entries[size_t(e) * EntryWidth + 1] >> 8) & (1u << int(kind)))
            return QString();
        const quint32 minor = quint32(cls) | (quint32(kind) << 8);
        const size_t i = lowerBound(forms, formKeys, FormWidth, key, minor, 0xFFFFu);
        if (i * FormWidth < forms.size() && compare(forms[i * FormWidth], key) == 0
            && forms[i * FormWidth + 1] == minor) {
            const quint32 form = forms[i * FormWidth + 2];
            return form == NoString ? QString() : string(form);
        }
        return regularForm(base, kind);
    }

    // Verbs inflect their first word ("take place" -> "took place"), nouns
    // their last ("ice cream" -> "ice creams"); other multi-word terms have
    // no inflected form.
    QString formOf(const QString& base, WordClass cls, Inflection kind) const
    {
        if (kind == Inflection::Base)
            return base;
        // base is expected in key form, with single blanks, since only ' ' splits it.
        const qsizetype first = base.indexOf(QLatin1Char(' '));
        if (first < 0)
            return formOfWord(base, cls, kind);
        if (cls == WordClass::Verb) {
            const QString head = formOfWord(base.left(first), cls, kind);
            return head.isEmpty() ? QString() : head + base.mid(first);
        }
        if (cls == WordClass::Noun) {
            const qsizetype last = base.lastIndexOf(QLatin1Char(' '));
            const QString tail = formOfWord(base.mid(last + 1), cls, kind);
            return tail.isEmpty() ? QString() : base.left(last + 1) + tail;
        }
        return QString();
    }

    // Every phrase and every run of its first words, so that a sentence is
    // matched by growing a key word by word instead of searching every span
    // of every length: an open-addressing table of (text, length | flags)
    // pairs, a power of two long, made with the tables and kept in the
    // snapshot beside them.
    Table phraseTable;
    static constexpr quint32 PrefixFlag = 1u << 30; // a run of first words, or the whole
    static constexpr quint32 WholeFlag = 1u << 31;  // a whole phrase
    static constexpr quint32 LengthMask = PrefixFlag - 1;

    static quint64 phraseHash(std::string_view v) { return snapshotChecksum(v.data(), qsizetype(v.size()), PhraseSeed); }
    // Example: "take place" gives the key "take" (length 4, prefix) and "take place" (length 10,
    // prefix and whole), both naming the text of "take place".
    std::string_view phraseKeyAt(size_t slot) const
    {
        const QByteArrayView t = text(phraseTable[2 * slot]);
        return std::string_view(t.data(), size_t(phraseTable[2 * slot + 1] & LengthMask));
    }
    // The flags of v (0: neither a phrase nor the start of one).
    quint32 phraseFlags(std::string_view v) const
    {
        // No table means no phrases, so every probe gives 0.
        const size_t slotCount = phraseTable.size() / 2;
        if (slotCount == 0)
            return 0;
        // The table is at most half full, so a probe always meets an empty slot and the loop ends.
        for (size_t s = size_t(phraseHash(v)) & (slotCount - 1);; s = (s + 1) & (slotCount - 1)) {
            if (phraseTable[2 * s] == NoString)
                return 0;
            if (phraseKeyAt(s) == v)
                return phraseTable[2 * s + 1] & ~LengthMask;
        }
    }
    static std::vector<quint32> makePhraseTable(const Data& d)
    {
        size_t keys = 0;
        for (const quint32 id : d.phrases) {
            const QByteArrayView t = d.text(id);
            // One key per word of each phrase: an upper bound on the distinct keys, since phrases
            // share first words.
            keys += size_t(std::count(t.begin(), t.end(), ' ')) + 1;
        }
        if (keys == 0)
            return {};
        const size_t slotCount = std::bit_ceil(keys * 2);
        std::vector<quint32> table(slotCount * 2, 0);
        for (size_t s = 0; s < slotCount; ++s)
            table[2 * s] = NoString;
        // A Data that sees the texts and the table being filled, so phraseKeyAt can compare
        // against slots already set; its span stays valid because table is never resized.
        Data view;
        view.pool = d.pool;
        view.strings = d.strings;
        view.phraseTable = table;
        const auto add = [&](quint32 id, size_t length, quint32 flags) {
            const QByteArrayView t = d.text(id);
            const std::string_view v(t.data(), length);
            size_t s = size_t(phraseHash(v)) & (slotCount - 1);
            for (; table[2 * s] != NoString; s = (s + 1) & (slotCount - 1)) {
                if (view.phraseKeyAt(s) == v)
                    break;
            }
            // A new slot takes the key's length; a slot already holding the key keeps its length,
            // takes the later phrase's id (whose first bytes are the same) and adds the flags.
            // With "take off", "take place" and a phrase "take", the slot of "take" ends with both
            // flags.
            if (table[2 * s] == NoString)
                table[2 * s + 1] = quint32(length);
            table[2 * s] = id;
            table[2 * s + 1] |= flags;
        };
        for (const quint32 id : d.phrases) {
            const QByteArrayView t = d.text(id);
            const std::string_view v(t.data(), size_t(t.size()));
            // One key ends before each blank: "a b c" adds "a" and "a b" as runs, then "a b c" as
            // a whole.
            for (size_t at = v.find(' '); at != std::string_view::npos; at = v.find(' ', at + 1))
                add(id, at, PrefixFlag);
            add(id, v.size(), PrefixFlag | WholeFlag);
        }
        return table;
    }

    bool isPhrase(const QString& phrase) const
    {
        const QByteArray key = phrase.toUtf8();
        // Binary search over phrases, which are sorted in the same byte order that compare uses.
        const auto it = std::lower_bound(phrases.begin(), phrases.end(), key,
                                         [this](quint32 id, const QByteArray& k) { return compare(id, k) < 0; });
        return it != phrases.end() && compare(*it, key) == 0;
    }

    QString lemma(const QString& word, WordClass cls, Inflection kind) const;
    QString lemmaOf(const QString& word, WordClass cls, Inflection kind) const;
    bool knows(const QString& key) const;

    // A run asks about the same words again and again; each answer is
    // worked out once (bounded: cleared when it grows large).
    static constexpr qsizetype MemoLimit = 1 << 18;
    // Mutable so that const lookups can fill the memos; the lock is held only around the hash and
    // not during the work, so two threads may work out the same answer and store equal values.
    mutable QMutex memoLock;
    mutable QHash<QPair<QString, int>, QString> lemmaMemo;
    mutable QHash<QString, bool> knownMemo;
};

namespace {

// Candidate base forms of a regularly inflected word, most likely first
// (after the rules of WordNet's morphology).
QStringList regularBases(const QString& w, Inflection kind)
{
    QStringList out;
    // A suffix is stripped only when at least two letters remain, so "is" yields no base.
    const auto strip = [&](const QString& suffix, const QString& add) {
        if (w.size() > suffix.size() + 1 && w.endsWith(suffix))
            out << w.left(w.size() - suffix.size()) + add;
    };
    switch (kind) {
    case Inflection::Plural:
    case Inflection::ThirdPerson:
        strip(QStringLiteral("ies"), QStringLiteral("y"));
        strip(QStringLiteral("ches"), QStringLiteral("ch"));
        strip(QStringLiteral("shes"), QStringLiteral("sh"));
        strip(QStringLiteral("sses"), QStringLiteral("ss"));
        strip(QStringLiteral("xes"), QStringLiteral("x"));
        strip(QStringLiteral("zes"), QStringLiteral("z"));
        strip(QStringLiteral("oes"), QStringLiteral("o"));
        strip(QStringLiteral("es"), QStringLiteral("e"));
        // A word ending in "ss" keeps its s: "glass" does not give "glas".
        if (!w.endsWith(QStringLiteral("ss")))
            strip(QStringLiteral("s"), QString());
        strip(QStringLiteral("men"), QStringLiteral("man"));
        break;
    case Inflection::Past:
    case Inflection::Participle:
        strip(QStringLiteral("ied"), QStringLiteral("y"));
        strip(QStringLiteral("ed"), QStringLiteral("e"));
        strip(QStringLiteral("ed"), QString());
        // A doubled consonant before the ending is undone: "stopped" gives "stoppe", "stopp" and
        // then "stop".
        if (w.size() > 4 && w.endsWith(QStringLiteral("ed")) && w[w.size() - 3] == w[w.size() - 4])
            out << w.left(w.size() - 3);
        break;
    case Inflection::Gerund:
        strip(QStringLiteral("ying"), QStringLiteral("ie"));
        strip(QStringLiteral("ing"), QStringLiteral("e"));
        strip(QStringLiteral("ing"), QString());
        // "running" gives "runne", "runn" and then "run".
        if (w.size() > 5 && w.endsWith(QStringLiteral("ing")) && w[w.size() - 4] == w[w.size() - 5])
            out << w.left(w.size() - 4);
        break;
    case Inflection::Comparative:
    case Inflection::Superlative: {
        const QString e = kind == Inflection::Comparative ? QStringLiteral("er") : QStringLiteral("est");
        strip(QStringLiteral("i") + e, QStringLiteral("y"));
        strip(e, QStringLiteral("e"));
        strip(e, QString());
        // "bigger" gives "bigge", "bigg" and then "big".
        if (w.size() > e.size() + 2 && w.endsWith(e) && w[w.size() - e.size() - 1] == w[w.size() - e.size() - 2])
            out << w.left(w.size() - e.size() - 1);
        break;
    }
    default:
        break;
    }
    return out;
}

} // namespace

QString SenseIndex::Data::lemma(const QString& word, WordClass cls, Inflection kind) const
{
    if (kind == Inflection::Base)
        return word;
    // Class and kind share one int as cls * 16 + kind, which keeps the pairs apart while kind
    // stays below 16.
    const QPair<QString, int> memoKey(word, int(cls) * 16 + int(kind));
    {
        const QMutexLocker locker(&memoLock);
        const auto it = lemmaMemo.constFind(memoKey);
        if (it != lemmaMemo.constEnd())
            return *it;
    }
    // Worked out outside the lock: lemmaOf calls back into lemma for multi-word terms, and QMutex
    // is not recursive.
    QString base = lemmaOf(word, cls, kind);
    const QMutexLocker locker(&memoLock);
    // When the memo is full it is dropped whole, not one answer at a time.
    if (lemmaMemo.size() >= MemoLimit)
        lemmaMemo.clear();
    lemmaMemo.insert(memoKey, base);
    return base;
}

QString SenseIndex::Data::lemmaOf(const QString& word, WordClass cls, Inflection kind) const
{
    // A multi-word verb or noun carries its inflection on one word.
    const qsizetype blank = word.indexOf(QLatin1Char(' '));
    // A verb takes the lemma of its first word ("looked after" becomes "look after" when "look"
    // has an entry); any other class takes that of its last word ("ice creams" becomes "ice
    // cream").
    if (blank >= 0) {
        if (cls == WordClass::Verb)
            return lemma(word.left(blank), cls, kind) + word.mid(blank);
        const qsizetype last = word.lastIndexOf(QLatin1Char(' '));
        return word.left(last + 1) + lemma(word.mid(last + 1), cls, kind);
    }
    const QByteArray key = word.toUtf8();
    // An irregular base from the base records wins outright, whatever the kind.
    const QString irregular = baseOf(key, cls);
    if (!irregular.isEmpty())
        return irregular;
    // Only a candidate with an entry counts, and its form must give the word back; the order of
    // the candidates settles ties: "hoped" yields "hope" before "hop", both regenerating "hoped".
    for (const QString& base : regularBases(word, kind)) {
        if (entry(base.toUtf8(), cls) >= 0 && formOfWord(base, cls, kind) == word)
            return base;
    }
    // A base only the form records know ("stop" -> "stopped"), then the plainest rule.
    const QStringList guesses = regularBases(word, kind);
    for (const QString& base : guesses) {
        if (hasFormRecord(base, cls, kind) && formOfWord(base, cls, kind) == word)
            return base;
    }
    // Last resort, with no entry needed: the first candidate whose regular form is the word, or
    // else the word itself.
    for (const QString& base : guesses) {
        if (regularForm(base, kind) == word)
            return base;
    }
    return word;
}

// Starts with an empty Data, so every lookup works and finds nothing before load or attach.
SenseIndex::SenseIndex() : m_data(std::make_unique<Data>()) {}
SenseIndex::~SenseIndex() = default;

namespace {

QByteArray toBlob(const std::vector<quint32>& v)
{
    // Little-endian whatever the host, the order fromBlob reads.
    QByteArray blob(qsizetype(v.size() * sizeof(quint32)), Qt::Uninitialized);
    for (size_t i = 0; i < v.size(); ++i) {
        const quint32 x = v[i];
        const uchar bytes[4] = {uchar(x), uchar(x >> 8), uchar(x >> 16), uchar(x >> 24)};
        std::memcpy(blob.data() + i * 4, bytes, 4);
    }
    return blob;
}

std::vector<quint32> fromBlob(const QByteArray& blob)
{
    // Trailing bytes short of four are dropped.
    std::vector<quint32> v(size_t(blob.size()) / 4);
    const auto* p = reinterpret_cast<const uchar*>(blob.constData());
    for (size_t i = 0; i < v.size(); ++i, p += 4)
        v[i] = quint32(p[0]) | (quint32(p[1]) << 8) | (quint32(p[2]) << 16) | (quint32(p[3]) << 24);
    return v;
}

} // namespace

// A damaged or partial set of tables is no index at all rather than reads
// out of bounds.
bool SenseIndex::Data::isSound() const
{
    const quint32 count = strings.empty() ? 0 : quint32(strings.size() - 1);
    // count is the number of texts, and every valid id is below it. The last offset must equal the
    // pool size and offsets must never decrease, so every text lies inside the pool.
    bool sound = !strings.empty() && strings.back() == quint32(pool.size());
    for (size_t i = 1; sound && i < strings.size(); ++i)
        sound = strings[i - 1] <= strings[i];
    const auto idsOk = [count](Table table, int width, std::initializer_list<int> fields) {
        if (table.size() % size_t(width) != 0)
            return false;
        for (size_t r = 0; r < table.size(); r += size_t(width)) {
            for (int f : fields) {
                const quint32 id = table[r + size_t(f)];
                // Only the form field of a form record may hold NoString.
                if (id >= count && !(width == FormWidth && f == 2 && id == NoString))
                    return false;
            }
        }
        return true;
    };
    sound = sound && idsOk(entries, EntryWidth, {0}) && idsOk(offers, 1, {0}) && idsOk(forms, FormWidth, {0, 2})
            && idsOk(bases, BaseWidth, {0, 2}) && idsOk(phrases, 1, {0});
    for (size_t r = 0; sound && r < entries.size(); r += EntryWidth) {
        const quint32 c = entries[r + 3];
        // Summed in 64 bits so large fields cannot wrap: a first offer of 10 with counts 3, 2 and
        // 1 needs at least 16 offers.
        const quint64 end = quint64(entries[r + 2]) + (c & GradeMask) + ((c >> GradeBits) & GradeMask)
                            + ((c >> (2 * GradeBits)) & GradeMask);
        sound = end <= offers.size();
    }
    // The phrase table: none, or a power of two of slotCount with an empty one
    // (probing stops there), each key inside its text.
    const size_t slotCount = phraseTable.size() / 2;
    if (sound && !phraseTable.empty()) {
        sound = phraseTable.size() % 2 == 0 && std::has_single_bit(slotCount);
        bool empty = false;
        for (size_t s = 0; sound && s < slotCount; ++s) {
            // Each used slot must name a text, and its key may be no longer than that text, so
            // phraseKeyAt stays inside the pool.
            const quint32 id = phraseTable[2 * s];
            if (id == NoString)
                empty = true;
            else
                sound = id < count && (phraseTable[2 * s + 1] & LengthMask) <= strings[id + 1] - strings[id];
        }
        sound = sound && empty;
    }
    // Key tables: none, or a power of two of slots with an empty one, each
    // the first record of its text.
    const auto keysOk = [](Table keys, Table table, int width) {
        if (keys.empty())
            return true;
        if (!std::has_single_bit(keys.size()))
            return false;
        const size_t records = table.size() / size_t(width);
        bool empty = false;
        for (const quint32 r : keys) {
            if (r == NoString)
                empty = true;
            else if (r >= records || (r > 0 && table[r * size_t(width)] == table[(r - 1) * size_t(width)]))
                return false;
        }
        return empty;
    };
    return sound && keysOk(entryKeys, entries, EntryWidth) && keysOk(formKeys, forms, FormWidth)
        && keysOk(baseKeys, bases, BaseWidth);
}

void SenseIndex::load(Database& db)
{
    // A new Data: the memos of the previous tables go with the old one, and m_data is replaced
    // whether or not the table is found.
    auto data = std::make_unique<Data>();
    if (db.tableExists(QString::fromLatin1(SenseIndexTable))) {
        data->owned = std::make_unique<Data::Owned>();
        Data::Owned& o = *data->owned;
        Statement st(db, QStringLiteral("SELECT name, data FROM %1").arg(QString::fromLatin1(SenseIndexTable)));
        while (st.step()) {
            const QString name = st.text(0);
            // zlib-packed: a third of the pages to read and decrypt.
            const QByteArray blob = qUncompress(st.value(1).toByteArray());
            // Unknown names are skipped; a missing blob, or one qUncompress cannot unpack, leaves
            // its vector empty.
            if (name == u"pool")
                o.pool = blob;
            else if (name == u"strings")
                o.strings = fromBlob(blob);
            else if (name == u"entries")
                o.entries = fromBlob(blob);
            else if (name == u"offers")
                o.offers = fromBlob(blob);
            else if (name == u"forms")
                o.forms = fromBlob(blob);
            else if (name == u"bases")
                o.bases = fromBlob(blob);
            else if (name == u"phrases")
                o.phrases = fromBlob(blob);
            else if (name == u"meta") {
                const std::vector<quint32> meta = fromBlob(blob);
                // The database's meta row holds only the longest phrase's word count.
                data->maxPhraseWords = meta.empty() ? 0 : meta[0];
            }
        }
        // Views are set first so isSound checks the tables just read; the derived tables are still
        // empty at that point and pass as absent.
        data->viewOwned();
        if (data->isSound()) {
            data->deriveOwned();
        } else {
            // Tables that fail the check leave an empty index, not an error.
            data = std::make_unique<Data>();
        }
    }
    m_data = std::move(data);
}

// ---- in the index snapshot

namespace {

// What the sense sections hold; another layout is built again.
// The meta section's name carries the layout's version, so that a snapshot
// of another layout is built again.
constexpr quint32 SenseSectionsVersion = 2;
constexpr char MetaSection[] = "sense.meta.v2"; // version, maxPhraseWords: always written
constexpr char PoolSection[] = "sense.pool";
constexpr char StringsSection[] = "sense.strings";
constexpr char EntriesSection[] = "sense.entries";
constexpr char OffersSection[] = "sense.offers";
constexpr char FormsSection[] = "sense.forms";
constexpr char BasesSection[] = "sense.bases";
constexpr char PhrasesSection[] = "sense.phrases";
constexpr char PhraseTableSection[] = "sense.phrasetab";
constexpr char EntryKeysSection[] = "sense.entrykeys";
constexpr char FormKeysSection[] = "sense.formkeys";
constexpr char BaseKeysSection[] = "sense.basekeys";

// Joins the index snapshot of every synonym database, so that a start maps
// the side data with the index instead of opening the database.
[[maybe_unused]] const bool sectionsRegistered = [] {
    // Runs during static initialization: the callback registered under the meta name builds a
    // fresh SenseIndex from the database being snapshotted and writes its sections.
    SynonymIndex::addSnapshotSections(MetaSection, [](Database& db, SnapshotWriter& writer) {
        SenseIndex::writeSnapshotSections(db, writer);
    });
    return true;
}();

} // namespace

void SenseIndex::writeSnapshotSections(Database& db, SnapshotWriter& writer)
{
    SenseIndex index;
    index.load(db);
    const Data& d = *index.m_data;
    // Meta is written even for a database without side tables, so attach can tell an empty index
    // (no strings section) from another layout.
    const quint32 meta[2] = {SenseSectionsVersion, d.maxPhraseWords};
    writer.addCopy(MetaSection, QByteArray(reinterpret_cast<const char*>(meta), sizeof meta));
    if (!d.owned)
        return; // no side tables: an empty index
    const auto copy = [&](const char* name, Data::Table t) {
        // Sections are raw copies of the uint32 arrays in host byte order, derived tables
        // included, so attach maps them without building anything.
        writer.addCopy(name, QByteArray(reinterpret_cast<const char*>(t.data()), qsizetype(t.size_bytes())));
    };
    writer.addCopy(PoolSection, d.owned->pool);
    copy(StringsSection, d.strings);
    copy(EntriesSection, d.entries);
    copy(OffersSection, d.offers);
    copy(FormsSection, d.forms);
    copy(BasesSection, d.bases);
    copy(PhrasesSection, d.phrases);
    copy(PhraseTableSection, d.phraseTable);
    copy(EntryKeysSection, d.entryKeys);
    copy(FormKeysSection, d.formKeys);
    copy(BaseKeysSection, d.baseKeys);
}

bool SenseIndex::attach(const SnapshotFile& snapshot)
{
    // Reset first, so that every false return below leaves an empty index.
    m_data = std::make_unique<Data>();
    const auto meta = snapshot.array<quint32>(MetaSection);
    // Exactly two values, the first equal to SenseSectionsVersion; anything else is refused.
    if (meta.size() != 2 || meta[0] != SenseSectionsVersion)
        return false;
    if (!snapshot.hasSection(StringsSection))
        return true; // the database has no side tables
    auto data = std::make_unique<Data>();
    data->maxPhraseWords = meta[1];
    data->pool = snapshot.section(PoolSection);
    data->strings = snapshot.array<quint32>(StringsSection);
    data->entries = snapshot.array<quint32>(EntriesSection);
    data->offers = snapshot.array<quint32>(OffersSection);
    data->forms = snapshot.array<quint32>(FormsSection);
    data->bases = snapshot.array<quint32>(BasesSection);
    data->phrases = snapshot.array<quint32>(PhrasesSection);
    data->phraseTable = snapshot.array<quint32>(PhraseTableSection);
    data->entryKeys = snapshot.array<quint32>(EntryKeysSection);
    data->formKeys = snapshot.array<quint32>(FormKeysSection);
    data->baseKeys = snapshot.array<quint32>(BaseKeysSection);
    // A section of another length than its layout asks for gives an empty view.
    const auto whole = [&](const char* name, Data::Table t) {
        return qsizetype(t.size_bytes()) == snapshot.section(name).size();
    };
    // Each table must fill its section exactly, and each table and its derived hash table must be
    // present or absent together, before isSound checks the contents.
    if (!whole(StringsSection, data->strings) || !whole(EntriesSection, data->entries)
        || !whole(OffersSection, data->offers) || !whole(FormsSection, data->forms)
        || !whole(BasesSection, data->bases) || !whole(PhrasesSection, data->phrases)
        || !whole(PhraseTableSection, data->phraseTable) || data->phrases.empty() != data->phraseTable.empty()
        || !whole(EntryKeysSection, data->entryKeys) || data->entries.empty() != data->entryKeys.empty()
        || !whole(FormKeysSection, data->formKeys) || data->forms.empty() != data->formKeys.empty()
        || !whole(BaseKeysSection, data->baseKeys) || data->bases.empty() != data->baseKeys.empty()
        || !data->isSound())
        return false;
    m_data = std::move(data);
    return true;
}

bool SenseIndex::isEmpty() const
{
    // Empty when there are neither entries nor phrases, as with a database without side tables.
    return m_data->entries.empty() && m_data->phrases.empty();
}

bool SenseIndex::knowsWord(QStringView word) const
{
    // The memo is keyed by the normalized key, so "Boxes" and "boxes" share one answer.
    const QString key = keyOf(word);
    {
        const QMutexLocker locker(&m_data->memoLock);
        const auto it = m_data->knownMemo.constFind(key);
        if (it != m_data->knownMemo.constEnd())
            return *it;
    }
    const bool known = m_data->knows(key);
    const QMutexLocker locker(&m_data->memoLock);
    if (m_data->knownMemo.size() >= Data::MemoLimit)
        m_data->knownMemo.clear();
    m_data->knownMemo.insert(key, known);
    return known;
}

bool SenseIndex::Data::knows(const QString& key) const
{
    const QByteArray utf8 = key.toUtf8();
    // For each class in turn: the word as a lemma, then as each of six inflections whose lemma
    // differs from it and has an entry; Participle is not among the kinds tried. "boxes" is no
    // noun lemma but is found through "box" as a plural.
    for (WordClass cls : {WordClass::Noun, WordClass::Verb, WordClass::Adjective, WordClass::Adverb}) {
        if (entry(utf8, cls) >= 0)
            return true;
        for (Inflection kind : {Inflection::Plural, Inflection::Past, Inflection::Gerund, Inflection::ThirdPerson,
                                Inflection::Comparative, Inflection::Superlative}) {
            const QString base = lemma(key, cls, kind);
            if (base != key && entry(base.toUtf8(), cls) >= 0)
                return true;
        }
    }
    return false;
}

bool SenseIndex::knowsLemma(QStringView lemma, WordClass wordClass) const
{
    // The word must be a lemma itself; no inflection is undone here.
    return m_data->entry(keyOf(lemma).toUtf8(), wordClass) >= 0;
}

QString SenseIndex::lemma(QStringView word, PosTag tag) const
{
    const QString key = keyOf(word);
    const WordClass cls = wordClassOf(tag);
    // Other words and proper nouns keep their key form.
    if (cls == WordClass::Other || cls == WordClass::ProperNoun)
        return key;
    return m_data->lemma(key, cls, inflectionOf(tag));
}

QString SenseIndex::inflect(QStringView lemma, PosTag tag) const
{
    const WordClass cls = wordClassOf(tag);
    // Non-content tags get the key form only.
    if (!isContentTag(tag))
        return keyOf(lemma);
    return m_data->formOf(keyOf(lemma), cls, inflectionOf(tag));
}

QStringList SenseIndex::offers(QStringView word, PosTag tag, int grade) const
{
    const WordClass cls = wordClassOf(tag);
    if (!isContentTag(tag) || !isValidGrade(grade))
        return {};
    const QString key = keyOf(word);
    const Inflection kind = inflectionOf(tag);
    const quint32* rec = m_data->recordOf(key, cls, kind);
    if (!rec)
        return {};
    // Example: a first offer of 40 with counts 5, 2 and 0 gives groups starting at 40, 45 and 47.
    const quint32 first = rec[2];
    const quint32 counts[3] = {rec[3] & GradeMask, (rec[3] >> GradeBits) & GradeMask,
                               (rec[3] >> (2 * GradeBits)) & GradeMask};
    const quint32 starts[3] = {first, first + counts[0], first + counts[0] + counts[1]};
    QStringList out;
    // Groups are read from the grade's own group down to group 0, each offer inflected like the
    // word; an offer without such a form, one equal to the word, and one already listed are all
    // skipped.
    for (int g = gradeIndex(grade); g >= 0; --g) {
        for (quint32 i = 0; i < counts[g]; ++i) {
            const QString offer = m_data->formOf(m_data->string(m_data->offers[starts[g] + i]), cls, kind);
            if (offer.isEmpty() || offer == key || out.contains(offer))
                continue;
            out << offer;
        }
    }
    return out;
}

QStringList SenseIndex::ourOffers(QStringView word, PosTag tag) const
{
    const WordClass cls = wordClassOf(tag);
    if (!isContentTag(tag))
        return {};
    const QString key = keyOf(word);
    const Inflection kind = inflectionOf(tag);
    const quint32* rec = m_data->recordOf(key, cls, kind);
    if (!rec)
        return {};
    // At most the 4-bit count from field 1, never past the end of group 0, inflected like the word
    // but without removing duplicates.
    const quint32 n = std::min((rec[1] >> OursShift) & OursMask, rec[3] & GradeMask);
    QStringList out;
    for (quint32 i = 0; i < n; ++i) {
        const QString offer = m_data->formOf(m_data->string(m_data->offers[rec[2] + i]), cls, kind);
        if (!offer.isEmpty() && offer != key)
            out << offer;
    }
    return out;
}

QList<bool> SenseIndex::inSetPhrase(const QList<QStringView>& words, const QList<PosTag>& tags,
                                    PhraseWordCache* cache) const
{
    const qsizetype n = words.size();
    QList<bool> marks(n, false);
    // Fewer than two words cannot hold a phrase, since a match needs at least two.
    if (m_data->phrases.empty() || n < 2)
        return marks;
    // All base forms, all as written, a verb's base form first with the rest
    // as written ("took place", "going to"), and that with a possessive as
    // the thesaurus writes it ("dragged their feet": "drag one's feet"); the
    // longest match wins.
    static const QSet<QString> possessives{QStringLiteral("my"), QStringLiteral("your"), QStringLiteral("his"),
                                           QStringLiteral("her"), QStringLiteral("its"), QStringLiteral("our"),
                                           QStringLiteral("their")};
    const auto startsPhrase = [&](const QByteArray& word) {
        return (m_data->phraseFlags(std::string_view(word.constData(), size_t(word.size()))) & Data::PrefixFlag) != 0;
    };
    using Word = PhraseWordCache::Word;
    // For each word and tag: its key form, its lemma, and a generic form in which a possessive
    // pronoun reads "one's", each with a note of whether it starts a phrase.
    const auto phraseWord = [&](QStringView word, PosTag tag) {
        Word w;
        const QString surface = keyOf(word);
        QString b = lemma(word, tag);
        // An untagged word whose lemma is itself is tried as a gerund, so "going" can give "go".
        if (tag == PosTag::Unknown && b == surface)
            b = m_data->lemma(surface, WordClass::Verb, Inflection::Gerund);
        w.surface = surface.toUtf8();
        w.base = b == surface ? w.surface : b.toUtf8();
        w.generic = possessives.contains(surface) ? QByteArrayLiteral("one's") : w.surface;
        w.surfaceStarts = startsPhrase(w.surface);
        w.baseStarts = w.base == w.surface ? w.surfaceStarts : startsPhrase(w.base);
        w.baseIsSurface = w.base == w.surface;
        w.genericIsSurface = w.generic == w.surface;
        return w;
    };
    // Words repeat: most are found in the cache, with nothing allocated.
    constexpr qsizetype CacheLimit = 1 << 15;
    PhraseWordCache local;
    PhraseWordCache& memo = cache ? *cache : local;
    constexpr size_t PairSlots = 1 << 14;
    // The cache is emptied once this sentence could take it past 32768 words; the pair table goes
    // too, because its keys are word numbers.
    if (memo.m_words.size() + size_t(n) > size_t(CacheLimit)) {
        memo.m_index.clear();
        memo.m_words.clear();
        memo.m_pairs.clear(); // its keys are places in m_words
    }
    // Only a cache kept from sentence to sentence is worth the pair table.
    if (cache && memo.m_pairs.empty())
        memo.m_pairs.resize(PairSlots);
    // One buffer per thread, reused for every word's cache key.
    thread_local QString key;
    std::vector<const Word*>& at = memo.m_sentence;
    std::vector<quint32>& ids = memo.m_sentenceIds;
    at.resize(size_t(n));
    ids.resize(size_t(n));
    for (qsizetype i = 0; i < n; ++i) {
        const PosTag tag = i < tags.size() ? tags[i] : PosTag::Unknown;
        key.truncate(0);
        // The key is the tag as one character followed by the word as written, so one spelling
        // under two tags gets two cache entries.
        key.append(QChar(char16_t(tag)));
        key.append(words[i]);
        const qsizetype* known = memo.m_index.find(key);
        if (!known) {
            memo.m_words.push_back(phraseWord(words[i], tag));
            known = &memo.m_index.insert(key, qsizetype(memo.m_words.size() - 1));
        }
        at[size_t(i)] = &memo.m_words[size_t(*known)];
        ids[size_t(i)] = quint32(*known);
    }
    // A probe covers at most this many words.
    const qsizetype longest = qsizetype(m_data->maxPhraseWords);
    QByteArray& probe = memo.m_probe;
    for (qsizetype start = 0; start < n; ++start) {
        qsizetype best = 0;
        // A variant that probes the same keys as one before it, or whose
        // first word starts no phrase, finds nothing new.
        const Word& first = *at[size_t(start)];
        if (!first.surfaceStarts && !first.baseStarts)
            continue;
        // Works out over the later words of the window whether each lemma, and each generic form,
        // equals the written word, so that variants repeating an earlier one can be skipped.
        bool baseIsSurface = true, genericIsSurface = true;
        for (qsizetype k = start + 1; k < n && k - start < longest; ++k) {
            baseIsSurface = baseIsSurface && at[size_t(k)]->baseIsSurface;
            genericIsSurface = genericIsSurface && at[size_t(k)]->genericIsSurface;
        }
        const bool firstIsSurface = first.baseIsSurface;
        // Variant 0 uses every word as written, 1 every word as its lemma, 2 the first as lemma
        // and the rest as written, 3 the same with possessives in generic form. Variant 2 repeats
        // 0 when the first lemma is the word itself, or 1 when every later lemma is; variant 3
        // repeats 2 when no later word is a possessive.
        for (int variant = 0; variant < 4; ++variant) {
            if (variant == 0 ? !first.surfaceStarts : !first.baseStarts)
                continue;
            if ((variant == 2 && (firstIsSurface || baseIsSurface)) || (variant == 3 && genericIsSurface))
                continue;
            probe.clear();
            for (qsizetype k = start; k < n && k - start < longest; ++k) {
                PhraseWordCache::Pair* store = nullptr;
                std::optional<quint32> known;
                // Only the two-word probe uses the pair table: the key packs both word numbers and
                // the variant in its low two bits, the slot comes from the top bits of the
                // multiplied key, and a different key simply takes over the slot.
                if (k == start + 1 && !memo.m_pairs.empty()) {
                    const quint64 pairKey =
                        quint64(ids[size_t(start)]) << 34 | quint64(ids[size_t(k)]) << 2 | quint64(variant);
                    PhraseWordCache::Pair& pair =
                        memo.m_pairs[size_t((pairKey * 0x9e3779b97f4a7c15ull) >> 50) & (PairSlots - 1)];
                    if (pair.key == pairKey) {
                        // A remembered pair that starts no phrase ends this variant before any
                        // text is built.
                        if (!(pair.flags & Data::PrefixFlag))
                            break;
                        known = pair.flags;
                    } else {
                        pair.key = pairKey;
                        store = &pair;
                    }
                }
                if (k > start)
                    probe += ' ';
                // Variant 1 uses lemmas throughout, variants 2 and 3 only for the first word, and
                // variant 3 writes later words in generic form.
                const bool useBase = variant == 1 || (variant >= 2 && k == start);
                const Word& w = *at[size_t(k)];
                probe += useBase ? w.base : variant == 3 ? w.generic : w.surface;
                if (k == start)
                    continue; // the first word alone starts a phrase: the variant is tried for that
                const std::string_view v(probe.constData(), size_t(probe.size()));
                const quint32 flags = known ? *known : m_data->phraseFlags(v);
                if (store)
                    store->flags = flags;
                // No phrase goes on from here, so longer runs are not tried.
                if (!(flags & Data::PrefixFlag))
                    break;
                // Example: in "they took place", if the lemma of "took" is "take", variant 1
                // probes "take" and then "take place", a whole phrase, and best becomes 2.
                if (k > start && (flags & Data::WholeFlag))
                    best = std::max(best, k - start + 1);
            }
        }
        // The longest match over all variants is marked; later starts may mark further words.
        for (qsizetype k = start; k < start + best; ++k)
            marks[k] = true;
    }
    return marks;
}

// ---- writing (the thesaurus tool) ----

void writeSenseTables(Database& db, const SenseTables& tables)
{
    struct {
        QByteArray pool;
        std::vector<quint32> strings, entries, offers, forms, bases, phrases;
    } d;
    QHash<QByteArray, quint32> ids;
    std::vector<QByteArray> texts;
    // Each distinct UTF-8 text gets one id, in order of first use, so equal texts always share an
    // id, which the key tables and the walk in lowerBound rely on.
    const auto intern = [&](const QString& s) {
        const QByteArray k = s.toUtf8();
        const auto it = ids.constFind(k);
        if (it != ids.constEnd())
            return *it;
        const quint32 id = quint32(texts.size());
        ids.insert(k, id);
        texts.push_back(k);
        return id;
    };
    struct E { quint32 lemma, cls, first, counts; };
    std::vector<E> entries;
    for (const SenseTables::Entry& e : tables.entries) {
        // The own-offer count is clamped to 0..15 to fit its 4 bits at OursShift; offers are
        // appended grade by grade from first, each grade cut at GradeMask, 1023.
        E r{intern(e.lemma), quint32(e.wordClass) | (quint32(std::clamp(e.ours, 0, int(OursMask))) << OursShift),
            quint32(d.offers.size()), 0};
        for (int g = 0; g < 3; ++g) {
            const qsizetype n = std::min<qsizetype>(e.offers[size_t(g)].size(), GradeMask);
            for (qsizetype i = 0; i < n; ++i)
                d.offers.push_back(intern(e.offers[size_t(g)][i]));
            r.counts |= quint32(n) << (g * GradeBits);
        }
        entries.push_back(r);
    }
    // A missing form of a word with an entry is a bit of that entry, not a record.
    QHash<QPair<QString, int>, size_t> entryOf;
    // Indexes into entries in input order, which is why the sort below comes after the forms pass;
    // for a repeated (lemma, class) the last index is kept.
    for (size_t i = 0; i < tables.entries.size(); ++i)
        entryOf.insert({tables.entries[i].lemma, int(tables.entries[i].wordClass)}, i);
    struct F { quint32 base, minor, form; };
    std::vector<F> forms;
    for (const SenseTables::Form& f : tables.forms) {
        const auto owner = entryOf.constFind({f.base, int(f.wordClass)});
        // Example: an empty plural form for a noun with an entry sets bit 8 + Plural on that
        // entry; for a noun without an entry it becomes a form record with NoString.
        if (f.form.isEmpty() && owner != entryOf.constEnd()) {
            entries[*owner].cls |= 1u << (8 + int(f.kind));
            continue;
        }
        forms.push_back({intern(f.base), quint32(f.wordClass) | (quint32(f.kind) << 8),
                         f.form.isEmpty() ? NoString : intern(f.form)});
    }
    std::vector<F> bases;
    for (const SenseTables::BaseOf& b : tables.bases)
        bases.push_back({intern(b.form), quint32(b.wordClass), intern(b.base)});
    std::vector<quint32> phrases;
    quint32 maxWords = 0;
    for (const QString& p : tables.phrases) {
        phrases.push_back(intern(p));
        // Words are counted as blanks + 1, so phrases are expected with single blanks.
        maxWords = std::max(maxWords, quint32(p.count(QLatin1Char(' ')) + 1));
    }

    // Texts are laid out in id order, so strings[id] is where text id starts.
    for (const QByteArray& t : texts) {
        d.strings.push_back(quint32(d.pool.size()));
        d.pool += t;
    }
    d.strings.push_back(quint32(d.pool.size()));
    const auto byText = [&](quint32 a, quint32 b) { return texts[a] < texts[b]; };

    // Stable sort: two entries with the same lemma and class keep their input order, and lookups
    // find the first of them.
    std::stable_sort(entries.begin(), entries.end(), [&](const E& a, const E& b) {
        return texts[a.lemma] != texts[b.lemma] ? byText(a.lemma, b.lemma) : (a.cls & 0xFFu) < (b.cls & 0xFFu);
    });
    for (const E& e : entries)
        d.entries.insert(d.entries.end(), {e.lemma, e.cls, e.first, e.counts});
    const auto byKey = [&](const F& a, const F& b) {
        return texts[a.base] != texts[b.base] ? byText(a.base, b.base) : a.minor < b.minor;
    };
    // The first record of a key wins, as the lookups find it.
    std::stable_sort(forms.begin(), forms.end(), byKey);
    for (const F& f : forms)
        d.forms.insert(d.forms.end(), {f.base, f.minor, f.form});
    std::stable_sort(bases.begin(), bases.end(), byKey);
    for (const F& b : bases)
        d.bases.insert(d.bases.end(), {b.base, b.minor, b.form});
    std::sort(phrases.begin(), phrases.end(), byText);
    // unique over ids removes repeated phrases, since equal texts share an id.
    phrases.erase(std::unique(phrases.begin(), phrases.end()), phrases.end());
    d.phrases = std::move(phrases);

    const QString table = QString::fromLatin1(SenseIndexTable);
    // The table is dropped, recreated and filled inside one Transaction, committed only after the
    // meta row.
    Transaction tx(db);
    db.execute(QStringLiteral("DROP TABLE IF EXISTS %1").arg(table));
    db.execute(QStringLiteral("CREATE TABLE %1 (name TEXT NOT NULL PRIMARY KEY, data BLOB)").arg(table));
    const QString insert = QStringLiteral("INSERT INTO %1 (name, data) VALUES (?, ?)").arg(table);
    // Each blob is compressed with qCompress, and load unpacks it with qUncompress.
    const auto put = [&](const QString& name, const QByteArray& raw) { db.execute(insert, {name, qCompress(raw)}); };
    put(QStringLiteral("pool"), d.pool);
    put(QStringLiteral("strings"), toBlob(d.strings));
    put(QStringLiteral("entries"), toBlob(d.entries));
    put(QStringLiteral("offers"), toBlob(d.offers));
    put(QStringLiteral("forms"), toBlob(d.forms));
    put(QStringLiteral("bases"), toBlob(d.bases));
    put(QStringLiteral("phrases"), toBlob(d.phrases));
    // The database's meta holds only maxWords; the snapshot's meta adds the layout version in
    // front.
    put(QStringLiteral("meta"), toBlob({maxWords}));
    tx.commit();
}

} // namespace wv
