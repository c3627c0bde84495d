/*
 * Reads and writes the analyzer's word lists in the synonym database, and parses list files for
 * import. Words pass through toStoredText on the way in and fromStoredText on the way out;
 * readStoredAnalyzerList is the exception and returns them as stored. readAnalyzerLists loads
 * every list and every contraction's expansions in two queries, so callers can make many lookups
 * without the database. ReadAnalyzerList and ContractionReplacements query the database on each
 * call.
 */
#include "analyzer/analyzerlists.h"

#include "synonyms/database.h"
#include "synonyms/synonymschema.h"

#include <QFile>

namespace wv {

QStringList readStoredAnalyzerList(Database& db, AnalyzerKind kind)
{
    QStringList words;
    // Ordering by wid returns the words in the order they were inserted.
    Statement st(db, QStringLiteral("SELECT word FROM analyzer WHERE type = ? ORDER BY wid"));
    st.bind(1, int(kind));
    while (st.step())
        words.append(st.text(0));
    return words;
}

QStringList readAnalyzerList(Database& db, AnalyzerKind kind)
{
    QStringList words = readStoredAnalyzerList(db, kind);
    for (QString& w : words)
        w = fromStoredText(w);
    return words;
}

// Finds the lowest wid among type 1 words equal to the contraction under the WVNOCASE collation,
// then returns that entry's replacements in rowid order. An unlisted word gives an empty list.
QStringList ContractionReplacements(Database& db, const QString& contraction)
{
    QStringList replacements;
    const QVariant wid = db.scalar(QStringLiteral("SELECT wid FROM analyzer WHERE type = 1 AND word = ? COLLATE WVNOCASE "
                                                  "ORDER BY wid LIMIT 1"),
                                   {toStoredText(contraction)});
    if (wid.isNull())
        return replacements;
    Statement st(db, QStringLiteral("SELECT word FROM analyzer_rep WHERE wid = ? ORDER BY rowid"));
    st.bind(1, wid);
    while (st.step())
        replacements.append(fromStoredText(st.text(0)));
    return replacements;
}

QStringList AnalyzerLists::replacementsOf(const QString& contraction) const
{
    // The folded key lets "Don't" and "don't" find the same entry; an unknown contraction gives an
    // empty list.
    return contractions.value(foldedKey(contraction));
}

AnalyzerLists readAnalyzerLists(Database& db)
{
    AnalyzerLists lists;
    QHash<qint64, QString> contractionIds;
    {
        Statement st(db, QStringLiteral("SELECT wid, type, word FROM analyzer ORDER BY wid"));
        // Every word goes into its kind's list. For contractions, only the first wid of each
        // folded key is remembered. If "Don't" (wid 3) and "don't" (wid 7) are both listed, both
        // stay in the word list, but only wid 3's replacements are collected.
        while (st.step()) {
            const int type = int(st.integer(1));
            const QString word = fromStoredText(st.text(2));
            lists.words[type].append(word);
            if (type == int(AnalyzerKind::Contraction)) {
                const QString key = foldedKey(word);
                if (!lists.contractions.contains(key)) {
                    lists.contractions.insert(key, {});
                    contractionIds.insert(st.integer(0), key);
                }
            }
        }
    }
    Statement st(db, QStringLiteral("SELECT wid, word FROM analyzer_rep ORDER BY rowid"));
    // Replacement rows whose wid was not remembered are skipped, including those of a later
    // duplicate contraction.
    while (st.step()) {
        const auto it = contractionIds.constFind(st.integer(0));
        if (it != contractionIds.cend())
            lists.contractions[it.value()].append(fromStoredText(st.text(1)));
    }
    return lists;
}

QList<AnalyzerListEntry> readAnalyzerListFile(const QString& path)
{
    QFile file(path);
    // The Text mode turns CRLF into LF, so splitting on '\n' leaves no stray '\r'.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        throw QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
    QList<AnalyzerListEntry> entries;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    for (QString line : lines) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const qsizetype tab = line.indexOf(u'\t');
        AnalyzerListEntry entry;
        entry.word = (tab < 0 ? line : line.left(tab)).trimmed();
        // Pieces that are empty or only blanks are dropped: "can't\tcan not| cannot |" gives the
        // word "can't" with the replacements "can not" and "cannot". A line without a tab gives a
        // word with no replacements.
        if (tab >= 0)
            for (const QString& r : line.mid(tab + 1).split(u'|', Qt::SkipEmptyParts))
                if (!r.trimmed().isEmpty())
                    entry.replacements.append(r.trimmed());
        entries.append(entry);
    }
    return entries;
}

int addAnalyzerEntries(Database& db, AnalyzerKind kind, const QList<AnalyzerListEntry>& entries)
{
    Transaction tx(db);
    Statement word(db, QStringLiteral("INSERT INTO analyzer (type, word) VALUES (?, ?)"));
    Statement rep(db, QStringLiteral("INSERT INTO analyzer_rep (wid, word) VALUES (?, ?)"));
    for (const AnalyzerListEntry& e : entries) {
        // Each prepared statement is reset before it is bound again. The row id of the word just
        // inserted links its replacements to it.
        word.reset();
        word.bindAll({int(kind), toStoredText(e.word)});
        word.execute();
        const qint64 wid = db.lastInsertId();
        for (const QString& r : e.replacements) {
            rep.reset();
            rep.bindAll({wid, toStoredText(r)});
            rep.execute();
        }
    }
    // Every entry is inserted, even one already listed, and the count returned includes it.
    tx.commit();
    return int(entries.size());
}

} // namespace wv
