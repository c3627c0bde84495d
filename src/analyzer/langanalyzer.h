#pragma once
// Text statistics of the language analyzer (basLangAnalyzer): tokens, whole
// words, word frequencies, average word length, the two readability indexes,
// "...ing" words, the word-list searches and the words without synonyms.
//
// Everything here is linear in the text: counts go through hash maps, all
// words of a list are found in one pass over the text (a trie of the folded
// words), head words are asked of the in-memory SynonymIndex. The results are
// those of the plain scans the analyzer is known by (each list word searched
// through the whole text, each token compared with every head word).
//
// Offsets are 0-based and count a line break as the two characters CR LF.

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <array>
#include <functional>
#include <optional>

namespace wv {

class SynonymIndex;

// The list a word belongs to; the code is the "type" column of `analyzer`.
enum class AnalyzerKind { Profane = 0, Contraction = 1, Slang = 2, Preposition = 3, None = 4 };

// The highlight colour of a kind as 0xRRGGBB.
unsigned HighlightColor(AnalyzerKind kind);
// The kind whose highlight colour rgb is, if any.
std::optional<AnalyzerKind> kindOfHighlightColor(unsigned rgb);

// Pieces between single spaces (CR LF stays inside); empty pieces count. The
// empty text has none.
QList<QStringView> SpaceTokens(QStringView text);
qsizetype spaceTokenCount(QStringView text);
// CR LF pairs read as one space each, then cut like SpaceTokens.
QStringList LineTokens(QStringView text);
qsizetype lineTokenCount(QStringView text);

// CR LF becomes two spaces; what is left is the space, "'", digits, A-Z,
// a-z and the few Windows-1252 characters above 227 with no capital among the
// removed ones ("÷"). Accented letters, punctuation and control characters go.
QString CleanAnalyzerText(QStringView text);

bool IsAsciiLetter(QChar c);

// 1-based position of find in text at or after start (case-insensitive);
// with wholeWord only an occurrence bounded by spaces or the ends of text.
// 0 when there is none or either text is empty.
qsizetype FindWholeWord(qsizetype start, QStringView text, QStringView find, bool wholeWord);
// Whole-word occurrences of word in text (only the space bounds a word).
int CountWholeWord(QStringView text, QStringView word);

// Halves go to the even digit.
double roundHalfEven(double value, int decimals);
// value with decimals digits after the point, as the windows show it.
QString formatFixed(double value, int decimals);

// Long runs: value of maximum with a caption; false when the user cancelled.
using AnalyzerProgress = std::function<bool(qint64 value, qint64 maximum, const QString& caption)>;

struct WordCount {
    QString word; // spelling of the first occurrence
    int count = 0;
    bool operator==(const WordCount&) const = default;
};
struct WordFrequencies {
    QList<WordCount> words; // in order of first occurrence
    bool completed = false; // false when cancelled
};
// Distinct LineTokens (case-insensitive) with their whole-word counts in text.
WordFrequencies CountWordFrequencies(QStringView text, const AnalyzerProgress& progress = {});
// The list as the analyzer shows it: most frequent first, ties in text order.
QList<WordCount> byFrequency(QList<WordCount> words);

// The figures shown with a frequency count (rawText: the text as typed).
struct FrequencyFigures {
    qsizetype totalWords = 0; // LineTokens of the raw text
    qsizetype uniqueWords = 0;
    qsizetype nonRepeated = 0;
    qsizetype repeated = 0;
    double uniqueWordRatio = 0; // two decimals; 0 when there are no words
};
FrequencyFigures frequencyFigures(QStringView rawText, const QList<WordCount>& words);

// Sum of the lengths of the trimmed lookup forms of the tokens.
qint64 letterCount(const QStringList& tokens);
qint64 letterCount(const QList<QStringView>& tokens);

float AverageWordLength(QStringView text); // two decimals; 0 for no tokens
float AutomatedReadabilityIndex(QStringView text); // 0 without "."
float ColemanLiauIndex(QStringView text); // 0 without "."
qsizetype fullStopCount(QStringView text);
// The three at once, the text cut once (the same values as the three calls).
struct ReadabilityFigures {
    float averageWordLength = 0;
    float ari = 0;
    float colemanLiau = 0;
};
ReadabilityFigures readabilityFigures(QStringView text);

// Present continuous.
QStringList FindIngWords(QStringView text); // LineTokens ending in "ing"
struct PresentContinuous {
    int count = 0; // every ing-word
    double index = 0; // count / LineTokens
    double percent = 0; // count * 100 / LineTokens
    QStringList shown; // cleaned, without the five names and nouns
};
PresentContinuous presentContinuous(QStringView text);

// One accepted occurrence of a list word.
struct AnalyzerHit {
    QString word; // as listed, "´" turned into "'"
    qsizetype start = 0;
    qsizetype length = 0;
    bool operator==(const AnalyzerHit&) const = default;
};
struct AnalyzerSearchResult {
    qint32 count = 0;
    float index = 0; // count / SpaceTokens
    float percent = 0; // count * 100 / SpaceTokens
    QList<AnalyzerHit> hits; // list word by list word in stored order, then by position
    qsizetype tokenCount = 0; // SpaceTokens of the text
};
// Every accepted occurrence of the words (as read from the table, "´" already
// turned into "'") in text. A word matches with no ASCII letter before it and
// none after it except "e" or "s" ("fool" finds "fools", "fooled"); a
// preposition only when CR LF follows it. Kind None finds nothing. Cancelled:
// an empty result.
AnalyzerSearchResult searchAnalyzerWords(QStringView text, const QStringList& words, AnalyzerKind kind,
                                         const AnalyzerProgress& progress = {});
// The four lists (by kind: profane, contractions, slang, prepositions) in one
// pass: the same results as four searches. Leaves the last search alone.
std::array<AnalyzerSearchResult, 4> searchAllAnalyzerLists(QStringView text, const std::array<QStringList, 4>& lists,
                                                           const AnalyzerProgress& progress = {});
// The hits and token count of the last search of the process (window state
// the contraction replacement and the list clicks read).
struct LastAnalyzerSearch {
    QList<AnalyzerHit> hits;
    qsizetype tokenCount = 0;
};
LastAnalyzerSearch& lastAnalyzerSearch();
// Hits of word (case-insensitive) in a result.
int hitsOfWord(const AnalyzerSearchResult& result, const QString& word);

// The highlighted word around the caret: kindAt(i) gives the highlight kind
// of the character at offset i (none: not highlighted). The word is the run of
// highlighted characters around the character before the caret, not reaching
// back over a line feed nor forward over a carriage return.
struct CaretWord {
    QString word;
    AnalyzerKind kind = AnalyzerKind::None;
    qsizetype start = 0;
    bool operator==(const CaretWord&) const = default;
};
CaretWord wordUnderCaret(QStringView text, qsizetype caret,
                         const std::function<std::optional<AnalyzerKind>(qsizetype)>& kindAt);

// Tokens of the cleaned text that are no head word of index, order and
// repetitions kept, blank ones dropped. Cancelled: empty.
QStringList wordsWithoutSynonyms(QStringView text, const SynonymIndex& index, const AnalyzerProgress& progress = {},
                                 bool* cancelled = nullptr);
struct NoSynonymFigures {
    int count = 0;
    double complexityIndex = 0; // characters of the raw text / count; 0 when none
    QList<WordCount> words; // one per spelling ignoring case, first spelling, in text order
};
NoSynonymFigures noSynonymFigures(QStringView rawText, const QStringList& found);
// The same figures straight from the text, without the list of every word
// found (a long text has hundreds of thousands). Cancelled: nullopt.
std::optional<NoSynonymFigures> noSynonymFiguresOf(QStringView rawText, const SynonymIndex& index,
                                                   const AnalyzerProgress& progress = {});

// The editor's commands.
QString averageWordLengthMessage(QStringView documentText); // "Average word lenght is ..."
struct EditorReadability {
    bool hasFullStop = false;
    double ari = 0;
    double colemanLiau = 0;
};
EditorReadability editorReadability(QStringView documentText);
QString readabilityText(const EditorReadability& scores); // "Your Automated Readability Index is ..."
QString fullStopMessage(); // "The sentence must have a full stop so Wordvane recognizes it."

} // namespace wv
