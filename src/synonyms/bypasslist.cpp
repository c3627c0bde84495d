/*
 * Implements the bypass-list rules over the bypass table. Each edit trims the typed word and
 * converts it with toStoredText. It then checks for a case-insensitive duplicate through WVNOCASE
 * inside one Transaction before writing. A function that returns early never commits, so the
 * Transaction's destructor rolls back. IsBypassed runs the same look-up on the shared database and
 * treats a DbError as "not listed".
 */
#include "synonyms/bypasslist.h"

#include "synonyms/database.h"
#include "synonyms/synonymdb.h"
#include "synonyms/synonymschema.h"

namespace wv {

QList<BypassWord> bypassWords(Database& db)
{
    QList<BypassWord> list;
    Statement st(db, QStringLiteral("SELECT wID, word FROM bypass ORDER BY wID"));
    while (st.step())
        list.append({st.integer(0), fromStoredText(st.text(1).trimmed())});
    return list;
}

qint64 findBypassWord(Database& db, const QString& word)
{
    // When no row matches, scalar yields a null QVariant, which toLongLong turns into 0. When
    // several rows match ignoring case, ORDER BY wID picks the oldest.
    return db.scalar(QStringLiteral("SELECT wID FROM bypass WHERE word = ? COLLATE WVNOCASE ORDER BY wID"), {word}).toLongLong();
}

BypassEdit addBypassWord(Database& db, const QString& word, qint64* newId)
{
    const QString t = toStoredText(word.trimmed());
    if (t.isEmpty())
        return BypassEdit::EmptyWord;
    Transaction tx(db);
    // The check runs after BEGIN IMMEDIATE has taken the write lock, so no other connection can
    // insert the same word between this check and the INSERT.
    if (findBypassWord(db, t) != 0)
        return BypassEdit::AlreadyExists;
    db.execute(QStringLiteral("INSERT INTO bypass (word) VALUES (?)"), {t});
    const qint64 id = db.lastInsertId();
    tx.commit();
    if (newId)
        *newId = id;
    return BypassEdit::Done;
}

BypassEdit renameBypassWord(Database& db, qint64 id, const QString& newWord)
{
    const QString t = toStoredText(newWord.trimmed());
    if (t.isEmpty())
        return BypassEdit::EmptyWord;
    Transaction tx(db);
    // Leaving out the row's own id lets a rename that changes only letter case pass the duplicate
    // test.
    const qint64 others =
        db.scalar(QStringLiteral("SELECT count(*) FROM bypass WHERE word = ? COLLATE WVNOCASE AND wID <> ?"), {t, id}).toLongLong();
    if (others > 0)
        return BypassEdit::AlreadyExists;
    // execute returns the number of changed rows, so 0 means no row has that id.
    if (db.execute(QStringLiteral("UPDATE bypass SET word = ? WHERE wID = ?"), {t, id}) == 0)
        return BypassEdit::NotFound;
    tx.commit();
    return BypassEdit::Done;
}

int deleteBypassWords(Database& db, const QList<qint64>& ids)
{
    Transaction tx(db);
    Statement del(db, QStringLiteral("DELETE FROM bypass WHERE wID = ?"));
    int count = 0;
    // One prepared statement serves every id, because execute resets it after each run. An id that
    // is not present adds 0 to the count.
    for (qint64 id : ids) {
        del.bind(1, id);
        count += del.execute();
    }
    tx.commit();
    return count;
}

int removeBypassWord(Database& db, const QString& word)
{
    // Every row that collates equal is deleted, so words that differ only in case all go.
    return db.execute(QStringLiteral("DELETE FROM bypass WHERE word = ? COLLATE WVNOCASE"), {word.trimmed()});
}

bool IsBypassed(const QString& word)
{
    try {
        return findBypassWord(GetSynonymDatabase(), word) != 0;
    } catch (const DbError&) {
        return false;
    }
}

} // namespace wv
