/*
 * Keeps one shared connection to the synonym database and builds the lookup statements as SQL
 * text, with the word bound as :w and compared through the WVNOCASE collation. Every statement
 * starts from the head-word table (index 0) and joins slot tables by idWord. Rows are read back
 * into a SynonymMatch by column name. The editing functions check and write inside one
 * Transaction, so a refused or failed edit is never committed.
 */
#include "synonyms/synonymdb.h"

#include "shell/settings.h"

namespace wv {

namespace {

// A function-local static, so every caller in the process shares one connection; resetting it
// closes the connection.
std::unique_ptr<Database>& sharedConnection()
{
    static std::unique_ptr<Database> db;
    return db;
}

// Appended to a qualified column; each use binds the same :w parameter, so a statement with
// several conditions needs only one bind.
const QString Compare = QStringLiteral(" = :w COLLATE WVNOCASE");

QString qualifiedColumn(int index)
{
    // SynonymTables and SynonymColumns are read as parallel lists indexed 0 for the head word and
    // 1..9 for the slots.
    return SynonymTables()[index] + u'.' + SynonymColumns()[index];
}

// The table an index joins to in the reference chains.
int chainParent(int index)
{
    // Slots 1, 4 and 7 join the head table, and every other slot joins the slot before it. For
    // example, 5 gives (5-1)%3 = 1, so it joins 4; 7 gives 6%3 = 0, so it joins 0.
    return (index - 1) % 3 == 0 ? 0 : index - 1;
}

QList<int> slotIndexesOf(const QList<int>& indexes)
{
    // Index 0 is left out because the head table is always the first table of the statement.
    QList<int> result;
    for (int i : indexes) {
        if (i != 0)
            result << i;
    }
    return result;
}

QString commaJoinStatement(const QList<int>& slotIndexes)
{
    // Tables listed with commas act as an inner join, so an entry matches only when it has a row
    // in every listed slot table. The conditions name Words.idWord directly.
    QStringList tables{SynonymTables()[0]};
    QStringList conditions{qualifiedColumn(0) + Compare};
    for (int i : slotIndexes) {
        tables << SynonymTables()[i];
        conditions << QStringLiteral("Words.idWord = %1.idWord").arg(SynonymTables()[i]);
    }
    return QStringLiteral("SELECT * FROM %1 WHERE %2 ORDER BY Words.idWord")
        .arg(tables.join(QStringLiteral(", ")), conditions.join(QStringLiteral(" AND ")));
}

SynonymMatch matchFromRow(const Statement& st, const QList<int>& indexes)
{
    SynonymMatch m;
    m.id = st.integer(QStringLiteral("idWord"));
    for (int i : indexes) {
        const QString v = st.text(SynonymColumns()[i]).trimmed();
        // Only slots turn a "<Null>" marker into an empty value; a head word is kept as read.
        // Slots that are not in indexes keep their default empty value.
        m.entry.value(i) = (i > 0 && isNullMarker(v)) ? QString() : v;
    }
    return m;
}

std::optional<SynonymMatch> firstMatch(Database& db, const QString& sql, const QString& word, const QList<int>& indexes)
{
    Statement st(db, sql);
    st.bind(QStringLiteral(":w"), word);
    // Only the first row is read; the ORDER BY makes that the lowest idWord.
    if (!st.step())
        return std::nullopt;
    return matchFromRow(st, indexes);
}

std::optional<qint64> headWordId(Database& db, const QString& head)
{
    // When a head word appears more than once ignoring case, the lowest idWord is returned.
    const QVariant id = db.scalar(QStringLiteral("SELECT idWord FROM Words WHERE Words = ? COLLATE WVNOCASE ORDER BY idWord"), {head});
    return id.isNull() ? std::nullopt : std::optional<qint64>(id.toLongLong());
}

QString storedSlot(const QString& value)
{
    const QString v = toStoredText(value.trimmed());
    // Empty values and markers in any case are all stored as the one NullMarker(), so countUsable
    // and hasSynonym can recognise them.
    return v.isEmpty() || isNullMarker(v) ? NullMarker() : v;
}

bool hasSynonym(const SynonymEntry& entry)
{
    for (const QString& s : entry.synonyms) {
        if (!s.trimmed().isEmpty() && !isNullMarker(s))
            return true;
    }
    return false;
}

qint64 countUsable(Database& db, int index)
{
    return db.scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE trim(%2) <> '' AND %2 <> ? COLLATE WVNOCASE")
                         .arg(SynonymTables()[index], SynonymColumns()[index]),
                     {NullMarker()})
        .toLongLong();
}

} // namespace

// ---------------------------------------------------------------- connections

bool IsSynonymDatabaseOpen()
{
    return sharedConnection() != nullptr;
}

void OpenSynonymDatabase()
{
    auto& db = sharedConnection();
    if (db && db->path() == SynonymDatabasePath())
        return;
    // The old connection is closed before the new one opens; if opening throws, none stays open
    // and IsSynonymDatabaseOpen returns false.
    db.reset();
    db = openSynonymDatabaseFile();
}

Database& GetSynonymDatabase()
{
    // Calling open on every access lets the connection follow a change of SynonymDatabasePath().
    OpenSynonymDatabase();
    return *sharedConnection();
}

void CloseSynonymDatabase()
{
    sharedConnection().reset();
}

std::unique_ptr<Database> openSynonymDatabaseFile(const QString& path)
{
    return std::make_unique<Database>(path.isEmpty() ? SynonymDatabasePath() : path, synonymDatabasePassword());
}

// ---------------------------------------------------------------- lookups

QList<int> joinedIndexes(int grade)
{
    QList<int> list{0};
    // Grades are cumulative. For example, 80 gives 2 groups, so the list is 0 through 6. An
    // unknown grade gives only {0}.
    const int grades = grade == 100 ? 1 : grade == 80 ? 2 : grade == 60 ? 3 : 0;
    for (int i = 1; i <= 3 * grades; ++i)
        list << i;
    return list;
}

QString gradeLookupStatement(int grade)
{
    return commaJoinStatement(slotIndexesOf(gradeTableIndexes(grade)));
}

QString reverseLookupStatement(int grade)
{
    QString from = SynonymTables()[0];
    QStringList conditions{qualifiedColumn(0) + Compare};
    for (int i : slotIndexesOf(joinedIndexes(grade))) {
        // Inner joins along the chain mean that only entries with a row in every joined table are
        // searched. The OR makes a match on any column enough.
        from += QStringLiteral(" INNER JOIN %1 ON %1.idWord = %2.idWord").arg(SynonymTables()[i], SynonymTables()[chainParent(i)]);
        conditions << qualifiedColumn(i) + Compare;
    }
    return QStringLiteral("SELECT * FROM %1 WHERE %2 ORDER BY Words.idWord").arg(from, conditions.join(QStringLiteral(" OR ")));
}

QString entryLookupStatement()
{
    return commaJoinStatement({1, 2, 3, 4, 5, 6, 7, 8, 9});
}

std::optional<SynonymMatch> lookupGrade(Database& db, const QString& word, int grade)
{
    // An invalid grade returns no match without running a query.
    if (!isValidGrade(grade))
        return std::nullopt;
    return firstMatch(db, gradeLookupStatement(grade), word, joinedIndexes(grade));
}

std::optional<SynonymMatch> lookupReverse(Database& db, const QString& word, int grade)
{
    if (!isValidGrade(grade))
        return std::nullopt;
    return firstMatch(db, reverseLookupStatement(grade), word, joinedIndexes(grade));
}

std::optional<SynonymMatch> lookupEntry(Database& db, const QString& word)
{
    return firstMatch(db, entryLookupStatement(), word, joinedIndexes(60));
}

// ---------------------------------------------------------------- editing

AddWordResult addSynonymWord(Database& db, const SynonymEntry& entry, qint64* newId)
{
    const QString head = toStoredText(entry.head.trimmed());
    // An empty head word is refused before the transaction begins.
    if (head.isEmpty())
        return AddWordResult::EmptyWord;
    // The check and the insert under one write lock: two programs adding the
    // same word at once must not both add it.
    Transaction tx(db);
    // A return before commit leaves tx uncommitted, so a refused word writes nothing.
    if (headWordId(db, head))
        return AddWordResult::AlreadyExists;
    if (!hasSynonym(entry))
        return AddWordResult::NoSynonyms;
    insertSynonymEntries(db, {entry});
    // Read inside the same write transaction and taken as the new entry's idWord.
    const qint64 id = highestWordId(db);
    markUserEntry(db, id);
    if (newId)
        *newId = id;
    tx.commit();
    return AddWordResult::Added;
}

UpdateWordResult updateSynonymWord(Database& db, const QString& currentHead, const SynonymEntry& entry)
{
    const QString head = toStoredText(entry.head.trimmed());
    if (head.isEmpty())
        return UpdateWordResult::EmptyWord;
    Transaction tx(db);
    const std::optional<qint64> id = headWordId(db, currentHead);
    if (!id)
        return UpdateWordResult::NotFound;
    const std::optional<qint64> other = headWordId(db, head);
    // The same entry found again is allowed, so a change that only alters letter case goes
    // through.
    if (other && *other != *id)
        return UpdateWordResult::AlreadyExists;
    if (head.size() > HeadWordMaxLength)
        throw DbError(3163, 0, QStringLiteral("\"%1\" is longer than %2 characters.").arg(entry.head.trimmed()).arg(HeadWordMaxLength));
    db.execute(QStringLiteral("UPDATE Words SET Words = ? WHERE idWord = ?"), {head, *id});
    for (int i = 1; i <= SlotCount; ++i) {
        const QString v = storedSlot(entry.value(i));
        if (v.size() > SynonymMaxLength)
            throw DbError(3163, 0, QStringLiteral("\"%1\" is longer than %2 characters.").arg(entry.value(i).trimmed()).arg(SynonymMaxLength));
        // A missing slot row is put back, so the entry is whole again.
        db.execute(QStringLiteral("INSERT OR REPLACE INTO %1 (idWord, %2) VALUES (?, ?)").arg(SynonymTables()[i], SynonymColumns()[i]),
                   {*id, v});
    }
    markUserEntry(db, *id);
    tx.commit();
    return UpdateWordResult::Updated;
}

void deleteAllSynonyms(Database& db)
{
    Transaction tx(db);
    // Last link of each chain first, so no row loses the row it refers to.
    for (int i = SlotCount; i >= 1; --i)
        db.execute(QStringLiteral("DELETE FROM %1").arg(SynonymTables()[i]));
    // No entry keeps a synonym the user wrote, so none is the user's own any more.
    if (db.tableExists(QString::fromLatin1(UserEntriesTable)))
        db.execute(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(UserEntriesTable)));
    tx.commit();
}

SynonymCounts countSynonyms(Database& db)
{
    // Unlike joinedIndexes, each grade here counts only its own three tables, not the
    // lower-numbered ones as well.
    SynonymCounts c;
    c.headWords = db.scalar(QStringLiteral("SELECT count(*) FROM Words")).toLongLong();
    c.grade100 = countUsable(db, 1) + countUsable(db, 2) + countUsable(db, 3);
    c.grade80 = countUsable(db, 4) + countUsable(db, 5) + countUsable(db, 6);
    c.grade60 = countUsable(db, 7) + countUsable(db, 8) + countUsable(db, 9);
    return c;
}

} // namespace wv
