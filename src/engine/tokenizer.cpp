/*
 * Cuts text into blank-separated tokens and prepares words for lookup. One scanner, forEachToken,
 * feeds both the token-string functions and the span functions, so for the same text and flags the
 * n-th string always equals the n-th span's slice. NormalizeForLookup, CleanTokens and
 * IsWholeWordAt are separate character filters built on fixed switch lists, and none keeps state
 * between calls.
 */
#include "engine/tokenizer.h"

#include <algorithm>

namespace wv {
namespace {

// Only "<" and ">" break in HTML mode, and only "," ";" "." with punctuation on; with both flags
// false, tokens end only at blanks, CR and LF.
bool breaksAfter(char16_t c, bool html, bool punctuation)
{
    return (html && (c == u'<' || c == u'>')) || (punctuation && (c == u',' || c == u';' || c == u'.'));
}

// One pass: blanks, CR and LF separate tokens; a breaking character ends the
// token it closes. Equivalent to inserting blanks, collapsing and splitting.
template <typename OnToken>
void forEachToken(QStringView text, bool html, bool punctuation, OnToken onToken)
{
    // -1 means no token is open; otherwise it holds the index of the open token's first character.
    qsizetype start = -1;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text[i].unicode();
        if (c == u' ' || c == u'\r' || c == u'\n') {
            if (start >= 0)
                onToken(start, i - start);
            start = -1;
            continue;
        }
        if (start < 0)
            start = i;
        // The breaking character stays in the token it ends, and the token is opened before this
        // test, so a lone breaker is a token too: with punctuation on, "a,b" gives "a," and "b";
        // in HTML mode "<p>" gives "<" and "p>".
        if (breaksAfter(c, html, punctuation)) {
            onToken(start, i + 1 - start);
            start = -1;
        }
    }
    if (start >= 0)
        onToken(start, n - start);
}

QStringList tokenize(QStringView text, bool html, bool punctuation)
{
    QStringList tokens;
    tokens.reserve(text.size() / 6 + 1);
    forEachToken(text, html, punctuation,
                 [&](qsizetype start, qsizetype length) { tokens.append(text.sliced(start, length).toString()); });
    return tokens;
}

// What NormalizeForLookup makes of one character: a blank, the lookup
// apostrophe, or the character itself. "}", "-", "#", "@", "~", "^" and
// digits stay part of words. The Spanish opening marks are "¿" and "¡" (the
// lists once held "ż", their Windows-1250 reading, so "¿Casa?" was never found).
char16_t lookupChar(char16_t c, Apostrophes apostrophes)
{
    switch (c) {
    case 0:
    case u'.': case u';': case u',': case u'|': case u':':
    case u'"':
    case u'/': case u'\\':
    case u'*': case u'?': case u'\u00BF': case u'!': case u'\u00A1': case u'$': case u'[': case u']': case u'{':
    case u'=': case u'%': case u'+':
    case u'<': case u'>': case u'&':
    case u')': case u'(': case u'\u00AB': case u'\u00BB': case u'_':
    case u'\r': case u'\n': case u'\t':
        return u' ';
    case u'\'':
        // Apostrophes::AsWritten leaves "'" alone, so the result can still be searched for in the
        // document text.
        return apostrophes == Apostrophes::Stored ? LookupApostrophe.unicode() : c;
    default:
        return c;
    }
}

// The set that CleanTokens removes. It is not lookupChar's list: ":", "/", "\" and quotes are
// missing from it, and U+00C7 is in it.
bool isCleaningChar(char16_t c)
{
    switch (c) {
    case u'.': case u';': case u',': case u'|': case u'?': case u'\u00BF': case u')': case u'(':
    case u'=': case u'*': case u'!': case u'\u00A1': case u'$': case u'%': case u'&': case u'\u00C7': case u'+':
    case u'_': case u']': case u'[': case u'<': case u'>':
        return true;
    default:
        return false;
    }
}

} // namespace

QStringList TokenizeDocument(QStringView text, bool html)
{
    return tokenize(text, html, false);
}

std::vector<TokenSpan> DocumentTokenSpans(QStringView text, bool html)
{
    std::vector<TokenSpan> spans;
    spans.reserve(size_t(text.size() / 6 + 1));
    forEachToken(text, html, false, [&](qsizetype start, qsizetype length) { spans.push_back({start, length}); });
    return spans;
}

QStringList TokenizeStepByStep(QStringView text, bool html)
{
    return tokenize(text, html, true);
}

std::vector<TokenSpan> StepTokenSpans(QStringView text, bool html)
{
    std::vector<TokenSpan> spans;
    spans.reserve(size_t(text.size() / 6 + 1));
    forEachToken(text, html, true, [&](qsizetype start, qsizetype length) { spans.push_back({start, length}); });
    return spans;
}

QString NormalizeForLookup(const QString& text, Apostrophes apostrophes)
{
    const qsizetype n = text.size();
    const QChar* in = text.constData();
    // Most spans need no change: hand the same text back without copying.
    qsizetype first = 0;
    // Finds the first character that would change: either lookupChar maps it elsewhere, or it is a
    // blank right after a blank.
    for (; first < n; ++first) {
        const char16_t c = in[first].unicode();
        if (lookupChar(c, apostrophes) != c || (c == u' ' && first > 0 && in[first - 1] == u' '))
            break;
    }
    if (first == n)
        return text;

    QString out(n, Qt::Uninitialized);
    QChar* w = out.data();
    qsizetype len = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = lookupChar(in[i].unicode(), apostrophes);
        // The len > 0 test keeps a leading blank, so the result is not trimmed. In "a, b" the ","
        // maps to a blank, the next blank is dropped, and the result is "a b".
        if (c == u' ' && len > 0 && w[len - 1] == u' ')
            continue;
        w[len++] = QChar(c);
    }
    out.truncate(len);
    return out;
}

QString RestoreApostrophes(QString text)
{
    return text.replace(LookupApostrophe, Apostrophe);
}

QStringList CleanTokens(QStringList tokens, const CleanProgress& progress)
{
    const qsizetype upper = tokens.size() - 1;
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        if (progress)
            progress(i, upper);
        const QString& token = tokens.at(i);
        if (std::none_of(token.cbegin(), token.cend(), [](QChar c) { return isCleaningChar(c.unicode()); }))
            continue;
        // A token made only of these characters becomes empty but stays in the list, so indices
        // still match the input.
        tokens[i].removeIf([](QChar c) { return isCleaningChar(c.unicode()); });
    }
    return tokens;
}

bool IsWholeWordAt(QStringView text, qsizetype offset, qsizetype length)
{
    if (offset < 0 || length < 0 || offset + length > text.size())
        return false;
    const bool before = offset > 0 && IsWordChar(text[offset - 1]);
    const bool after = offset + length < text.size() && IsWordChar(text[offset + length]);
    // In "cats", offset 0 with length 3 is followed by "s", so the result is false; with length 4
    // both ends touch the text's ends, so it is true.
    return !before && !after;
}

} // namespace wv
