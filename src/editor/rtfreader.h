#pragma once
// Reads Rich Text Format as word processors write it into the document model.
// Malformed input never fails: it gives whatever text can be made out of it.

#include "editor/rtfdocument.h"

#include <QByteArray>
#include <QString>

namespace wv {

class RtfReader {
public:
    static RichDocument read(const QByteArray& rtf);
    // True when the data starts (after blanks or a UTF-8 byte order mark) with "{\rtf".
    static bool looksLikeRtf(const QByteArray& data);
};

// The plain text of an RTF document, lines joined by CR LF.
QString rtfToPlainText(const QByteArray& rtf);

} // namespace wv
