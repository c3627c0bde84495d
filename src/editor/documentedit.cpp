#include "editor/documentedit.h"

#include <algorithm>

namespace wv {

bool sortEdits(QList<DocumentEdit>& edits, int textLength)
{
    std::stable_sort(edits.begin(), edits.end(),
                     [](const DocumentEdit& a, const DocumentEdit& b) { return a.offset < b.offset; });
    int end = 0;
    for (const DocumentEdit& e : edits) {
        if (e.offset < end || e.length < 0 || e.length > textLength - e.offset)
            return false;
        end = e.offset + e.length;
    }
    return true;
}

QString applyEdits(const QString& text, QList<DocumentEdit> edits)
{
    if (!sortEdits(edits, int(text.size())))
        return text;
    QString out;
    qsizetype added = 0;
    for (const DocumentEdit& e : edits)
        added += e.text.size() + 1;
    out.reserve(text.size() + added);
    int from = 0;
    for (const DocumentEdit& e : edits) {
        out += QStringView(text).mid(from, e.offset - from);
        out += normalizeLineBreaks(e.text);
        from = e.offset + e.length;
    }
    out += QStringView(text).mid(from);
    return out;
}

QString normalizeLineBreaks(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n') {
            out += QLatin1String("\r\n");
            ++i;
        } else if (c == u'\r' || c == u'\n' || c == u'\v' || c == QChar::LineSeparator
                   || c == QChar::ParagraphSeparator) {
            out += QLatin1String("\r\n");
        } else if (c.unicode() == 0xFDD0 || c.unicode() == 0xFDD1) {
            out += QChar::ReplacementCharacter; // the text document's frame marks
        } else {
            out += c;
        }
    }
    return out;
}

QString crLfLineEnds(const QString& text)
{
    qsizetype lone = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        else if (text[i] == u'\r' || text[i] == u'\n')
            ++lone;
    }
    if (lone == 0)
        return text;
    QString out;
    out.reserve(text.size() + lone);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
            out += QLatin1String("\r\n");
            ++i;
        } else if (c == u'\r' || c == u'\n') {
            out += QLatin1String("\r\n");
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace wv
