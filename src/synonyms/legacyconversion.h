#pragma once
// Conversion of a synonym database still in the legacy layout (one table
// "Synonyms", no relations) into the ten related tables. The whole
// conversion is one transaction: when a statement fails or the user cancels,
// the file stays exactly as it was.

#include <QString>

namespace wv {

class Database;

enum class ConversionOutcome { Converted, Cancelled, Failed, Declined };

struct ConversionResult {
    ConversionOutcome outcome = ConversionOutcome::Failed;
    qint64 entries = 0; // head words converted
    QString error; // why it failed
};

// Converts on db, reporting through two progress displays (rows of the
// current table; tables done of 10). Never throws.
ConversionResult Normalize(Database& db);

// The message for the user after a conversion.
QString conversionMessage(const ConversionResult& result);

// Converts and tells the user the outcome; true when converted.
bool runLegacyConversion(Database& db);

// The launcher's step for a database without relations: asks whether to
// update it now (Yes/No, exclamation, "Wordvane database updater"); Yes runs
// runLegacyConversion. Declined when the user said No.
ConversionOutcome askAndConvertLegacyDatabase(Database& db);

} // namespace wv
