#pragma once
// The bypass list: words the synonymizing never replaces. These are the
// rules of the "Edit bypass Words" window as core functions; the window shows
// the messages. Words are stored trimmed, letter case kept, "'" as "´", and
// compared like the database does (ignoring case, accents too).

#include <QList>
#include <QString>

namespace wv {

class Database;

struct BypassWord {
    qint64 id = 0; // wID
    QString word; // as shown: "´" turned back into "'"
};

// Every row in table order (by wID). Throws DbError.
QList<BypassWord> bypassWords(Database& db);

enum class BypassEdit {
    Done,
    EmptyWord, // nothing but blanks typed
    AlreadyExists, // another row holds the word (ignoring case)
    NotFound, // the row to change is gone
};

// Adds the trimmed word unless the list holds it already. Throws DbError.
BypassEdit addBypassWord(Database& db, const QString& word, qint64* newId = nullptr);
// Renames the row; refused when another row holds the new word. A change of
// letter case only is allowed. Throws DbError.
BypassEdit renameBypassWord(Database& db, qint64 id, const QString& newWord);
// Deletes the rows; returns how many were deleted. One transaction. Throws DbError.
int deleteBypassWords(Database& db, const QList<qint64>& ids);
// Deletes every row holding the word (ignoring case); returns how many. Throws DbError.
int removeBypassWord(Database& db, const QString& word);
// Id of the first row holding the word, 0 when none. Throws DbError.
qint64 findBypassWord(Database& db, const QString& word);

// The word is on the list of the shared connection's database. Any failure
// (no database, no table) counts as not bypassed. Engines that look up many
// words ask SynonymIndex::IsBypassed instead.
bool IsBypassed(const QString& word);

} // namespace wv
