#pragma once
// Builds a synonym database file from MyThes thesaurus files: the bundled
// "synonyms.mdb" and "synonyms-spa.mdb" are made this way at build time.

#include "synonyms/sensetables.h"
#include "synonyms/synonymschema.h"

#include <QString>
#include <QStringList>
#include <QHash>
#include <QSet>
#include <array>
#include <vector>

namespace wv {

class SenseIndex;

struct ThesaurusStats {
    int headWords = 0;
    int multiWordHeads = 0;
    std::array<int, 3> entriesWithGrade{}; // 100 %, 80 %, 60 %: entries with at least one slot
    std::array<int, 3> synonymsInGrade{};  // filled slots of that grade
};

ThesaurusStats thesaurusStats(const std::vector<SynonymEntry>& entries);

// Reads the files in order (a file reached twice, e.g. through the regional
// links of one language, is read once) and maps them into entries; a head
// word in several files keeps the meanings of the earlier file first.
// Throws ThesaurusError.
std::vector<SynonymEntry> readThesaurusFiles(const QStringList& paths);

// The words of a word list file: one per line, UTF-8, blank lines and lines
// starting with "#" skipped. Throws ThesaurusError.
QStringList readWordList(const QString& path);

// Our own safe synonyms for a language without side data (Spanish), by
// exact word form: "form: synonym, synonym" a line, lower case, one word
// each, the synonyms in the same form; blank lines and "#" lines skipped.
// Throws ThesaurusError naming the line of a malformed one.
QHash<QString, QStringList> readSafeSynonyms(const QString& path);

// The entries with 100 % taken from safe alone: a thesaurus without
// frequencies or word classes lists a word's senses in no useful order, so
// its first synonyms are often another sense ("valor" -> "agallas"). Every
// other synonym moves down a grade (100 % to 80 %, 80 % to 60 %; the 60 %
// ones give way; none repeats one of ours), and a listed form the
// thesaurus lacks joins as a head word of its own, after the others in
// code-point order.
std::vector<SynonymEntry> withSafeSynonyms(const std::vector<SynonymEntry>& entries,
                                           const QHash<QString, QStringList>& safe);

// What the side data adds to the slot tables of the English database.
struct SenseSlots {
    SenseTables tables;
    // Each lemma's most frequent word class: its slots are that class's offers.
    QHash<QString, WordClass> dominantClass;
    // Inflected spellings common enough to be head words of their own.
    QSet<QString> commonForms;
};

// The slot entries that the side data gives: a head word the side data knows
// gets its dominant sense's synonyms (100 %), its broader terms (80 %) and
// its other senses' (60 %), or is dropped when it has none that is safe; the
// others stay as they are. Inflected spellings of the known words join as
// head words with synonyms in the same form ("houses": "homes").
std::vector<SynonymEntry> senseSlotEntries(const SenseIndex& index, const SenseSlots& side,
                                           const std::vector<SynonymEntry>& entries);

// Writes entries, and bypassWords into the bypass list, into a new database
// at outputPath, replacing an older file only once the new one is complete.
// With senses, their tables are written beside and the slots come from
// senseSlotEntries(). Returns the entries written. Throws DbError or
// ThesaurusError.
std::vector<SynonymEntry> writeSynonymDatabase(const std::vector<SynonymEntry>& entries, const QString& outputPath,
                                               const QString& password, const QStringList& bypassWords = {},
                                               const SenseSlots* senses = nullptr);

} // namespace wv
