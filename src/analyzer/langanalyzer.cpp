/*
 * Computes the language analyzer's text figures: space-based tokens (with each CRLF counted as one
 * more break), word frequencies under case folding, letter counts, average word length and two
 * readability scores, -ing words, hits from the word lists, and words the synonym index has no
 * head word for. Most functions first cut the text into views with SpaceTokens, so the string the
 * views point into must outlive them. Folding keeps the length of a string, so a folded copy can
 * be cut at the same offsets as the original and its pieces used as hash keys. The list searches
 * build a WordTrie from the lists and walk it once per word start. Shared state is the
 * lookup-blank table, built on first use, and the record behind lastAnalyzerSearch, which
 * searchAnalyzerWords overwrites on each call.
 */
#include "analyzer/langanalyzer.h"

#include "engine/tokenizer.h"
#include "shell/asciicase.h"
#include "synonyms/synonymindex.h"

#include <QHash>
#include <QSet>
#include <QLocale>

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace wv {

namespace {

// Space is the only word separator in every tokenizer here; tabs, lone CR or LF and punctuation
// stay inside tokens.
constexpr char16_t Space = u' ';

// Case folding of one UTF-16 unit, plain ASCII without a table look-up.
inline char16_t foldChar(char16_t c)
{
    if (c < 0x80)
        return asciiLower(c);
    // Each unit is folded on its own, so a surrogate half folds to itself and the output always
    // has as many units as the input.
    return QChar(c).toCaseFolded().unicode();
}

// The result has exactly word.size() units, which lets offsets into the folded copy address the
// same characters in the original.
QString foldWord(QStringView word)
{
    QString out(word.size(), Qt::Uninitialized);
    QChar* w = out.data();
    for (qsizetype i = 0; i < word.size(); ++i)
        w[i] = QChar(foldChar(word[i].unicode()));
    return out;
}

// Length of text without leading and trailing spaces.
qsizetype trimmedLength(QStringView text)
{
    // Only U+0020 is trimmed; for example "  ab " gives 2.
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && text[from] == Space)
        ++from;
    while (to > from && text[to - 1] == Space)
        --to;
    return to - from;
}

QString lineText(QStringView text)
{
    QString t = text.toString();
    // Each CRLF pair becomes a single space, so a line break acts as a token boundary. The result
    // is one unit shorter per pair, so its offsets no longer match the raw text.
    t.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    return t;
}

bool report(const AnalyzerProgress& progress, qint64 value, qint64 maximum, const QString& caption)
{
    // A null callback never cancels; a callback that returns false stops the caller.
    return !progress || progress(value, maximum, caption);
}

} // namespace

unsigned HighlightColor(AnalyzerKind kind)
{
    // The five kinds have distinct 24-bit values, which kindOfHighlightColor relies on to map a
    // painted colour back to its kind.
    switch (kind) {
    case AnalyzerKind::Profane: return 0xFF0000;
    case AnalyzerKind::Contraction: return 0x000080;
    case AnalyzerKind::Slang: return 0x808000;
    case AnalyzerKind::Preposition: return 0x800080;
    case AnalyzerKind::None: return 0x804000;
    }
    // Reached only for a value outside the enumerators.
    return 0;
}

std::optional<AnalyzerKind> kindOfHighlightColor(unsigned rgb)
{
    // The upper byte of rgb is masked off, so a colour that carries an alpha byte still matches.
    for (int k = 0; k <= 4; ++k)
        if (HighlightColor(AnalyzerKind(k)) == (rgb & 0xFFFFFF))
            return AnalyzerKind(k);
    return std::nullopt;
}

QList<QStringView> SpaceTokens(QStringView text)
{
    // Empty tokens are kept: "a  b " gives "a", "", "b", "". Empty text gives no tokens, and
    // otherwise there is one token more than there are spaces.
    QList<QStringView> tokens;
    if (text.isEmpty())
        return tokens;
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = text.indexOf(Space, from);
        if (at < 0) {
            tokens.append(text.mid(from));
            return tokens;
        }
        tokens.append(text.mid(from, at - from));
        from = at + 1;
    }
}

qsizetype spaceTokenCount(QStringView text)
{
    // Returns exactly the number of tokens SpaceTokens gives, empty ones included.
    return text.isEmpty() ? 0 : text.count(Space) + 1;
}

QStringList LineTokens(QStringView text)
{
    // The token views point into the temporary t, so they are copied into owning strings before t
    // goes away.
    const QString t = lineText(text);
    QStringList tokens;
    for (QStringView token : SpaceTokens(t))
        tokens.append(token.toString());
    return tokens;
}

qsizetype lineTokenCount(QStringView text)
{
    if (text.isEmpty())
        return 0;
    // Matches the size of LineTokens: each CRLF becomes one more space. For example "\r\n" gives
    // 2, as does " ".
    return text.count(Space) + text.count(QStringLiteral("\r\n")) + 1;
}

QString CleanAnalyzerText(QStringView text)
{
    // Keeps spaces, apostrophes, ASCII digits and letters, and U+00F7. Each CRLF becomes two
    // spaces and every other character is dropped, so "well-known,\r\nyes" becomes "wellknown
    // yes".
    QString out(text.size(), Qt::Uninitialized);
    QChar* w = out.data();
    qsizetype len = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text[i].unicode();
        if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n') {
            w[len++] = QChar(Space);
            w[len++] = QChar(Space);
            ++i;
        } else if (c == Space || c == u'\'' || (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z')
                   || (c >= u'a' && c <= u'z') || c == u'\u00F7') {
            w[len++] = QChar(c);
        }
    }
    out.truncate(len);
    return out;
}

bool IsAsciiLetter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z');
}

qsizetype FindWholeWord(qsizetype start, QStringView text, QStringView find, bool wholeWord)
{
    // Positions are 1-based, and 0 means not found. A start of 0 or 1 searches from the beginning.
    // A match is whole only when spaces or the text ends bound it. After a rejected match the
    // search resumes one unit past that match's start, so overlapping candidates are still tried.
    if (text.isEmpty() || find.isEmpty())
        return 0;
    qsizetype from = std::max<qsizetype>(start, 1) - 1;
    for (;;) {
        const qsizetype at = text.indexOf(find, from, Qt::CaseInsensitive);
        if (at < 0)
            return 0;
        if (!wholeWord)
            return at + 1;
        const qsizetype end = at + find.size();
        if ((at == 0 || text[at - 1] == Space) && (end == text.size() || text[end] == Space))
            return at + 1;
        from = at + 1;
    }
}

int CountWholeWord(QStringView text, QStringView word)
{
    if (text.isEmpty() || word.isEmpty())
        return 0;
    // Only spaces bound a word: a word without spaces occurs whole exactly
    // where it is one of the space tokens.
    if (!word.contains(Space)) {
        // Both sides are folded, and the length check skips folding tokens that cannot match.
        const QString key = foldWord(word);
        int count = 0;
        for (QStringView token : SpaceTokens(text))
            if (token.size() == key.size() && foldWord(token) == key)
                ++count;
        return count;
    }
    int count = 0;
    // p is 1-based, so passing p + 1 resumes one unit after the match's start and overlapping
    // phrases count separately. For example "a b a" occurs twice in "a b a b a", at 1 and at 5.
    qsizetype p = FindWholeWord(1, text, word, true);
    while (p > 0) {
        ++count;
        p = FindWholeWord(p + 1, text, word, true);
    }
    return count;
}

double roundHalfEven(double value, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    const double scaled = value * scale;
    // nearbyint follows the current floating-point rounding mode.
    double rounded = std::nearbyint(scaled); // the default mode rounds halves to even
    // A scaled value a hair off a half (0.125 * 100 = 12.500000000000002) is still a half.
    const double fraction = scaled - std::floor(scaled);
    // This catches halves that the binary representation of the scaled value misses. 0.375 * 100 =
    // 37.5 has floor 37, which is odd, so the result is 38.
    if (std::abs(fraction - 0.5) < 1e-9) {
        const double down = std::floor(scaled);
        rounded = std::fmod(down, 2.0) == 0 ? down : down + 1;
    }
    return rounded / scale;
}

QString formatFixed(double value, int decimals)
{
    // The decimal separator comes from the default locale, and trailing zeros are kept: 0.5 with 2
    // decimals prints as "0.50" in the C locale.
    return QLocale().toString(roundHalfEven(value, decimals), 'f', decimals);
}

WordFrequencies CountWordFrequencies(QStringView text, const AnalyzerProgress& progress)
{
    // Words come out in order of first occurrence, each with the spelling of that occurrence and
    // its count. If progress cancels, the list so far is returned with completed left false.
    WordFrequencies result;
    if (!text.contains(QLatin1String("\r\n"))) {
        // Without line breaks the line tokens are the space tokens: one pass,
        // one hash look-up a token, keys pointing into one folded copy.
        const QString folded = foldWord(text);
        QHash<QStringView, qsizetype> rows;
        const qsizetype n = text.size();
        const qint64 maximum = spaceTokenCount(text);
        qint64 position = 0;
        // When the text ends in a space, the last pass has from == n and an empty token, which is
        // skipped. Empty tokens still advance position, so position keeps pace with maximum.
        for (qsizetype from = 0; from <= n && n > 0;) {
            qsizetype at = text.indexOf(Space, from);
            if (at < 0)
                at = n;
            ++position;
            if (at > from) {
                const QStringView key = QStringView(folded).mid(from, at - from);
                const auto it = rows.constFind(key);
                if (it != rows.cend()) {
                    ++result.words[it.value()].count;
                } else {
                    rows.insert(key, result.words.size());
                    result.words.append({text.mid(from, at - from).toString(), 1});
                    // Progress is reported once per 100 new distinct words, not per token.
                    if (result.words.size() % 100 == 0 && !report(progress, position, maximum, QStringLiteral("Counting words")))
                        return result;
                }
            }
            from = at + 1;
        }
        result.completed = true;
        return result;
    }
    // Folding keeps the length, so the tokens of the folded text line up
    // with those of the text and serve as keys without copies.
    const QString folded = foldWord(text);
    // Whole-word counts of every distinct token, in one pass.
    QHash<QStringView, int> counts;
    for (QStringView token : SpaceTokens(folded))
        if (!token.isEmpty())
            ++counts[token];

    // lines and foldedLines get the same replacements and therefore keep the same length.
    // tokens[i] and keys[i] are thus the same word in two spellings.
    const QString lines = lineText(text);
    const QString foldedLines = lineText(folded);
    const QList<QStringView> tokens = SpaceTokens(lines);
    const QList<QStringView> keys = SpaceTokens(foldedLines);
    QSet<QStringView> seen;
    seen.reserve(counts.size());
    for (qsizetype position = 0; position < tokens.size(); ++position) {
        const QStringView token = tokens[position];
        if (token.isEmpty())
            continue;
        const QStringView key = keys[position];
        // Each folded key is listed only once, at its first line token.
        if (seen.contains(key))
            continue;
        seen.insert(key);
        result.words.append({token.toString(), counts.value(key)});
        if (result.words.size() % 100 == 0 && !report(progress, position + 1, tokens.size(), QStringLiteral("Counting words")))
            return result;
    }
    result.completed = true;
    return result;
}

QList<WordCount> byFrequency(QList<WordCount> words)
{
    // stable_sort keeps first-occurrence order among words with equal counts.
    std::stable_sort(words.begin(), words.end(), [](const WordCount& a, const WordCount& b) { return a.count > b.count; });
    return words;
}

FrequencyFigures frequencyFigures(QStringView rawText, const QList<WordCount>& words)
{
    FrequencyFigures f;
    // totalWords includes empty tokens from doubled spaces and CRLFs, while uniqueWords counts
    // only distinct non-empty words; 10 tokens with 7 unique words give a ratio of 0.70.
    f.totalWords = lineTokenCount(rawText);
    f.uniqueWords = words.size();
    f.nonRepeated = std::count_if(words.cbegin(), words.cend(), [](const WordCount& w) { return w.count == 1; });
    f.repeated = f.uniqueWords - f.nonRepeated;
    if (f.totalWords > 0)
        f.uniqueWordRatio = roundHalfEven(double(f.uniqueWords) / double(f.totalWords), 2);
    return f;
}

namespace {

// The characters the lookup form turns into blanks, taken from the lookup
// form itself so the two never disagree.
const std::vector<bool>& lookupBlanks()
{
    // Built once on first use, by running NormalizeForLookup on each of the 65536 single-unit
    // strings. A unit is blank when its lookup form is exactly one space, and U+0020 is blank by
    // definition.
    static const std::vector<bool> table = [] {
        std::vector<bool> t(0x10000);
        for (int c = 0; c < 0x10000; ++c)
            t[size_t(c)] = c == ' ' || NormalizeForLookup(QString(QChar(char16_t(c)))) == QLatin1String(" ");
        return t;
    }();
    return table;
}

// Length of the trimmed lookup form of token, without making it: its
// characters other than blanks, and one blank for each run of blanks
// between them.
qsizetype lookupLength(QStringView token, const std::vector<bool>& blanks)
{
    // gap is set only after a non-blank has been seen and is counted only when another non-blank
    // follows, so leading and trailing blanks add nothing. If '.' were blank, "..ab..c." would
    // give a, b, one gap and c, for 4.
    qsizetype length = 0;
    bool gap = false;
    bool seen = false;
    for (QChar ch : token) {
        if (blanks[ch.unicode()]) {
            gap = seen;
            continue;
        }
        length += gap ? 2 : 1;
        gap = false;
        seen = true;
    }
    return length;
}

} // namespace

qint64 letterCount(const QList<QStringView>& tokens)
{
    // Each unit indexes the table directly, and the table covers every char16_t value, so no
    // bounds check is needed.
    const std::vector<bool>& blanks = lookupBlanks();
    qint64 c = 0;
    for (QStringView token : tokens)
        c += lookupLength(token, blanks);
    return c;
}

qint64 letterCount(const QStringList& tokens)
{
    const std::vector<bool>& blanks = lookupBlanks();
    qint64 c = 0;
    for (const QString& token : tokens)
        c += lookupLength(token, blanks);
    return c;
}

float AverageWordLength(QStringView text)
{
    const QString lines = lineText(text);
    const QList<QStringView> tokens = SpaceTokens(lines);
    // Empty tokens add no letters but count as words. With no blanks inside, "ab cd e" gives 5 /
    // 3, which rounds to 1.67.
    if (tokens.isEmpty())
        return 0;
    return float(roundHalfEven(double(letterCount(tokens)) / double(tokens.size()), 2));
}

qsizetype fullStopCount(QStringView text)
{
    // Every full stop counts as one sentence, including those in abbreviations and numbers.
    return text.count(u'.');
}

namespace {
struct Readability {
    double ari = 0;
    double colemanLiau = 0;
};
Readability readability(double c, double w, double s)
{
    // c is letters, w is words and s is sentences, and both scores are 0 when w or s is 0. For
    // example c = 40, w = 10 and s = 2 give ari = 2.5 + 18.84 - 21.43 = -0.09 and colemanLiau =
    // 23.56 - 0.0006 - 15.8 = 7.7594.
    if (s == 0 || w == 0)
        return {};
    return {0.5 * w / s + 4.71 * c / w - 21.43, 5.89 * c / w - 0.3 * s / (100 * w) - 15.8};
}
Readability analyzerReadability(QStringView text)
{
    const double s = double(fullStopCount(text));
    // Without a full stop the text is not tokenized at all.
    if (s == 0)
        return {};
    const QString lines = lineText(text);
    const QList<QStringView> tokens = SpaceTokens(lines);
    return readability(double(letterCount(tokens)), double(tokens.size()), s);
}
} // namespace

ReadabilityFigures readabilityFigures(QStringView text)
{
    ReadabilityFigures f;
    const QString lines = lineText(text);
    const QList<QStringView> tokens = SpaceTokens(lines);
    if (tokens.isEmpty())
        return f;
    const double c = double(letterCount(tokens));
    const double w = double(tokens.size());
    // The average word length is filled in even when there is no full stop; in that case only the
    // two scores stay 0.
    f.averageWordLength = float(roundHalfEven(c / w, 2));
    const Readability r = readability(c, w, double(fullStopCount(text)));
    f.ari = float(r.ari);
    f.colemanLiau = float(r.colemanLiau);
    return f;
}

float AutomatedReadabilityIndex(QStringView text)
{
    return float(analyzerReadability(text).ari);
}

float ColemanLiauIndex(QStringView text)
{
    return float(analyzerReadability(text).colemanLiau);
}

QStringList FindIngWords(QStringView text)
{
    QStringList words;
    const QString lines = lineText(text);
    for (QStringView token : SpaceTokens(lines))
        if (token.size() >= 3 && token.right(3).compare(QLatin1String("ing"), Qt::CaseInsensitive) == 0)
            words.append(token.toString());
    return words;
}

PresentContinuous presentContinuous(QStringView text)
{
    static const QStringList notVerbs{QStringLiteral("Fleming"), QStringLiteral("ring"), QStringLiteral("ping"),
                                      QStringLiteral("sing"), QStringLiteral("Ming")};
    PresentContinuous p;
    const QStringList words = FindIngWords(text);
    // count and the ratios include the excluded words; only the shown list leaves them out.
    const qsizetype w = lineTokenCount(text);
    p.count = int(words.size());
    if (w > 0) {
        p.index = double(p.count) / double(w);
        p.percent = double(p.count) * 100.0 / double(w);
    }
    for (const QString& word : words)
        if (!notVerbs.contains(word, Qt::CaseInsensitive))
            p.shown.append(CleanAnalyzerText(word));
    return p;
}

// ------------------------------------------------------------- list searches

namespace {

// The folded list words as a trie; edges in one hash map keyed by node and unit.
// Typographic apostrophes in the text find the listed "'" ("don’t").
inline char16_t searchChar(char16_t c)
{
    // The trie and the text both go through this mapping, so "don’t" in either one matches "don't"
    // in the other.
    return c == u'\u2019' ? u'\'' : foldChar(c);
}

// Node 0 is the root, and a node's number is its index in m_ends. Root edges live in a dense table
// of 65536 entries and deeper edges in the hash map. Words that fold to the same string end at the
// same node, so each copy records its own hits.
class WordTrie {
public:
    // Word w of list l ends at a node as the pair (l, w).
    using Ending = std::pair<int, int>;

    explicit WordTrie(const std::vector<const QStringList*>& lists)
        : m_root(0x10000, -1)
    {
        m_ends.emplace_back();
        for (size_t l = 0; l < lists.size(); ++l) {
            const QStringList& words = *lists[l];
            for (qsizetype i = 0; i < words.size(); ++i) {
                const QString& word = words[i];
                if (word.isEmpty())
                    continue;
                int node = 0;
                for (QChar c : word) {
                    const char16_t u = searchChar(c.unicode());
                    // Looking up an existing child lets words that share a prefix share nodes.
                    int child = node == 0 ? m_root[u] : find(node, u);
                    if (child < 0) {
                        child = int(m_ends.size());
                        m_ends.emplace_back();
                        if (node == 0)
                            m_root[u] = child;
                        else
                            m_edges.emplace(edgeKey(node, u), child);
                    }
                    node = child;
                }
                // Each ending records its list and its index within that list, so one node can end
                // words of several lists.
                m_ends[size_t(node)].push_back({int(l), int(i)});
            }
        }
    }
    // -1 when there is no such edge.
    int next(int node, char16_t c) const
    {
        const char16_t u = searchChar(c);
        return node == 0 ? m_root[u] : find(node, u);
    }
    const std::vector<Ending>& wordsEndingAt(int node) const { return m_ends[size_t(node)]; }
    // Only the root exists when every list is empty or holds nothing but empty words.
    bool empty() const { return m_ends.size() == 1; }

private:
    // A node number takes the upper bits and the unit the low 16, so no two edges share a key.
    static quint64 edgeKey(int node, char16_t c) { return (quint64(quint32(node)) << 16) | c; }
    int find(int node, char16_t u) const
    {
        const auto it = m_edges.find(edgeKey(node, u));
        return it == m_edges.end() ? -1 : it->second;
    }
    std::vector<int> m_root; // the first character, looked up at nearly every word
    std::unordered_map<quint64, int> m_edges;
    std::vector<std::vector<Ending>> m_ends;
};

// A list word is a whole word: an accented letter joins it too ("España"
// holds no "a", "acompañante" no "ante").
bool joinsWord(QChar c)
{
    // Both ASCII letters and non-ASCII letters join a word, so a list word never matches inside
    // one; digits and apostrophes do not join.
    return IsAsciiLetter(c) || (c.unicode() >= 0x80 && c.isLetter());
}

// Every list in one pass over the text; false when cancelled.
bool searchLists(QStringView text, const std::vector<const QStringList*>& lists, const std::vector<AnalyzerKind>& kinds,
                 const AnalyzerProgress& progress, std::vector<AnalyzerSearchResult>& results)
{
    results.assign(lists.size(), {});
    const WordTrie trie(lists);
    const qsizetype n = text.size();
    const qsizetype tokenCount = spaceTokenCount(text);
    // With no words at all, every result keeps zero hits but still carries the token count.
    if (trie.empty()) {
        for (AnalyzerSearchResult& r : results)
            r.tokenCount = tokenCount;
        return true;
    }
    // starts[list][word]: where that word was accepted, in text order.
    std::vector<std::vector<std::vector<qsizetype>>> starts(lists.size());
    for (size_t l = 0; l < lists.size(); ++l)
        starts[l].resize(size_t(lists[l]->size()));
    constexpr qsizetype ProgressStep = 1 << 16;
    for (qsizetype p = 0; p < n; ++p) {
        // Progress is reported once per 65536 start positions, and again at the end.
        if (p % ProgressStep == 0 && !report(progress, p, n, QStringLiteral("Working")))
            return false;
        // A match may begin only where the previous unit does not join a word.
        if (p > 0 && joinsWord(text[p - 1]))
            continue;
        int node = 0;
        for (qsizetype q = p; q < n; ++q) {
            // Every ending along the path is checked, so a list word and a longer one that extends
            // it can both hit at the same start.
            node = trie.next(node, text[q].unicode());
            if (node < 0)
                break;
            const auto& ending = trie.wordsEndingAt(node);
            if (ending.empty())
                continue;
            const qsizetype end = q + 1;
            if (end < n) {
                const QChar after = text[end];
                const char16_t a = after.unicode();
                // A match followed by a joining letter is rejected unless that letter is e or s in
                // either case. With the list word "cat", "cats" still hits but "catch" does not.
                if (joinsWord(after) && a != u'e' && a != u'E' && a != u's' && a != u'S')
                    continue;
            }
            // A preposition counts only when CRLF follows it directly, so one at the very end of
            // the text never counts.
            const bool lineEnd = end + 1 < n && text[end] == u'\r' && text[end + 1] == u'\n';
            for (const auto& [l, w] : ending)
                if (kinds[size_t(l)] != AnalyzerKind::Preposition || lineEnd)
                    starts[size_t(l)][size_t(w)].push_back(p);
        }
    }
    if (!report(progress, n, n, QStringLiteral("Working")))
        return false;

    for (size_t l = 0; l < lists.size(); ++l) {
        AnalyzerSearchResult& result = results[l];
        const QStringList& words = *lists[l];
        for (qsizetype w = 0; w < words.size(); ++w)
            for (qsizetype start : starts[l][size_t(w)])
                result.hits.append({words[w], start, words[w].size()});
        result.count = qint32(result.hits.size());
        result.tokenCount = tokenCount;
        if (result.count > 0 && tokenCount > 0) {
            // index and percent are measured against the space tokens of the raw text and stay 0
            // when there are no hits.
            result.index = float(double(result.count) / double(tokenCount));
            result.percent = float(double(result.count) * 100.0 / double(tokenCount));
        }
    }
    return true;
}

} // namespace

AnalyzerSearchResult searchAnalyzerWords(QStringView text, const QStringList& words, AnalyzerKind kind,
                                         const AnalyzerProgress& progress)
{
    // None is not a list kind, so it returns an empty result without touching the shared record.
    if (kind == AnalyzerKind::None)
        return {};
    LastAnalyzerSearch& last = lastAnalyzerSearch();
    // The hits are cleared before searching, so after a cancel the record holds no hits. Its
    // tokenCount changes only when the search finds something.
    last.hits.clear();
    std::vector<AnalyzerSearchResult> results;
    if (!searchLists(text, {&words}, {kind}, progress, results))
        return {};
    AnalyzerSearchResult& result = results.front();
    if (result.count > 0)
        last.tokenCount = result.tokenCount;
    last.hits = result.hits;
    return result;
}

std::array<AnalyzerSearchResult, 4> searchAllAnalyzerLists(QStringView text, const std::array<QStringList, 4>& lists,
                                                           const AnalyzerProgress& progress)
{
    std::vector<const QStringList*> all;
    std::vector<AnalyzerKind> kinds;
    // List k is searched as kind k, so the array order must follow the enum.
    for (int k = 0; k < 4; ++k) {
        all.push_back(&lists[size_t(k)]);
        kinds.push_back(AnalyzerKind(k));
    }
    std::vector<AnalyzerSearchResult> results;
    std::array<AnalyzerSearchResult, 4> out;
    // On cancel, all four results stay default-constructed.
    if (searchLists(text, all, kinds, progress, results))
        for (int k = 0; k < 4; ++k)
            out[size_t(k)] = results[size_t(k)];
    return out;
}

LastAnalyzerSearch& lastAnalyzerSearch()
{
    // The one record is shared by every caller.
    static LastAnalyzerSearch last;
    return last;
}

int hitsOfWord(const AnalyzerSearchResult& result, const QString& word)
{
    return int(std::count_if(result.hits.cbegin(), result.hits.cend(), [&](const AnalyzerHit& h) {
        // This compares against the list word stored in each hit, not the text's spelling,
        // ignoring case.
        return h.word.compare(word, Qt::CaseInsensitive) == 0;
    }));
}

CaretWord wordUnderCaret(QStringView text, qsizetype caret,
                         const std::function<std::optional<AnalyzerKind>(qsizetype)>& kindAt)
{
    CaretWord found;
    // caret is the offset just after a character, and the probe is the character before it; a
    // caret of 0 or past the end finds nothing.
    if (caret <= 0 || caret > text.size())
        return found;
    const qsizetype probe = caret - 1;
    const std::optional<AnalyzerKind> kind = kindAt(probe);
    if (!kind)
        return found;
    const qsizetype lineStart = text.left(caret).lastIndexOf(u'\n') + 1;
    qsizetype start = probe;
    while (start > lineStart && kindAt(start - 1))
        --start;
    qsizetype end = probe + 1;
    while (end < text.size() && text[end] != u'\r' && kindAt(end))
        ++end;
    QString word = text.mid(start, end - start).toString();
    word.replace(u'\t', u' ');
    found.word = word;
    // The kind comes from the probed character alone, even if neighbouring painted characters are
    // of another kind.
    found.kind = *kind;
    found.start = start;
    return found;
}

QStringList wordsWithoutSynonyms(QStringView text, const SynonymIndex& index, const AnalyzerProgress& progress,
                                 bool* cancelled)
{
    // The result lists every occurrence in text order, not distinct words. On cancel it is empty
    // and *cancelled is set.
    if (cancelled)
        *cancelled = false;
    QStringList found;
    const QString clean = CleanAnalyzerText(text);
    const QString folded = foldWord(clean);
    // CleanAnalyzerText runs first, so keys built from folding clean line up with tokens. The
    // empty tokens from its doubled CRLF spaces are skipped below.
    const QList<QStringView> tokens = SpaceTokens(clean);
    const QList<QStringView> keys = SpaceTokens(folded);
    QHash<QStringView, bool> known; // folded token -> is a head word
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        if (i % 4096 == 0 && !report(progress, i, tokens.size(), QStringLiteral("Finding words"))) {
            if (cancelled)
                *cancelled = true;
            return {};
        }
        const QStringView token = tokens[i];
        if (trimmedLength(token) == 0)
            continue;
        const QStringView key = keys[i];
        auto it = known.find(key);
        // hasHeadWord runs once per distinct folded token; later repeats are answered from known.
        if (it == known.end())
            it = known.insert(key, index.hasHeadWord(token.toString()));
        if (!it.value())
            found.append(token.toString());
    }
    return found;
}

NoSynonymFigures noSynonymFigures(QStringView rawText, const QStringList& found)
{
    NoSynonymFigures f;
    f.count = int(found.size());
    // complexityIndex is the number of raw characters per word without synonyms; 500 characters
    // and 20 such words give 25.00.
    if (f.count > 0)
        f.complexityIndex = roundHalfEven(double(rawText.size()) / double(f.count), 2);
    QHash<QString, qsizetype> rows;
    for (const QString& word : found) {
        // Rows are grouped by upper case, and each keeps the spelling of its first occurrence.
        const QString key = word.toUpper();
        const auto it = rows.constFind(key);
        if (it == rows.cend()) {
            rows.insert(key, f.words.size());
            f.words.append({word, 1});
        } else {
            ++f.words[it.value()].count;
        }
    }
    return f;
}

std::optional<NoSynonymFigures> noSynonymFiguresOf(QStringView rawText, const SynonymIndex& index,
                                                   const AnalyzerProgress& progress)
{
    // Works out in one pass what wordsWithoutSynonyms plus noSynonymFigures would give, without
    // building the list of found words. Rows are grouped by folded key, and std::nullopt means the
    // user cancelled.
    NoSynonymFigures f;
    const QString clean = CleanAnalyzerText(rawText);
    const QString folded = foldWord(clean);
    struct Row {
        bool headWord = false;
        qsizetype row = -1; // in f.words, once found
    };
    QHash<QStringView, Row> known; // folded token
    const qsizetype n = clean.size();
    qsizetype token = 0;
    for (qsizetype from = 0; from <= n && n > 0; ++token) {
        qsizetype at = clean.indexOf(Space, from);
        if (at < 0)
            at = n;
        // Progress is checked once per 4096 tokens and reported as a character offset into clean.
        if (token % 4096 == 0 && !report(progress, from, n, QStringLiteral("Finding words")))
            return std::nullopt;
        if (at > from) {
            const QStringView key = QStringView(folded).mid(from, at - from);
            auto it = known.find(key);
            if (it == known.end())
                it = known.insert(key, {index.hasHeadWord(clean.mid(from, at - from)), -1});
            if (!it->headWord) {
                ++f.count;
                if (it->row < 0) {
                    it->row = f.words.size();
                    f.words.append({clean.mid(from, at - from), 1});
                } else {
                    ++f.words[it->row].count;
                }
            }
        }
        from = at + 1;
    }
    if (f.count > 0)
        f.complexityIndex = roundHalfEven(double(rawText.size()) / double(f.count), 2);
    return f;
}

// ------------------------------------------------------------ editor commands

QString averageWordLengthMessage(QStringView documentText)
{
    // Only spaces split here: the text is neither cleaned nor passed through lineText, so a CRLF
    // stays inside its token.
    const QList<QStringView> tokens = SpaceTokens(documentText);
    const double average = tokens.isEmpty() ? 0.0 : double(letterCount(tokens)) / double(tokens.size());
    // The 'g' format with 15 digits drops trailing zeros, so 4.5 prints as "4.5".
    return QStringLiteral("Average word lenght is ") + QLocale().toString(roundHalfEven(average, 2), 'g', 15);
}

EditorReadability editorReadability(QStringView documentText)
{
    EditorReadability r;
    const double s = double(fullStopCount(documentText));
    r.hasFullStop = s > 0;
    // Without a full stop both scores stay 0, and hasFullStop is false.
    if (!r.hasFullStop)
        return r;
    const QList<QStringView> tokens = SpaceTokens(documentText);
    const Readability scores = readability(double(letterCount(tokens)), double(tokens.size()), s);
    r.ari = scores.ari;
    r.colemanLiau = scores.colemanLiau;
    return r;
}

QString readabilityText(const EditorReadability& scores)
{
    const QLocale locale;
    // Both scores are rounded to three decimals before printing, and trailing zeros are dropped.
    return QStringLiteral("Your Automated Readability Index is ") + locale.toString(roundHalfEven(scores.ari, 3), 'g', 15)
        + QStringLiteral(" and your Coleman-Liau index is ") + locale.toString(roundHalfEven(scores.colemanLiau, 3), 'g', 15)
        + QStringLiteral(".");
}

QString fullStopMessage()
{
    return QStringLiteral("The sentence must have a full stop so Wordvane recognizes it.");
}

} // namespace wv
