#pragma once
// Builds the English side tables (sensetables.h) from Debian's WordNet
// (wordnet-base: synsets, exception lists; wordnet-sense-index: how often each
// sense was seen in tagged text), a word-frequency list and a spelling word
// list. The rules, all deterministic:
//
//  - a word's senses are taken in WordNet's order (most frequent first); the
//    first is its dominant sense, and another sense counts only when it was
//    seen at least an eighth as often as the dominant one (so "million" never
//    offers the rare "very large number" sense and its "billion");
//  - 100 %: the other words of the dominant sense; 80 %: the broader terms of
//    the dominant sense (nouns, verbs), its similar adjectives and verb group;
//    60 %: the words of the other counted senses;
//  - never offered: capitalised words (names, abbreviations), words WordNet
//    marks as archaic, slang, abbreviations or disparaging, words with digits,
//    slurs, several words for a single word, and words much rarer than the
//    word they replace (a floor per grade, relative to the word's frequency:
//    "morning" does not offer "morn"); a candidate below its grade's floor
//    may still pass a lower grade's; the floor holds in speech (the frequency
//    list, from subtitles) or else in writing (the word vectors' frequency
//    rank), so "help" offers "assist", a word subtitles seldom use;
//  - first at 100 %: our own list of closest synonyms for frequent words
//    (core-synonyms-en.txt), whatever the counts say; the list's "-word"
//    entries take WordNet's offers away;
//  - never offered either: words the American word list lacks (British
//    spellings; a hyphenated word goes by its parts);
//  - within a grade: sense order, then the candidate's own count in that
//    sense, then its frequency;
//  - inflected forms: WordNet's exception lists and the irregular verb list
//    first, otherwise the regular spelling (with a doubled final consonant
//    where the word list has only that); a form the word list lacks is taken
//    as missing, so such a word is never offered in that form.

#include "synonyms/sensetables.h"

#include <QHash>
#include <QSet>
#include <QString>

namespace wv {

struct WordNetSources {
    QString wordnetDir;          // index.*, data.*, *.exc, index.sense
    QString frequencyFile;       // "word<TAB>count" lines
    QString wordListFile;        // one spelling a line (wamerican)
    QString irregularVerbsFile;  // "base past participle" lines
    QString phrasesFile;         // extra set phrases, one a line
    QString wordVectorsFile;     // optional wordvectors-en.bin: how common a word is in writing
    QString coreSynonymsFile;    // optional: our own closest synonyms, offered first at 100 %
};

// Throws ThesaurusError when a file is missing or malformed. dominantClass,
// when given, receives for each entry's lemma the class it was seen in most
// often in tagged text (what the slot tables, which know no classes, offer).
// commonForms, when given, receives the spellings the frequency list counts
// often enough to be head words of their own.
SenseTables buildEnglishSenseTables(const WordNetSources& sources, QHash<QString, WordClass>* dominantClass = nullptr,
                                    QSet<QString>* commonForms = nullptr);

} // namespace wv
