#pragma once
// basDatabase: the site builder's project database. The site builder's
// installation values, the one process-wide connection ProjectDatabase, the
// routines every statement against it runs through, and the project,
// keyword and content operations.
//
// The file is an encrypted SQLite database (SQLCipher) with the site
// builder's eight tables and columns, opened with the project database
// password (the setting "ProjectPassword"; never logged or shown). Every
// value is bound; nothing is pasted into a statement.

#include "shell/settings.h"
#include "synonyms/database.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <memory>

namespace wv {

// The site builder's installation -----------------------------------------------
//
// Read afresh at every use from SiteBuilderKey(). The machine scope holds a
// real installation; a user's own registration (`wordvane-cli project
// register`, or the launcher's "Project Database...") is kept under the same
// key in the user scope, where a user without rights to the machine scope
// can write, and wins for that user. A missing key or value reads as empty
// (false for SiteBuilderInstalled).

inline constexpr const char* SiteBuilderInstallDirValue = "InstallDir";
inline constexpr const char* SiteBuilderDataDirValue = "DataDir";
inline constexpr const char* SiteBuilderDataFileValue = "DataFile";
inline constexpr const char* SiteBuilderProjectDirValue = "ProjectDir";
inline constexpr const char* SiteBuilderVersionValue = "CurVer";
inline constexpr const char* SiteBuilderInstalledValue = "Installed";

// The scope whose SiteBuilderKey() is read: the user's registration when
// there is one, else the machine's.
RegistryRoot siteBuilderScope();
QString SiteBuilderInstallDir();
QString SiteBuilderDataDir(); // ends with a separator
QString SiteBuilderDataFile();
QString SiteBuilderProjectDir();
QString SiteBuilderVersion();
bool SiteBuilderInstalled();
// SiteBuilderDataDir() followed directly by SiteBuilderDataFile(); empty
// when the key is missing.
QString SiteBuilderDatabasePath();

// Records a project database file as the site builder's database
// ("DataDir", "DataFile", "Installed" = 1) in the given scope, after
// DBCheckFile accepted it. False with a reason when the file is not a
// project database or the settings could not be written.
bool registerProjectDatabase(const QString& path, RegistryRoot scope, QString* reason = nullptr);

// The name shown for the default project in every project list.
inline constexpr const char* DefaultProjectName = "_default";
inline constexpr const char* NewProjectCaption = "New Project";
// "_default" -> "New Project" for a list; back again for a look-up.
QString projectDisplayName(const QString& name);
QString projectNameFromDisplay(const QString& shown);

// The external database file chosen in the export window (process-wide).
QString ExternalDatabasePath();
void setExternalDatabasePath(const QString& path);

// Connection ----------------------------------------------------------------------

// The open connection, or null.
Database* ProjectDatabase();
bool DBIsOpen();
// Opens the file chosen by these rules: path when it names an existing file;
// otherwise SiteBuilderDatabasePath() when that file exists or the external
// path does not (it then becomes the external path); otherwise the external
// path. With a connection open, a path naming no existing file gives false
// and keeps it; an existing file closes it first. A failure is stored with
// DBReportError (not shown).
bool DBOpen(const QString& path = QString());
bool DBClose();
// The file exists, opens with the password and holds all eight tables.
bool DBCheckFile(const QString& path);
// The file opens with the password and has the database property
// "Ver_Update" equal to 1.
bool DBVerUpdate(const QString& path);

// How long a statement waits for another program's lock before it fails
// (5 s unless changed; tests shorten it).
void setProjectBusyTimeout(int milliseconds);

// The tables a project database must hold.
QStringList projectDatabaseTables();

// Statements ----------------------------------------------------------------------

// A recordset opened through DBOpenRecordset, registered in
// OpenRecordsetList until DBCloseRecordset.
using ProjectRecordset = std::shared_ptr<Recordset>;

// Opens sql (a statement with bound params, or a table name) on db, or on
// ProjectDatabase (opened with DBOpen("") when needed) when db is null. The
// first row is current. A recordset with the same key still listed is
// returned instead. Null on failure, stored with DBReportError (not shown).
ProjectRecordset DBOpenRecordset(const QString& sql, const QVariantList& params = {}, Database* db = nullptr);
void DBCloseRecordset(const ProjectRecordset& recordset, Database* db = nullptr);
// The keys of OpenRecordsetList: the statement (with its bound values in
// brackets when it has some), ".", and the file's base name.
QStringList OpenRecordsetList();

// Runs an action statement: the rows affected, -1 when none, 0 on failure
// (stored, not shown).
int DBExecute(const QString& sql, const QVariantList& params = {}, Database* db = nullptr);

struct DatabaseErrorRecord {
    int number = 0;
    QString description;
    QString source;
    QString text; // the whole report text
    QDateTime time;
};

// "Error 0x<hex> (<decimal>) trying to access database[ from '<source>']:",
// two line breaks and the description; stored as LastDatabaseError and, with
// show, shown with the critical icon. Returns the text.
QString DBReportError(int number, const QString& description, const QString& source, bool show);
QString DBReportError(const DbError& error, const QString& source, bool show);
const DatabaseErrorRecord& LastDatabaseError();
void clearLastDatabaseError();

// Projects, keywords and content --------------------------------------------------

struct ProjectInfo {
    qint64 Pid = 0; // 0: no project was read
    QString name;
    QString site_name;
    QString Title;
    QString Category;
    QString Description;
    QString designer_name;
    QString site_url;
    QString designer_url;
    QString path_File;
    bool Description_Chk = false;
    bool PhraseGen_Chk = false;
};

// Every project name, ordered by name (ignoring case); empty on failure.
QStringList DBListProjects();
// The project of that name (compared ignoring case). On failure what was
// read so far, with ok false: a missing project gives Pid 0.
ProjectInfo DBGetProject(const QString& name, bool* ok = nullptr);
// Stores the trimmed keyword as typed (double quotes too). False when the
// statement failed.
bool DBAddKeyword(qint64 pid, const QString& keyword);
// Every CR LF of the text becomes " <p> ". An empty (blank) text adds
// nothing and, unless quiet, says "You can`t save an empty box". A failure
// is shown.
bool DBAddContent(qint64 pid, const QString& text, bool quiet = false);
bool DBClearContent(qint64 pid);
// Rows of table (one of the project database's tables) with pid = the given
// project, or all rows when pid is negative; 0 on failure.
qint64 DBRecordCount(const QString& table, qint64 pid = -1);

// Several keywords in one transaction: either the write lock is had and
// every keyword is stored, or nothing is. progress(index) is called after
// each keyword; returning false stops there and keeps those added so far.
struct KeywordBatchResult {
    int added = 0;
    bool cancelled = false;
    bool failed = false; // nothing was stored; LastDatabaseError says why
};
KeywordBatchResult DBAddKeywords(qint64 pid, const QStringList& keywords,
                                 const std::function<bool(int index)>& progress = {});

// A transaction on ProjectDatabase for callers that write several rows:
// the DB... routines called while it is open join it; it rolls back unless
// committed. One opened inside another is a savepoint of it, so its own
// rows go when it is not committed and the outer one commits the rest.
// ok() is false when it could not begin (no connection, or the file is
// locked), the failure stored with DBReportError. When SQLite rolls the
// whole transaction back by itself (a full disk, an I/O error), the
// statements that follow are dropped with it and every commit() is false.
class DBTransaction {
public:
    DBTransaction();
    ~DBTransaction();
    DBTransaction(const DBTransaction&) = delete;
    DBTransaction& operator=(const DBTransaction&) = delete;
    bool ok() const { return m_transaction != nullptr || m_joined; }
    // False (stored with DBReportError) when the commit failed; nothing was written then.
    bool commit();

private:
    void end(); // the outermost one: rolled back unless committed, hooks off

    std::unique_ptr<Transaction> m_transaction;
    bool m_joined = false;
    Database* m_db = nullptr;
    QString m_savepoint; // while joined and not yet released
};

// A new project database: the eight tables, "Ver_Update" = 1 and the
// project "_default". Throws DbError; the file must not exist.
void createProjectDatabase(const QString& path);
// Adds a project; throws DbError (DuplicateKey when the name is taken,
// compared ignoring case). Returns its Pid.
qint64 addProject(Database& db, const QString& name, const QString& siteName = QString(),
                  const QString& siteUrl = QString());

} // namespace wv
