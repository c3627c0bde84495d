#pragma once
// Turns thesaurus entries into synonym database entries: nine slots, three
// per grade. The rules are deterministic so the bundled databases come out
// the same on every build:
//
//  - plain synonyms go to 100 %, similar terms to 80 %, related and broader
//    terms to 60 %; antonyms never reach this point;
//  - within a grade the candidates of earlier meanings come first, then
//    single words before phrases, then the thesaurus order;
//  - candidates a grade has no room for fall to the next lower grade, after
//    that grade's own candidates;
//  - a single-word head word gets no synonym of several words (a contraction
//    may: "don't", "do not"), and a head word in lower case no name or
//    abbreviation (a synonym with a capital) unless all of its synonyms are
//    names, as for a name the thesaurus spells in lower case ("alá");
//  - a synonym appears once per entry (ignoring case), never equals the head
//    word, has at most SynonymMaxLength characters and contains a letter;
//  - slurs and profanities (offensivewords.h) are neither synonyms nor head
//    words, since the engine inserts synonyms without asking;
//  - a head word has one to three words, at most HeadWordMaxLength characters,
//    a letter, and none of the characters a lookup turns into blanks (such a
//    head word could never be found);
//  - an apostrophe is stored as "´"; an entry without any synonym is dropped.

#include "synonyms/synonymschema.h"
#include "synonyms/thesaurus/mythesreader.h"

#include <optional>
#include <vector>

namespace wv {

// The entry for one head word, or nothing when the head word or all of its
// candidates are unusable. Empty slots stay empty (stored as "<Null>").
std::optional<SynonymEntry> mapThesaurusEntry(const ThesaurusEntry& entry);

// All usable entries, in thesaurus order. Head words with capitals (names,
// abbreviations) are left out; the database compares without regard to
// case, so they would also replace the common word of the same spelling.
// Head words that differ only in letter case otherwise are one entry (the
// first spelling, meanings in order).
std::vector<SynonymEntry> mapThesaurus(const std::vector<ThesaurusEntry>& entries);

// The head word as stored, or empty when it cannot be a head word.
QString usableHeadWord(const QString& head);

} // namespace wv
