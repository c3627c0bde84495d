/*
 * Chooses between the RTF reader and plain-text decoding by looking at the bytes, so callers need
 * not know the file's format.
 */
#include "editor/rtfplaintext.h"

#include "editor/rtfreader.h"
#include "shell/services.h"

namespace wv {

QString documentText(const QByteArray& fileBytes)
{
    if (RtfReader::looksLikeRtf(fileBytes))
        return rtfToPlainText(fileBytes);
    return decodeText(fileBytes);
}

} // namespace wv
