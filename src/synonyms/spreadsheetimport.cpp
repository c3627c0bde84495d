#include "synonyms/spreadsheetimport.h"

#include "engine/wordforms.h"
#include "shell/settings.h"
#include "synonyms/database.h"
#include "synonyms/maintenance.h"
#include "synonyms/synonymdb.h"

#include <QSaveFile>
#include <QSet>

namespace wv {

namespace {

const QString ColumnLetters = QStringLiteral("ABCDEFGHIJ");

// Rows are checked all before the first is written, so a bad cell far down
// the sheet costs nothing but the message.
void checkLengths(const QList<SheetRow>& rows)
{
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < SheetColumns; ++c) {
            const QString v = toStoredText(c == 0 ? importedHeadWord(rows[r][size_t(c)]) : importedSynonym(rows[r][size_t(c)]));
            const int limit = c == 0 ? HeadWordMaxLength : SynonymMaxLength;
            if (v.size() > limit)
                throw ImportError(QStringLiteral("Row %1, column %2: \"%3\" is longer than %4 characters. Nothing was imported.")
                                      .arg(r + 1)
                                      .arg(ColumnLetters[c])
                                      .arg(rows[r][size_t(c)].trimmed())
                                      .arg(limit));
        }
    }
}

SynonymEntry entryOf(const SheetRow& row)
{
    SynonymEntry e;
    e.head = importedHeadWord(row[0]);
    for (int i = 0; i < SlotCount; ++i) {
        const QString v = importedSynonym(row[size_t(i + 1)]);
        e.synonyms[size_t(i)] = isNullMarker(v) ? QString() : v;
    }
    return e;
}

} // namespace

// Head words are kept in lower case, as the database keeps them and as the
// maintenance window adds them: the run offers a head word as stored (with
// the capitals its synonyms give a name), so "Big" would come out
// capitalised in the middle of a sentence. Case never matters to a lookup.
QString importedHeadWord(const QString& cell)
{
    return cell.trimmed().toLower();
}

// Synonyms keep the letter case of the sheet, as typed into the maintenance
// window: the run inserts a synonym as stored, adding only a capital where
// the replaced word had one.
QString importedSynonym(const QString& cell)
{
    return cell.trimmed();
}

QString reportedWord(const QString& cell)
{
    return ProperCase(cell.trimmed());
}

std::optional<ImportResult> importSheetRows(const QString& databasePath, const QList<SheetRow>& rows,
                                            const ImportProgress& progress)
{
    ImportResult result;
    if (rows.isEmpty()) {
        result.outcome = ImportOutcome::NoRows;
        return result;
    }
    checkLengths(rows);
    try {
        auto db = openSynonymDatabaseFile(databasePath);
        if (detectSynonymLayout(*db) != SynonymLayout::Current)
            throw ImportError(QStringLiteral("%1 is not a synonym database.").arg(databasePath));
        Transaction tx(*db);
        std::vector<SynonymEntry> added;
        QSet<QString> seen; // folded head words of this sheet
        qint64 next = highestWordId(*db) + 1;
        const qint64 total = rows.size();
        for (int r = 0; r < rows.size(); ++r) {
            ImportedRow row;
            row.row = r + 1;
            row.word = importedHeadWord(rows[r][0]);
            const QString key = foldedKey(toStoredText(row.word));
            const bool present = seen.contains(key)
                || !db->scalar(QStringLiteral("SELECT idWord FROM Words WHERE Words = ? COLLATE WVNOCASE"), {toStoredText(row.word)}).isNull();
            if (present) {
                row.repeated = true;
                result.repeated.append({int(result.repeated.size()) + 1, reportedWord(rows[r][0]), row.row});
            } else {
                seen.insert(key);
                row.base = next - 1;
                row.id = next++;
                added.push_back(entryOf(rows[r]));
            }
            result.rows.append(row);
            if (progress && (r % 64 == 63 || r + 1 == rows.size()) && !progress(r + 1, total))
                return std::nullopt; // the transaction rolls back
        }
        if (added.empty()) {
            result.outcome = ImportOutcome::AllRepeated;
            return result;
        }
        insertSynonymEntries(*db, added);
        for (const ImportedRow& row : result.rows) {
            if (row.id)
                markUserEntry(*db, row.id);
        }
        tx.commit();
        result.imported = int(added.size());
        result.outcome = ImportOutcome::Imported;
    } catch (const DbError& e) {
        throw ImportError(e.message());
    }
    synonymDatabaseChanged(databasePath);
    return result;
}

QString repeatedWordsReport(const QList<RepeatedWord>& repeated)
{
    QString text = QStringLiteral("List repeated synonyms\r\n");
    for (const RepeatedWord& w : repeated)
        text += QStringLiteral("%1- %2 | Register Number:%3\r\n").arg(w.number).arg(w.word).arg(w.row);
    return text;
}

QString RepeatedWordsReportPath()
{
    return AppPath() + QStringLiteral("Repeated_synonyms.txt");
}

bool writeRepeatedWordsReport(const QString& path, const QList<RepeatedWord>& repeated)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = repeatedWordsReport(repeated).toUtf8();
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

} // namespace wv
