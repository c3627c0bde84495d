#pragma once
// The text of a web page's body, as a browser shows it: block elements on
// lines of their own (CR LF between them), runs of blanks shrunk, script,
// style and other invisible parts left out. Parsed with libxml2's HTML
// parser, which accepts any bytes, however broken the markup.

#include <QByteArray>
#include <QString>

namespace wv {

// bytes: the page as fetched or read from a file. The character set comes
// from the page's own declaration; without one, UTF-8 when the bytes are
// valid UTF-8, else Windows-1252.
QString htmlBodyText(const QByteArray& bytes);

// The picked text as it goes into the generator's source box: every CR
// becomes "<p>", the line feeds stay.
QString pickedSourceText(const QString& bodyText);

} // namespace wv
