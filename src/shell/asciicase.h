#pragma once
// Letter case of plain ASCII, for the hot paths that fold keys without
// Unicode tables: 'A'..'Z' become 'a'..'z', every other unit stays as it is.

#include <QChar>
#include <QString>
#include <QStringView>

namespace wv {

constexpr bool isAsciiUpper(char16_t c) noexcept
{
    return c >= u'A' && c <= u'Z';
}

constexpr char16_t asciiLower(char16_t c) noexcept
{
    return isAsciiUpper(c) ? char16_t(c + (u'a' - u'A')) : c;
}

constexpr char asciiLower(char c) noexcept
{
    return c >= 'A' && c <= 'Z' ? char(c + ('a' - 'A')) : c;
}

constexpr int asciiLower(unsigned char c) noexcept
{
    return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c;
}

inline QChar asciiLower(QChar c) noexcept
{
    return QChar(asciiLower(c.unicode()));
}

// The text with 'A'..'Z' lowered; other characters untouched.
inline QString asciiLower(QStringView text)
{
    QString out(text.size(), Qt::Uninitialized);
    QChar* to = out.data();
    for (qsizetype i = 0; i < text.size(); ++i)
        to[i] = asciiLower(text[i]);
    return out;
}

} // namespace wv
