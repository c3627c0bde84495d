#pragma once
// Synonyms offered to widen a phrase column: the nine slots of a word's
// entry, taken down to the grade chosen, less what the column already holds.

#include <QString>
#include <QStringList>
#include <array>

namespace wv {

using FillSlots = std::array<QString, 9>; // Syn1100, Syn2100, ... Syn360, trimmed

// The slots of the word's entry in the language's synonym index (apostrophes
// as written); nine empty slots when the word has no entry. Throws DbError
// when the index cannot be loaded.
FillSlots fillSlotsFor(const QString& word);

// The grade (100, 80 or 60) takes the first 3, 6 or 9 values, in slot order
// (the database's own order of preference). A value is offered unless it is
// blank, the word itself (any case), "<Null>", held by the column (entries
// compared trimmed, exact case) or already offered.
QStringList fillOffers(const FillSlots& values, const QString& word, const QStringList& column, int grade);

} // namespace wv
