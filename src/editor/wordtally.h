#pragma once
// The word tally of the editor's "&Word Frequency" and "&Words without
// Synonym" windows: every distinct word of a text with the number of its
// occurrences, most frequent first. One hash look-up per word and a counting
// sort, so a long document takes linear time.

#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace wv {

class SynonymIndex;

struct TalliedWord {
    QString word;
    int count = 0;
    bool operator==(const TalliedWord&) const = default;
};

// Stage captions and the share done; false stops the tally.
using TallyProgress = std::function<bool(qint64 done, qint64 total, const QString& caption)>;

// The text in lookup form with its apostrophes as written (so a listed word
// can be found in the document again), cut at blanks; words of fewer than 2
// characters are left out; words are equal only with the same letter case.
// Highest count first, equal counts in the order of first occurrence.
// Cancelled: nullopt.
std::optional<QList<TalliedWord>> TallyWords(const QString& text, const TallyProgress& progress = {});

struct TallyFigures {
    qint64 totalWords = 0; // sum of the counts
    qint64 uniqueWords = 0; // distinct words
    double uniqueWordRatio = 0; // unique / total, two decimals; 0 without words
};
TallyFigures tallyFigures(const QList<TalliedWord>& tally);

// The tallied words that have no entry (a head word with its nine slot rows,
// compared ignoring case) in the index, in tally order. Cancelled: nullopt.
std::optional<QList<TalliedWord>> wordsWithoutEntry(const QList<TalliedWord>& tally, const SynonymIndex& index,
                                                    const TallyProgress& progress = {});

} // namespace wv
