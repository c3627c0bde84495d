#pragma once
// Editing the synonym database by hand: the maintenance tab of the options
// window and `wordvane-cli db add|update|clear|backup` run the same code
// here. Each change is one transaction, is appended to the additions journal
// and is seen at once by the in-memory index (and its snapshot file).

#include "synonyms/synonymschema.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace wv {

class Database;

// The file the maintenance works on; empty until set, then read as
// SynonymDatabasePath().
QString MaintenanceDatabasePath();
void setMaintenanceDatabasePath(const QString& path);

// The word box and the nine synonym boxes as typed ("<Null>" for an empty
// slot), in the order Syns1100 ... Syns360.
struct MaintenanceBoxes {
    QString word;
    std::array<QString, SlotCount> synonyms;
};

// A box holds a value when its text is neither empty nor "<Null>" (exact).
bool holdsValue(const QString& box);

// Search: the entry of the head word (ignoring case, "'" found as "´"), its
// values in written form ("'" back), "<Null>" for an empty slot. A head word
// whose slot rows are gone (after "Delete all") is found with nine "<Null>",
// so that Update can give it synonyms again.
std::optional<MaintenanceBoxes> searchSynonymEntry(Database& db, const QString& word);

// The outcome of Add or Update.
enum class SaveKind {
    Added, // "Added record."
    Updated, // "Updated registry."
    NullRegister, // "You cannot add a null register."
    AlreadyExists, // "The word already exists in the database"
    NotModified, // "The register has not been modified."
    NothingToAdd, // no synonym: nothing is done and nothing said
};
struct SaveOutcome {
    SaveKind kind = SaveKind::NothingToAdd;
    // Every synonym written that holds a value, trimmed: the words window's
    // list of new synonyms gets these.
    QStringList newSynonyms;
    // The boxes as they were written (blank boxes become "<Null>").
    MaintenanceBoxes boxes;
    // False when the journal line could not be written (journalError says why).
    bool journalWritten = false;
    QString journalError;
};
QString messageOf(SaveKind kind);

// Add: a new head word with its synonyms, refused when the word exists
// (ignoring case). Update: the nine synonyms of the head word in the word
// box; the head word itself stays. Both in one transaction on the file at
// path; values are trimmed and stored with "´" for "'". Throws DbError (the
// file is then unchanged).
SaveOutcome addSynonymBoxes(const QString& path, MaintenanceBoxes boxes);
SaveOutcome updateSynonymBoxes(const QString& path, MaintenanceBoxes boxes);

// The additions journal in the data folder: "wvaj", the volume serial of
// the folder's file system as a signed 32-bit decimal, ".jnl".
QString AdditionsJournalPath();
qint32 volumeSerialOf(const QString& folder);
// The line number the next line gets: 0 for a new or empty file, else one
// more than the number the last line begins with (a last line without a
// number: one more than the highest number of the file).
int nextJournalNumber(const QString& path);
// One line: number;"word";"syn1100";... (as typed), without the line end.
QString journalLine(int number, const MaintenanceBoxes& boxes);
// Appends a line for the boxes; false with a reason on failure.
bool appendJournalLine(const MaintenanceBoxes& boxes, QString* error = nullptr);

// Backups: the file copied while no connection can commit to it (a read
// transaction holds the lock), through a temporary file, so a failed copy
// leaves nothing half-written. replace: an existing destination is
// replaced; otherwise the copy fails when it exists. False with a reason.
bool backupSynonymDatabase(const QString& source, const QString& destination, bool replace, QString* error = nullptr);
// AppPath + "DBBackups/" + the file's name up to its first "." + "_" +
// mm-dd-yyyy + ".mdb".
QString BackupFolder();
QString datedBackupPath(const QString& databasePath, const QDate& date = QDate::currentDate());

// Delete all synonyms: the nine slot tables emptied in one transaction; the
// head words stay.
void clearSynonymDatabase(const QString& path);

// After a change to the file at path: the index of the language's database
// reloads now when it is that file, and the snapshot beside the file is
// made again, so the next run (in this process or another) uses the change.
void synonymDatabaseChanged(const QString& path);

// The checks of "Open": the file must open with the database password and
// hold the table Words with the columns idword and words.
enum class OpenCheck {
    Ok,
    WrongPassword, // 3031 when opening
    TableMissing, // 3078 on Words
    WrongFormat, // 3078 or 3061 on the columns
    OtherError,
};
struct OpenCheckResult {
    OpenCheck check = OpenCheck::Ok;
    int number = 0; // the error's number
    QString message; // the error's description
    bool atColumns = false; // the error came with the columns, not the table
};
OpenCheckResult checkMaintenanceFile(const QString& path);

} // namespace wv
