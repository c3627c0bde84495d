/*
 * Keeps the model's rule that runs hold no line breaks: sanitizeRunText filters every piece of
 * text before RichParagraph::append stores it, and append merges the piece into the last run when
 * the formats are equal. plainText joins paragraphs with CR LF, and fromPlainText splits on any
 * line break, so "a\r\nb" gives two paragraphs and the same text back.
 */
#include "editor/rtfdocument.h"

namespace wv {

namespace {

bool isLineBreak(QChar c)
{
    return c == u'\r' || c == u'\n' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator
        || c == u'\v';
}

} // namespace

QString sanitizeRunText(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A high surrogate followed by a low one is copied as a pair, and the loop steps past
        // both. A lone half of either kind becomes U+FFFD.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            out.append(c);
            out.append(text.at(++i));
        } else if (c.isSurrogate()) {
            out.append(QChar::ReplacementCharacter);
        } else if ((c.unicode() < 0x20 && c != u'\t') || isLineBreak(c)) {
            continue;
        } else {
            out.append(c);
        }
    }
    return out;
}

void RichParagraph::append(const QString& text, const CharFormat& format)
{
    const QString clean = sanitizeRunText(text);
    if (clean.isEmpty())
        return;
    // Merging keeps equal-format neighbours as one run, so appending "ab" and then "c" in one
    // format gives the single run "abc".
    if (!m_runs.isEmpty() && m_runs.last().format == format)
        m_runs.last().text += clean;
    else
        m_runs.append({clean, format});
}

QString RichParagraph::plainText() const
{
    QString text;
    for (const RichRun& run : m_runs)
        text += run.text;
    return text;
}

QString RichDocument::plainText() const
{
    QString text;
    for (qsizetype i = 0; i < paragraphs.size(); ++i) {
        if (i > 0)
            text += QLatin1String("\r\n");
        text += paragraphs.at(i).plainText();
    }
    return text;
}

RichDocument RichDocument::fromPlainText(const QString& text, const CharFormat& format)
{
    RichDocument doc;
    if (text.isEmpty())
        return doc;
    RichParagraph paragraph;
    qsizetype start = 0;
    // The loop runs one step past the end so that the last line, which has no break after it, is
    // also closed. A text ending in a break therefore yields a trailing empty paragraph: "a\n"
    // gives two paragraphs.
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && !isLineBreak(text.at(i)))
            continue;
        paragraph.append(text.mid(start, i - start), format);
        doc.paragraphs.append(paragraph);
        paragraph = RichParagraph();
        // CR LF counts as one break, while a lone CR or LF each ends a line, so "a\n\rb" gives
        // three paragraphs: "a", "" and "b".
        if (i + 1 < text.size() && text.at(i) == u'\r' && text.at(i + 1) == u'\n')
            ++i;
        start = i + 1;
    }
    return doc;
}

} // namespace wv
