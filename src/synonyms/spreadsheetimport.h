#pragma once
// Importing a synonym sheet (spreadsheet.h) into a synonym database: the
// import window frmimportBD and `wordvane-cli db import` run the same code.
//
// All rows or none, in one transaction. A head word the database already
// holds (ignoring case, also one imported from an earlier row of the same
// sheet) is not imported again; it goes into the repeated-words report. The
// new entries count as the user's own (user_entries), like those added by
// hand, and the in-memory index sees them at once.

#include "synonyms/spreadsheet.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace wv {

// A cell as it is imported: trimmed; a head word in lower case, a synonym as
// the sheet writes it.
QString importedHeadWord(const QString& cell);
QString importedSynonym(const QString& cell);
// A head word in the repeated-words report: proper case (first letter of
// each word upper case, the rest lower case).
QString reportedWord(const QString& cell);

struct ImportedRow {
    int row = 0; // 1-based row of the sheet
    QString word; // the head word as imported (or as it was looked for)
    // The highest idWord just before the row was added, or 0 when the row's
    // head word was already present (the row is then not imported).
    qint64 base = 0;
    qint64 id = 0; // base + 1; 0 when not imported
    bool repeated = false;
};

struct RepeatedWord {
    int number = 0; // running number, 1 first
    QString word; // in proper case
    int row = 0;
};

enum class ImportOutcome {
    Imported, // "Registries imported to data base"
    AllRepeated, // "I do not copy the data base" / "All the registries are equal"
    NoRows, // the sheet's first row has an empty column A
};

struct ImportResult {
    ImportOutcome outcome = ImportOutcome::NoRows;
    QList<ImportedRow> rows;
    QList<RepeatedWord> repeated;
    int imported = 0;
};

// Rows done of rows; false stops the import (nothing is imported then).
using ImportProgress = std::function<bool(qint64 done, qint64 total)>;

// Why an import did not happen: a value too long for its column, a database
// that is not a synonym database, a failure of the database.
class ImportError : public std::exception {
public:
    explicit ImportError(const QString& message)
        : m_message(message)
        , m_what(message.toUtf8())
    {
    }
    QString message() const { return m_message; }
    const char* what() const noexcept override { return m_what.constData(); }

private:
    QString m_message;
    QByteArray m_what;
};

// Checks every row first (lengths), then adds the rows in one transaction on
// the database at path. AllRepeated and NoRows change nothing. A cancelled
// import changes nothing and returns nullopt. Throws ImportError (nothing
// imported then).
std::optional<ImportResult> importSheetRows(const QString& databasePath, const QList<SheetRow>& rows,
                                            const ImportProgress& progress = {});

// "List repeated synonyms", then "1- Big | Register Number:1" per repeated
// word, each followed by CR LF (the last line is empty).
QString repeatedWordsReport(const QList<RepeatedWord>& repeated);
// AppPath + "Repeated_synonyms.txt".
QString RepeatedWordsReportPath();
// Writes the report to path, replacing the file; false on failure.
bool writeRepeatedWordsReport(const QString& path, const QList<RepeatedWord>& repeated);

} // namespace wv
