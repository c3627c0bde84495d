/*
 * Builds the English sense tables from WordNet's data, index, sense and exception files, together
 * with a frequency list, an American word list, optional word vectors, an irregular verb list, a
 * core synonym list and a phrase list. Builder::build reads every source into its member tables in
 * a fixed order, then readIndex turns each usable lemma of each word class into an entry with up
 * to six offers per grade, noting the words that need inflected forms. addForms then writes those
 * forms and their bases. Afterwards every core line and every removal must have taken effect, else
 * ThesaurusError. buildEnglishSenseTables runs one Builder and can also report each lemma's
 * dominant class and the frequency list's common words.
 */
#include "synonyms/thesaurus/wordnetsenses.h"

#include "synonyms/thesaurus/mythesreader.h"
#include "synonyms/thesaurus/offensivewords.h"
#include "engine/wordvectors.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <algorithm>
#include <cmath>

namespace wv {

namespace {

// Each grade of an entry holds at most this many offers; a core synonym line may also give at most
// this many synonyms.
constexpr int OffersPerGrade = 6;
// At most this many senses besides the dominant one add candidates, and all of them at grade 2.
constexpr int OtherSenses = 3;
// A multi-word lemma joins the phrase list only with fewer blanks than this, so "a b c d" (three
// blanks) is kept and five words are not.
constexpr int MaxPhraseWords = 4;
// Counted after the name senses are left out: with 25 or more senses the dominant synonyms go to
// grade 2 only.
constexpr size_t ManySenses = 25;
// The frequency list count a word needs to be returned by commonWords() as a common form.
constexpr qint64 CommonFormCount = 20;
// A broader noun is offered only when it lies at least this many hypernym steps below the root, as
// depth() counts them.
constexpr int MinNounDepth = 6;
// Tagged uses in that sense for a word of a related synset to count as one.
constexpr int MinUsedCount = 3;
// Matches Synset::lexFile: a lemma whose dominant noun synset lies in this file gets no entry at
// all.
constexpr int QuantityLexFile = 23;
// A word with at least this many tagged uses, fewer than one in this many of
// them in the sense at hand, is not offered for it but at the broadest grade.
constexpr int RareSenseEvidence = 10;
// Worked example: 30 tagged uses of which 5 are in this sense give 5 * 5 = 25 < 30, so the sense
// is rare; with 6 uses 30 < 30 fails and it is not.
constexpr int RareSenseShare = 5;
// Count of the most frequent word in writing: rank r counts about
// WrittenScale / (r + 10), the frequency list's scale for words of middling rank.
constexpr double WrittenScale = 1.08e6;

// Throws ThesaurusError naming the path when the file cannot be opened; an empty file gives an
// empty array.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ThesaurusError(QStringLiteral("Cannot read %1.").arg(QDir::toNativeSeparators(path)));
    return file.readAll();
}

// Lines of a file, without WordNet's licence header (lines starting with a blank).
QList<QByteArray> dataLines(const QString& path)
{
    // A final newline leaves an empty last element, which removeIf drops together with blank-led
    // header lines and "#" lines.
    QList<QByteArray> lines = readAll(path).split('\n');
    lines.removeIf([](const QByteArray& l) { return l.isEmpty() || l.startsWith(' ') || l.startsWith('#'); });
    return lines;
}

// Turns WordNet's stored spelling into text: "dark(a)" becomes "dark" and "ice_cream" becomes "ice
// cream"; a "(" at index 0 is kept since only paren > 0 truncates.
QString wordOf(const QByteArray& raw)
{
    QString w = QString::fromUtf8(raw);
    // Adjective position markers: "(a)", "(p)", "(ip)".
    const qsizetype paren = w.indexOf(QLatin1Char('('));
    if (paren > 0)
        w.truncate(paren);
    w.replace(QLatin1Char('_'), QLatin1Char(' '));
    return w;
}

// The one-letter class used in WordNet keys; every class other than noun, verb and adjective maps
// to 'r'.
char posChar(WordClass c)
{
    switch (c) {
    case WordClass::Noun: return 'n';
    case WordClass::Verb: return 'v';
    case WordClass::Adjective: return 'a';
    default: return 'r';
    }
}

// One pointer of a synset as readSynsets keeps it; only the symbols listed there are stored.
struct Pointer {
    QByteArray symbol;
    char pos;
    quint32 offset;
    int source; // 0: the whole synset, else the word's number
};

// A synset as read from a data file; the type of a satellite stays 's' while its key folds into
// 'a'.
struct Synset {
    quint32 offset = 0;
    char type = 'n'; // n, v, a, s, r
    int lexFile = 0; // WordNet's lexicographer file: 23 is noun.quantity
    QStringList words; // as WordNet spells them (case kept)
    std::vector<Pointer> pointers;
};

// Packs the class letter above the 32-bit offset; 's' shares 'a' so that an adjective index offset
// finds satellites too, e.g. 'n' (0x6E) with offset 5 gives 0x6E00000005.
quint64 synsetKey(char pos, quint32 offset)
{
    return (quint64(uchar(pos == 's' ? 'a' : pos)) << 32) | offset;
}

// Accepts only letters, blanks, hyphens and apostrophes with at least one letter: "x-ray" passes,
// "3-d" fails on the digit, "--" fails for want of a letter.
bool usableText(const QString& w)
{
    if (w.isEmpty())
        return false;
    bool letter = false;
    for (QChar c : w) {
        if (c.isLetter())
            letter = true;
        else if (c != u' ' && c != u'-' && c != u'\'')
            return false;
    }
    return letter;
}

bool hasUpper(const QString& w)
{
    return std::any_of(w.cbegin(), w.cend(), [](QChar c) { return c.isUpper(); });
}

bool isVowelChar(QChar c)
{
    return QStringLiteral("aeiou").contains(c);
}

// "stop" -> "stopp": the spelling before a suffix that doubles the consonant.
QString doubled(const QString& w)
{
    // Only a candidate spelling: formFor accepts a doubled form only when the word list has it
    // with its suffix.
    const qsizetype n = w.size();
    if (n < 3)
        return QString();
    const QChar a = w[n - 3], b = w[n - 2], c = w[n - 1];
    // Needs consonant, vowel, consonant at the end and a last letter other than w, x or y: "stop"
    // gives "stopp", while "rain", "fix" and words under three letters give an empty string.
    if (isVowelChar(a) || !isVowelChar(b) || isVowelChar(c) || QStringLiteral("wxy").contains(c))
        return QString();
    return w + c;
}

// Holds every table read from the sources; build() fills them in the order it lists, and readIndex
// and addForms depend on all of them being read first.
class Builder {
public:
    explicit Builder(const WordNetSources& s) : m_src(s) {}
    SenseTables build(QHash<QString, WordClass>* dominantClass);
    // Every frequency list word counted at least least times; meaningful only after build(), since
    // readFrequencies fills m_freq.
    QSet<QString> commonWords(qint64 least) const
    {
        QSet<QString> out;
        for (auto it = m_freq.cbegin(); it != m_freq.cend(); ++it) {
            if (*it >= least)
                out.insert(it.key());
        }
        return out;
    }

private:
    void readFrequencies();
    void readWordList();
    void readSenseCounts();
    void readSynsets(const QString& file);
    void readBadUsage();
    void readExceptions();
    void readIrregularVerbs();
    void readCoreSynonyms();
    void readIndex(const QString& file, WordClass cls, SenseTables& out, QHash<QString, int>& seen,
                   QHash<QString, WordClass>* dominantClass);
    void addForms(SenseTables& out);

    bool inWordList(const QString& w) const
    {
        // A hyphenated word counts when each non-empty part is listed: "well-known" needs "well"
        // and "known"; a lone "-" has no parts and fails.
        if (!w.contains(QLatin1Char('-')))
            return m_words.contains(w);
        const QStringList parts = w.split(QLatin1Char('-'), Qt::SkipEmptyParts);
        return !parts.isEmpty() && std::all_of(parts.cbegin(), parts.cend(), [&](const QString& p) { return m_words.contains(p); });
    }
    // How common the word is in writing, on the frequency list's scale: the
    // vectors keep the frequency rank of news and encyclopedia text, where
    // "assist" and "significant" are common words that subtitles seldom use.
    qint64 writtenCount(const QString& w) const
    {
        // Without vectors every word counts 0 in writing, so only the speech floors of readIndex
        // apply.
        if (!m_vectors.isLoaded())
            return 0;
        if (w.contains(QLatin1Char(' '))) {
            // A phrase counts as its rarest word, so one rare word makes the whole phrase rare.
            qint64 least = -1;
            for (const QString& part : w.split(QLatin1Char(' ')))
                least = least < 0 ? writtenCount(part) : std::min(least, writtenCount(part));
            return least;
        }
        const int e = m_vectors.find(w);
        // Rank 0 gives 1.08e6 / 10 = 108000, rank 990 gives 1.08e6 / 1000 = 1080; a word the
        // vectors lack counts 0.
        return e < 0 ? 0 : qint64(WrittenScale / (double(m_vectors.rank(e)) + 10.0));
    }
    qint64 freq(const QString& w) const
    {
        // A word missing from the list counts 0; a phrase counts as its least frequent word.
        if (!w.contains(QLatin1Char(' ')))
            return m_freq.value(w, 0);
        qint64 least = -1;
        for (const QString& part : w.split(QLatin1Char(' ')))
            least = least < 0 ? m_freq.value(part, 0) : std::min(least, m_freq.value(part, 0));
        return least;
    }
    // How seldom the word means this: "billion" as a million million,
    // "learn" as teach, "home" as the household.
    bool rareSense(const QString& lemma, char pos, quint32 offset) const
    {
        // Satellites are counted under 'a', matching how readSenseCounts keys them; with fewer
        // than RareSenseEvidence uses in all, no sense is rare.
        const int all = m_wordCount.value(lemma + QLatin1Char(' ') + QLatin1Char(pos == 's' ? 'a' : pos), 0);
        return all >= RareSenseEvidence && tagCount(lemma, pos, offset) * RareSenseShare < all;
    }
    int tagCount(const QString& lemma, char pos, quint32 offset) const
    {
        // The key built the same way as readSenseCounts builds it: "home n" followed by the
        // decimal offset; an untagged sense gives 0.
        return m_senseCount.value(lemma + QLatin1Char(' ') + QLatin1Char(pos == 's' ? 'a' : pos)
                                      + QString::number(offset),
                                  0);
    }
    QString formFor(const QString& base, WordClass cls, Inflection kind) const;
    // "bigger", "best": a comparative or superlative of another lemma.
    bool isGradedForm(const QString& w, WordClass cls) const
    {
        // Tries the stems a regular comparative or superlative could come from: "bigger" tries
        // "bigg", "bigge" and "big"; "happier" also tries "happy"; exception forms such as "best"
        // are caught by m_excForms.
        for (Inflection k : {Inflection::Comparative, Inflection::Superlative}) {
            const QString e = k == Inflection::Comparative ? QStringLiteral("er") : QStringLiteral("est");
            if (!w.endsWith(e) || w.size() < e.size() + 2)
                continue;
            const QString stem = w.left(w.size() - e.size());
            for (const QString& b : {stem, stem + QLatin1Char('e'), stem.left(stem.size() - 1),
                                     stem.endsWith(QLatin1Char('i')) ? stem.left(stem.size() - 1) + QLatin1Char('y') : QString()}) {
                // The index is the class's value; only single-word lemmas are stored in m_lemmas.
                if (!b.isEmpty() && m_lemmas[int(cls)].contains(b))
                    return true;
            }
        }
        return m_excForms[int(cls)].contains(w);
    }
    // Exception spellings by class value, filled by readExceptions and used only by isGradedForm.
    QSet<QString> m_excForms[5];
    // Filled in build() from the first offset of each index line, the key using the class value as
    // a digit, not the class letter.
    QHash<QString, quint32> m_firstSense; // "lemma|class" -> its most frequent synset
    // Steps from a noun synset up to the root ("entity" is 0).
    int depth(const Synset& s) const
    {
        // Follows the first "@" or "@i" pointer of each synset until a synset without one or with
        // an unread target; the cap of 40 steps ends any loop.
        int d = 0;
        const Synset* at = &s;
        while (d < 40) {
            const auto up = std::find_if(at->pointers.cbegin(), at->pointers.cend(),
                                         [](const Pointer& p) { return p.symbol == "@" || p.symbol == "@i"; });
            if (up == at->pointers.cend())
                break;
            const auto it = m_synsets.constFind(synsetKey(up->pos, up->offset));
            if (it == m_synsets.constEnd())
                break;
            at = &*it;
            ++d;
        }
        return d;
    }

    const WordNetSources& m_src;
    QHash<QString, qint64> m_freq;
    WordVectors m_vectors;
    QSet<QString> m_words;
    // Only tagged senses are stored, so a missing key means zero uses.
    QHash<QString, int> m_senseCount; // "lemma posOFFSET"
    QHash<QString, int> m_wordCount; // "lemma pos": tagged uses in every sense
    QHash<quint64, Synset> m_synsets;
    // Lower-case word, a blank, then the decimal synsetKey; filled by readBadUsage and checked by
    // readIndex's consider.
    QSet<QString> m_badWords; // "word synsetKey"
    // (base, class, kind) -> irregular form; (form, class) -> base
    QHash<QString, QString> m_irregular;
    // Exception spellings with a regular ending, tried by formFor only after the regular form
    // fails.
    QHash<QString, QString> m_suffixed;
    QSet<QString> m_lemmas[5]; // single-word lemmas by class
    // Form-to-base pairs from the irregular verbs, the exception files and addForms; moved into
    // the output at the end of addForms.
    std::vector<SenseTables::BaseOf> m_bases;
    struct CoreEntry {
        QStringList synonyms;
        // Filled from the core line's "-word" items; build() requires each one to end up in
        // matched.
        QStringList removed; // "-word": WordNet's offers a writer would not use here
        QSet<QString> matched; // the removed words that were among the offers
        int line = 0;
        bool used = false;
    };
    QHash<QString, CoreEntry> m_core; // "lemma|pos" -> our own closest synonyms
    // Words offered or used as lemmas, reduced to the word that inflects; addForms reads them by
    // class value.
    QSet<QString> m_formWords[5]; // single words needing forms, by class
};

QString formKey(const QString& base, WordClass cls, Inflection kind)
{
    // The base, "|", then the class value and the kind value each written as one character counted
    // from '0'.
    return base + QLatin1Char('|') + QChar(u'0' + int(cls)) + QChar(u'0' + int(kind));
}

void Builder::readFrequencies()
{
    // Lines are "word<TAB>count"; lines without a tab or starting with one are skipped, a later
    // duplicate word replaces the earlier count.
    for (const QByteArray& line : readAll(m_src.frequencyFile).split('\n')) {
        const qsizetype tab = line.indexOf('\t');
        if (tab > 0)
            m_freq.insert(QString::fromUtf8(line.left(tab)), line.mid(tab + 1).toLongLong());
    }
    // An empty vectors path is allowed; a given one that fails to open throws.
    if (!m_src.wordVectorsFile.isEmpty() && !m_vectors.open(m_src.wordVectorsFile))
        throw ThesaurusError(QStringLiteral("Cannot read the word vectors %1.").arg(QDir::toNativeSeparators(m_src.wordVectorsFile)));
}

void Builder::readWordList()
{
    for (const QByteArray& line : readAll(m_src.wordListFile).split('\n')) {
        if (!line.isEmpty())
            m_words.insert(QString::fromUtf8(line));
    }
}

void Builder::readSenseCounts()
{
    // "lemma%ss_type:lex:id:head:hid offset sense_number tag_count"
    for (const QByteArray& line : dataLines(m_src.wordnetDir + QStringLiteral("/index.sense"))) {
        const QList<QByteArray> f = line.split(' ');
        if (f.size() < 4)
            continue;
        const qsizetype pct = f[0].indexOf('%');
        if (pct <= 0 || pct + 1 >= f[0].size())
            continue;
        // The digit after "%" indexes "?nvars": 1 noun, 2 verb, 3 adjective, 4 adverb, 5
        // satellite; values outside 0 to 5 are clamped.
        const char type = "?nvars"[std::clamp(f[0][pct + 1] - '0', 0, 5)];
        const int count = f[3].toInt();
        // Untagged senses add nothing, so total in readIndex sums only tagged uses.
        if (count > 0) {
            // Sums the uses over every sense of the lemma and class, the figure rareSense compares
            // against.
            m_wordCount[wordOf(f[0].left(pct)) + QLatin1Char(' ') + QLatin1Char(type == 's' ? 'a' : type)] += count;
            m_senseCount.insert(wordOf(f[0].left(pct)) + QLatin1Char(' ') + QLatin1Char(type == 's' ? 'a' : type)
                                    + QString::number(f[1].toUInt()),
                                count);
        }
    }
}

void Builder::readSynsets(const QString& file)
{
    // Each data line is offset, lexicographer file, type, hex word count, word and lex id pairs,
    // decimal pointer count, then four-field pointers; the gloss after " | " is cut off first.
    for (const QByteArray& line : dataLines(m_src.wordnetDir + QLatin1Char('/') + file)) {
        const qsizetype bar = line.indexOf(" | ");
        const QList<QByteArray> f = (bar > 0 ? line.left(bar) : line).split(' ');
        if (f.size() < 6)
            continue;
        Synset s;
        const quint32 offset = f[0].toUInt();
        s.offset = offset;
        s.type = f[2].isEmpty() ? 'n' : f[2][0];
        s.lexFile = f[1].toInt();
        bool ok = false;
        // The word count is hexadecimal and each word is followed by its lex id, hence the step of
        // two.
        const int words = f[3].toInt(&ok, 16);
        qsizetype i = 4;
        for (int w = 0; w < words && i + 1 < f.size(); ++w, i += 2)
            s.words << wordOf(f[i]);
        // A line cut short stops both loops early instead of reading past the fields.
        const int pointers = i < f.size() ? f[i].toInt() : 0;
        ++i;
        for (int p = 0; p < pointers && i + 3 < f.size(); ++p, i += 4) {
            const QByteArray& sym = f[i];
            // Keeps hypernyms, instance hypernyms, similar-to, verb groups, see-also, usage
            // domains and usage domain members; all other pointers are dropped.
            if (sym != "@" && sym != "@i" && sym != "&" && sym != "$" && sym != "^" && sym != ";u" && sym != "-u")
                continue;
            // The fourth field starts with two hex digits for the source word number; 0 means the
            // whole synset.
            s.pointers.push_back({sym, f[i + 2].isEmpty() ? 'n' : f[i + 2][0], f[i + 1].toUInt(),
                                  f[i + 3].left(2).toInt(nullptr, 16)});
        }
        // A later line with the same key replaces the earlier synset.
        m_synsets.insert(synsetKey(s.type, offset), std::move(s));
    }
}

void Builder::readBadUsage()
{
    // Usage domains whose members are no word to put into a writer's text.
    static const char* const domains[] = {"archaism", "abbreviation", "acronym", "slang", "disparagement",
                                          "ethnic_slur", "obscenity", "vulgarism", "dialect", "colloquialism"};
    // Runs after readSynsets, since it walks m_synsets for pointers into the domain synsets it
    // finds here.
    QSet<quint64> bad;
    // Index lines list the synsets last; the domain's first sense is the one.
    for (const QByteArray& line : dataLines(m_src.wordnetDir + QStringLiteral("/index.noun"))) {
        const QList<QByteArray> f = line.split(' ');
        for (const char* d : domains) {
            if (f.size() > 4 && f[0] == d) {
                const int synsets = f[2].toInt();
                // The offsets end the line: with ten fields, two synsets and an empty last field,
                // first = 10 - 2 - 1 = 7, the first of the offsets at 7 and 8.
                const qsizetype first = f.size() - synsets - (f.back().isEmpty() ? 1 : 0);
                if (first > 0 && first < f.size())
                    bad.insert(synsetKey('n', f[first].toUInt()));
            }
        }
    }
    for (auto it = m_synsets.cbegin(); it != m_synsets.cend(); ++it) {
        for (const Pointer& p : it->pointers) {
            if (p.symbol != ";u" || !bad.contains(synsetKey(p.pos, p.offset)))
                continue;
            // A whole-synset pointer marks every word; a numbered one marks only that word,
            // counted from 1.
            if (p.source == 0) {
                for (const QString& w : it->words)
                    m_badWords.insert(w.toLower() + QLatin1Char(' ') + QString::number(it.key()));
            } else if (p.source - 1 < it->words.size()) {
                m_badWords.insert(it->words[p.source - 1].toLower() + QLatin1Char(' ') + QString::number(it.key()));
            }
        }
    }
}

void Builder::readIrregularVerbs()
{
    if (m_src.irregularVerbsFile.isEmpty())
        return;
    // Lines are "base past participle", alternatives separated by "/", as "dream dreamt/dreamed
    // dreamt/dreamed"; any other field count throws.
    for (const QByteArray& raw : readAll(m_src.irregularVerbsFile).split('\n')) {
        const QByteArray line = raw.trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const QList<QByteArray> f = line.split(' ');
        if (f.size() != 3)
            throw ThesaurusError(QStringLiteral("Malformed irregular verb line: %1").arg(QString::fromUtf8(line)));
        const QString base = QString::fromUtf8(f[0]);
        const QStringList past = QString::fromUtf8(f[1]).split(QLatin1Char('/'));
        const QStringList part = QString::fromUtf8(f[2]).split(QLatin1Char('/'));
        // The first alternative is the form offered; a repeated base keeps the later line since
        // insert replaces.
        m_irregular.insert(formKey(base, WordClass::Verb, Inflection::Past), past.first());
        m_irregular.insert(formKey(base, WordClass::Verb, Inflection::Participle), part.first());
        // Every alternative that differs from the base maps back to it, so each spelling is
        // recognized.
        for (const QString& form : past + part) {
            if (form != base)
                m_bases.push_back({form, WordClass::Verb, base});
        }
    }
}

void Builder::readExceptions()
{
    const struct { const char* file; WordClass cls; } files[] = {
        {"noun.exc", WordClass::Noun}, {"verb.exc", WordClass::Verb},
        {"adj.exc", WordClass::Adjective}, {"adv.exc", WordClass::Adverb}};
    for (const auto& x : files) {
        // Lines are "form base [base ...]"; each base that differs from the form adds a base
        // mapping and a form for the kinds guessed from the ending.
        for (const QByteArray& line : dataLines(m_src.wordnetDir + QLatin1Char('/') + QLatin1String(x.file))) {
            const QList<QByteArray> f = line.split(' ');
            if (f.size() < 2)
                continue;
            const QString form = wordOf(f[0]);
            for (qsizetype b = 1; b < f.size(); ++b) {
                if (f[b].isEmpty())
                    continue;
                const QString base = wordOf(f[b]);
                if (base == form)
                    continue;
                m_bases.push_back({form, x.cls, base});
                m_excForms[int(x.cls)].insert(form);
                QList<Inflection> kinds;
                switch (x.cls) {
                case WordClass::Noun: kinds << Inflection::Plural; break;
                case WordClass::Verb:
                    // For verbs "-ing" is a gerund, "-s" but not "-ss" a third person, anything
                    // else both past and participle.
                    if (form.endsWith(QStringLiteral("ing")))
                        kinds << Inflection::Gerund;
                    else if (form.endsWith(QLatin1Char('s')) && !form.endsWith(QStringLiteral("ss")))
                        kinds << Inflection::ThirdPerson;
                    else
                        kinds << Inflection::Past << Inflection::Participle; // the verb list, read first, wins
                    break;
                default:
                    // "best" ends in "st" and is taken as a superlative, "better" as a
                    // comparative.
                    kinds << (form.endsWith(QStringLiteral("st")) ? Inflection::Superlative : Inflection::Comparative);
                    break;
                }
                // Spellings with a regular ending ("stopped", "travelled")
                // come after the regular rule, which prefers American spelling.
                const bool suffixed = form.endsWith(QStringLiteral("ed")) || form.endsWith(QStringLiteral("ing"))
                                      || ((x.cls == WordClass::Adjective || x.cls == WordClass::Adverb)
                                          && form.startsWith(base.left(std::max<qsizetype>(1, base.size() - 1))));
                QHash<QString, QString>& map = suffixed ? m_suffixed : m_irregular;
                for (Inflection k : kinds) {
                    const QString key = formKey(base, x.cls, k);
                    // Only the first spelling for a key is kept, so an irregular verb already
                    // stored is never replaced.
                    if (!map.contains(key))
                        map.insert(key, form);
                }
            }
        }
    }
}

// "word c: synonym, synonym" lines, c one of n v a r; # starts a comment.
void Builder::readCoreSynonyms()
{
    if (m_src.coreSynonymsFile.isEmpty())
        return;
    int number = 0;
    for (const QByteArray& raw : readAll(m_src.coreSynonymsFile).split('\n')) {
        ++number;
        // Text after "#" is dropped and blanks collapse, so "car n: auto, -machine # note" reads
        // as "car n: auto, -machine".
        const QString line = QString::fromUtf8(raw).section(QLatin1Char('#'), 0, 0).simplified();
        if (line.isEmpty())
            continue;
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        const QStringList head = line.left(colon).split(QLatin1Char(' '));
        // The head must be exactly a word and a one-letter class among n, v, a, r; otherwise the
        // error names the file and line.
        if (colon < 0 || head.size() != 2 || head[1].size() != 1 || !QStringLiteral("nvar").contains(head[1]))
            throw ThesaurusError(QStringLiteral("%1:%2: expected \"word class: synonyms\"").arg(m_src.coreSynonymsFile).arg(number));
        const auto fail = [&](const QString& why) {
            return ThesaurusError(QStringLiteral("%1:%2: %3").arg(m_src.coreSynonymsFile).arg(number).arg(why));
        };
        QStringList synonyms, removed;
        // Empty items between commas are ignored; each item is lower-cased and must be one word.
        for (const QString& s : line.mid(colon + 1).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            const QString w = s.trimmed().toLower();
            if (w.contains(QLatin1Char(' ')))
                throw fail(QStringLiteral("\"%1\": single words only").arg(w));
            if (w.startsWith(QLatin1Char('-'))) {
                if (w.size() < 2 || w.at(1) == QLatin1Char('-'))
                    throw fail(QStringLiteral("\"%1\": a removal is a dash and one word").arg(w));
                removed << w.mid(1);
            } else if (!w.isEmpty()) {
                synonyms << w;
            }
        }
        // A line needs at least one synonym or removal and at most OffersPerGrade synonyms.
        if ((synonyms.isEmpty() && removed.isEmpty()) || synonyms.size() > OffersPerGrade)
            throw fail(QStringLiteral("one to %1 synonyms a line").arg(OffersPerGrade));
        // The key matches readIndex's lookup, lemma plus "|" plus the class letter.
        const QString key = head[0].toLower() + QLatin1Char('|') + head[1];
        if (m_core.contains(key))
            throw fail(QStringLiteral("\"%1 %2\" is listed twice").arg(head[0], head[1]));
        for (const QString& w : removed) {
            if (synonyms.contains(w))
                throw fail(QStringLiteral("\"%1\" is both given and taken away").arg(w));
        }
        // used and matched start empty; readIndex sets them and build() checks them after all four
        // indexes.
        m_core.insert(key, CoreEntry{synonyms, removed, {}, number, false});
    }
}

QString Builder::formFor(const QString& base, WordClass cls, Inflection kind) const
{
    // The order is the irregular table, the regular form if the word list has it, an exception
    // spelling with a regular ending, then a doubled consonant; otherwise empty.
    const auto irregular = m_irregular.constFind(formKey(base, cls, kind));
    if (irregular != m_irregular.constEnd())
        return *irregular;
    // A rare comparative ("sweller") reads as a mistake.
    const bool graded = kind == Inflection::Comparative || kind == Inflection::Superlative;
    const auto valid = [&](const QString& form) {
        // A comparative or superlative also needs a frequency list count of at least 20.
        return m_words.contains(form) && (!graded || freq(form) >= 20);
    };
    const QString regular = regularForm(base, kind);
    if (valid(regular))
        return regular;
    const auto suffixed = m_suffixed.constFind(formKey(base, cls, kind));
    if (suffixed != m_suffixed.constEnd())
        return *suffixed;
    const QString d = doubled(base);
    // Plurals and third persons end in "s", which never doubles the consonant, so they skip this
    // step.
    if (!d.isEmpty() && kind != Inflection::Plural && kind != Inflection::ThirdPerson) {
        const QString suffix = kind == Inflection::Gerund ? QStringLiteral("ing")
                             : kind == Inflection::Comparative ? QStringLiteral("er")
                             : kind == Inflection::Superlative ? QStringLiteral("est") : QStringLiteral("ed");
        if (valid(d + suffix))
            return d + suffix;
    }
    return QString();
}

// A possible offer: its grade (0 to 2, with 3 meaning dropped), its sense rank (0 dominant, 1
// related synsets, k + 1 for the k-th other sense), its tagged uses there, and its spoken and
// written counts.
struct Candidate {
    QString word;
    int grade;
    int sense;
    int count;
    qint64 freq;
    qint64 written;
};

// Each index line is lemma, class, synset count, pointer fields, two counts, then the synset
// offsets, most frequent sense first; one line gives at most one entry.
void Builder::readIndex(const QString& file, WordClass cls, SenseTables& out, QHash<QString, int>& seen,
                        QHash<QString, WordClass>* dominantClass)
{
    const char pos = posChar(cls);
    for (const QByteArray& line : dataLines(m_src.wordnetDir + QLatin1Char('/') + file)) {
        const QList<QByteArray> f = line.split(' ');
        if (f.size() < 6)
            continue;
        const QString lemma = wordOf(f[0]);
        const int synsetCount = f[2].toInt();
        qsizetype end = f.size();
        // Trailing empty fields from a final blank are dropped before the offsets are counted from
        // the end.
        while (end > 0 && f[end - 1].isEmpty())
            --end;
        const qsizetype first = end - synsetCount;
        // first < 4 rejects a line whose offsets would overlap the leading fields.
        if (synsetCount <= 0 || first < 4)
            continue;
        // Phrases are collected before the usability check, so a phrase with no usable entry is
        // still listed.
        if (lemma.contains(QLatin1Char(' ')) && lemma.count(QLatin1Char(' ')) < MaxPhraseWords)
            out.phrases << lemma;
        if (!usableText(lemma) || isOffensiveTerm(lemma))
            continue;

        // Senses in WordNet's order; those where the word is a name are left out.
        struct Sense { const Synset* synset; int count; };
        std::vector<Sense> senses;
        int total = 0;
        for (qsizetype i = first; i < end; ++i) {
            const quint32 offset = f[i].toUInt();
            const auto it = m_synsets.constFind(synsetKey(pos, offset));
            if (it == m_synsets.constEnd())
                continue;
            // A sense counts only when its synset spells the lemma, and spells it in lower case; a
            // capitalized spelling marks a name's sense.
            const auto self = std::find_if(it->words.cbegin(), it->words.cend(),
                                           [&](const QString& w) { return w.compare(lemma, Qt::CaseInsensitive) == 0; });
            if (self == it->words.cend() || hasUpper(*self))
                continue;
            const int count = tagCount(lemma, pos, offset);
            total += count;
            senses.push_back({&*it, count});
        }
        if (senses.empty())
            continue;
        // The class with the most tagged uses wins; with equal totals the earlier class stays, as
        // the indexes run noun, verb, adjective, adverb.
        if (dominantClass) {
            const int best = seen.value(lemma, -1);
            if (total > best) {
                seen.insert(lemma, total);
                dominantClass->insert(lemma, cls);
            }
        }

        const bool multiWord = lemma.contains(QLatin1Char(' '));
        const qint64 headFreq = freq(lemma);
        const qint64 headWritten = writtenCount(lemma);
        // Worked example for grade 0: a head word counted 100000 gives 100000 / 40 = 2500, capped
        // at 1500; one counted 1000 gives 25, raised to the absolute floor 40.
        const auto floorOf = [&](int grade, qint64 head, bool written) -> qint64 {
            // Every word the vectors keep counts at least ~18 in writing, so
            // that route needs floors of its own ("erstwhile", "thence" out).
            static const qint64 absolute[] = {40, 25, 15};
            static const qint64 writtenAbsolute[] = {100, 75, 50};
            static const qint64 ratio[] = {40, 80, 150};
            static const qint64 cap[] = {1500, 800, 400};
            return std::max(written ? writtenAbsolute[grade] : absolute[grade], std::min(cap[grade], head / ratio[grade]));
        };
        // Not much rarer than the word in speech, or else in writing.
        const auto common = [&](const Candidate& c) {
            return c.freq >= floorOf(c.grade, headFreq, false)
                || (headWritten > 0 && c.written >= floorOf(c.grade, headWritten, true));
        };
        std::vector<Candidate> candidates;
        // With seenOnly a word must have at least one tagged use in that synset to be considered.
        const auto consider = [&](const Synset& s, int grade, int senseRank, quint32 offset, char spos, bool seenOnly) {
            for (const QString& w : s.words) {
                const QString lower = w.toLower();
                if (seenOnly && tagCount(lower, spos, offset) < 1)
                    continue;
                if (hasUpper(w) || lower == lemma || !usableText(w) || m_badWords.contains(lower + QLatin1Char(' ') + QString::number(synsetKey(spos, offset)))
                    || isOffensiveTerm(lower))
                    continue;
                if (!multiWord && lower.contains(QLatin1Char(' ')))
                    continue;
                // Spellings the American word list lacks: British ones
                // ("recognise", "colour"), and words too rare or too new for
                // it. It has no hyphenated words, so those go by their parts.
                if (!lower.contains(QLatin1Char(' ')) && !inWordList(lower))
                    continue;
                // Short words are mostly abbreviations ("meg", "lb") unless common.
                if (lower.size() <= 3 && freq(lower) < 3000)
                    continue;
                if ((cls == WordClass::Adjective || cls == WordClass::Adverb) && isGradedForm(lower, cls))
                    continue;
                // The closest synonyms mean this first themselves: "car"
                // offers "auto", while "machine" waits a grade.
                const int own = grade == 0 && m_firstSense.value(lower + QLatin1Char('|') + QChar(u'0' + int(cls))) != offset
                                    ? 1 : grade;
                // A word that seldom has this sense reads as the other one.
                const int graded = rareSense(lower, spos, offset) ? std::max(own, 2) : own;
                candidates.push_back({lower, graded, senseRank, tagCount(lower, spos, offset), freq(lower), writtenCount(lower)});
            }
        };
        // Words of a related synset that the sense counts show in use there.
        const auto considerUsed = [&](const Synset& s, int grade, quint32 offset, char spos) {
            // Candidates added by this call with fewer than MinUsedCount tagged uses in that
            // synset are removed again.
            const qsizetype before = qsizetype(candidates.size());
            consider(s, grade, 1, offset, spos, true);
            candidates.erase(std::remove_if(candidates.begin() + before, candidates.end(),
                                            [](const Candidate& c) { return c.count < MinUsedCount; }),
                             candidates.end());
        };
        // A word of very many senses ("take", "line") has no safe synonym
        // without its sentence: only the broadest grade offers any.
        // So has a word whose first sense is not at least half of its uses ("way").
        const int domCount0 = senses.front().count;
        // Counts 30, 20, 10 give 60 >= 60, dominant; 20, 25, 15 give 40 < 60, not dominant; with
        // no counts at all, up to three senses count as dominant.
        const bool dominant = total > 0 ? domCount0 * 2 >= total : senses.size() <= 3;
        // Many senses override dominance: such a lemma's own synonyms go to grade 2.
        const int domGrade = senses.size() >= ManySenses ? 2 : dominant ? 0 : 1;
        const Synset& dom = *senses.front().synset;
        // Numbers and units are exact: "trillion" is no "billion".
        if (dom.type == 'n' && dom.lexFile == QuantityLexFile)
            continue;
        // The dominant synset's own words come first, at sense rank 0.
        consider(dom, domGrade, 0, dom.offset, pos, false);
        for (const Pointer& p : dom.pointers) {
            const auto it = m_synsets.constFind(synsetKey(p.pos, p.offset));
            if (it == m_synsets.constEnd())
                continue;
            // Broader nouns near the top of the hierarchy ("period",
            // "artifact") say too little to replace a word.
            if (p.symbol == "@" && cls == WordClass::Noun && depth(*it) >= MinNounDepth)
                consider(*it, std::max(domGrade, 1), 1, p.offset, p.pos, false);
            // A verb's broader verb changes what is said ("build": "create",
            // "recognize": "accept"): broadly only. Its group is close.
            else if (p.symbol == "@" && cls == WordClass::Verb)
                consider(*it, 2, 1, p.offset, p.pos, false);
            else if (p.symbol == "$" && cls == WordClass::Verb)
                consider(*it, std::max(domGrade, 1), 1, p.offset, p.pos, false);
            // A satellite's head adjective is close; a head's satellites
            // spread wide ("good": "hot", "swell"), so only their common words, broadly.
            else if (p.symbol == "&" && cls == WordClass::Adjective)
                consider(*it, dom.type == 's' ? std::max(domGrade, 1) : 2, 1, p.offset, p.pos, dom.type != 's');
            // "See also" of an adjective is as loose ("strong":
            // "powerful", but "new": "current"): broadly, when in use.
            else if (p.symbol == "^" && cls == WordClass::Adjective)
                considerUsed(*it, 2, p.offset, p.pos);
        }
        const int domCount = senses.front().count;
        int others = 0;
        // Another sense needs tagged uses and at least an eighth of the dominant's: with 40 uses,
        // 5 passes (5 * 8 = 40) and 4 does not.
        for (size_t k = 1; k < senses.size() && others < OtherSenses; ++k) {
            if (senses[k].count < 1 || senses[k].count * 8 < domCount)
                continue;
            ++others;
            consider(*senses[k].synset, 2, int(k) + 1, senses[k].synset->offset, pos, false);
        }

        // Rare words fall to the grade whose floor they pass, or out.
        for (Candidate& c : candidates) {
            // Each floor is computed for the grade reached, so a word failing grade 0's floor may
            // pass the lower floor of grade 1 or 2; one failing all three reaches 3.
            while (c.grade < 3 && !common(c))
                ++c.grade;
        }
        candidates.erase(std::remove_if(candidates.begin(), candidates.end(), [](const Candidate& c) { return c.grade > 2; }),
                         candidates.end());
        // Stable sort by grade, then sense rank, then more tagged uses, then higher frequency;
        // full ties keep the order they were found in.
        std::stable_sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
            if (a.grade != b.grade)
                return a.grade < b.grade;
            if (a.sense != b.sense)
                return a.sense < b.sense;
            if (a.count != b.count)
                return a.count > b.count;
            return a.freq > b.freq;
        });
        // Our own list comes first: the synonyms a writer swaps in for
        // nearly every use of the word, however rare WordNet's counts say.
        const auto listed = m_core.find(lemma + QLatin1Char('|') + QLatin1Char(pos));
        // Removed words are taken out of every grade, and each match is recorded so that build()
        // can report removals that matched nothing.
        if (listed != m_core.end()) {
            listed->used = true;
            const QStringList& removed = listed->removed;
            candidates.erase(std::remove_if(candidates.begin(), candidates.end(),
                                            [&](const Candidate& c) {
                                                if (!removed.contains(c.word))
                                                    return false;
                                                listed->matched.insert(c.word);
                                                return true;
                                            }),
                             candidates.end());
            const QStringList& core = listed->synonyms;
            // Inserting from the last to the first at the front keeps the core order, all at grade
            // 0 and sense rank 0, ahead of every other candidate.
            for (qsizetype k = core.size() - 1; k >= 0; --k) {
                if (!m_lemmas[int(cls)].contains(core[k]))
                    throw ThesaurusError(QStringLiteral("%1:%2: \"%3\" is no %4 WordNet knows")
                                             .arg(m_src.coreSynonymsFile).arg(listed->line).arg(core[k], QString(QLatin1Char(pos))));
                candidates.insert(candidates.begin(), Candidate{core[k], 0, 0, 0, freq(core[k]), writtenCount(core[k])});
            }
        }
        SenseTables::Entry entry;
        entry.lemma = lemma;
        entry.wordClass = cls;
        QSet<QString> used{lemma};
        // A word appears once per entry, at the first grade it reaches; once a grade holds six
        // offers its further candidates are skipped, not moved.
        for (const Candidate& c : candidates) {
            QStringList& list = entry.offers[size_t(c.grade)];
            if (used.contains(c.word) || list.size() >= OffersPerGrade)
                continue;
            used.insert(c.word);
            list << c.word;
        }
        // Ours lead the 100 % offers; the fit reads them as checked in use.
        if (listed != m_core.end()) {
            // ours counts the leading grade 0 offers that come from the core list; a core word
            // skipped as a duplicate ends the count.
            while (entry.ours < entry.offers[0].size() && listed->synonyms.contains(entry.offers[0][entry.ours]))
                ++entry.ours;
        }
        // A phrase inflects at one word: the first for a verb ("give up" gives "give"), the last
        // otherwise ("ice cream" gives "cream").
        for (const QStringList& list : entry.offers) {
            for (const QString& w : list)
                m_formWords[int(cls)].insert(w.contains(QLatin1Char(' '))
                                                 ? (cls == WordClass::Verb ? w.section(QLatin1Char(' '), 0, 0)
                                                                           : w.section(QLatin1Char(' '), -1))
                                                 : w);
        }
        m_formWords[int(cls)].insert(lemma.contains(QLatin1Char(' ')) ? (cls == WordClass::Verb
                                                                          ? lemma.section(QLatin1Char(' '), 0, 0)
                                                                          : lemma.section(QLatin1Char(' '), -1))
                                                                    : lemma);
        out.entries.push_back(std::move(entry));
    }
}

void Builder::addForms(SenseTables& out)
{
    const auto kindsOf = [](WordClass cls) -> QList<Inflection> {
        switch (cls) {
        case WordClass::Noun: return {Inflection::Plural};
        case WordClass::Verb: return {Inflection::Past, Inflection::Participle, Inflection::Gerund, Inflection::ThirdPerson};
        case WordClass::Adjective:
        case WordClass::Adverb: return {Inflection::Comparative, Inflection::Superlative};
        default: return {};
        }
    };
    for (WordClass cls : {WordClass::Noun, WordClass::Verb, WordClass::Adjective, WordClass::Adverb}) {
        // Sorting the set's words makes the form and base lists come out in the same order on
        // every build.
        QStringList words(m_formWords[int(cls)].cbegin(), m_formWords[int(cls)].cend());
        words.sort();
        for (const QString& w : words) {
            for (Inflection k : kindsOf(cls)) {
                const QString form = formFor(w, cls, k);
                // A form equal to the regular one is not stored; when formFor finds nothing the
                // empty form differs and is stored, but only a non-empty form becomes a base.
                if (form != regularForm(w, k))
                    out.forms.push_back({w, cls, k, form});
                if (!form.isEmpty() && form != regularForm(w, k))
                    m_bases.push_back({form, cls, w});
            }
        }
    }
    // m_bases is moved out here, so addForms runs once per Builder.
    out.bases = std::move(m_bases);
}

SenseTables Builder::build(QHash<QString, WordClass>* dominantClass)
{
    // The order matters: readBadUsage walks the synsets read before it, the irregular verbs must
    // precede the exceptions so theirs win, and readIndex needs every table, including the lemma
    // and first-sense maps below.
    readFrequencies();
    readWordList();
    readSenseCounts();
    for (const char* f : {"data.noun", "data.verb", "data.adj", "data.adv"})
        readSynsets(QLatin1String(f));
    readBadUsage();
    readIrregularVerbs();
    readExceptions();
    readCoreSynonyms();
    const struct { const char* file; WordClass cls; } indexes[] = {
        {"index.noun", WordClass::Noun}, {"index.verb", WordClass::Verb},
        {"index.adj", WordClass::Adjective}, {"index.adv", WordClass::Adverb}};
    for (const auto& x : indexes) {
        for (const QByteArray& line : dataLines(m_src.wordnetDir + QLatin1Char('/') + QLatin1String(x.file))) {
            const qsizetype blank = line.indexOf(' ');
            // Only single-word lemmas are kept, as written in the index; the core check and
            // isGradedForm look words up here.
            if (blank > 0 && !line.left(blank).contains('_'))
                m_lemmas[int(x.cls)].insert(QString::fromUtf8(line.left(blank)));
            const QList<QByteArray> f = line.split(' ');
            qsizetype end = f.size();
            while (end > 0 && f[end - 1].isEmpty())
                --end;
            const int synsets = f.size() > 2 ? f[2].toInt() : 0;
            // end - synsets > 3 leaves the leading fields out; the first offset is the lemma's
            // most frequent sense, which consider compares against.
            if (synsets > 0 && end - synsets > 3)
                m_firstSense.insert(wordOf(f[0]) + QLatin1Char('|') + QChar(u'0' + int(x.cls)), f[end - synsets].toUInt());
        }
    }
    SenseTables out;
    QHash<QString, int> seen;
    // One seen map across the four calls lets dominantClass compare a lemma's totals between
    // classes.
    readIndex(QStringLiteral("index.noun"), WordClass::Noun, out, seen, dominantClass);
    readIndex(QStringLiteral("index.verb"), WordClass::Verb, out, seen, dominantClass);
    readIndex(QStringLiteral("index.adj"), WordClass::Adjective, out, seen, dominantClass);
    readIndex(QStringLiteral("index.adv"), WordClass::Adverb, out, seen, dominantClass);
    addForms(out);
    // A misspelt head, or one WordNet offers nothing for, would do nothing.
    for (auto it = m_core.cbegin(); it != m_core.cend(); ++it) {
        // Only lines whose lemma reached readIndex's core lookup are used; lines ending in an
        // error or skipped lemmas are reported.
        if (!it->used)
            throw ThesaurusError(QStringLiteral("%1:%2: \"%3\" is no head word WordNet offers synonyms for")
                                     .arg(m_src.coreSynonymsFile).arg(it->line).arg(it.key().section(QLatin1Char('|'), 0, 0)));
        // A removal that matches nothing is a slip (a typo, an inflected form).
        for (const QString& w : it->removed) {
            if (!it->matched.contains(w))
                throw ThesaurusError(QStringLiteral("%1:%2: \"-%3\" is none of WordNet's offers for \"%4\"")
                                         .arg(m_src.coreSynonymsFile).arg(it->line).arg(w, it.key().section(QLatin1Char('|'), 0, 0)));
        }
    }
    if (!m_src.phrasesFile.isEmpty()) {
        for (const QByteArray& raw : readAll(m_src.phrasesFile).split('\n')) {
            // Phrase file lines are trimmed and lower-cased; single words and "#" lines are
            // skipped.
            const QString p = QString::fromUtf8(raw).simplified().toLower();
            if (!p.isEmpty() && !p.startsWith(QLatin1Char('#')) && p.contains(QLatin1Char(' ')))
                out.phrases << p;
        }
    }
    // Keeps the first occurrence, so WordNet's phrases stay ahead of the file's.
    out.phrases.removeDuplicates();
    return out;
}

} // namespace

// dominantClass and commonForms may be null; commonForms receives every frequency list word
// counted at least CommonFormCount times.
SenseTables buildEnglishSenseTables(const WordNetSources& sources, QHash<QString, WordClass>* dominantClass,
                                    QSet<QString>* commonForms)
{
    Builder builder(sources);
    SenseTables tables = builder.build(dominantClass);
    if (commonForms)
        *commonForms = builder.commonWords(CommonFormCount);
    return tables;
}

} // namespace wv
