/*
 * Turns the 8-bit text of RTF documents into QString. Windows-1252 is decoded through a local
 * table that covers only bytes 0x80..0x9F, with every other byte standing for the code point of
 * the same value; windows1252Byte inverts that mapping by searching the same table. decodeCodePage
 * uses that table for the default page or a non-positive one, Qt's UTF-8 decoder for 65001, and
 * otherwise asks QStringDecoder for a name built from the number. It falls back to Windows-1252
 * whenever that name is unknown or the bytes fail to decode. codePageOfCharset turns a \fcharset
 * number into a page, where 0 means the document's own page.
 */
#include "editor/rtfcodepage.h"

#include <QStringDecoder>

namespace wv::rtf {

namespace {

// 0x80..0x9F of Windows-1252; the five unassigned bytes keep their C1 values,
// as Windows itself maps them.
constexpr char16_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Writes one QChar per byte straight into a buffer of the byte count, so the result's length
// always equals bytes.size().
QString decodeWindows1252(const QByteArray& bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (const char b : bytes)
        *out++ = windows1252Char(static_cast<uchar>(b));
    return text;
}

// Example: 28595 lies in 28591..28606 and gives "ISO-8859-5"; 1251 reaches the default branch and
// gives "cp1251".
QByteArray decoderName(int codePage)
{
    switch (codePage) {
    case 10000:
        return "macintosh";
    case 20866:
        return "KOI8-R";
    case 21866:
        return "KOI8-U";
    default:
        if (codePage >= 28591 && codePage <= 28606)
            return "ISO-8859-" + QByteArray::number(codePage - 28590);
        return "cp" + QByteArray::number(codePage);
    }
}

} // namespace

QChar windows1252Char(uchar byte)
{
    if (byte >= 0x80 && byte <= 0x9F)
        return QChar(kHighControls[byte - 0x80]);
    return QChar(byte);
}

int windows1252Byte(QChar c)
{
    const char16_t u = c.unicode();
    // Characters 0x00..0x7F and 0xA0..0xFF are their own byte. Any other character is looked up
    // among the 32 table entries, and a miss gives -1.
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return u;
    for (int i = 0; i < 32; ++i) {
        if (kHighControls[i] == u)
            return 0x80 + i;
    }
    return -1;
}

QString decodeCodePage(const QByteArray& bytes, int codePage)
{
    if (codePage == kDefaultCodePage || codePage <= 0)
        return decodeWindows1252(bytes);
    if (codePage == 65001)
        return QString::fromUtf8(bytes);
    // With Stateless, each call decodes its bytes on their own, with no state carried over from an
    // earlier call.
    QStringDecoder decoder(decoderName(codePage).constData(), QStringDecoder::Flag::Stateless);
    if (!decoder.isValid())
        return decodeWindows1252(bytes);
    QString text = decoder.decode(bytes);
    // A decoding error drops the whole piece back to Windows-1252 rather than keep replacement
    // characters.
    if (decoder.hasError())
        return decodeWindows1252(bytes);
    return text;
}

int codePageOfCharset(int charset)
{
    switch (charset) {
    case 77: return 10000; // Mac Roman
    case 128: return 932; // Shift-JIS
    case 129: return 949; // Hangul
    case 130: return 1361; // Johab
    case 134: return 936; // GB2312
    case 136: return 950; // Big5
    case 161: return 1253; // Greek
    case 162: return 1254; // Turkish
    case 163: return 1258; // Vietnamese
    case 177: return 1255; // Hebrew
    case 178: return 1256; // Arabic
    case 186: return 1257; // Baltic
    case 204: return 1251; // Cyrillic
    case 222: return 874; // Thai
    case 238: return 1250; // Eastern European
    case 254: return 437; // PC 437
    case 255: return 850; // OEM
    default: return 0; // ANSI (0), default (1), symbol (2) and the rest
    }
}

} // namespace wv::rtf
