#pragma once
// Connections to the synonym database and its lookups. The lookups are the
// engine's statements with the word bound as a parameter; the engines
// themselves use SynonymIndex, which answers the same questions from memory.

#include "synonyms/database.h"
#include "synonyms/synonymschema.h"

#include <memory>
#include <optional>

namespace wv {

// The shared connection on SynonymDatabasePath() with the synonym database
// password. It follows the language: when SynonymDatabasePath() has changed
// since it was opened, GetSynonymDatabase reopens it on the new file.
bool IsSynonymDatabaseOpen();
void OpenSynonymDatabase(); // throws DbError
Database& GetSynonymDatabase(); // throws DbError
void CloseSynonymDatabase();

// A connection of one's own (launcher, editor, maintenance windows), by
// default on SynonymDatabasePath(). Throws DbError.
std::unique_ptr<Database> openSynonymDatabaseFile(const QString& path = QString());

// The first row of a lookup. Values are trimmed and in stored form ("´" for
// an apostrophe); a "<Null>" slot (any case) is empty, and so are the slots
// of tables the statement does not join.
struct SynonymMatch {
    qint64 id = 0;
    SynonymEntry entry;
    bool operator==(const SynonymMatch&) const = default;
};

// The statements, with the word as parameter :w. Every one returns its rows
// by ascending idWord, so the first row is the entry with the lowest idWord.
// Grade lookup: head word equal to w, with rows in all slot tables of the grade's
// GradeTableList. Reverse ("Extra strong"): the head word or any slot of the
// grade or a higher grade equal to w. Entry lookup: head word equal to w, with
// rows in all nine slot tables.
QString gradeLookupStatement(int grade);
QString reverseLookupStatement(int grade);
QString entryLookupStatement();

// w is compared ignoring case (accents too), trimmed, "'" equal to "´".
std::optional<SynonymMatch> lookupGrade(Database& db, const QString& word, int grade);
std::optional<SynonymMatch> lookupReverse(Database& db, const QString& word, int grade);
std::optional<SynonymMatch> lookupEntry(Database& db, const QString& word);

// Which of the fixed indexes (0 head, 1..9 slots) a grade's statements join.
QList<int> joinedIndexes(int grade);

// Adding one head word with its synonyms (the maintenance window and
// "db add"): refused when the head word exists (ignoring case) or when no
// synonym is given. Empty slots are stored as "<Null>". Throws DbError.
enum class AddWordResult { Added, AlreadyExists, NoSynonyms, EmptyWord };
AddWordResult addSynonymWord(Database& db, const SynonymEntry& entry, qint64* newId = nullptr);

// Replaces the head word and the nine synonyms of the entry found by
// currentHead (its first row), in one transaction. Throws DbError.
enum class UpdateWordResult { Updated, NotFound, AlreadyExists, EmptyWord };
UpdateWordResult updateSynonymWord(Database& db, const QString& currentHead, const SynonymEntry& entry);

// Empties the nine slot tables; the head words stay. One transaction.
void deleteAllSynonyms(Database& db);

// Number of head words, and of usable synonyms (neither empty nor "<Null>")
// in each grade's three tables.
struct SynonymCounts {
    qint64 headWords = 0;
    qint64 grade100 = 0;
    qint64 grade80 = 0;
    qint64 grade60 = 0;
};
SynonymCounts countSynonyms(Database& db);

} // namespace wv
