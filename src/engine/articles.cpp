/*
 * Makes the indefinite article "a" or "an" agree with the word that follows it, either as a text
 * edit on the document or in place in a token list. Both paths use the same strict lowercase vowel
 * test, but FixArticleToken lowercases the new word's first letter before testing.
 */
#include "engine/articles.h"

#include <algorithm>

namespace wv {
namespace {

// Only four characters before the synonym are searched for the article.
constexpr qsizetype ArticleWindow = 4;

bool isSmallVowel(QChar c)
{
    switch (c.unicode()) {
    case u'a': case u'e': case u'i': case u'o': case u'u':
        return true;
    default:
        return false;
    }
}

// The word ending at `end` (inclusive), as a rich-text whole-word search
// would delimit it: a run of letters and digits.
qsizetype wordStart(QStringView text, qsizetype end)
{
    qsizetype start = end + 1;
    while (start > 0 && text[start - 1].isLetterOrNumber())
        --start;
    return start;
}

} // namespace

std::optional<DocumentEdit> IndefiniteArticle(QStringView text, qsizetype position)
{
    // At least one character and a blank must come before the synonym.
    if (position < 2 || position >= text.size() || text[position - 1] != u' ')
        return std::nullopt;
    const qsizetype windowStart = std::max<qsizetype>(position - ArticleWindow, 0);
    qsizetype end = position - 1;
    while (end >= windowStart && text[end] == u' ')
        --end;
    if (end < windowStart)
        return std::nullopt;
    const qsizetype start = wordStart(text, end);
    // A word reaching before the window is not an article: in "sofa apple" at position 5 the
    // window starts at 1, but the word ending there starts at 0. start > end means the character
    // before the blanks is not a letter or digit.
    if (start < windowStart || start > end)
        return std::nullopt;

    const QStringView article = text.sliced(start, end + 1 - start);
    const bool vowel = isSmallVowel(text[position]);
    // The first letter keeps its case, so "An" becomes "A" and "A" becomes "An".
    if (article.compare(u"an", Qt::CaseInsensitive) == 0 && !vowel)
        return DocumentEdit{int(start), 2, article.first(1).toString(), std::nullopt};
    if (article.compare(u"a", Qt::CaseInsensitive) == 0 && vowel)
        return DocumentEdit{int(start), 1, article.toString() + u'n', std::nullopt};
    return std::nullopt;
}

bool FixArticleToken(QStringList& tokens, qsizetype index, const QString& newWord)
{
    if (index <= 0 || index >= tokens.size() || newWord.isEmpty())
        return false;
    QString& article = tokens[index - 1];
    const bool vowel = isSmallVowel(newWord.front().toLower());
    if (article.compare(u"an", Qt::CaseInsensitive) == 0 && !vowel) {
        article.truncate(1);
        return true;
    }
    if (article.compare(u"a", Qt::CaseInsensitive) == 0 && vowel) {
        article += u'n';
        return true;
    }
    return false;
}

} // namespace wv
