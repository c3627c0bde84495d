#pragma once
// The plain text of a document file for tools that need no formatting (the
// command-line tool, the analyzer): RTF is read as RTF, anything else as text.

#include <QByteArray>
#include <QString>

namespace wv {

// Rich Text Format gives its text, lines joined by CR LF; other bytes are UTF-8,
// or Windows-1252 when they are not valid UTF-8, with their line ends as they are.
QString documentText(const QByteArray& fileBytes);

} // namespace wv
