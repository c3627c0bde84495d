#pragma once
// A small RAII layer over SQLCipher: an encrypted database file opened shared
// and read-write, statements with bound parameters only, transactions that
// roll back unless committed, and errors as exceptions carrying the numbers
// the program tells apart.
//
// Text comparison: SQLite's NOCASE folds ASCII only, and declaring a custom
// collation on the columns would make the file unreadable by the plain
// sqlcipher shell. So the tables stay plain and every connection registers the
// collation "WVNOCASE" (blanks trimmed, "'" and "’" equal to "´", Unicode
// case folding, composed accents); statements that compare text say "= ? COLLATE WVNOCASE". The
// engines never compare in SQL per word (they use SynonymIndex), so these
// comparisons need no index.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <exception>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace wv {

// Error numbers of the database engine the program tells apart.
namespace DbErr {
inline constexpr int General = 3000;
inline constexpr int FileNotFound = 3024;
inline constexpr int WrongPassword = 3031;
inline constexpr int CannotOpen = 3051;
inline constexpr int TooFewParameters = 3061; // no such column
inline constexpr int NoSuchTable = 3078;
inline constexpr int DuplicateKey = 3022;
inline constexpr int RelatedRecordRequired = 3201;
inline constexpr int Locked = 3260;
inline constexpr int ItemNotFound = 3265; // a field name not in the result
inline constexpr int UnrecognizedFormat = 3343;
inline constexpr int ReadOnly = 3027;
inline constexpr int Corrupt = 3049; // damaged or truncated file
inline constexpr int DiskFull = 3026; // no room on the disk, or the file may grow no more
inline constexpr int DiskError = 3043; // the disk or file system failed a read or write
inline constexpr int NoCurrentRecord = 3021;
} // namespace DbErr

class DbError : public std::exception {
public:
    DbError(int number, int sqliteCode, const QString& message);
    int number() const { return m_number; }
    int sqliteCode() const { return m_sqliteCode; }
    QString message() const { return m_message; }
    const char* what() const noexcept override { return m_what.constData(); }

private:
    int m_number;
    int m_sqliteCode;
    QString m_message;
    QByteArray m_what;
};

// The key by which the database compares text: trimmed, "'" and "’" as "´",
// case folded, in Unicode normal form C. WVNOCASE orders and equates text
// exactly by this key.
QString foldedKey(const QString& text);
inline constexpr auto CollationName = "WVNOCASE";

class Database {
public:
    enum class Mode { OpenExisting, Create };
    // Opens path shared and read-write with the password (Create: the file
    // must not exist yet); an empty password means an unencrypted file.
    // Throws DbError; the password never appears in it.
    // busyTimeoutMs: how long opening and every statement wait for another
    // connection's lock (see setBusyTimeout); negative keeps the default.
    Database(const QString& path, const QString& password, Mode mode = Mode::OpenExisting, int busyTimeoutMs = -1);
    ~Database();
    // Connections opened so far in this process (to see that a start with
    // a snapshot opens none).
    static quint64 openedCount();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    QString path() const { return m_path; }
    sqlite3* handle() const { return m_db; }

    // Runs an action statement with bound values; returns the rows affected.
    int execute(const QString& sql, const QVariantList& params = {});
    // The first column of the first row (null when there is no row).
    QVariant scalar(const QString& sql, const QVariantList& params = {});
    qint64 lastInsertId() const;
    int rowsAffected() const;

    bool tableExists(const QString& table) const;
    bool columnExists(const QString& table, const QString& column) const;
    QStringList tables() const;
    // Number of foreign keys over all tables (the "relations").
    int relationCount() const;

    // User-defined database properties (table db_properties); an unknown name
    // gives a null QVariant.
    QVariant property(const QString& name) const;
    void setProperty(const QString& name, const QVariant& value);

    // How long a statement waits for another connection's lock before it
    // fails with DbErr::Locked (15 s unless changed).
    void setBusyTimeout(int milliseconds);

    // Changes whenever another connection committed a change to the file.
    qint64 dataVersion() const;

    // Throws a DbError for code when it is an error, with context for the message.
    void check(int code, const QString& context = QString()) const;

private:
    QVariant readValue(const QString& sql, const QVariantList& params = {}) const;
    void applyKey(const QString& password);
    void verifyReadable();
    void configure();

    sqlite3* m_db = nullptr;
    QString m_path;
};

class Statement {
public:
    Statement(const Database& db, const QString& sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Binding by 1-based index or by name (":word" or "word").
    void bind(int index, const QVariant& value);
    void bind(const QString& name, const QVariant& value);
    void bindAll(const QVariantList& values);
    void reset(); // keeps bindings, ready to run again
    void clearBindings();

    // Moves to the next row; false at the end. Throws DbError on failure.
    bool step();
    // Runs an action statement to its end; returns the rows affected.
    int execute();

    int columnCount() const;
    QString columnName(int index) const;
    // Index of the first column of that name, ignoring case; -1 when absent.
    int columnIndex(const QString& name) const;

    // Values of the current row by index or name (names ignore case; a name not
    // in the result throws DbError ItemNotFound).
    QVariant value(int index) const;
    QVariant value(const QString& name) const;
    QString text(int index) const;
    QString text(const QString& name) const;
    qint64 integer(int index) const;
    qint64 integer(const QString& name) const;
    bool isNull(int index) const;
    bool isNull(const QString& name) const;

private:
    int requireColumn(const QString& name) const;

    const Database& m_db;
    sqlite3_stmt* m_stmt = nullptr;
    QString m_sql;
};

// A statement's whole result in memory, with a cursor: first row current
// after opening, exact record count, move first/next/last, values by name.
class Recordset {
public:
    Recordset(Database& db, const QString& sql, const QVariantList& params = {});

    int recordCount() const { return int(m_rows.size()); }
    bool eof() const { return m_pos >= recordCount(); }
    bool bof() const { return m_pos < 0 || recordCount() == 0; }
    void moveFirst() { m_pos = 0; }
    void moveNext() { ++m_pos; }
    void moveLast() { m_pos = recordCount() - 1; }
    int position() const { return m_pos; }

    const QStringList& columns() const { return m_columns; }
    int columnIndex(const QString& name) const;
    // Current row's value; DbError ItemNotFound for an unknown name, DbError
    // General without a current row.
    QVariant value(const QString& name) const;
    QString text(const QString& name) const { return value(name).toString(); }
    QVariant value(int row, const QString& name) const;

private:
    QStringList m_columns;
    std::vector<QVariantList> m_rows;
    int m_pos = 0;
};

// Begins an immediate transaction (the write lock is taken at once, so two
// writers wait for each other instead of failing half-way); rolls back on
// destruction unless committed.
class Transaction {
public:
    explicit Transaction(Database& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    // Throws DbError when the commit fails; the transaction is rolled back then.
    void commit();
    void rollback() noexcept;

private:
    Database& m_db;
    bool m_open = true;
};

// Quotes an identifier taken from the schema itself (never a user value).
QString quotedIdentifier(const QString& name);

} // namespace wv
