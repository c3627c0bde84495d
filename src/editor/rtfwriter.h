#pragma once
// Writes the document model as plain, rich-edit-like RTF. The source is meant
// to be worked on as text as well: bold is always "\b " ... "\b0 ", written as
// the last control word before the text it applies to, colour as "\cfN" in front
// of it (red is always colour 1), and a backslash in the text as \'5c, so that
// removing "\b " or "\b0 " from the source never breaks anything else.

#include "editor/rtfdocument.h"

#include <QByteArray>
#include <QString>

namespace wv {

struct RtfWriteOptions {
    // Used for runs that name no font or size.
    QString defaultFontName = QStringLiteral("Arial");
    int defaultHalfPoints = 20;
};

class RtfWriter {
public:
    static QByteArray write(const RichDocument& doc, const RtfWriteOptions& options = {});
};

} // namespace wv
