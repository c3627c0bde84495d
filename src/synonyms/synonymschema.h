#pragma once
// Layout of the synonym database: ten tables (head words and nine synonym
// slots chained by reference, one chain per grade), the bypass list and the
// analyzer word lists. Creating a file and bulk loading go through here so a
// new empty database and the bundled ones are built by the same code.

#include <QString>
#include <QList>
#include <QStringList>
#include <array>
#include <vector>

namespace wv {

class Database;

inline constexpr int SlotCount = 9;
inline constexpr int HeadWordMaxLength = 15;
inline constexpr int SynonymMaxLength = 20;

// Fills an empty synonym slot; compared trimmed and ignoring case.
QString NullMarker(); // "<Null>"
bool isNullMarker(const QString& value);

// Text in the database stores "'" as "´" (U+00B4).
QString toStoredText(const QString& text);   // "'" -> "´"
QString fromStoredText(const QString& text); // "´" -> "'"

// Fixed index lists, index 0 the head word, 1..9 the slots Syns1100..Syns360.
const QStringList& SynonymTables();        // Words, Syns1100, ...
const QStringList& SynonymColumns();       // Words, Syn1100, ...
const QStringList& LegacySynonymColumns(); // Word, p1100, ...
inline constexpr auto LegacySynonymsTable = "Synonyms";
// The idWords of entries added or changed by hand (maintenance window, `db
// add`/`update`): their synonyms carry none of the bundled data's side
// information, and the fit takes them as the user gave them. Made on first use.
inline constexpr auto UserEntriesTable = "user_entries";
void markUserEntry(Database& db, qint64 id);

// Slot tables searched for one grade (100, 80 or 60), in order, "Words" last.
// An unknown grade gives an empty list.
QStringList GradeTableList(int grade);
// The same list as indexes into the fixed lists (1..9 slots, 0 the head word).
QList<int> gradeTableIndexes(int grade);
bool isValidGrade(int grade); // 100, 80 or 60

struct SynonymEntry {
    QString head;
    // Syns1100..Syns360; empty -> "<Null>". (Not "slots": Qt defines that as a macro.)
    std::array<QString, SlotCount> synonyms;

    // By fixed index: 0 the head word, 1..9 the slots.
    const QString& value(int fixedIndex) const { return fixedIndex == 0 ? head : synonyms[size_t(fixedIndex - 1)]; }
    QString& value(int fixedIndex) { return fixedIndex == 0 ? head : synonyms[size_t(fixedIndex - 1)]; }
    bool operator==(const SynonymEntry&) const = default;
};

// Creates an empty synonym database (the ten tables with keys and references,
// bypass, analyzer, analyzer_rep) encrypted with password. Throws DbError,
// also when the file already exists.
void createSynonymDatabase(const QString& path, const QString& password);
// Creates the tables in an open, empty database.
void createSynonymSchema(Database& db);
// The CREATE TABLE statement of the table of fixed index 0..9.
QString createTableStatement(int index);
// Creates bypass, analyzer and analyzer_rep when missing.
void createSupportTables(Database& db);

enum class SynonymLayout {
    Current, // the ten related tables
    Legacy, // the single table "Synonyms", no relations
    Unknown, // neither: not a synonym database
};
// The legacy test is "no relations"; a file without relations and without
// the legacy table is not a synonym database at all.
SynonymLayout detectSynonymLayout(Database& db);

// The highest idWord in use in any of the ten tables (0 when empty).
qint64 highestWordId(Database& db);

// Appends entries in one transaction (ids continue after the highest) and
// returns how many were added. Values are trimmed, "'" stored as "´", empty
// slots as "<Null>". Throws DbError; nothing is added then.
int addSynonymEntries(Database& db, const std::vector<SynonymEntry>& entries);
// The same inside a transaction the caller holds (so a check before it and
// the insert are one step for other connections).
int insertSynonymEntries(Database& db, const std::vector<SynonymEntry>& entries);

} // namespace wv
