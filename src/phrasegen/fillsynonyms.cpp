/*
 * Turns a word into its nine synonym slots through the current synonym index, then narrows those
 * slots to the list a fill dialog offers, limited by grade and by what the column already holds.
 */
#include "phrasegen/fillsynonyms.h"

#include "engine/tokenizer.h"
#include "synonyms/synonymindex.h"

namespace wv {

FillSlots fillSlotsFor(const QString& word)
{
    FillSlots values;
    const QString key = word.trimmed();
    if (key.isEmpty())
        return values;
    SynonymIndex& index = currentSynonymIndex();
    index.refreshIfChanged();
    if (const auto match = index.lookupEntry(key)) {
        for (size_t i = 0; i < values.size(); ++i)
            values[i] = RestoreApostrophes(match->entry.synonyms[i].trimmed());
    }
    return values;
}

QStringList fillOffers(const FillSlots& values, const QString& word, const QStringList& column, int grade)
{
    // Grade 100 reads slots 0 to 2, 80 reads 0 to 5, and anything below 80 (60 included) reads all
    // nine; grade 90, for example, counts as 80 and reads six.
    const int taken = grade >= 100 ? 3 : grade >= 80 ? 6 : 9;
    QStringList held;
    held.reserve(column.size());
    for (const QString& entry : column)
        held << entry.trimmed();
    QStringList offers;
    for (int i = 0; i < taken; ++i) {
        const QString value = values[size_t(i)].trimmed();
        if (value.isEmpty() || value == word)
            continue;
        if (held.contains(value) || offers.contains(value))
            continue;
        if (value.compare(word, Qt::CaseInsensitive) == 0 || value.compare(QLatin1String("<Null>"), Qt::CaseInsensitive) == 0)
            continue;
        offers << value;
    }
    return offers;
}

} // namespace wv
