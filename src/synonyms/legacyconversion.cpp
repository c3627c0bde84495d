/*
 * Turns a legacy synonym table into one table per slot inside a single Transaction, shown on two
 * progress bars and closed by a message box. Normalize counts the legacy rows once, then creates
 * each slot table and fills it through copyColumn, which rewrites every value with convertedValue.
 * The old table is dropped and the support tables are made only after every slot is copied, just
 * before commit, and a cancel on either bar returns before tx.commit(). Both public entry points
 * end in convertAndTell, which runs Normalize and shows conversionMessage with an icon chosen by
 * the outcome.
 */
#include "synonyms/legacyconversion.h"

#include "shell/progress.h"
#include "shell/services.h"
#include "synonyms/database.h"
#include "synonyms/synonymschema.h"

#include <memory>

namespace wv {

namespace {

// The rows bar moves every 200 copied rows and once more at the end: 450 rows give updates at 200,
// 400 and 450.
constexpr qint64 RowsPerUpdate = 200;
const QString UpdaterTitle = QStringLiteral("Wordvane database updater");

// Built at the start of Normalize, so both bars stay open for the whole conversion; the destructor
// closes them on every return, cancelled and failed ones included.
struct Bars {
    std::unique_ptr<Progress> partial = openProgress(ProgressStyle::Bar, QStringLiteral("Updating the synonym database..."));
    std::unique_ptr<Progress> total = openProgress(ProgressStyle::Bar, QStringLiteral("Updating the synonym database..."));
    ~Bars()
    {
        partial->close();
        total->close();
    }
};

// Head words keep their text; an empty slot becomes the marker the readers
// know, and apostrophes take the stored form of every other value.
QVariant convertedValue(const QVariant& legacy, int index)
{
    // Index 0 is the head-word column: a null there stays null, and any other text, even a blank
    // one, is kept in stored form. In the other columns a null, a whitespace-only text or an
    // existing null marker all become NullMarker().
    const bool blank = legacy.isNull() || legacy.toString().trimmed().isEmpty();
    if (index == 0)
        return legacy.isNull() ? QVariant() : QVariant(toStoredText(legacy.toString()));
    if (blank || isNullMarker(legacy.toString()))
        return NullMarker();
    return toStoredText(legacy.toString());
}

// Copies one legacy column into its table; false when the user cancelled.
bool copyColumn(Database& db, int index, qint64 rows, Progress& partial)
{
    // The three lists are indexed alike: the slot index picks the legacy column, the target table
    // and that table's column.
    Statement read(db, QStringLiteral("SELECT id, %1 AS str FROM Synonyms").arg(LegacySynonymColumns()[index]));
    Statement insert(db, QStringLiteral("INSERT INTO %1 (idWord, %2) VALUES (?, ?)").arg(SynonymTables()[index], SynonymColumns()[index]));
    const QString caption = QStringLiteral("Table %1 of 10: %2").arg(index + 1).arg(SynonymTables()[index]);
    qint64 done = 0;
    while (read.step()) {
        insert.bind(1, read.value(0));
        insert.bind(2, convertedValue(read.value(1), index));
        insert.execute();
        // std::min keeps the shown count at or below the total counted earlier; thanks to the
        // short-circuit, update, and with it the chance to cancel, only comes every RowsPerUpdate
        // rows.
        if (++done % RowsPerUpdate == 0 && !partial.update(std::min(done, rows), rows, caption))
            return false;
    }
    // The last update shows the final count (450 of 450 in the example above) and is a last chance
    // to cancel.
    return partial.update(std::min(done, rows), rows, caption);
}

} // namespace

ConversionResult Normalize(Database& db)
{
    ConversionResult result;
    Bars bars;
    try {
        Transaction tx(db);
        const qint64 rows = db.scalar(QStringLiteral("SELECT COUNT(id) AS idCant FROM Synonyms")).toLongLong();
        // Inclusive bound: SlotCount + 1 tables, the head words at index 0 and then one per
        // synonym slot.
        for (int i = 0; i <= SlotCount; ++i) {
            db.execute(createTableStatement(i));
            if (!copyColumn(db, i, rows, *bars.partial)) {
                result.outcome = ConversionOutcome::Cancelled;
                return result;
            }
            // The total bar counts tables done: after index 0 it shows 1 of SlotCount + 1.
            if (!bars.total->update(i + 1, SlotCount + 1, QStringLiteral("Updating the synonym database..."))) {
                result.outcome = ConversionOutcome::Cancelled;
                return result;
            }
        }
        db.execute(QStringLiteral("DROP TABLE Synonyms"));
        createSupportTables(db);
        tx.commit();
        result.outcome = ConversionOutcome::Converted;
        result.entries = rows;
    } catch (const DbError& e) {
        result.outcome = ConversionOutcome::Failed;
        result.error = e.message();
    }
    return result;
}

// Declined falls through to the failure text; its error is empty, so that line of the message is
// empty.
QString conversionMessage(const ConversionResult& result)
{
    switch (result.outcome) {
    case ConversionOutcome::Converted:
        return QStringLiteral("Your database has been updated.");
    case ConversionOutcome::Cancelled:
        return QStringLiteral("The database update was cancelled. Your database was left as it was; "
                              "Wordvane cannot use it until it is updated.");
    case ConversionOutcome::Failed:
    case ConversionOutcome::Declined:
        break;
    }
    return QStringLiteral("Your database could not be updated:\r\n%1\r\n\r\n"
                          "Nothing was changed: the file was left exactly as it was. Wordvane will close now.")
        .arg(result.error);
}

namespace {

ConversionOutcome convertAndTell(Database& db)
{
    const ConversionResult result = Normalize(db);
    // Converted gets the information icon, Cancelled the exclamation, Failed and Declined the
    // critical one.
    const int icon = result.outcome == ConversionOutcome::Converted ? Mb::Information
                     : result.outcome == ConversionOutcome::Cancelled ? Mb::Exclamation
                                                                      : Mb::Critical;
    ShowPlainMessage(conversionMessage(result), Mb::OkOnly | icon, UpdaterTitle);
    return result.outcome;
}

} // namespace

bool runLegacyConversion(Database& db)
{
    return convertAndTell(db) == ConversionOutcome::Converted;
}

ConversionOutcome askAndConvertLegacyDatabase(Database& db)
{
    const int answer = ShowMessage(QStringLiteral(
                                       "Your database is outdated, you must update it now, otherwise Wordvane will "
                                       "automatically close.\r\nThis process will take a few minutes, dependig on the speed "
                                       "of your computer.\r\nWould you like to run the updating process now?."),
                                   Mb::YesNo | Mb::Exclamation, UpdaterTitle);
    // No leaves db untouched and shows nothing more.
    return answer == Mb::Yes ? convertAndTell(db) : ConversionOutcome::Declined;
}

} // namespace wv
