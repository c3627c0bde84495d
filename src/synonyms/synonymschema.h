#pragma once
// Layout of the synonym database: ten tables (head words and nine synonym
// slots chained by reference, one chain per grade), the bypass list and the
// analyzer word lists. Creating a file and bulk loading go through here so a
// new empty database and the bundled ones are built by the same code.

#include <QString>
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

// Slot tables searched for one grade (100, 80 or 60), in order, "Words" last.
// An unknown grade gives an empty list.
QStringList GradeTableList(int grade);
// Slot indexes 0..8 (into SynonymEntry::slots) of one grade's three slots.
std::array<int, 3> gradeSlots(int grade);

struct SynonymEntry {
    QString head;
    std::array<QString, SlotCount> slots; // Syns1100..Syns360; empty -> "<Null>"
};

// Creates an empty synonym database (the ten tables with keys and references,
// bypass, analyzer, analyzer_rep) encrypted with password. Throws DbError,
// also when the file already exists.
void createSynonymDatabase(const QString& path, const QString& password);
// Creates the tables in an open, empty database.
void createSynonymSchema(Database& db);

// Appends entries in one transaction (ids continue after the highest) and
// returns how many were added. Values are trimmed, "'" stored as "´", empty
// slots as "<Null>". Throws DbError; nothing is added then.
int addSynonymEntries(Database& db, const std::vector<SynonymEntry>& entries);

} // namespace wv
