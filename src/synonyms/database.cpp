/*
 * Wraps one SQLite connection (built with SQLCipher keying). Database opens and keys the file,
 * registers the word collation and proves the file readable. Its check turns any failing result
 * code into a DbError carrying a DbErr number and a message for the user. Statement owns one
 * prepared statement, binding QVariants and reading columns; Database::execute and scalar build a
 * temporary Statement for each call. Recordset copies every row of a query into memory.
 * Transaction begins with BEGIN IMMEDIATE and rolls back on destruction unless commit succeeded.
 * foldedKey is the key the collation compares for text that is not simple ASCII.
 */
#include "synonyms/database.h"

#include "shell/asciicase.h"

#include <sqlcipher/sqlite3.h>

#include <cerrno>

#include <atomic>
#include <QFile>
#include <QFileInfo>
#include <QSet>

namespace wv {

namespace {

// configure applies this to every connection; the constructor then overrides it when given a
// busyTimeoutMs of 0 or more.
constexpr int BusyTimeoutMs = 15000;
// foldedKey turns both apostrophe forms into the acute accent, so "don't", "don’t" and "don´t"
// give one key.
constexpr QChar Apostrophe = u'\'';
constexpr QChar AcuteAccent = QChar(0x00B4);
constexpr QChar TypographicApostrophe = QChar(0x2019);

// The explicit byte count means the text need not be nul-terminated.
QString sqliteText(const unsigned char* text, int bytes)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(text), bytes);
}

bool isAsciiSpace(unsigned char c)
{
    // The range '\t'..'\r' covers tab, line feed, vertical tab, form feed and carriage return.
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// True when the bytes are plain ASCII without an apostrophe: then trimming
// and lower-casing bytes gives the same order as the full folded key.
bool isSimpleAscii(const unsigned char* p, int n)
{
    // A single byte of 0x80 or more, or one apostrophe, on either side sends the comparison down
    // the full foldedKey path.
    for (int i = 0; i < n; ++i) {
        if (p[i] >= 0x80 || p[i] == '\'')
            return false;
    }
    return true;
}

// Advances p and shrinks n in place; input that is all blanks ends with n == 0.
void trimAscii(const unsigned char*& p, int& n)
{
    while (n > 0 && isAsciiSpace(p[0])) {
        ++p;
        --n;
    }
    while (n > 0 && isAsciiSpace(p[n - 1]))
        --n;
}

int compareAsciiNoCase(const unsigned char* a, int la, const unsigned char* b, int lb)
{
    trimAscii(a, la);
    trimAscii(b, lb);
    // The common prefix is compared lower-cased, and a shorter string sorts first. Example: " Cat"
    // trims to "Cat" (3 bytes) and "cats" has 4; the three letters match, so the result is -1.
    const int n = std::min(la, lb);
    for (int i = 0; i < n; ++i) {
        const int ca = asciiLower(a[i]);
        const int cb = asciiLower(b[i]);
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    return la == lb ? 0 : (la < lb ? -1 : 1);
}

// Collation callback for the SQLITE_UTF8 registration: both sides arrive as UTF-8 bytes with
// lengths and no terminator, and the context pointer is ignored. The result is reduced to -1, 0 or
// 1.
int wvNoCase(void*, int la, const void* va, int lb, const void* vb)
{
    const auto* a = static_cast<const unsigned char*>(va);
    const auto* b = static_cast<const unsigned char*>(vb);
    if (isSimpleAscii(a, la) && isSimpleAscii(b, lb))
        return compareAsciiNoCase(a, la, b, lb);
    // The folded keys are compared as UTF-16 code units, with no locale.
    const int c = foldedKey(sqliteText(a, la)).compare(foldedKey(sqliteText(b, lb)));
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

int numberForCode(int code, const QString& message)
{
    // The low byte is the primary result code, so extended codes map too: SQLITE_BUSY_SNAPSHOT
    // becomes Locked and SQLITE_IOERR_READ becomes DiskError.
    switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return DbErr::Locked;
    case SQLITE_NOTADB:
        return DbErr::UnrecognizedFormat;
    case SQLITE_CORRUPT:
        return DbErr::Corrupt;
    case SQLITE_FULL:
        return DbErr::DiskFull;
    case SQLITE_IOERR:
        return DbErr::DiskError;
    case SQLITE_READONLY:
        return DbErr::ReadOnly;
    case SQLITE_CANTOPEN:
        return DbErr::CannotOpen;
    case SQLITE_CONSTRAINT:
        // These compare the whole extended code, so a bare SQLITE_CONSTRAINT falls to General.
        if (code == SQLITE_CONSTRAINT_FOREIGNKEY)
            return DbErr::RelatedRecordRequired;
        if (code == SQLITE_CONSTRAINT_PRIMARYKEY || code == SQLITE_CONSTRAINT_UNIQUE)
            return DbErr::DuplicateKey;
        return DbErr::General;
    default:
        break;
    }
    // Errors that carry no code of their own here are told apart by the text of SQLite's message.
    if (message.startsWith(QLatin1String("no such table")))
        return DbErr::NoSuchTable;
    if (message.startsWith(QLatin1String("no such column")))
        return DbErr::TooFewParameters;
    return DbErr::General;
}

// Why an existing file cannot be read with our key: another format, a
// damaged file, or (most likely for random-looking bytes) a wrong password.
DbError unreadableFileError(const QString& path)
{
    // When the file cannot be opened, head stays empty. The printable-text loop then has nothing
    // to reject, so the result is "not a database".
    QFile f(path);
    QByteArray head;
    if (f.open(QIODevice::ReadOnly))
        head = f.read(100);
    const qint64 size = QFileInfo(path).size();
    const QString name = QFileInfo(path).fileName();
    // A plain SQLite file starts with this header in clear text; an encrypted one does not.
    if (head.startsWith(QByteArrayLiteral("SQLite format 3")))
        return DbError(DbErr::UnrecognizedFormat, SQLITE_NOTADB,
                       QStringLiteral("The file %1 is an unencrypted database, not a Wordvane synonym database.").arg(name));
    // Access files carry their signature at byte offset 4, 15 bytes long.
    if (head.mid(4, 15) == "Standard Jet DB" || head.mid(4, 15) == "Standard ACE DB")
        return DbError(DbErr::UnrecognizedFormat, SQLITE_NOTADB,
                       QStringLiteral("The file %1 is a Microsoft Access database, which this program cannot open.").arg(name));
    // If the first 16 bytes are all printable ASCII or tab, newline and carriage return, the file
    // is taken for a text file.
    bool text = true;
    for (char c : head.left(16))
        text = text && (c == '\t' || c == '\n' || c == '\r' || (c >= 0x20 && c < 0x7f));
    if (text)
        return DbError(DbErr::UnrecognizedFormat, SQLITE_NOTADB,
                       QStringLiteral("The file %1 is not a database.").arg(name));
    // SQLite page sizes are powers of two of at least 512, so a whole database has a size that is
    // a multiple of 512. Example: a 1500-byte file is reported damaged, while a 4096-byte file
    // falls through to the password case.
    if (size < 1024 || size % 512 != 0)
        return DbError(DbErr::Corrupt, SQLITE_NOTADB,
                       QStringLiteral("The file %1 is damaged (truncated) or is not a database.").arg(name));
    // What is left is random-looking bytes of a plausible size, which is how an encrypted file
    // looks when read with another key.
    return DbError(DbErr::WrongPassword, SQLITE_NOTADB, QStringLiteral("Not a valid password."));
}

void bindValue(sqlite3_stmt* stmt, int index, const QVariant& value, const Database& db)
{
    int rc = SQLITE_OK;
    // Invalid and null QVariants both bind SQL NULL.
    if (!value.isValid() || value.isNull()) {
        rc = sqlite3_bind_null(stmt, index);
    } else {
        // Bool and the listed integer types all bind as 64-bit integers (true becomes 1). Any type
        // not listed is bound as its toString text in UTF-8.
        switch (value.typeId()) {
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
            rc = sqlite3_bind_int64(stmt, index, value.toLongLong());
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            rc = sqlite3_bind_double(stmt, index, value.toDouble());
            break;
        case QMetaType::QByteArray: {
            const QByteArray b = value.toByteArray();
            // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because b and u are
            // destroyed at the end of their case.
            rc = sqlite3_bind_blob64(stmt, index, b.constData(), sqlite3_uint64(b.size()), SQLITE_TRANSIENT);
            break;
        }
        default: {
            const QByteArray u = value.toString().toUtf8();
            rc = sqlite3_bind_text64(stmt, index, u.constData(), sqlite3_uint64(u.size()), SQLITE_TRANSIENT, SQLITE_UTF8);
            break;
        }
        }
    }
    // check returns on SQLITE_OK and otherwise throws, with the parameter index in the message.
    db.check(rc, QStringLiteral("bind parameter %1").arg(index));
}

} // namespace

// Example: "  Don't " and "DON’T" both give "don´t" (trimmed, apostrophe replaced, case-folded,
// NFC).
QString foldedKey(const QString& text)
{
    QString t = text.trimmed();
    t.replace(Apostrophe, AcuteAccent);
    t.replace(TypographicApostrophe, AcuteAccent);
    // A word typed with a combining accent is the same word as the one stored precomposed.
    return t.toCaseFolded().normalized(QString::NormalizationForm_C);
}

// ---------------------------------------------------------------- DbError

DbError::DbError(int number, int sqliteCode, const QString& message)
    : m_number(number)
    , m_sqliteCode(sqliteCode)
    , m_message(message)
    , m_what(message.toUtf8())
{
}

// ---------------------------------------------------------------- Database

namespace {
// Counts constructor calls, including those that later throw; it is never decremented.
std::atomic<quint64> openedConnections{0};
}

quint64 Database::openedCount()
{
    return openedConnections.load();
}

Database::Database(const QString& path, const QString& password, Mode mode, int busyTimeoutMs)
    : m_path(path)
{
    ++openedConnections;
    const bool exists = QFileInfo::exists(path);
    // The order of these tests decides the message: missing file, then folder, then an existing
    // file in Create mode. Only Create mode passes SQLITE_OPEN_CREATE, so other modes never make a
    // new file.
    if (mode == Mode::OpenExisting && !exists)
        throw DbError(DbErr::FileNotFound, SQLITE_CANTOPEN, QStringLiteral("Could not find the file %1.").arg(path));
    if (QFileInfo(path).isDir())
        throw DbError(DbErr::CannotOpen, SQLITE_CANTOPEN, QStringLiteral("%1 is a folder, not a database file.").arg(path));
    if (mode == Mode::Create && exists)
        throw DbError(DbErr::CannotOpen, SQLITE_CANTOPEN, QStringLiteral("The file %1 already exists.").arg(path));
    // SQLITE_OPEN_FULLMUTEX puts the connection in serialized mode, so SQLite's own mutex guards
    // calls from several threads.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX | (mode == Mode::Create ? SQLITE_OPEN_CREATE : 0);
    // sqlite3_open_v2 usually hands back a handle even when it fails, so the catch below closes
    // m_db in every case.
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &m_db, flags, nullptr);
    try {
        if (rc != SQLITE_OK)
            throw DbError(DbErr::CannotOpen, rc, QStringLiteral("Cannot open %1: %2").arg(path, QString::fromUtf8(sqlite3_errstr(rc))));
        // The key is set before anything reads a page; verifyReadable is the first read and shows
        // whether the key fits.
        applyKey(password);
        configure();
        if (busyTimeoutMs >= 0)
            sqlite3_busy_timeout(m_db, busyTimeoutMs);
        verifyReadable();
    } catch (...) {
        sqlite3_close_v2(m_db);
        m_db = nullptr;
        throw;
    }
}

Database::~Database()
{
    if (m_db)
        sqlite3_close_v2(m_db);
}

void Database::applyKey(const QString& password)
{
    if (password.isEmpty())
        return; // no password: a plain, unencrypted file
    const QByteArray key = password.toUtf8();
    check(sqlite3_key(m_db, key.constData(), int(key.size())), QStringLiteral("set the key"));
}

void Database::configure()
{
    sqlite3_busy_timeout(m_db, BusyTimeoutMs);
    // Each connection must register the collation itself; SQL naming it fails on a connection that
    // has not.
    check(sqlite3_create_collation_v2(m_db, CollationName, SQLITE_UTF8, nullptr, &wvNoCase, nullptr),
          QStringLiteral("register the collation"));
}

void Database::verifyReadable()
{
    sqlite3_stmt* stmt = nullptr;
    // Reading sqlite_master forces the first page to be read and decoded, so a wrong key or a
    // foreign file shows up here as SQLITE_NOTADB.
    int rc = sqlite3_prepare_v2(m_db, "SELECT count(*) FROM sqlite_master", -1, &stmt, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_step(stmt);
    sqlite3_finalize(stmt);
    if (rc == SQLITE_ROW || rc == SQLITE_OK)
        return;
    if ((rc & 0xff) == SQLITE_NOTADB)
        throw unreadableFileError(m_path);
    check(rc, QStringLiteral("read %1").arg(QFileInfo(m_path).fileName()));
}

void Database::check(int code, const QString& context) const
{
    // SQLITE_ROW and SQLITE_DONE count as success, so callers can pass step results straight in.
    if (code == SQLITE_OK || code == SQLITE_ROW || code == SQLITE_DONE)
        return;
    QString detail = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QString();
    // sqlite3_errmsg says "not an error" when the connection's last error belongs to no failure;
    // the text for the code itself is used then.
    if (detail.isEmpty() || detail == QLatin1String("not an error"))
        detail = QString::fromUtf8(sqlite3_errstr(code));
    const int ext = m_db ? sqlite3_extended_errcode(m_db) : code;
    // The connection's extended code is used only when its primary code matches the one passed.
    // Example: code 19 (SQLITE_CONSTRAINT) with extended code 2067 (SQLITE_CONSTRAINT_UNIQUE)
    // gives DuplicateKey.
    int number = numberForCode((ext & 0xff) == (code & 0xff) ? ext : code, detail);
    // A write refused for want of room (or past the file size limit) comes
    // back from SQLite as a plain I/O error; the system's error tells them apart.
    const int systemError = m_db ? sqlite3_system_errno(m_db) : 0;
    if (number == DbErr::DiskError && (systemError == ENOSPC || systemError == EFBIG || systemError == EDQUOT))
        number = DbErr::DiskFull;
    // For Locked, DiskFull, DiskError and Corrupt this message is replaced by one that names the
    // file. The DbError keeps the code as passed, not the extended one.
    QString message = context.isEmpty() ? detail : QStringLiteral("Cannot %1: %2").arg(context, detail);
    if (number == DbErr::Locked)
        message = QStringLiteral("The database %1 is in use by another program; try again in a moment.")
                      .arg(QFileInfo(m_path).fileName());
    else if (number == DbErr::DiskFull)
        message = QStringLiteral("The database %1 could not be written: there is no room left on the disk, or the file "
                                 "has reached the largest size allowed.")
                      .arg(QFileInfo(m_path).fileName());
    else if (number == DbErr::DiskError)
        message = QStringLiteral("The database %1 could not be read or written because of a disk or file system error: %2.")
                      .arg(QFileInfo(m_path).fileName(), detail);
    else if ((code & 0xff) == SQLITE_CORRUPT)
        message = QStringLiteral("The database %1 is damaged (cut short or overwritten) and cannot be read: %2.")
                      .arg(QFileInfo(m_path).fileName(), detail);
    throw DbError(number, code, message);
}

int Database::execute(const QString& sql, const QVariantList& params)
{
    // A fresh statement is prepared for each call and finalized on return.
    Statement st(*this, sql);
    st.bindAll(params);
    return st.execute();
}

QVariant Database::scalar(const QString& sql, const QVariantList& params)
{
    return readValue(sql, params);
}

// Returns the first column of the first row, or a null QVariant when no row comes back; later rows
// are ignored.
QVariant Database::readValue(const QString& sql, const QVariantList& params) const
{
    Statement st(*this, sql);
    st.bindAll(params);
    return st.step() ? st.value(0) : QVariant();
}

qint64 Database::lastInsertId() const
{
    // The rowid of the most recent successful INSERT on this connection, whichever statement ran
    // it.
    return sqlite3_last_insert_rowid(m_db);
}

int Database::rowsAffected() const
{
    return sqlite3_changes(m_db);
}

QStringList Database::tables() const
{
    // NOT LIKE 'sqlite%' hides SQLite's own tables such as sqlite_sequence; LIKE ignores ASCII
    // case by default.
    Statement st(*this, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%' ORDER BY name"));
    QStringList names;
    while (st.step())
        names << st.text(0);
    return names;
}

bool Database::tableExists(const QString& table) const
{
    // COLLATE NOCASE matches table names without regard to ASCII case, as SQLite itself treats
    // them.
    return readValue(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE"),
                        {table}).toLongLong() > 0;
}

bool Database::columnExists(const QString& table, const QString& column) const
{
    if (!tableExists(table))
        return false;
    Statement st(*this, QStringLiteral("PRAGMA table_info(%1)").arg(quotedIdentifier(table)));
    while (st.step()) {
        if (st.text(QStringLiteral("name")).compare(column, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

int Database::relationCount() const
{
    int count = 0;
    for (const QString& table : tables()) {
        // One foreign key may span several rows (one per column); count ids.
        Statement st(*this, QStringLiteral("PRAGMA foreign_key_list(%1)").arg(quotedIdentifier(table)));
        QSet<qint64> ids;
        while (st.step())
            ids.insert(st.integer(QStringLiteral("id")));
        count += int(ids.size());
    }
    return count;
}

QVariant Database::property(const QString& name) const
{
    // A database without the properties table reads every property as null instead of failing.
    if (!tableExists(QStringLiteral("db_properties")))
        return {};
    return readValue(QStringLiteral("SELECT value FROM db_properties WHERE name = ?"), {name});
}

void Database::setProperty(const QString& name, const QVariant& value)
{
    // The table is created on the first write.
    execute(QStringLiteral("CREATE TABLE IF NOT EXISTS db_properties (name TEXT NOT NULL PRIMARY KEY COLLATE NOCASE, value)"));
    // The name is the primary key with NOCASE, so writing "Version" replaces a row named
    // "version".
    execute(QStringLiteral("INSERT OR REPLACE INTO db_properties (name, value) VALUES (?, ?)"), {name, value});
}

void Database::setBusyTimeout(int milliseconds)
{
    sqlite3_busy_timeout(m_db, milliseconds);
}

qint64 Database::dataVersion() const
{
    // data_version changes when another connection commits; this connection's own commits leave it
    // unchanged.
    return readValue(QStringLiteral("PRAGMA data_version")).toLongLong();
}

// ---------------------------------------------------------------- Statement

Statement::Statement(const Database& db, const QString& sql)
    : m_db(db)
    , m_sql(sql)
{
    const QByteArray u = sql.toUtf8();
    // Only the first statement in sql is compiled, because the tail pointer is not requested.
    const int rc = sqlite3_prepare_v2(db.handle(), u.constData(), int(u.size()), &m_stmt, nullptr);
    if (rc != SQLITE_OK) {
        // The partly prepared statement is freed before check throws for the failing code.
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
        db.check(rc);
    }
}

Statement::~Statement()
{
    sqlite3_finalize(m_stmt);
}

void Statement::bind(int index, const QVariant& value)
{
    bindValue(m_stmt, index, value, m_db);
}

void Statement::bind(const QString& name, const QVariant& value)
{
    QByteArray key = name.toUtf8();
    // A bare name gets ':' in front, so "word" looks up ":word". An empty name gets no prefix and
    // is looked up as it is.
    if (!key.isEmpty() && key[0] != ':' && key[0] != '@' && key[0] != '$')
        key.prepend(':');
    const int index = sqlite3_bind_parameter_index(m_stmt, key.constData());
    // sqlite3_bind_parameter_index returns 0 when the statement has no parameter by that name.
    if (index == 0)
        throw DbError(DbErr::ItemNotFound, SQLITE_RANGE, QStringLiteral("The statement has no parameter %1.").arg(name));
    bind(index, value);
}

void Statement::bindAll(const QVariantList& values)
{
    // SQLite numbers parameters from 1, hence i + 1.
    for (int i = 0; i < values.size(); ++i)
        bind(i + 1, values[i]);
}

void Statement::reset()
{
    // Reset keeps the bound values; clearBindings sets all of them to NULL.
    sqlite3_reset(m_stmt);
}

void Statement::clearBindings()
{
    sqlite3_clear_bindings(m_stmt);
}

bool Statement::step()
{
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    try {
        m_db.check(rc);
    } catch (...) {
        // Resetting after an error leaves the statement ready to be stepped again by a caller that
        // catches.
        sqlite3_reset(m_stmt); // ready to run again
        throw;
    }
    return false;
}

int Statement::execute()
{
    // Every result row is stepped through and discarded. The change count is read before reset.
    while (step()) {
    }
    const int changes = sqlite3_changes(m_db.handle());
    reset();
    return changes;
}

int Statement::columnCount() const
{
    return sqlite3_column_count(m_stmt);
}

QString Statement::columnName(int index) const
{
    return QString::fromUtf8(sqlite3_column_name(m_stmt, index));
}

int Statement::columnIndex(const QString& name) const
{
    const int n = columnCount();
    for (int i = 0; i < n; ++i) {
        // With several columns of the same name, the first one wins.
        if (columnName(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

int Statement::requireColumn(const QString& name) const
{
    const int i = columnIndex(name);
    if (i < 0)
        throw DbError(DbErr::ItemNotFound, SQLITE_RANGE, QStringLiteral("Item not found in this collection: %1.").arg(name));
    return i;
}

QVariant Statement::value(int index) const
{
    // The branch follows the type of the value stored in this row, not the declared column type;
    // integers always come back as qint64.
    switch (sqlite3_column_type(m_stmt, index)) {
    case SQLITE_INTEGER:
        return QVariant(qint64(sqlite3_column_int64(m_stmt, index)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(m_stmt, index));
    case SQLITE_TEXT:
        return text(index);
    case SQLITE_BLOB: {
        const auto* p = static_cast<const char*>(sqlite3_column_blob(m_stmt, index));
        // A zero-length blob gives a null pointer with 0 bytes, which makes an empty QByteArray.
        return QByteArray(p, sqlite3_column_bytes(m_stmt, index));
    }
    default:
        return {};
    }
}

QVariant Statement::value(const QString& name) const
{
    return value(requireColumn(name));
}

QString Statement::text(int index) const
{
    // A NULL column gives a null pointer and so a null QString; number columns come back as
    // SQLite's text form.
    const unsigned char* p = sqlite3_column_text(m_stmt, index);
    return p ? sqliteText(p, sqlite3_column_bytes(m_stmt, index)) : QString();
}

QString Statement::text(const QString& name) const
{
    return text(requireColumn(name));
}

qint64 Statement::integer(int index) const
{
    // A NULL column reads as 0.
    return sqlite3_column_int64(m_stmt, index);
}

qint64 Statement::integer(const QString& name) const
{
    return integer(requireColumn(name));
}

bool Statement::isNull(int index) const
{
    return sqlite3_column_type(m_stmt, index) == SQLITE_NULL;
}

bool Statement::isNull(const QString& name) const
{
    return isNull(requireColumn(name));
}

// ---------------------------------------------------------------- Recordset

Recordset::Recordset(Database& db, const QString& sql, const QVariantList& params)
{
    // Every row is read here, so the statement is finalized before the constructor returns and
    // later reads need no connection.
    Statement st(db, sql);
    st.bindAll(params);
    const int n = st.columnCount();
    for (int i = 0; i < n; ++i)
        m_columns << st.columnName(i);
    while (st.step()) {
        QVariantList row;
        row.reserve(n);
        for (int i = 0; i < n; ++i)
            row << st.value(i);
        m_rows.push_back(std::move(row));
    }
}

int Recordset::columnIndex(const QString& name) const
{
    for (int i = 0; i < m_columns.size(); ++i) {
        if (m_columns[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QVariant Recordset::value(int row, const QString& name) const
{
    const int c = columnIndex(name);
    if (c < 0)
        throw DbError(DbErr::ItemNotFound, 0, QStringLiteral("Item not found in this collection: %1.").arg(name));
    if (row < 0 || row >= recordCount())
        throw DbError(DbErr::NoCurrentRecord, 0, QStringLiteral("No current record."));
    // The column is checked before the row, so an unknown name is reported even when there is no
    // current row.
    return m_rows[size_t(row)][c];
}

QVariant Recordset::value(const QString& name) const
{
    return value(m_pos, name);
}

// ---------------------------------------------------------------- Transaction

Transaction::Transaction(Database& db)
    : m_db(db)
{
    // IMMEDIATE takes the write lock at once, waiting up to the busy timeout. If it fails, the
    // constructor throws and no Transaction exists.
    m_db.execute(QStringLiteral("BEGIN IMMEDIATE"));
}

Transaction::~Transaction()
{
    // A nonzero autocommit means no transaction is open, for example when SQLite has already
    // rolled it back after an error; then there is nothing to roll back.
    if (m_open && !sqlite3_get_autocommit(m_db.handle()))
        sqlite3_exec(m_db.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
}

void Transaction::commit()
{
    try {
        m_db.execute(QStringLiteral("COMMIT"));
    } catch (const DbError&) {
        // A refused commit (another connection still reading) leaves the
        // transaction open; it is rolled back here so that the connection,
        // often a shared one, is not left holding its write lock.
        rollback();
        throw;
    }
    m_open = false;
}

void Transaction::rollback() noexcept
{
    // Called from error paths: it never throws, and a failed ROLLBACK is
    // tried again by the destructor.
    if (m_open && !sqlite3_get_autocommit(m_db.handle())) {
        if (sqlite3_exec(m_db.handle(), "ROLLBACK", nullptr, nullptr, nullptr) != SQLITE_OK)
            return;
    }
    m_open = false;
}

QString quotedIdentifier(const QString& name)
{
    QString q = name;
    // Embedded quotes are doubled: a"b becomes "a""b".
    q.replace(u'"', QStringLiteral("\"\""));
    return u'"' + q + u'"';
}

} // namespace wv
