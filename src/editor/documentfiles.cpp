/*
 * Builds and reads the window caption that holds the document's path, maps file dialog filter
 * indices and file name extensions to a save format, and reads and writes document files. Reading
 * sniffs the bytes: Rich Text Format goes to the RTF reader, text with a NUL byte in its first 64
 * KiB is refused, and anything else is decoded as plain text. Writing goes through QSaveFile, so
 * the target is replaced only on commit, except for devices and pipes, which get the bytes
 * directly. The remembered filter index is one value for the whole program and starts at 1, the
 * text files entry.
 */
#include "editor/documentfiles.h"

#include "editor/documentedit.h"
#include "editor/rtfreader.h"
#include "shell/replacefile.h"
#include "shell/services.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace wv {

namespace {
const QString kCaptionStart = QStringLiteral("Wordvane - [ ");
const QString kCaptionEnd = QStringLiteral(" ]");
// Shared by Open, Save and Save As; 1 is the first filter entry, so formatForFilterIndex gives
// plain text until a dialog changes it.
int g_filterIndex = 1;
} // namespace

bool looksBinary(const QByteArray& bytes)
{
    // UTF-16 text (as Windows Notepad saves "Unicode") is full of NUL bytes.
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF"))
        return false;
    // Only the first 64 KiB are searched, so a file whose first NUL lies further on counts as
    // text. The byte order mark test above runs first because UTF-16 of plain ASCII text has a NUL
    // in every other byte.
    return bytes.left(64 * 1024).contains('\0');
}

QString untitledCaption()
{
    return kCaptionStart + QStringLiteral("Document") + kCaptionEnd;
}

QString captionForPath(const QString& path)
{
    return kCaptionStart + path + kCaptionEnd;
}

bool isUntitledCaption(const QString& caption)
{
    return caption == untitledCaption();
}

QString documentNameFromCaption(const QString& caption)
{
    if (isUntitledCaption(caption))
        return QStringLiteral("Document");
    // For "... [ C:\docs\a.txt ]" the last backslash is found, mid gives "a.txt ]" and the chop
    // below leaves "a.txt". With no separator the whole path from pathFromCaption is used, which
    // already lacks " ]".
    const qsizetype cut = std::max(caption.lastIndexOf(QLatin1Char('\\')), caption.lastIndexOf(QLatin1Char('/')));
    QString name = cut >= 0 ? caption.mid(cut + 1) : pathFromCaption(caption);
    if (name.endsWith(kCaptionEnd))
        name.chop(kCaptionEnd.size());
    return name;
}

QString pathFromCaption(const QString& caption)
{
    const qsizetype open = caption.indexOf(QStringLiteral("[ "));
    if (open < 0)
        return QString();
    const qsizetype from = open + 2;
    qsizetype close = caption.lastIndexOf(kCaptionEnd);
    // A caption with no closing " ]" after the "[ " yields everything after the "[ ".
    if (close < from)
        close = caption.size();
    return caption.mid(from, close - from).trimmed();
}

QString savePromptText(const QString& documentName)
{
    return QStringLiteral("The text in file ''") + documentName + QStringLiteral("'' has been changed.\r\n\r\n")
        + QStringLiteral("Do you want to save the changes?");
}

QString openFilter()
{
    return QStringLiteral("Text files (*.txt)|*.txt| Formato RTF (*.rtf)|*.rtf|Html Document (*.htm,*.html)|*.html;*.htm|"
                          "PHP Document (*.php)|*.php|ASP Document (*.asp)|*.asp|XML Document (*.xml)|*.xml|"
                          "All Files (*.*)|*.*");
}

QString saveFilter()
{
    return QStringLiteral("Text files (*.txt)|*.txt|Formato RTF (*.rtf)|*.rtf|Html Document (*.htm,*.html)|*.html;*.htm|"
                          "PHP Document (*.php)|*.php|ASP Document (*.asp)|*.asp|XML Document (*.xml)|*.xml|"
                          "All Files (*.*)|*.*");
}

DocumentFormat formatForFilterIndex(int filterIndex)
{
    switch (filterIndex) {
    case 1:
    case 3:
    case 4:
    case 5:
    case 6:
        return DocumentFormat::PlainText;
    case 2:
    case 7:
        return DocumentFormat::RichText;
    default:
        return DocumentFormat::None;
    }
}

DocumentFormat formatForSave(const QString& path, int filterIndex)
{
    // By hand: ".txt" alone is a text file's name too.
    const qsizetype name = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\')) + 1;
    // The dot counts only when it lies in the name part, so a dot in a folder name is ignored. For
    // "C:\my.dir\notes" the dot comes before the name, the suffix is empty and the filter index
    // decides; for "C:\x\.txt" the dot starts the name and the suffix is "txt".
    const qsizetype dot = path.lastIndexOf(u'.');
    const QString suffix = dot >= name ? path.mid(dot + 1).toLower() : QString();
    // The extension decides before the filter index, so "a.rtf" saved with the text filter is
    // still written as Rich Text Format.
    if (suffix == u"rtf")
        return DocumentFormat::RichText;
    static const QStringList plain = {QStringLiteral("txt"), QStringLiteral("htm"), QStringLiteral("html"),
                                      QStringLiteral("php"), QStringLiteral("asp"), QStringLiteral("xml")};
    if (plain.contains(suffix))
        return DocumentFormat::PlainText;
    // Index 7 (All Files) maps to Rich Text Format, so a name with an unlisted extension such as
    // "a.log" is written as RTF under that filter.
    return formatForFilterIndex(filterIndex);
}

int rememberedFilterIndex()
{
    return g_filterIndex;
}

void setRememberedFilterIndex(int filterIndex)
{
    g_filterIndex = filterIndex;
}

QString convertEntities(const QString& text)
{
    static const std::pair<char16_t, const char*> table[] = {
        {u'\u00e1', "&aacute;"}, {u'\u00e9', "&eacute;"}, {u'\u00ed', "&iacute;"}, {u'\u00f3', "&oacute;"},
        {u'\u00fa', "&uacute;"}, {u'\u00f1', "&ntilde;"}, {u'\u00c1', "&Aacute;"}, {u'\u00c9', "&Eacute;"},
        {u'\u00cd', "&Iacute;"}, {u'\u00d3', "&Oacute;"}, {u'\u00da', "&Uacute;"}, {u'\u00d1', "&Ntilde;"},
        {u'\u00bf', "&iquest;"},
    };
    QString result = text;
    // Every occurrence of each character is replaced. The entities are plain ASCII, so no later
    // pass touches what an earlier one inserted, and the table order does not change the result.
    for (const auto& [character, entity] : table)
        result.replace(QChar(character), QLatin1String(entity));
    return result;
}

std::optional<LoadedDocument> readDocumentFile(const QString& path, QString* error)
{
    auto fail = [error](const QString& reason) -> std::optional<LoadedDocument> {
        if (error)
            *error = reason;
        return std::nullopt;
    };
    const QString target = toFileSystemPath(path);
    // The folder test comes before opening, so a folder gets its own message rather than QFile's
    // error text.
    if (QFileInfo(target).isDir())
        return fail(QStringLiteral("It is a folder, not a file."));
    QFile file(target);
    if (!file.open(QIODevice::ReadOnly))
        return fail(file.errorString());
    const QByteArray bytes = file.readAll();
    // An error during readAll fails the whole read instead of loading whatever bytes came back.
    if (file.error() != QFileDevice::NoError)
        return fail(file.errorString());
    LoadedDocument loaded;
    // RTF is recognised before the NUL test, so that test never applies to RTF content.
    if (RtfReader::looksLikeRtf(bytes)) {
        loaded.rich = true;
        loaded.document = RtfReader::read(bytes);
        return loaded;
    }
    if (looksBinary(bytes))
        return fail(QStringLiteral("It does not hold text."));
    loaded.text = decodeText(bytes);
    return loaded;
}

QByteArray plainTextBytes(const QString& text)
{
    // The line ends become CR LF first, then the text is encoded as UTF-8 without a byte order
    // mark.
    return crLfLineEnds(text).toUtf8();
}

bool writeDocumentFile(const QString& path, const QByteArray& bytes, QString* error)
{
    auto fail = [error](const QString& reason) {
        if (error)
            *error = reason;
        return false;
    };
    const QString target = toFileSystemPath(path);
    if (target.isEmpty())
        return fail(QStringLiteral("No file name was given."));
    if (QFileInfo(target).isDir())
        return fail(QStringLiteral("A folder of that name exists."));
    // A device or pipe has no file that QSaveFile could rename over, so writeIntoDevice writes the
    // bytes straight into it. fail runs only when that call returns false, and it stores the
    // reason.
    if (isDeviceOrPipe(target)) {
        QString reason;
        return writeIntoDevice(target, bytes, &reason) || fail(reason);
    }
    // QSaveFile writes into a temporary file and renames it over the target on commit; until then
    // the old file stays as it was.
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly))
        return fail(file.errorString());
    if (file.write(bytes) != bytes.size()) {
        // The reason is read before cancelWriting discards the temporary file.
        const QString reason = file.errorString();
        file.cancelWriting();
        return fail(reason);
    }
    if (!file.commit())
        return fail(file.errorString());
    return true;
}

QString readFailureMessage(const QString& path, const QString& reason)
{
    // Both failure messages join their lines with CR LF and put the reason on a line of its own.
    return QStringLiteral("The file \"") + path + QStringLiteral("\" could not be opened.\r\n") + reason
        + QStringLiteral("\r\n\r\nThe document in the editor was not changed.");
}

QString saveFailureMessage(const QString& path, const QString& reason)
{
    return QStringLiteral("The document could not be saved to \"") + path + QStringLiteral("\".\r\n") + reason
        + QStringLiteral("\r\n\r\nThe file on disk was left as it was; your changes are still in the editor.");
}

} // namespace wv
