#pragma once
// Reading synonym sheets: the first sheet of an .xlsx, .xls or .ods workbook,
// or a .csv file, as rows of the columns A to J (A the head word, B to J the
// nine slots), from row 1 on, without a header row, up to the first row whose
// column A is empty. No spreadsheet program is needed: .xlsx and .ods are
// read from their zip container (libzip) and XML, .xls through FreeXL.
//
// Everything here reads outside input: sizes are checked before memory is
// taken, and every failure is a SpreadsheetError with a message for the user.

#include <QByteArray>
#include <QList>
#include <QString>
#include <array>
#include <exception>

namespace wv {

inline constexpr int SheetColumns = 10; // A to J
// Cells A to J of one row, trimmed; an empty cell is an empty text.
using SheetRow = std::array<QString, SheetColumns>;

enum class SpreadsheetFormat { Xlsx, Xls, Ods, Csv };
QString formatName(SpreadsheetFormat format); // "Excel workbook (.xlsx)", ...

// Limits against files that would take the program down: the file, each part
// unpacked from a zip container, the rows and the text kept of one cell.
inline constexpr qint64 MaxSpreadsheetFileBytes = 64 * 1024 * 1024;
inline constexpr qint64 MaxSpreadsheetPartBytes = 256 * 1024 * 1024;
inline constexpr int MaxSpreadsheetRows = 200000;
inline constexpr int MaxCellLength = 1000;

class SpreadsheetError : public std::exception {
public:
    enum class Kind {
        CannotOpen, // missing or unreadable file
        Damaged, // not the format it claims, or broken
        Encrypted, // protected by a password
        TooLarge, // beyond the limits above
        Unsupported, // not a format read here
    };
    SpreadsheetError(Kind kind, const QString& message);
    Kind kind() const { return m_kind; }
    QString message() const { return m_message; }
    const char* what() const noexcept override { return m_what.constData(); }

private:
    Kind m_kind;
    QString m_message;
    QByteArray m_what;
};

struct SheetData {
    SpreadsheetFormat format = SpreadsheetFormat::Csv;
    QList<SheetRow> rows; // row 1 first; ends before the first row with column A empty
};

// The sheet of the file at path. The format comes from the content (a zip
// container is .xlsx or .ods, a compound file .xls); a file with neither is
// read as .csv when its name ends in .csv or .txt. Throws SpreadsheetError
// whose message names the file.
SheetData readSpreadsheetFile(const QString& path);

// The readers on bytes (the fuzzers and tests use them). An .xls is written
// to a temporary file for FreeXL, which reads files only. Throw
// SpreadsheetError with a message that does not name the file.
QList<SheetRow> readXlsx(const QByteArray& bytes);
QList<SheetRow> readOds(const QByteArray& bytes);
QList<SheetRow> readXls(const QByteArray& bytes);
QList<SheetRow> readXlsFile(const QString& path);
// Comma, semicolon or tab separated (whichever the first line uses most),
// fields in double quotes may hold separators, line breaks and "" for ".
// UTF-8, else Windows-1252.
QList<SheetRow> readCsv(const QByteArray& bytes);
// By content as readSpreadsheetFile does; csvAllowed: text is read as CSV.
SheetData readSpreadsheetData(const QByteArray& bytes, bool csvAllowed);

} // namespace wv
