/*
 * Strips and restores English inflection suffixes and sets the letter case of inserted synonyms.
 * StemRetrySequence applies SplitSuffix and an "e" restoration step by step to build the forms to
 * try. FindWordForm returns the first form a caller-supplied test accepts, and that form's suffix
 * goes back onto a synonym through AddSuffix. The case and tag helpers work only on the strings
 * passed in.
 */
#include "engine/wordforms.h"

namespace wv {
namespace {

const QString kS = QStringLiteral("s");
const QString kEs = QStringLiteral("es");
const QString kEd = QStringLiteral("ed");
const QString kIng = QStringLiteral("ing");

// Spanish plural: a final vowel takes "s", anything else "es". The vowels
// with every Western European accent, capitals and small letters (the list
// once held their Windows-1250 readings: "Ŕ" for "À", "ň" for "ò").
const QString& spanishVowels()
{
    static const QString vowels = QStringLiteral(
        u"aiueoAIUEO\u00C0\u00C1\u00C2\u00C3\u00C4\u00C5\u00C6\u00C8\u00C9\u00CA\u00CB\u00CC\u00CD\u00CE\u00CF"
        u"\u00D2\u00D3\u00D4\u00D5\u00D6\u00D9\u00DA\u00DB\u00DC\u00E0\u00E1\u00E2\u00E3\u00E4\u00E5\u00E6\u00E8"
        u"\u00E9\u00EA\u00EB\u00EC\u00ED\u00EE\u00EF\u00F2\u00F3\u00F4\u00F5\u00F6\u00F9\u00FA\u00FB\u00FC");
    return vowels;
}

bool isProperCaseSeparator(QChar c)
{
    switch (c.unicode()) {
    case 0: case u'\t': case u'\n': case 0x0B: case 0x0C: case u'\r': case u' ':
        return true;
    default:
        return false;
    }
}

} // namespace

WordForm SplitSuffix(const QString& word)
{
    if (word.contains(u' '))
        return {word, {}};
    if (word.endsWith(kS, Qt::CaseInsensitive)) {
        // "es" is tested inside the "s" branch, so "boxes" splits as "box" + "es", not "boxe" +
        // "s".
        if (word.endsWith(kEs, Qt::CaseInsensitive))
            return {word.chopped(2), kEs};
        return {word.chopped(1), kS};
    }
    if (word.endsWith(kEd, Qt::CaseInsensitive))
        return {word.chopped(2), kEd};
    if (word.endsWith(kIng, Qt::CaseInsensitive))
        return {word.chopped(3), kIng};
    return {word, {}};
}

QList<WordForm> StemRetrySequence(const QString& word)
{
    QList<WordForm> forms{{word, {}}};
    WordForm current = forms.first();
    for (;;) {
        // An "s" result is split again: "boss" gives "bos" (s), then "bo" (s), and "bo" has no
        // suffix, which ends the loop.
        if (current.suffix.isEmpty() || current.suffix == kS) {
            const WordForm split = SplitSuffix(current.text);
            // Nothing is left to retry when no suffix comes off, or only a
            // suffix was there (no head word is empty, none is "e" of "ing").
            if (split.suffix.isEmpty() || split.text.isEmpty())
                break;
            current = split;
        } else if (current.suffix == kIng || current.suffix == kEd) {
            // The "e" is added only once. The next pass sees it at the end and stops, so each
            // ing/ed word yields at most two extra forms.
            if (current.text.endsWith(u'e'))
                break;
            current.text += u'e';
        } else { // "es": horses -> hors -> horse, a plain plural from here on
            current.text += u'e';
            current.suffix = kS;
        }
        forms.append(current);
    }
    return forms;
}

std::optional<WordForm> FindWordForm(const QString& word, const std::function<bool(const QString&)>& found)
{
    for (const WordForm& form : StemRetrySequence(word)) {
        if (found(form.text))
            return form;
    }
    return std::nullopt;
}

QString AddSuffix(const QString& synonym, const QString& suffix, bool spanish)
{
    if (suffix.isEmpty() || synonym.isEmpty())
        return synonym;
    // A final "e" is dropped before "ing", "ed" and "es", as in make + ing = making and horse + es
    // = horses. "s" skips this step and gives makes.
    if (synonym.endsWith(u'e') && (suffix == kIng || suffix == kEd || suffix == kEs))
        return synonym.chopped(1) + suffix;
    if (!spanish) {
        const bool sibilant = synonym.endsWith(u'x') || synonym.endsWith(u"ch") || synonym.endsWith(u"sh")
                           || synonym.endsWith(u's');
        if (suffix == kS && sibilant)
            return synonym + kEs;
        return synonym + suffix;
    }
    // back() is valid here because an empty synonym already returned above.
    if (suffix == kS && !spanishVowels().contains(synonym.back())) {
        QString stem = synonym;
        // Only a final "ón" loses its accent, at index size - 2: canción becomes cancion, then
        // canciones.
        if (stem.endsWith(u"\u00F3n"))
            stem.replace(stem.size() - 2, 1, u'o');
        return stem + kEs;
    }
    return synonym + suffix;
}

QString ApplyInitialCapital(const QString& replaced, const QString& synonym)
{
    if (replaced.isEmpty() || synonym.isEmpty())
        return synonym;
    const char16_t first = replaced.front().unicode();
    // Only ASCII capitals count; a replaced word that starts with an accented capital leaves the
    // synonym unchanged.
    if (first < u'A' || first > u'Z')
        return synonym;
    QString result = synonym;
    result[0] = result[0].toUpper();
    return result;
}

QString ProperCase(const QString& text)
{
    QString result = text.toLower();
    bool wordStart = true;
    for (QChar& c : result) {
        if (wordStart)
            c = c.toUpper();
        // A character that is not a separator, such as "'" or "-", keeps the word going, so
        // "o'NEIL" gives "O'neil".
        wordStart = isProperCaseSeparator(c);
    }
    return result;
}

QString StripWordClassTag(const QString& synonym)
{
    // Exactly the tag and two blanks are removed; a tag followed by only one blank leaves the text
    // whole.
    if (synonym.startsWith(u"conj  ") || synonym.startsWith(u"prep  "))
        return synonym.mid(6);
    if (synonym.startsWith(u"ad  "))
        return synonym.mid(4);
    return synonym;
}

} // namespace wv
