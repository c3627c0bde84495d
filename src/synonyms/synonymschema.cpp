/*
 * Builds the synonym schema and bulk-inserts entries. createTableStatement gives each of the ten
 * CREATE TABLE statements, with slot tables referencing the head word table or the slot before
 * them, and createSynonymSchema runs them with the support tables in one transaction.
 * insertSynonymEntries numbers new entries after highestWordId and writes one row per table for
 * each entry, normalising text with toStoredText and turning empty slots into the null marker;
 * addSynonymEntries wraps that in its own transaction. The fixed lists give table and column names
 * by index, and gradeTableIndexes maps a grade to the indexes searched for it.
 */
#include "synonyms/synonymschema.h"

#include "synonyms/database.h"

#include <memory>

namespace wv {

namespace {

constexpr QChar Apostrophe = u'\'';
constexpr QChar AcuteAccent = QChar(0x00B4);
constexpr int FieldTooSmall = 3163;

// The table a slot refers to: slot 1 of a grade the head words, slots 2 and 3
// the slot before them.
QString referencedTable(int index)
{
    // Indexes 1, 4 and 7 open a grade and point at Words; the others point one back: index 6 gives
    // Syns280, index 7 gives Words.
    return (index - 1) % 3 == 0 ? SynonymTables()[0] : SynonymTables()[index - 1];
}

} // namespace

QString createTableStatement(int index)
{
    const QString& table = SynonymTables()[index];
    const QString& column = SynonymColumns()[index];
    // Only the head word table has no foreign key and uses the shorter HeadWordMaxLength; index 2,
    // for example, gives Syn2100 CHAR(20) referencing Syns1100(idWord).
    if (index == 0)
        return QStringLiteral("CREATE TABLE %1 (idWord INTEGER NOT NULL PRIMARY KEY, %2 CHAR(%3))")
            .arg(table, column)
            .arg(HeadWordMaxLength);
    return QStringLiteral("CREATE TABLE %1 (idWord INTEGER NOT NULL PRIMARY KEY, %2 CHAR(%3), "
                          "FOREIGN KEY(idWord) REFERENCES %4(idWord))")
        .arg(table, column)
        .arg(SynonymMaxLength)
        .arg(referencedTable(index));
}

namespace {

QString storedValue(const QString& value, int maxLength, const QString& head)
{
    // The length is checked after the apostrophe swap, which changes no lengths, and the message
    // quotes the trimmed value as the caller gave it.
    const QString v = toStoredText(value.trimmed());
    if (v.size() > maxLength)
        throw DbError(FieldTooSmall, 0,
                      QStringLiteral("\"%1\" (entry \"%2\") is longer than %3 characters.").arg(value.trimmed(), head).arg(maxLength));
    return v;
}

} // namespace

qint64 highestWordId(Database& db)
{
    // Slot rows left without a head word keep their ids taken.
    QStringList parts;
    for (const QString& table : SynonymTables())
        parts << QStringLiteral("SELECT max(idWord) AS m FROM %1").arg(table);
    // max() skips the NULL that an empty table yields, so ids already in any one table are never
    // reused.
    return db.scalar(QStringLiteral("SELECT max(m) FROM (%1)").arg(parts.join(QStringLiteral(" UNION ALL ")))).toLongLong();
}

QString NullMarker()
{
    return QStringLiteral("<Null>");
}

bool isNullMarker(const QString& value)
{
    // Surrounding blanks and case are ignored, so " <null> " counts as the marker.
    return value.trimmed().compare(NullMarker(), Qt::CaseInsensitive) == 0;
}

QString toStoredText(const QString& text)
{
    // replace() works in place, so it runs on a copy and the caller's string is left unchanged.
    QString t = text;
    return t.replace(Apostrophe, AcuteAccent);
}

QString fromStoredText(const QString& text)
{
    QString t = text;
    return t.replace(AcuteAccent, Apostrophe);
}

const QStringList& SynonymTables()
{
    static const QStringList list{
        QStringLiteral("Words"),   QStringLiteral("Syns1100"), QStringLiteral("Syns2100"), QStringLiteral("Syns3100"),
        QStringLiteral("Syns180"), QStringLiteral("Syns280"),  QStringLiteral("Syns380"),  QStringLiteral("Syns160"),
        QStringLiteral("Syns260"), QStringLiteral("Syns360")};
    return list;
}

const QStringList& SynonymColumns()
{
    static const QStringList list{
        QStringLiteral("Words"),  QStringLiteral("Syn1100"), QStringLiteral("Syn2100"), QStringLiteral("Syn3100"),
        QStringLiteral("Syn180"), QStringLiteral("Syn280"),  QStringLiteral("Syn380"),  QStringLiteral("Syn160"),
        QStringLiteral("Syn260"), QStringLiteral("Syn360")};
    return list;
}

const QStringList& LegacySynonymColumns()
{
    static const QStringList list{
        QStringLiteral("Word"), QStringLiteral("p1100"), QStringLiteral("p2100"), QStringLiteral("p3100"),
        QStringLiteral("p180"), QStringLiteral("p280"),  QStringLiteral("p380"),  QStringLiteral("p160"),
        QStringLiteral("p260"), QStringLiteral("p360")};
    return list;
}

bool isValidGrade(int grade)
{
    return grade == 100 || grade == 80 || grade == 60;
}

QList<int> gradeTableIndexes(int grade)
{
    switch (grade) {
    case 100:
        // Each grade searches its own three slots first, then those of every higher grade, and the
        // head word last: grade 80 gives Syns180, Syns280, Syns380, Syns1100, Syns2100, Syns3100,
        // Words.
        return {1, 2, 3, 0};
    case 80:
        return {4, 5, 6, 1, 2, 3, 0};
    case 60:
        return {7, 8, 9, 4, 5, 6, 1, 2, 3, 0};
    default:
        return {};
    }
}

QStringList GradeTableList(int grade)
{
    QStringList list;
    for (int i : gradeTableIndexes(grade))
        list << SynonymTables()[i];
    return list;
}

void createSynonymSchema(Database& db)
{
    Transaction tx(db);
    // Every reference points to a lower index, so in this order each referenced table already
    // exists.
    for (int i = 0; i <= SlotCount; ++i)
        db.execute(createTableStatement(i));
    createSupportTables(db);
    // Nothing is committed until all ten tables and the support tables have been created.
    tx.commit();
}

void createSupportTables(Database& db)
{
    // IF NOT EXISTS lets this also run on a database that already has these tables.
    db.execute(QStringLiteral("CREATE TABLE IF NOT EXISTS bypass (wID INTEGER PRIMARY KEY AUTOINCREMENT, word TEXT)"));
    db.execute(QStringLiteral("CREATE TABLE IF NOT EXISTS analyzer "
                              "(wid INTEGER PRIMARY KEY AUTOINCREMENT, type SMALLINT NOT NULL, word TEXT)"));
    db.execute(QStringLiteral("CREATE TABLE IF NOT EXISTS analyzer_rep (wid INTEGER NOT NULL, word TEXT)"));
    db.execute(QStringLiteral("CREATE INDEX IF NOT EXISTS analyzer_rep_wid ON analyzer_rep (wid)"));
}

void createSynonymDatabase(const QString& path, const QString& password)
{
    Database db(path, password, Database::Mode::Create);
    createSynonymSchema(db);
}

void markUserEntry(Database& db, qint64 id)
{
    // INSERT OR IGNORE makes marking the same idWord twice harmless.
    db.execute(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (idWord INTEGER NOT NULL PRIMARY KEY)").arg(QString::fromLatin1(UserEntriesTable)));
    db.execute(QStringLiteral("INSERT OR IGNORE INTO %1 (idWord) VALUES (?)").arg(QString::fromLatin1(UserEntriesTable)), {id});
}

SynonymLayout detectSynonymLayout(Database& db)
{
    // A file with relations but no Words table is Unknown, never Legacy.
    if (db.relationCount() > 0)
        return db.tableExists(SynonymTables()[0]) ? SynonymLayout::Current : SynonymLayout::Unknown;
    return db.tableExists(QString::fromLatin1(LegacySynonymsTable)) ? SynonymLayout::Legacy : SynonymLayout::Unknown;
}

int addSynonymEntries(Database& db, const std::vector<SynonymEntry>& entries)
{
    Transaction tx(db);
    const int added = insertSynonymEntries(db, entries);
    tx.commit();
    return added;
}

int insertSynonymEntries(Database& db, const std::vector<SynonymEntry>& entries)
{
    // New ids continue from the highest in use: with 41 there, two entries get 42 and 43, each
    // with ten rows.
    qint64 id = highestWordId(db);
    std::vector<std::unique_ptr<Statement>> inserts;
    for (int i = 0; i <= SlotCount; ++i)
        inserts.push_back(std::make_unique<Statement>(
            db, QStringLiteral("INSERT INTO %1 (idWord, %2) VALUES (?, ?)").arg(SynonymTables()[i], SynonymColumns()[i])));
    // The ten insert statements are prepared once and rebound for each entry.
    for (const SynonymEntry& e : entries) {
        const QString head = storedValue(e.head, HeadWordMaxLength, e.head);
        if (head.isEmpty())
            throw DbError(DbErr::General, 0, QStringLiteral("An entry has no head word."));
        ++id;
        for (int i = 0; i <= SlotCount; ++i) {
            QString v = i == 0 ? head : storedValue(e.synonyms[size_t(i - 1)], SynonymMaxLength, e.head);
            // Empty slots and any spelling of the marker are all stored as the one "<Null>".
            if (i > 0 && (v.isEmpty() || isNullMarker(v)))
                v = NullMarker();
            Statement& st = *inserts[size_t(i)];
            st.bind(1, id);
            st.bind(2, v);
            st.execute();
        }
    }
    return int(entries.size());
}

} // namespace wv
