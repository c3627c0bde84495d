#pragma once
// Cutting a document into tokens and turning words into the form that is
// looked up in the synonym database. There is no linguistic analysis: a word
// is whatever lies between blanks, and punctuation is dropped or turned into
// blanks by fixed character lists.

#include <QString>
#include <QStringList>
#include <QStringView>
#include <functional>
#include <vector>

namespace wv {

// The synonym database stores every apostrophe as the acute accent.
inline constexpr QChar Apostrophe = u'\'';
inline constexpr QChar LookupApostrophe = u'\u00B4';
// Replacement routines park this character inside words; it counts as a letter.
inline constexpr QChar WordPlaceholder = u'\u00A6';

// The document cut at blanks after every CR and LF became a blank; in HTML
// mode a token also ends after every "<" and ">", so tags stand apart.
// Tokens keep their punctuation. An empty or all-blank text gives no tokens.
QStringList TokenizeDocument(QStringView text, bool html);

// Where each token of TokenizeDocument lies in the text: the n-th token is
// text.sliced(offset, length) of the n-th span.
struct TokenSpan {
    qsizetype offset = 0;
    qsizetype length = 0;
    qsizetype end() const { return offset + length; }
    bool operator==(const TokenSpan&) const = default;
};
std::vector<TokenSpan> DocumentTokenSpans(QStringView text, bool html);

// The token list of the step-by-step walk: as TokenizeDocument, and a token
// also ends after every "," ";" and ".".
QStringList TokenizeStepByStep(QStringView text, bool html);
// Where each token of TokenizeStepByStep lies in the text.
std::vector<TokenSpan> StepTokenSpans(QStringView text, bool html);

// The lookup form: separator punctuation, tabs and line breaks become blanks,
// runs of blanks shrink to one, "'" becomes "´" unless the apostrophes are kept
// as written. Not trimmed; letter case kept. The synonym index compares "'",
// "´" and "’" alike, so a form with its apostrophes as written finds the same
// entries and is still the document's own text, to be searched for there.
enum class Apostrophes { Stored, AsWritten };
QString NormalizeForLookup(const QString& text, Apostrophes apostrophes = Apostrophes::Stored);

// Turns "´" back into "'" for text going from the database into a document.
QString RestoreApostrophes(QString text);

// Reports the index of the token being cleaned and the list's upper bound.
using CleanProgress = std::function<void(qsizetype index, qsizetype upperBound)>;

// Removes the step-by-step punctuation from every token.
QStringList CleanTokens(QStringList tokens, const CleanProgress& progress = {});

// A to Z, a to z and the placeholder "¦"; accented letters are not word
// characters for whole-word replacement.
constexpr bool IsWordChar(char16_t code)
{
    return (code >= u'A' && code <= u'Z') || (code >= u'a' && code <= u'z') || code == WordPlaceholder.unicode();
}
constexpr bool IsWordChar(QChar c) { return IsWordChar(c.unicode()); }

// True when text[offset, offset + length) has no word character (IsWordChar)
// right before or right after it; the ends of the text count as non-word.
bool IsWholeWordAt(QStringView text, qsizetype offset, qsizetype length);

} // namespace wv
