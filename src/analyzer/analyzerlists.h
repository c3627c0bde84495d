#pragma once
// The analyzer's word lists in the synonym database: table `analyzer` (wid,
// type = AnalyzerKind, word) and `analyzer_rep` (wid, word: the replacements
// of an entry, for a contraction its expansions). "'" is stored as "´".

#include "analyzer/langanalyzer.h"

#include <QHash>
#include <QString>
#include <QStringList>

namespace wv {

class Database;

// The words of one list in stored order with "´" turned back into "'".
// Throws DbError (missing table ...).
QStringList readAnalyzerList(Database& db, AnalyzerKind kind);
// The words as stored, for the full-list panels.
QStringList readStoredAnalyzerList(Database& db, AnalyzerKind kind);
// The replacements of a listed contraction, in stored order ("'" as written).
QStringList ContractionReplacements(Database& db, const QString& contraction);

// All lists of a database file read once (the CLI and the window's searches).
struct AnalyzerLists {
    QHash<int, QStringList> words; // by kind
    QHash<QString, QStringList> contractions; // folded contraction -> expansions
    QStringList list(AnalyzerKind kind) const { return words.value(int(kind)); }
    QStringList replacementsOf(const QString& contraction) const;
};
// Throws DbError.
AnalyzerLists readAnalyzerLists(Database& db);

// A list file: one entry a line, "word" or "word<TAB>replacement|replacement";
// blank lines and lines starting with "#" are skipped. Throws a QString with
// the reason when the file cannot be read.
struct AnalyzerListEntry {
    QString word;
    QStringList replacements;
};
QList<AnalyzerListEntry> readAnalyzerListFile(const QString& path);
// Appends the entries to the tables in one transaction, apostrophes stored
// as "´". Returns the number of entries. Throws DbError.
int addAnalyzerEntries(Database& db, AnalyzerKind kind, const QList<AnalyzerListEntry>& entries);

} // namespace wv
