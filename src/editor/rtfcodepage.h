#pragma once
// The 8-bit code pages RTF text arrives in (\ansicpg, \fcharset, \'hh).

#include <QByteArray>
#include <QChar>
#include <QString>

namespace wv::rtf {

inline constexpr int kDefaultCodePage = 1252;

// The Windows-1252 byte of a character, or -1 when that code page cannot hold it.
int windows1252Byte(QChar c);
QChar windows1252Char(uchar byte);

// Bytes of a Windows code page (1252, 1251, 932, 65001, ...). A page this
// system cannot decode is read as Windows-1252.
QString decodeCodePage(const QByteArray& bytes, int codePage);

// The code page an RTF \fcharset value selects, or 0 when the document's
// code page applies (ANSI and default charsets, symbol fonts).
int codePageOfCharset(int charset);

} // namespace wv::rtf
