/*
 * Applies edits to a plain-text string and rewrites its line breaks as CR LF, the model in which
 * engine offsets are counted.
 */
#include "engine/textedit.h"

namespace wv {

void applyEdit(QString& text, const TextEdit& edit)
{
    const qsizetype offset = qBound<qsizetype>(0, edit.offset, text.size());
    // Offset and length are clamped, so replacing 5 characters at 10 in a 12-character text
    // replaces only the last 2.
    const qsizetype length = qBound<qsizetype>(0, edit.oldLength, text.size() - offset);
    text.replace(offset, length, edit.newText);
}

void applyEdits(QString& text, const QList<TextEdit>& edits)
{
    for (const TextEdit& edit : edits)
        applyEdit(text, edit);
}

QString ToCrLf(QStringView text)
{
    QString out;
    out.reserve(text.size() + text.size() / 16 + 2);
    const qsizetype n = text.size();
    qsizetype runStart = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text[i].unicode();
        if (c != u'\r' && c != u'\n' && c != 0x2028 && c != 0x2029)
            continue;
        out.append(text.sliced(runStart, i - runStart));
        out.append(u"\r\n");
        // A CR directly followed by LF is one break, so "\r\n" stays two characters rather than
        // becoming four.
        if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n')
            ++i;
        runStart = i + 1;
    }
    out.append(text.sliced(runStart));
    return out;
}

} // namespace wv
