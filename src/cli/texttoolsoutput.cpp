/*
 * Sends a text tool's result to standard output (an empty path or "-") or to a file. A path ending
 * in .rtf, in any case, rebuilds the source's rich document, replays every edit step and writes
 * RTF. Other paths get the plain text. Any failure fills error and returns false.
 */
#include "cli/texttoolsoutput.h"

#include "editor/documentfiles.h"
#include "editor/rtfwriter.h"

#include <QFile>

namespace wv::cli {

bool writeToolResult(const QString& path, const DocumentText& source, const QList<QList<DocumentEdit>>& steps,
                     const QString& text, QString& error)
{
    if (path.isEmpty() || path == u"-") {
        // Flushes the command's own stream first, so what is buffered there comes out before the
        // result bytes.
        Command::out().flush();
        const QByteArray bytes = plainTextBytes(text);
        QFile out;
        if (!out.open(stdout, QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.flush()) {
            error = QStringLiteral("cannot write to standard output");
            return false;
        }
        return true;
    }
    QByteArray bytes;
    if (path.endsWith(QLatin1String(".rtf"), Qt::CaseInsensitive)) {
        // A plain source becomes a rich document, so the same edits apply. The steps must be
        // applied in order, since each step's edits refer to the text the one before left.
        RichDocument doc = source.rich ? *source.rich : RichDocument::fromPlainText(source.text);
        for (const QList<DocumentEdit>& step : steps) {
            // A step that does not fit stops everything before a file is written.
            if (!applyEdits(doc, step)) {
                error = QStringLiteral("cannot write %1: the edits do not fit the document").arg(path);
                return false;
            }
        }
        bytes = RtfWriter::write(doc);
    } else {
        bytes = plainTextBytes(text);
    }
    QString reason;
    if (!writeDocumentFile(path, bytes, &reason)) {
        error = QStringLiteral("cannot write %1: %2").arg(path, reason);
        return false;
    }
    return true;
}

} // namespace wv::cli
