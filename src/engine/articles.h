#pragma once
// Agreement of the indefinite article with a synonym put in after it:
// "a" before a vowel becomes "an", "an" before anything else becomes "a".

#include "editor/documentedit.h"

#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>

namespace wv {

// text: the document's plain text (line breaks as CR LF) after a synonym was
// put in at the 0-based position. Returns the edit that corrects the
// article standing right before it, the blanks between them included in the
// four characters looked at, or nothing. The vowel test is exact: only a
// small a, e, i, o or u counts, so an inserted "Orange" leaves "a" alone.
// The edit takes the formatting of the article it replaces; to record it for
// undo, read the old article from text before applying.
std::optional<DocumentEdit> IndefiniteArticle(QStringView text, qsizetype position);

// The token-list form: after tokens[index] (index > 0) was replaced by
// newWord, makes tokens[index - 1] agree ("a"/"an", any letter case); here
// the vowel test ignores case. Returns whether the article changed.
bool FixArticleToken(QStringList& tokens, qsizetype index, const QString& newWord);

} // namespace wv
