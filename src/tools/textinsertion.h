#pragma once
// Insertion of words, numbers and phrases into a text at regular intervals:
// after every N words a word or a running number, after every N sentences or
// paragraphs a phrase on a line of its own. Plain-text logic: the result is
// the edits to apply (each list on the text the one before left) and the
// inserted items the editor's highlighting colours.

#include "editor/documentedit.h"

#include <QList>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>

namespace wv {

enum class InsertMode { Words, Numbers, Phrases };

// The entries of an insertion file: words are its lines, phrases the pieces
// between "." and a line end (each ending in ". "). Blank entries are left out.
QStringList insertionWords(const QString& fileText);
QStringList insertionPhrases(const QString& fileText);

// A file shorter than this is refused when chosen.
inline constexpr qint64 MinInsertionFileSize = 30;
// "<path> is empty or too short to be used."
QString insertionFileTooShortMessage(const QString& path);
// A file of blank lines only: nothing could ever be taken from it.
QString insertionFileWithoutEntriesMessage(const QString& path);

struct InsertionSettings {
    InsertMode mode = InsertMode::Words;
    int every = 0; // N
    // Words: the typed word, or else the file's entries. Phrases: the entries.
    QString word;
    QStringList entries;
    bool randomized = false;
    // Numbers.
    qint64 startingAt = 0;
    qint64 increment = 1; // 0 counts as 1
    QString before = QStringLiteral("(");
    QString after = QStringLiteral(")");
    bool withoutLineBreak = true; // false: each group of N words on a numbered line
    // Phrases: after every N sentences ("Phrases") instead of paragraphs.
    bool afterSentences = false;
    // A web page's source: only the words of the page count (not tags, the
    // head, styles or scripts), and nothing goes after "</html>".
    bool web = false;
};

struct InsertionResult {
    QString text; // the text with every edit applied
    // Each list applies, in one step, to the text the list before left: the
    // insertions, then the clean-up of doubled blanks and of ". " before a line end.
    QList<QList<DocumentEdit>> steps;
    // The inserted-text list for the highlighting: item 0 empty, then " item ",
    // the last " item" (words and phrases; numbers are not listed).
    QStringList inserted;
    int insertions = 0;
};

// The mode word the editor's highlighting reads for the items of a mode.
QString insertedItemsMode(InsertMode mode);

// Runs the insertion; the random generator draws entries when randomized is set.
InsertionResult runInsertion(const QString& text, const InsertionSettings& settings, QRandomGenerator& random);

} // namespace wv
