#pragma once
// The logic of the find and replace dialog over the document's plain text:
// searching with the whole-word and match-case options, the find position
// that carries from one search to the next, the history lists and Replace All.

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace wv {

struct FindOptions {
    bool wholeWord = false;
    bool matchCase = false;
};

// The first occurrence of what in text at or after start and ending at or
// before end (-1: the end of the text); -1 when there is none. Without
// matchCase letter case is ignored; with wholeWord a match must not have a
// letter or digit right before or after it.
int findInText(const QString& text, const QString& what, int start, int end, FindOptions options);

// Where the next search starts and where the last one matched.
struct FindState {
    int lastMatch = -1; // -1 when the last search found nothing
    int nextStart = 0;

    // A search found what at match: the next one starts right after it.
    void found(int match, int length);
    void notFound() { lastMatch = -1; }
    // "OK" on the not-found message: the next search begins at the top.
    void restart() { nextStart = 0; }
};

// Adds the text to a history list, then drops every entry that repeats an
// earlier non-empty one.
QStringList addToHistory(const QStringList& history, const QString& text);

// First letter of each word upper case, the rest lower case.
QString properCase(const QString& text);

// Reports words done of total; false stops the run (the text then stays as it was).
using ReplaceProgress = std::function<bool(qint64 done, qint64 total)>;

// Replace All: the trimmed new text of the document, or nothing when the run
// was stopped. With matchCase every occurrence is replaced case-sensitively
// in the text padded with a blank at each end; without it the text is
// rebuilt word by word (words split at single blanks) and the upper-case,
// lower-case and proper-case forms of the find text are replaced as well.
// With wholeWord the find and replacement texts are padded with blanks.
std::optional<QString> replaceAllText(const QString& text, const QString& find, const QString& replacement,
                                      FindOptions options, const ReplaceProgress& progress = {});

} // namespace wv
