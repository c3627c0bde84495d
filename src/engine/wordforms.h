#pragma once
// Small pieces of English and Spanish word form: the suffix splitter and the
// order of simpler stems to retry when a word is not in the synonym database,
// putting the removed suffix back onto a synonym, and the letter case of an
// inserted synonym.

#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace wv {

struct WordForm {
    QString text; // keeps the letter case of the word
    QString suffix; // "s", "es", "ed", "ing" or empty, lower case

    bool operator==(const WordForm&) const = default;
};

// Splits off a final "es", "s", "ed" or "ing", ignoring case. A word holding
// a blank (a multi-word entry) is not split.
WordForm SplitSuffix(const QString& word);

// The forms of a word to look up, in order, the word itself first: making
// gives making, mak (ing), make (ing); horses gives horses, hors (es),
// horse (s); played gives played, play (ed), playe (ed); boss gives boss,
// bos (s), bo (s). The suffix in force goes to AddSuffix.
QList<WordForm> StemRetrySequence(const QString& word);

// The first form of the retry sequence that `found` accepts.
std::optional<WordForm> FindWordForm(const QString& word, const std::function<bool(const QString&)>& found);

// Puts a suffix of the retry sequence back onto a synonym of the stem:
// make + ing = making, box + s = boxes; in Spanish canción + s = canciones,
// casa + s = casas.
QString AddSuffix(const QString& synonym, const QString& suffix, bool spanish);

// The synonym with its first letter made upper case when the replaced text
// begins with a capital A to Z (House -> home gives Home).
QString ApplyInitialCapital(const QString& replaced, const QString& synonym);

// Every word's first letter upper case, the rest lower case; words are
// separated by blanks, tabs, line breaks, form feeds and NUL.
QString ProperCase(const QString& text);

// A synonym may be stored behind a word-class tag and two blanks
// ("conj  ", "prep  ", "ad  "); the tag never goes into a text.
QString StripWordClassTag(const QString& synonym);

} // namespace wv
