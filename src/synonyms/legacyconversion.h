#pragma once
// Conversion of a synonym database still in the legacy layout (one table
// "Synonyms", no relations) into the ten related tables. The whole
// conversion is one transaction: when a statement fails or the user cancels,
// the file stays exactly as it was.

#include <QString>

namespace wv {

class Database;

enum class ConversionOutcome { Converted, Cancelled, Failed };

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

// Launcher step: converts and tells the user the outcome; true when converted.
bool runLegacyConversion(Database& db);

} // namespace wv
