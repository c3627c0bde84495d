/*
 * Text helpers behind the find and replace dialog, with no widgets involved. findInText scans
 * forward with QString::indexOf, and FindState carries the end of each hit into the next search.
 * addToHistory keeps a combo's entries free of repeats. replaceAllText takes one of two paths,
 * chosen by match case: a plain or blank-padded QString replace, or a word-by-word rebuild that
 * reports progress after each word and can be stopped. Every path ends with trimBlanks.
 */
#include "editor/findreplace.h"

#include "shell/services.h"

namespace wv {

namespace {

bool isWordCharacter(const QString& text, qsizetype at)
{
    // Positions just before the start or just past the end count as non-word, so a match at index
    // 0 or at the text's end passes the whole-word test.
    return at >= 0 && at < text.size() && text.at(at).isLetterOrNumber();
}

// Replaces " f " by " r " when occurrences share their blanks ("a cat cat"
// turns into "a dog dog", where a plain replace would stop at every other one).
QString replacePadded(const QString& text, const QString& f, const QString& r)
{
    QString out;
    out.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype at = text.indexOf(f, i, Qt::CaseSensitive);
        if (at < 0) {
            out += QStringView(text).mid(i);
            break;
        }
        out += QStringView(text).mid(i, at - i);
        out += QStringView(r).chopped(1); // the closing blank is the next match's opening one
        // Resume on the match's closing blank so it can open the next match; e.g. " a cat cat "
        // with f " cat " and r " dog ": match at 2, out " a dog", i = 2+5-1 = 6, the next match is
        // at 6, and the result is " a dog dog ".
        i = at + f.size() - 1;
    }
    return out;
}

} // namespace

int findInText(const QString& text, const QString& what, int start, int end, FindOptions options)
{
    // An empty needle or a negative start finds nothing, rather than matching at start.
    if (what.isEmpty() || start < 0)
        return -1;
    // An end of -1 or one past the text clamps to the text length.
    const qsizetype limit = (end < 0 || end > text.size()) ? text.size() : end;
    const Qt::CaseSensitivity cs = options.matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
    qsizetype from = start;
    // Stops once the remaining span cannot hold what; e.g. limit 10 and a 3-letter what make 7 the
    // last start tried.
    while (from <= limit - what.size()) {
        const qsizetype at = text.indexOf(what, from, cs);
        // A hit that runs past limit ends the search, since any later hit starts further on.
        if (at < 0 || at + what.size() > limit)
            return -1;
        if (!options.wholeWord || (!isWordCharacter(text, at - 1) && !isWordCharacter(text, at + what.size())))
            return int(at);
        // A hit refused by the whole-word test resumes one character later, so overlapping
        // candidates are still tried.
        from = at + 1;
    }
    return -1;
}

void FindState::found(int match, int length)
{
    lastMatch = match;
    // The next search starts past the whole match, so repeated Find Next never returns the same
    // hit; e.g. match 4, length 3 gives nextStart 7.
    nextStart = match + length;
}

QStringList addToHistory(const QStringList& history, const QString& text)
{
    // The new text goes last and the pass keeps first occurrences, so a repeated text keeps its
    // old place; e.g. ["a","b"] plus "a" stays ["a","b"]. Empty entries are never dropped.
    QStringList all = history;
    all.append(text);
    QStringList kept;
    for (const QString& entry : all) {
        if (!entry.isEmpty() && kept.contains(entry))
            continue;
        kept.append(entry);
    }
    return kept;
}

QString properCase(const QString& text)
{
    QString result = text;
    bool startOfWord = true;
    for (QChar& c : result) {
        // Only whitespace starts a new word, so "o'neil" becomes "O'neil".
        if (c.isSpace()) {
            startOfWord = true;
            continue;
        }
        c = startOfWord ? c.toUpper() : c.toLower();
        startOfWord = false;
    }
    return result;
}

std::optional<QString> replaceAllText(const QString& text, const QString& find, const QString& replacement,
                                      FindOptions options, const ReplaceProgress& progress)
{
    const QString blank = QStringLiteral(" ");
    const QString f = options.wholeWord ? blank + find + blank : find;
    const QString r = options.wholeWord ? blank + replacement + blank : replacement;
    // An empty find text replaces nothing; the text is only trimmed.
    if (find.isEmpty())
        return trimBlanks(text);

    if (options.matchCase) {
        // The blanks at each end let a blank-padded whole-word find also match the first and last
        // word.
        const QString padded = blank + text + blank;
        QString result = options.wholeWord ? replacePadded(padded, f, r) : QString(padded).replace(f, r);
        return trimBlanks(result);
    }

    // Splitting at single blanks turns a run of blanks into empty words, which are kept and
    // rejoined.
    const QStringList words = text.split(QLatin1Char(' '));
    const QString upperF = f.toUpper();
    const QString lowerF = f.toLower();
    QString result;
    result.reserve(text.size() + text.size() / 8);
    const qint64 total = words.size();
    for (qint64 i = 0; i < total; ++i) {
        const QString& w = words.at(i);
        if (options.wholeWord) {
            const QString padded = blank + w + blank;
            // The padded replacement would leave two blanks before the next word.
            if (padded.toUpper() == upperF || padded.toLower() == lowerF)
                result += blank + replacement;
            else
                result += blank + w;
        } else if (w.toUpper() == upperF || w.toLower() == lowerF) {
            result += blank + r;
        } else {
            result += blank + w;
        }
        // Counts are 1-based; a false answer abandons the rebuilt text and returns nothing.
        if (progress && !progress(i + 1, total))
            return std::nullopt;
    }
    // Occurrences inside longer words are replaced only in their all-upper, all-lower and
    // proper-case forms; a mixed form such as "cAt" is caught only when it is a whole word in the
    // loop.
    if (!options.wholeWord) {
        result.replace(upperF, r);
        result.replace(lowerF, r);
        result.replace(properCase(f), properCase(r));
    }
    // The loop put a blank before every word, the first one included.
    return trimBlanks(result);
}

} // namespace wv
