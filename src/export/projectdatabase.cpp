/*
 * Keeps one process-wide SQLite connection to the project database, together with the routines
 * built around it. These cover finding the registered file through the site-builder settings,
 * opening and closing the connection, a cache of open recordsets keyed by statement, parameters
 * and file, error recording, project, keyword and content helpers, nested transactions and
 * creating new files. Routines that take an optional Database fall back to the shared connection
 * through target(), which opens it on demand. Most routines catch DbError, store it through
 * DBReportError and report failure by return value, while createProjectDatabase and addProject
 * throw. DBTransaction tracks the outermost transaction in globals and a commit hook, so it
 * notices when SQLite has rolled that transaction back by itself.
 */
#include "export/projectdatabase.h"

#include "shell/services.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <map>
#include <sqlcipher/sqlite3.h>

namespace wv {

namespace {

constexpr int InvalidUseOfNull = 94;
constexpr int NoPathGiven = DbErr::FileNotFound;

// The shared connection, null while closed. DBClose refuses to reset it while g_transactionDepth
// is above zero.
std::unique_ptr<Database> g_db;
// The file DBOpen falls back to when the registered one is missing; DBOpen overwrites it whenever
// it picks the registered path.
QString g_externalPath;
int g_busyTimeoutMs = 5000;
// Number of live DBTransaction objects that began or joined a transaction; the outermost one uses
// a Transaction, the nested ones use savepoints.
int g_transactionDepth = 0;
DatabaseErrorRecord g_lastError;
quint64 g_errorCount = 0; // failures stored so far

// The outermost DBTransaction on the shared connection, from BEGIN to its end.
bool g_transactionOpen = false;
// SQLite rolled it back by itself (a full disk, an I/O error, no memory).
bool g_transactionLost = false;
// Set only around the outermost transaction's own COMMIT.
bool g_committing = false;
// g_errorCount when the outermost transaction began; an unchanged count at commit means the loss
// was never reported.
quint64 g_errorsAtBegin = 0;

// While a transaction is open only its own COMMIT may commit: once SQLite
// has rolled it back, a statement on its own would otherwise be stored at
// once, and the caller would later hear that nothing was.
extern "C" int refuseStrayCommit(void*)
{
    // A non-zero return from a commit hook makes SQLite turn that commit into a rollback.
    return g_transactionOpen && !g_committing ? 1 : 0;
}

bool transactionLost()
{
    // Autocommit mode while the outermost transaction should still be open means SQLite has ended
    // it. Once seen, the flag stays set until end() clears it.
    if (g_transactionOpen && !g_transactionLost && g_db && sqlite3_get_autocommit(g_db->handle()))
        g_transactionLost = true;
    return g_transactionLost;
}

// The statements that follow a lost transaction go into one that is never
// committed, so the caller's batch goes on and is dropped as a whole.
void quarantineLostTransaction()
{
    if (transactionLost() && sqlite3_get_autocommit(g_db->handle()))
        sqlite3_exec(g_db->handle(), "BEGIN", nullptr, nullptr, nullptr);
}

// What the caller is told about a lost transaction: the failure that lost it,
// or, when that one went unreported, that nothing was stored.
void reportLostTransaction()
{
    if (g_errorCount == g_errorsAtBegin)
        DBReportError(DbErr::General,
                      QStringLiteral("The database cancelled the transaction after an error; nothing of it was stored."),
                      QStringLiteral("DBTransaction"), false);
}

// A cached recordset together with the connection it was opened on, so DBClose can drop exactly
// the entries of the connection it closes.
struct ListedRecordset {
    const Database* database = nullptr;
    ProjectRecordset recordset;
};
std::map<QString, ListedRecordset>& recordsetList()
{
    static std::map<QString, ListedRecordset> list;
    return list;
}

QString siteBuilderValue(const char* valueName)
{
    const RegistryRoot root = siteBuilderScope();
    if (!KeyExists(root, SiteBuilderKey()))
        return QString();
    return ReadSettingText(root, SiteBuilderKey(), QString::fromLatin1(valueName));
}

// Opens an existing file only, with the project password and the current busy timeout; a blank
// path throws before any file is touched.
std::unique_ptr<Database> openProjectFile(const QString& path)
{
    if (path.trimmed().isEmpty())
        throw DbError(NoPathGiven, 0,
                      QStringLiteral("No project database is registered. Create one with \"wordvane-cli project init FILE\" "
                                     "and register it with \"wordvane-cli project register FILE\", or choose one with "
                                     "the launcher's \"Project Database...\" button."));
    return std::make_unique<Database>(toFileSystemPath(path.trimmed()), projectDatabasePassword(),
                                      Database::Mode::OpenExisting, g_busyTimeoutMs);
}

QString baseNameOf(const Database& db)
{
    return QFileInfo(db.path()).completeBaseName();
}

// For "SELECT * FROM projects WHERE name = ?" with {"Home"} on ".../porch.mdb", the key is "SELECT
// * FROM projects WHERE name = ? [Home].porch". Two files with the same base name share keys.
QString recordsetKey(const QString& sql, const QVariantList& params, const Database& db)
{
    QString key = sql;
    if (!params.isEmpty()) {
        QStringList values;
        for (const QVariant& v : params)
            values << v.toString();
        // Two look-ups with the same statement but other values are two recordsets.
        key += QStringLiteral(" [") + values.join(u'|') + u']';
    }
    return key + u'.' + baseNameOf(db);
}

bool isTableName(const QString& sql)
{
    // A bare identifier such as "keywords" is run as a whole-table select by DBOpenRecordset;
    // anything containing spaces or punctuation is run as SQL.
    static const QRegularExpression name(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return name.match(sql.trimmed()).hasMatch();
}

// The database a routine works on: the one given, else ProjectDatabase,
// opened with DBOpen("") when needed (its failure is then stored).
Database* target(Database* db)
{
    if (db)
        return db;
    // A failed DBOpen has already stored its error, so callers only see null and return their own
    // failure value.
    if (!g_db && !DBOpen(QString()))
        return nullptr;
    // Every routine on the shared connection passes here, so statements after a lost transaction
    // land in the uncommitted quarantine transaction.
    quarantineLostTransaction();
    return g_db.get();
}

QString knownTable(const QString& table)
{
    // Returns the canonical spelling, so " KEYWORDS " becomes "keywords"; only names from this
    // fixed list ever reach the SQL text.
    for (const QString& t : projectDatabaseTables()) {
        if (t.compare(table.trimmed(), Qt::CaseInsensitive) == 0)
            return t;
    }
    return QString();
}

QString requiredText(const Recordset& rs, const QString& column)
{
    const QVariant v = rs.value(column);
    // A null column throws, so DBGetProject fails on a row with any null text column; addProject
    // writes empty strings for that reason.
    if (v.isNull())
        throw DbError(InvalidUseOfNull, 0, QStringLiteral("Invalid use of Null (column %1).").arg(column));
    return v.toString();
}

// Why a file is not a usable project database; empty when it is.
QString checkFileReason(const QString& path)
{
    if (!FileExists(path))
        return QStringLiteral("Could not find the file %1.").arg(path);
    try {
        auto db = openProjectFile(path);
        for (const QString& table : projectDatabaseTables()) {
            if (!db->tableExists(table))
                return QStringLiteral("%1 is not a project database: it has no table \"%2\".")
                    .arg(QFileInfo(path).fileName(), table);
            // A LIMIT 0 select returns no rows, but preparing and stepping it reads the file, so
            // errors that only appear on reading surface here as DbError.
            Statement probe(*db, QStringLiteral("SELECT * FROM %1 LIMIT 0").arg(quotedIdentifier(table)));
            probe.step();
        }
    } catch (const DbError& e) {
        // Wrong password and unknown format get their own messages; every other failure passes its
        // own message through.
        if (e.number() == DbErr::WrongPassword)
            return QStringLiteral("%1: Not a valid password. (The project database password is the setting \"%2\".)")
                .arg(QFileInfo(path).fileName(), QString::fromLatin1(ProjectPasswordValueName));
        if (e.number() == DbErr::UnrecognizedFormat)
            return QStringLiteral("%1 is not a project database.").arg(QFileInfo(path).fileName());
        return e.message();
    }
    return QString();
}

void createSchema(Database& db)
{
    // Creates every table listed by projectDatabaseTables; project names are unique without regard
    // to case.
    const QStringList statements{
        QStringLiteral("CREATE TABLE projects (Pid INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE COLLATE NOCASE, "
                       "site_name TEXT, site_url TEXT, designer_name TEXT, Title TEXT, Category TEXT, Description TEXT, "
                       "designer_url TEXT, path_File TEXT, Description_Chk INTEGER NOT NULL DEFAULT 0, "
                       "PhraseGen_Chk INTEGER NOT NULL DEFAULT 0)"),
        QStringLiteral("CREATE TABLE content (cid INTEGER PRIMARY KEY AUTOINCREMENT, Pid INTEGER NOT NULL, Content TEXT)"),
        QStringLiteral("CREATE INDEX content_pid ON content (Pid)"),
        QStringLiteral("CREATE TABLE keywords (keyid INTEGER PRIMARY KEY AUTOINCREMENT, pid INTEGER NOT NULL, keyword TEXT)"),
        QStringLiteral("CREATE INDEX keywords_pid ON keywords (pid)"),
        QStringLiteral("CREATE TABLE elements (catid INTEGER, element TEXT)"),
        QStringLiteral("CREATE TABLE ties (pid INTEGER, keyid INTEGER, cid INTEGER)"),
        QStringLiteral("CREATE TABLE host1 (pid INTEGER, Host TEXT)"),
        QStringLiteral("CREATE TABLE host (hostid INTEGER PRIMARY KEY, Host TEXT)"),
        QStringLiteral("CREATE TABLE target (targetid INTEGER PRIMARY KEY, target TEXT)"),
    };
    for (const QString& sql : statements)
        db.execute(sql);
}

} // namespace

// ------------------------------------------------------------ installation

RegistryRoot siteBuilderScope()
{
    // The current user's key wins whenever it exists, even when some values are missing from it.
    return KeyExists(RegistryRoot::CurrentUser, SiteBuilderKey()) ? RegistryRoot::CurrentUser : RegistryRoot::LocalMachine;
}

QString SiteBuilderInstallDir() { return siteBuilderValue(SiteBuilderInstallDirValue); }
QString SiteBuilderDataDir() { return siteBuilderValue(SiteBuilderDataDirValue); }
QString SiteBuilderDataFile() { return siteBuilderValue(SiteBuilderDataFileValue); }
QString SiteBuilderProjectDir() { return siteBuilderValue(SiteBuilderProjectDirValue); }
QString SiteBuilderVersion() { return siteBuilderValue(SiteBuilderVersionValue); }

bool SiteBuilderInstalled()
{
    bool ok = false;
    // A missing or non-numeric value counts as not installed: "1" or "2" count as installed, while
    // "0" and "" do not.
    const qlonglong n = siteBuilderValue(SiteBuilderInstalledValue).trimmed().toLongLong(&ok);
    return ok && n != 0;
}

QString SiteBuilderDatabasePath()
{
    const RegistryRoot root = siteBuilderScope();
    if (!KeyExists(root, SiteBuilderKey()))
        return QString();
    // Plain concatenation, so the folder value must end with a separator, as
    // registerProjectDatabase writes it.
    return SiteBuilderDataDir() + SiteBuilderDataFile();
}

bool registerProjectDatabase(const QString& path, RegistryRoot scope, QString* reason)
{
    const QFileInfo file(toFileSystemPath(path.trimmed()));
    const QString why = checkFileReason(file.absoluteFilePath());
    if (!why.isEmpty()) {
        if (reason)
            *reason = why;
        return false;
    }
    const QString key = SiteBuilderKey();
    // For "/home/u/db/porch.mdb" this writes "/home/u/db/" and "porch.mdb", and
    // SiteBuilderDatabasePath joins them back into the same path.
    const QString folder = QDir::cleanPath(file.absolutePath()) + u'/';
    // The writes stop at the first failure, and values written before it stay.
    const bool written = TryWriteSetting(scope, key, QString::fromLatin1(SiteBuilderDataDirValue), folder)
        && TryWriteSetting(scope, key, QString::fromLatin1(SiteBuilderDataFileValue), file.fileName())
        && TryWriteNumberSetting(scope, key, QString::fromLatin1(SiteBuilderInstalledValue), 1);
    if (!written && reason)
        *reason = QStringLiteral("The settings file %1 could not be written.").arg(settingsFilePath(scope));
    return written;
}

QString projectDisplayName(const QString& name)
{
    return name == QLatin1String(DefaultProjectName) ? QString::fromLatin1(NewProjectCaption) : name;
}

QString projectNameFromDisplay(const QString& shown)
{
    // The caption is matched in any case and maps back to the default project; every other text is
    // taken as the name.
    return shown.compare(QLatin1String(NewProjectCaption), Qt::CaseInsensitive) == 0 ? QString::fromLatin1(DefaultProjectName)
                                                                                       : shown;
}

QString ExternalDatabasePath()
{
    return g_externalPath;
}

void setExternalDatabasePath(const QString& path)
{
    g_externalPath = path;
}

// ------------------------------------------------------------ connection

Database* ProjectDatabase()
{
    return g_db.get();
}

bool DBIsOpen()
{
    return g_db != nullptr;
}

bool DBOpen(const QString& path)
{
    const bool exists = FileExists(path);
    // With a connection open, only an existing path replaces it; DBOpen("") then returns false and
    // keeps the current connection.
    if (g_db) {
        if (!exists)
            return false;
        if (!DBClose())
            return false;
    }
    try {
        QString file = path;
        if (!exists) {
            const QString registered = SiteBuilderDatabasePath();
            // With no usable path given, the registered file wins unless it is missing and the
            // external file exists. For example, with the registered file missing and
            // g_externalPath existing, the external file is opened.
            if (FileExists(registered) || !FileExists(g_externalPath)) {
                file = registered;
                g_externalPath = registered;
            } else {
                file = g_externalPath;
            }
        }
        g_db = openProjectFile(file);
        return true;
    } catch (const DbError& e) {
        DBReportError(e, QStringLiteral("DBOpen"), false);
        return false;
    }
}

bool DBClose()
{
    // A transaction still running holds the connection.
    if (g_transactionDepth > 0)
        return false;
    if (g_db) {
        auto& list = recordsetList();
        // Drops the cached recordsets of this connection only; entries for other Database objects
        // stay.
        for (auto it = list.begin(); it != list.end();)
            it = it->second.database == g_db.get() ? list.erase(it) : std::next(it);
    }
    g_db.reset();
    return true;
}

bool DBCheckFile(const QString& path)
{
    const QString why = checkFileReason(path);
    if (why.isEmpty())
        return true;
    DBReportError(DbErr::General, why, QStringLiteral("DBCheckFile"), false);
    return false;
}

// Uses its own short-lived connection, apart from the shared one, and is true only when the
// Ver_Update property reads 1, the value createProjectDatabase writes.
bool DBVerUpdate(const QString& path)
{
    if (!FileExists(path))
        return false;
    try {
        auto db = openProjectFile(path);
        bool ok = false;
        const int value = db->property(QStringLiteral("Ver_Update")).toString().trimmed().toInt(&ok);
        return ok && value == 1;
    } catch (const DbError&) {
        return false;
    }
}

void setProjectBusyTimeout(int milliseconds)
{
    // The value is kept for connections opened later and also applied to the one already open.
    g_busyTimeoutMs = milliseconds;
    if (g_db)
        g_db->setBusyTimeout(milliseconds);
}

QStringList projectDatabaseTables()
{
    return {QStringLiteral("projects"), QStringLiteral("content"), QStringLiteral("keywords"), QStringLiteral("elements"),
            QStringLiteral("host"),     QStringLiteral("host1"),   QStringLiteral("target"),   QStringLiteral("ties")};
}

// ------------------------------------------------------------ statements

ProjectRecordset DBOpenRecordset(const QString& sql, const QVariantList& params, Database* db)
{
    // A cached recordset is returned as it is, at whatever position its last user left it, which
    // is why readers start with moveFirst.
    Database* on = target(db);
    if (!on)
        return nullptr;
    const QString key = recordsetKey(sql, params, *on);
    auto& list = recordsetList();
    if (auto it = list.find(key); it != list.end())
        return it->second.recordset;
    try {
        const QString statement = isTableName(sql) ? QStringLiteral("SELECT * FROM %1").arg(quotedIdentifier(sql.trimmed())) : sql;
        auto rs = std::make_shared<Recordset>(*on, statement, params);
        // The entry is stored only after construction succeeds, so a failing statement leaves
        // nothing in the cache.
        list[key] = {on, rs};
        return rs;
    } catch (const DbError& e) {
        DBReportError(e, QStringLiteral("DBOpenRecordset"), false);
        return nullptr;
    }
}

void DBCloseRecordset(const ProjectRecordset& recordset, Database* db)
{
    auto& list = recordsetList();
    for (auto it = list.begin(); it != list.end(); ++it) {
        // With db null, the first entry holding this recordset is removed, whatever its
        // connection.
        if (it->second.recordset == recordset && (!db || it->second.database == db)) {
            list.erase(it);
            return;
        }
    }
}

QStringList OpenRecordsetList()
{
    QStringList keys;
    for (const auto& [key, listed] : recordsetList())
        keys << key;
    return keys;
}

int DBExecute(const QString& sql, const QVariantList& params, Database* db)
{
    Database* on = target(db);
    if (!on)
        return 0;
    try {
        const int rows = on->execute(sql, params);
        // Zero affected rows is returned as -1, so 0 means only failure: an UPDATE touching 3 rows
        // gives 3, and one touching none gives -1.
        return rows > 0 ? rows : -1;
    } catch (const DbError& e) {
        DBReportError(e, QStringLiteral("DBExecute"), false);
        return 0;
    }
}

QString DBReportError(int number, const QString& description, const QString& source, bool show)
{
    // Number 255 from source "DBOpen" gives "Error 0xFF (255) trying to access database from
    // 'DBOpen':" followed by two line breaks and the description.
    QString text = QStringLiteral("Error 0x") + QString::number(quint32(number), 16).toUpper() + QStringLiteral(" (")
        + QString::number(number) + QStringLiteral(") trying to access database");
    if (!source.isEmpty())
        text += QStringLiteral(" from '") + source + u'\'';
    // The fixed part's "\n\n" decoded; the description is shown as it is.
    text += DecodeEscapes(QStringLiteral(": \\n\\n")) + description;
    // Every stored failure increases g_errorCount, which commit compares against g_errorsAtBegin
    // to see whether a lost transaction was already reported.
    g_lastError = {number, description, source, text, QDateTime::currentDateTime()};
    ++g_errorCount;
    if (show)
        ShowPlainMessage(text, Mb::Critical);
    return text;
}

QString DBReportError(const DbError& error, const QString& source, bool show)
{
    return DBReportError(error.number(), error.message(), source, show);
}

const DatabaseErrorRecord& LastDatabaseError()
{
    return g_lastError;
}

void clearLastDatabaseError()
{
    g_lastError = {};
}

// ------------------------------------------------------------ projects, keywords, content

QStringList DBListProjects()
{
    QStringList names;
    // The recordset is closed again before returning, so each call reads the table anew; a read
    // error yields an empty list.
    const ProjectRecordset rs =
        DBOpenRecordset(QStringLiteral("SELECT * FROM projects ORDER BY name COLLATE %1 ASC").arg(QLatin1String(CollationName)));
    if (!rs)
        return names;
    try {
        for (rs->moveFirst(); !rs->eof(); rs->moveNext())
            names << rs->text(QStringLiteral("name"));
    } catch (const DbError& e) {
        DBReportError(e, QStringLiteral("DBListProjects"), false);
        names.clear();
    }
    DBCloseRecordset(rs);
    return names;
}

ProjectInfo DBGetProject(const QString& name, bool* ok)
{
    ProjectInfo info;
    if (ok)
        *ok = false;
    // The name is bound as a parameter and also ends up in the cache key, so each project name
    // gets its own entry until it is closed below.
    const ProjectRecordset rs = DBOpenRecordset(
        QStringLiteral("SELECT * FROM projects WHERE name = ? COLLATE %1").arg(QLatin1String(CollationName)), {name});
    if (!rs)
        return info;
    try {
        rs->moveFirst();
        const QVariant pid = rs->value(QStringLiteral("Pid"));
        info.Pid = pid.toLongLong();
        info.name = requiredText(*rs, QStringLiteral("name"));
        info.site_name = requiredText(*rs, QStringLiteral("site_name"));
        info.Title = requiredText(*rs, QStringLiteral("Title"));
        info.Category = requiredText(*rs, QStringLiteral("Category"));
        info.Description = requiredText(*rs, QStringLiteral("Description"));
        info.designer_name = requiredText(*rs, QStringLiteral("designer_name"));
        info.site_url = requiredText(*rs, QStringLiteral("site_url"));
        info.designer_url = requiredText(*rs, QStringLiteral("designer_url"));
        info.path_File = requiredText(*rs, QStringLiteral("path_File"));
        info.Description_Chk = rs->value(QStringLiteral("Description_Chk")).toLongLong() != 0;
        info.PhraseGen_Chk = rs->value(QStringLiteral("PhraseGen_Chk")).toLongLong() != 0;
        // ok turns true only after every required column was read; on failure info keeps the
        // fields filled so far.
        if (ok)
            *ok = true;
    } catch (const DbError& e) {
        DBReportError(e, QStringLiteral("DBGetProject"), false);
    }
    DBCloseRecordset(rs);
    return info;
}

bool DBAddKeyword(qint64 pid, const QString& keyword)
{
    // DBExecute returns 0 only on failure, so any successful insert counts; the keyword is stored
    // trimmed.
    return DBExecute(QStringLiteral("INSERT INTO keywords (pid, keyword) VALUES (?, ?)"), {pid, keyword.trimmed()}) != 0;
}

bool DBAddContent(qint64 pid, const QString& text, bool quiet)
{
    // Whitespace-only text is refused. quiet silences only this message, not the database errors
    // shown below.
    if (text.trimmed().isEmpty()) {
        if (!quiet)
            ShowMessage(QStringLiteral("You can`t save an empty box"));
        return false;
    }
    Database* db = target(nullptr);
    if (!db) {
        ShowPlainMessage(LastDatabaseError().text, Mb::Critical);
        return false;
    }
    try {
        QString stored = text;
        // Line breaks are stored as paragraph markers, so "a\r\nb" is stored as "a <p> b".
        stored.replace(QStringLiteral("\r\n"), QStringLiteral(" <p> "));
        db->execute(QStringLiteral("INSERT INTO content (Pid, Content) VALUES (?, ?)"), {pid, stored});
        return true;
    } catch (const DbError& e) {
        DBReportError(e, QStringLiteral("DBAddContent"), true);
        return false;
    }
}

bool DBClearContent(qint64 pid)
{
    return DBExecute(QStringLiteral("DELETE FROM content WHERE Pid = ?"), {pid}) != 0;
}

qint64 DBRecordCount(const QString& table, qint64 pid)
{
    const QString name = knownTable(table);
    if (name.isEmpty()) {
        DBReportError(DbErr::NoSuchTable, QStringLiteral("The table \"%1\" is not a table of a project database.").arg(table),
                      QStringLiteral("DBRecordCount"), false);
        return 0;
    }
    Database* db = target(nullptr);
    if (!db)
        return 0;
    try {
        QString sql = QStringLiteral("SELECT COUNT(*) FROM %1").arg(quotedIdentifier(name));
        QVariantList params;
        // A negative pid counts every row of the table; 0 or more adds a pid filter.
        if (pid >= 0) {
            sql += QStringLiteral(" WHERE pid = ?");
            params << pid;
        }
        return db->scalar(sql, params).toLongLong();
    } catch (const DbError& e) {
        DBReportError(e, QStringLiteral("DBRecordCount"), false);
        return 0;
    }
}

KeywordBatchResult DBAddKeywords(qint64 pid, const QStringList& keywords, const std::function<bool(int)>& progress)
{
    KeywordBatchResult result;
    DBTransaction transaction;
    // A transaction that could not begin has stored its error through DBReportError.
    if (!transaction.ok()) {
        result.failed = true;
        return result;
    }
    try {
        // The transaction's constructor went through target(), which opened the shared connection
        // when it was closed.
        Statement insert(*g_db, QStringLiteral("INSERT INTO keywords (pid, keyword) VALUES (?, ?)"));
        for (int i = 0; i < keywords.size(); ++i) {
            insert.bind(1, pid);
            insert.bind(2, keywords[i].trimmed());
            insert.execute();
            ++result.added;
            // progress gets the index of the keyword just inserted; returning false stops the
            // loop, and the rows inserted so far are still committed below. Stopping at index 2
            // leaves 3 added.
            if (progress && !progress(i)) {
                result.cancelled = true;
                break;
            }
        }
    } catch (const DbError& e) {
        DBReportError(e, QStringLiteral("DBAddKeywords"), false);
        // Any insert error discards the whole batch, and destroying the transaction on return
        // undoes its rows.
        result = {0, false, true};
        return result; // rolled back
    }
    // A failed commit also reports the batch as lost, whatever was inserted.
    if (!transaction.commit())
        result = {0, false, true};
    return result;
}

// ------------------------------------------------------------ DBTransaction

DBTransaction::DBTransaction()
{
    // Without a connection the object stays inactive: m_db stays null and the depth is unchanged.
    Database* db = target(nullptr);
    if (!db)
        return;
    if (g_transactionDepth > 0) {
        // Joins the one already running; the outer one commits.
        const QString name = QStringLiteral("wv_nested_%1").arg(g_transactionDepth);
        try {
            db->execute(QStringLiteral("SAVEPOINT ") + name);
        } catch (const DbError& e) {
            DBReportError(e, QStringLiteral("DBTransaction"), false);
            return;
        }
        ++g_transactionDepth;
        m_joined = true;
        m_db = db;
        m_savepoint = name;
        return;
    }
    try {
        m_transaction = std::make_unique<Transaction>(*db);
        ++g_transactionDepth;
        m_db = db;
        // Tracking starts only for the outermost transaction: the lost flag is cleared, the error
        // count is noted, and the hook makes any other commit fail until end().
        g_transactionOpen = true;
        g_transactionLost = false;
        g_errorsAtBegin = g_errorCount;
        sqlite3_commit_hook(db->handle(), refuseStrayCommit, nullptr);
    } catch (const DbError& e) {
        DBReportError(e, QStringLiteral("DBTransaction"), false);
    }
}

void DBTransaction::end()
{
    if (!m_transaction)
        return;
    // Undoes the work through the Transaction object, then clears the tracking flags and removes
    // the hook if they are still set.
    m_transaction->rollback();
    if (g_transactionOpen) {
        g_transactionOpen = false;
        g_transactionLost = false;
        sqlite3_commit_hook(m_db->handle(), nullptr, nullptr);
    }
}

DBTransaction::~DBTransaction()
{
    // A joined transaction that never committed undoes its own work with ROLLBACK TO. RELEASE then
    // drops the savepoint while the outer transaction keeps running. Both are skipped once SQLite
    // has left the transaction.
    if (!m_savepoint.isEmpty() && m_db && !sqlite3_get_autocommit(m_db->handle())) {
        const QByteArray name = m_savepoint.toLatin1();
        sqlite3_exec(m_db->handle(), ("ROLLBACK TO " + name).constData(), nullptr, nullptr, nullptr);
        sqlite3_exec(m_db->handle(), ("RELEASE " + name).constData(), nullptr, nullptr, nullptr);
    }
    // Only objects that counted themselves in the constructor count themselves out.
    if (m_joined || m_transaction)
        --g_transactionDepth;
    end();
    m_transaction.reset();
}

bool DBTransaction::commit()
{
    if (m_joined) {
        // An empty savepoint here means an earlier commit already released it.
        if (m_savepoint.isEmpty())
            return true;
        // Its savepoint went with the rest; nothing of it will be stored.
        if (transactionLost()) {
            reportLostTransaction();
            return false;
        }
        try {
            m_db->execute(QStringLiteral("RELEASE ") + m_savepoint);
            m_savepoint.clear();
            return true;
        } catch (const DbError& e) {
            DBReportError(e, QStringLiteral("DBTransaction"), false);
            return false;
        }
    }
    // Inactive objects, and transactions already ended, cannot commit.
    if (!m_transaction || !g_transactionOpen)
        return false;
    if (transactionLost()) {
        reportLostTransaction();
        end();
        return false;
    }
    // Lets this one COMMIT pass refuseStrayCommit.
    g_committing = true;
    try {
        m_transaction->commit();
        g_committing = false;
        end();
        return true;
    } catch (const DbError& e) {
        g_committing = false;
        DBReportError(e, QStringLiteral("DBTransaction"), false);
        end();
        return false;
    }
}

// ------------------------------------------------------------ new files

void createProjectDatabase(const QString& path)
{
    const QString file = toFileSystemPath(path);
    std::unique_ptr<Database> db = std::make_unique<Database>(file, projectDatabasePassword(), Database::Mode::Create);
    try {
        // The schema, the Ver_Update property and the default project go in one transaction, so a
        // failure commits none of them.
        Transaction transaction(*db);
        createSchema(*db);
        db->setProperty(QStringLiteral("Ver_Update"), 1);
        addProject(*db, QString::fromLatin1(DefaultProjectName));
        transaction.commit();
    } catch (const DbError&) {
        // The file is ours (Create refuses an existing one): nothing half-made stays behind.
        db.reset();
        QFile::remove(file);
        throw;
    }
}

qint64 addProject(Database& db, const QString& name, const QString& siteName, const QString& siteUrl)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        throw DbError(DbErr::General, 0, QStringLiteral("A project needs a name."));
    // The caption shown for the default project cannot be a real name, because
    // projectNameFromDisplay would map it back to the default project.
    if (trimmed.compare(QLatin1String(NewProjectCaption), Qt::CaseInsensitive) == 0)
        throw DbError(DbErr::General, 0,
                      QStringLiteral("\"%1\" is the name every list shows for the project \"%2\"; choose another name.")
                          .arg(QLatin1String(NewProjectCaption), QLatin1String(DefaultProjectName)));
    // The collation decides what counts as a duplicate, matching the lookup in DBGetProject.
    const qint64 taken = db.scalar(QStringLiteral("SELECT COUNT(*) FROM projects WHERE name = ? COLLATE %1")
                                       .arg(QLatin1String(CollationName)),
                                   {trimmed})
                             .toLongLong();
    if (taken > 0)
        throw DbError(DbErr::DuplicateKey, 0, QStringLiteral("A project named \"%1\" already exists.").arg(trimmed));
    const QString empty = QStringLiteral("");
    // Null would make the row unreadable for DBGetProject.
    auto text = [&empty](const QString& s) { return s.trimmed().isNull() ? empty : s.trimmed(); };
    db.execute(QStringLiteral("INSERT INTO projects (name, site_name, site_url, designer_name, Title, Category, Description, "
                              "designer_url, path_File, Description_Chk, PhraseGen_Chk) "
                              "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 0)"),
               {trimmed, text(siteName), text(siteUrl), empty, empty, empty, empty, empty, empty});
    // Returns the new row's Pid, which is the rowid since Pid is the INTEGER PRIMARY KEY.
    return db.lastInsertId();
}

} // namespace wv
