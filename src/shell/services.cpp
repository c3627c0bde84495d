/*
 * Implements the message box helpers and the small text, path and file routines declared in
 * services.h. Both message calls meet in showBox, which fills a MessageRequest with default
 * buttons and title and hands it to Interaction::current(). Most path routines first pass the path
 * through toFileSystemPath, so backslashes become slashes. Reading goes ReadFileBytes then
 * decodeText, which picks UTF-8 or UTF-16 by byte order mark and otherwise falls back to the
 * Windows-1252 table shared by decodeWindows1252 and encodeWindows1252. WriteTextFile writes into
 * devices and pipes directly and replaces other files through QSaveFile.
 */
#include "shell/replacefile.h"
#include "shell/services.h"

#include "shell/settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

#include <array>

namespace wv {

namespace {

// Windows-1252 characters 0x80..0x9F; the five codes the code page leaves
// undefined map to the C1 control of the same value, as Windows does.
constexpr std::array<char16_t, 32> kCp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Buttons 0 becomes OK with the exclamation icon. A title of only spaces becomes ApplicationTitle,
// but one holding a tab is kept, because trimBlanks strips spaces only.
int showBox(const QString& prompt, int buttons, const QString& title)
{
    MessageRequest request;
    request.prompt = prompt;
    request.buttons = buttons == 0 ? (Mb::OkOnly | Mb::Exclamation) : buttons;
    request.title = trimBlanks(title).isEmpty() ? QString::fromLatin1(ApplicationTitle) : title;
    return Interaction::current().message(request);
}

// The size test comes first so std::equal never reads past the array: two bytes tested against the
// three-byte UTF-8 mark give false.
bool startsWithBom(const QByteArray& bytes, const char* bom, int size)
{
    return bytes.size() >= size && std::equal(bom, bom + size, bytes.constData());
}

} // namespace

// Escapes are decoded before the shared box, so a literal backslash-n in the prompt is shown as a
// line break.
int ShowMessage(const QString& prompt, int buttons, const QString& title)
{
    return showBox(DecodeEscapes(prompt), buttons, title);
}

int ShowPlainMessage(const QString& text, int buttons, const QString& title)
{
    return showBox(text, buttons, title);
}

QString DecodeEscapes(const QString& text)
{
    // The order matters: "\\n" becomes a backslash-less line break because
    // "\n" is replaced before "\\".
    static const std::array<std::pair<QLatin1StringView, QString>, 9> table = {{
        {QLatin1StringView("\\n"), QStringLiteral("\r\n")},
        {QLatin1StringView("\\t"), QStringLiteral("\t")},
        {QLatin1StringView("\\r"), QStringLiteral("\r")},
        {QLatin1StringView("\\f"), QStringLiteral("\n")},
        {QLatin1StringView("\\b"), QString(QChar(8))},
        {QLatin1StringView("\\\\"), QStringLiteral("\\")},
        {QLatin1StringView("\\'"), QStringLiteral("'")},
        {QLatin1StringView("\\q"), QStringLiteral("\"")},
        {QLatin1StringView("\\0"), QString(QChar(0))},
    }};
    // Each entry is applied to the whole result of the entries before it. Tracing a backslash, a
    // backslash and n: the first entry matches the second backslash and the n, leaving one
    // backslash and CR LF, and the backslash-pair entry then finds no pair. Matching ignores case,
    // so backslash-N and backslash-Q decode too.
    QString result = text;
    for (const auto& [escape, replacement] : table)
        result.replace(escape, replacement, Qt::CaseInsensitive);
    return result;
}

QString trimBlanks(const QString& text)
{
    // Only ' ' is stripped; tabs and line breaks stay. A text of spaces alone yields empty,
    // because start reaches end.
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && text.at(start) == QLatin1Char(' '))
        ++start;
    while (end > start && text.at(end - 1) == QLatin1Char(' '))
        --end;
    return text.mid(start, end - start);
}

QString toFileSystemPath(const QString& path)
{
    QString result = path;
    result.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // One replace pass leaves a shorter run, hence the loop: "///" becomes "//" in the first pass
    // and "/" in the second. A leading double separator folds to one slash too.
    while (result.contains(QLatin1String("//")))
        result.replace(QLatin1String("//"), QLatin1String("/"));
    return result;
}

bool FileExists(const QString& path)
{
    // QString::trimmed strips all white space including tabs, unlike the space-only trimBlanks
    // used by FolderExists.
    const QString trimmed = toFileSystemPath(path.trimmed());
    if (trimmed.isEmpty())
        return false;
    const QFileInfo info(trimmed);
    return info.exists() && !info.isDir();
}

bool FolderExists(const QString& path, bool create)
{
    // An existing file at the path yields false, and with create set MakePath also returns false
    // for it, since the entry exists and is not a folder.
    if (trimBlanks(path).isEmpty())
        return false;
    const QFileInfo info(toFileSystemPath(path));
    if (info.exists() && info.isDir())
        return true;
    return create && MakePath(path);
}

bool MakePath(const QString& path)
{
    const QString target = toFileSystemPath(path);
    if (trimBlanks(target).isEmpty())
        return false;
    const QFileInfo info(target);
    // An existing entry is never created over: the result is simply whether it is a folder.
    if (info.exists())
        return info.isDir();
    return QDir().mkpath(target);
}

QByteArray ReadFileBytes(const QString& path)
{
    const QString target = toFileSystemPath(path);
    // A folder, an open failure and a read error all yield the same empty array as an empty file,
    // so callers cannot tell them apart.
    if (target.isEmpty() || QFileInfo(target).isDir())
        return {};
    QFile file(target);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return {};
    return bytes;
}

// Every byte gives exactly one character. Bytes outside 0x80..0x9F map to the same code point
// (0xE9 gives U+00E9); 0x80 takes table entry 0, U+20AC.
QString decodeWindows1252(const QByteArray& bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        *out++ = (b >= 0x80 && b < 0xA0) ? QChar(kCp1252High[b - 0x80]) : QChar(b);
    }
    return text;
}

// The inverse of decodeWindows1252: code points below 0x80 and 0xA0..0xFF are copied, others are
// looked up in the 32-entry table, so U+2014 at index 0x17 becomes byte 0x97 and U+0081 maps back
// to 0x81.
QByteArray encodeWindows1252(const QString& text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text.at(i).unicode();
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            bytes.append(static_cast<char>(u));
            continue;
        }
        const auto it = std::find(kCp1252High.begin(), kCp1252High.end(), u);
        if (it != kCp1252High.end()) {
            bytes.append(static_cast<char>(0x80 + (it - kCp1252High.begin())));
            continue;
        }
        // One '?' per character, also for a character outside the BMP.
        if (QChar::isHighSurrogate(u) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        bytes.append('?');
    }
    return bytes;
}

QString decodeText(const QByteArray& bytes)
{
    // Byte order marks are tried first; text after a UTF-16 mark is never checked for errors or
    // sent to the fallback.
    if (startsWithBom(bytes, "\xEF\xBB\xBF", 3))
        return QString::fromUtf8(bytes.constData() + 3, bytes.size() - 3);
    if (startsWithBom(bytes, "\xFF\xFE", 2)) {
        QStringDecoder decoder(QStringConverter::Utf16LE);
        return decoder.decode(bytes.mid(2));
    }
    if (startsWithBom(bytes, "\xFE\xFF", 2)) {
        QStringDecoder decoder(QStringConverter::Utf16BE);
        return decoder.decode(bytes.mid(2));
    }
    // The Stateless flag makes a multibyte sequence cut off at the end count as an error instead
    // of being held for more input, so a truncated file also falls back.
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    // Any invalid sequence reinterprets the whole array as Windows-1252, not just the bad part.
    return decodeWindows1252(bytes);
}

QString ReadTextFile(const QString& path)
{
    return decodeText(ReadFileBytes(path));
}

bool WriteTextFile(const QString& path, const QString& text)
{
    const QString target = toFileSystemPath(path);
    if (target.isEmpty() || QFileInfo(target).isDir())
        return false;
    // CR LF is always appended and no byte order mark is written.
    const QByteArray bytes = text.toUtf8() + QByteArrayLiteral("\r\n");
    if (isDeviceOrPipe(target))
        return writeIntoDevice(target, bytes);
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // cancelWriting keeps the later commit, and thus the rename, from happening, so the old file
    // stays.
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

bool CopyFileTo(const QString& source, const QString& destination)
{
    const QString from = toFileSystemPath(source);
    const QString to = toFileSystemPath(destination);
    // QFile::copy refuses to overwrite an existing destination; a folder source is refused before
    // it is tried.
    if (from.isEmpty() || to.isEmpty() || QFileInfo(from).isDir())
        return false;
    return QFile::copy(from, to);
}

QString FileNameOf(const QString& path, bool keepExtension)
{
    // With no separator cut is -1, so mid(0) keeps the whole path. "a/b.c.d" without keepExtension
    // gives "b", and a name starting with "." gives an empty string.
    const qsizetype cut = std::max(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')));
    QString name = path.mid(cut + 1);
    if (!keepExtension) {
        const qsizetype dot = name.indexOf(QLatin1Char('.'));
        if (dot >= 0)
            name.truncate(dot);
    }
    return name;
}

QString ContentsFolder()
{
    // AppPath always ends with '/', so no separator is added here.
    return AppPath() + QStringLiteral("Contents");
}

QString EnsureAffix(const QString& text, const QString& affix, bool atStart)
{
    // An empty affix always matches, so the text comes back unchanged.
    if (atStart)
        return text.startsWith(affix, Qt::CaseInsensitive) ? text : affix + text;
    return text.endsWith(affix, Qt::CaseInsensitive) ? text : text + affix;
}

QString DropAffix(const QString& text, const QString& affix, bool atStart)
{
    // Unlike EnsureAffix the comparison here keeps case, and the whole affix is removed:
    // "report.txt" with ".txt" gives "report".
    if (affix.isEmpty())
        return text;
    if (atStart)
        return text.startsWith(affix) ? text.mid(affix.size()) : text;
    return text.endsWith(affix) ? text.left(text.size() - affix.size()) : text;
}

int CountSeparatedWords(const QString& text)
{
    // Counts spaces, not words: "abc" gives 0, and "a b  c" gives 3 because each space of a double
    // space counts.
    if (text.isEmpty())
        return -1;
    return int(text.count(QLatin1Char(' ')));
}

QString RemoveAll(const QString& text, const QString& what, int count)
{
    QString needle = what;
    bool numeric = false;
    // A numeric what such as "13" or " 32 " (spaces trimmed) stands for that UTF-16 code; a number
    // outside 0..65535 leaves the text as the needle.
    const int code = trimBlanks(what).toInt(&numeric);
    if (numeric && code >= 0 && code <= 0xFFFF)
        needle = QString(QChar(char16_t(code)));
    if (needle.isEmpty() || count == 0)
        return text;

    QString result;
    qsizetype from = 0;
    int removed = 0;
    // A negative count removes all occurrences. The search resumes after each match, so removing
    // "aa" from "aaa" gives "a".
    while (count < 0 || removed < count) {
        const qsizetype at = text.indexOf(needle, from, Qt::CaseInsensitive);
        if (at < 0)
            break;
        result += QStringView(text).mid(from, at - from);
        from = at + needle.size();
        ++removed;
    }
    result += QStringView(text).mid(from);
    return result;
}

QString SpaceMarkup(const QString& text)
{
    QString result = text;
    // Existing blanks are not collapsed: "f(x)" gives "f (x)" after trimming, but "f (x)" gives "f
    // (x)".
    result.replace(QLatin1Char('('), QLatin1String(" ("));
    result.replace(QLatin1Char('<'), QLatin1String(" <"));
    result.replace(QLatin1Char(')'), QLatin1String(") "));
    result.replace(QLatin1Char('>'), QLatin1String("> "));
    result.remove(QLatin1Char('"'));
    return trimBlanks(result);
}

bool ShowCommonDialog(FileDialogRequest request, FileDialogResult& result)
{
    // The request is taken by value, so filling in the initial folder leaves the caller's copy
    // unchanged; result is assigned whether or not the user accepted.
    if (request.initialDir.isEmpty())
        request.initialDir = AppPath();
    result = Interaction::current().fileDialog(request);
    return result.accepted;
}

QString BrowseForFolder(const QString& title, const QString& startDir)
{
    // Using AppPath as the default start folder also creates that folder when it is missing.
    return Interaction::current().browseForFolder(title, startDir.isEmpty() ? AppPath() : startDir);
}

} // namespace wv
