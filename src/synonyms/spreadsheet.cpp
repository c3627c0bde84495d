/*
 * Reads the first sheet of a spreadsheet into rows of text cells, up to the first row whose column
 * A is empty. readSpreadsheetFile() checks size and existence, and readSpreadsheetData() picks the
 * reader from the leading bytes: a zip goes to the ODS or XLSX XML readers, a compound file to
 * FreeXL run in a forked child, anything else to the CSV parser when the suffix allows it. All
 * readers cut cells with keptCell() and enforce the row, part and cell limits. Every failure is a
 * SpreadsheetError of one Kind, which readSpreadsheetFile() rewords with the file name.
 */
#include "synonyms/spreadsheet.h"

#include "shell/services.h"
#include "shell/temporaryfiles.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QTemporaryFile>
#include <QXmlStreamReader>
#include <QElapsedTimer>

#include <freexl.h>
#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace wv {

using Kind = SpreadsheetError::Kind;

// The message is also kept as UTF-8 bytes in m_what.
SpreadsheetError::SpreadsheetError(Kind kind, const QString& message)
    : m_kind(kind)
    , m_message(message)
    , m_what(message.toUtf8())
{
}

QString formatName(SpreadsheetFormat format)
{
    switch (format) {
    case SpreadsheetFormat::Xlsx: return QStringLiteral("Excel workbook (.xlsx)");
    case SpreadsheetFormat::Xls: return QStringLiteral("Excel 97-2003 workbook (.xls)");
    case SpreadsheetFormat::Ods: return QStringLiteral("OpenDocument spreadsheet (.ods)");
    case SpreadsheetFormat::Csv: return QStringLiteral("CSV file (.csv)");
    }
    // Reached only for a value outside the enum's named cases.
    return QString();
}

namespace {

[[noreturn]] void damaged(const QString& why)
{
    throw SpreadsheetError(Kind::Damaged, why);
}

[[noreturn]] void tooManyRows()
{
    throw SpreadsheetError(Kind::TooLarge, QStringLiteral("it has more than %1 rows").arg(MaxSpreadsheetRows));
}

// Trims, cuts at MaxCellLength and trims again, so a cut never leaves a trailing blank.
QString keptCell(QString text)
{
    text = text.trimmed();
    if (text.size() > MaxCellLength)
        text = text.left(MaxCellLength).trimmed();
    return text;
}

// Rows gathered by number (1-based), cut at the first one whose column A is
// empty: a sheet may list its rows sparsely or hold cells far below the data.
class RowCollector {
public:
    // Row numbers outside 1..MaxSpreadsheetRows + 1 write into m_spare, which is never read. The
    // one extra row is kept so that take() can tell a sheet that is too long.
    SheetRow& row(qint64 number)
    {
        if (number < 1 || number > MaxSpreadsheetRows + 1)
            return m_spare;
        return m_rows[int(number)];
    }
    // Columns past SheetColumns and cells that are blank after keptCell() are dropped, so a row
    // exists only once it has a kept cell.
    void set(qint64 rowNumber, qint64 column, const QString& text)
    {
        if (column < 0 || column >= SheetColumns)
            return;
        const QString kept = keptCell(text);
        if (!kept.isEmpty())
            row(rowNumber)[size_t(column)] = kept;
    }
    // Walks from row 1 and stops at the first missing row or empty column A. Rows 1, 2 and 4 give
    // rows 1 and 2; reaching row MaxSpreadsheetRows + 1 with text throws.
    QList<SheetRow> take()
    {
        QList<SheetRow> rows;
        for (int n = 1;; ++n) {
            const auto it = m_rows.constFind(n);
            if (it == m_rows.constEnd() || it->at(0).isEmpty())
                break;
            if (n > MaxSpreadsheetRows)
                tooManyRows();
            rows.append(*it);
        }
        return rows;
    }

private:
    QHash<int, SheetRow> m_rows;
    SheetRow m_spare;
};

// ---------------------------------------------------------------- zip

struct ZipCloser {
    // zip_discard closes the archive without writing anything back.
    void operator()(zip_t* z) const { zip_discard(z); }
};

class ZipArchive {
public:
    // m_bytes holds the data, and the buffer source is made without freeing it, so the archive
    // reads from the member.
    explicit ZipArchive(const QByteArray& bytes)
        : m_bytes(bytes)
    {
        zip_error_t error;
        zip_error_init(&error);
        zip_source_t* source = zip_source_buffer_create(m_bytes.constData(), zip_uint64_t(m_bytes.size()), 0, &error);
        if (!source) {
            zip_error_fini(&error);
            damaged(QStringLiteral("the zip container cannot be read"));
        }
        zip_t* archive = zip_open_from_source(source, ZIP_RDONLY, &error);
        if (!archive) {
            // When opening fails, the source is not taken over by libzip and must be freed here.
            zip_source_free(source);
            const QString why = QString::fromUtf8(zip_error_strerror(&error));
            zip_error_fini(&error);
            damaged(QStringLiteral("the zip container is broken (%1)").arg(why));
        }
        zip_error_fini(&error);
        m_zip.reset(archive);
    }

    bool has(const QString& name) const
    {
        return zip_name_locate(m_zip.get(), name.toUtf8().constData(), 0) >= 0;
    }

    // The unpacked part; throws when it is missing, encrypted, broken or too big.
    QByteArray read(const QString& name) const
    {
        const QByteArray n = name.toUtf8();
        const zip_int64_t index = zip_name_locate(m_zip.get(), n.constData(), 0);
        if (index < 0)
            damaged(QStringLiteral("the part %1 is missing").arg(name));
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(m_zip.get(), zip_uint64_t(index), 0, &st) != 0)
            damaged(QStringLiteral("the part %1 cannot be read").arg(name));
        if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE)
            throw SpreadsheetError(Kind::Encrypted, QStringLiteral("it is protected by a password"));
        // The directory's size is checked first to refuse large parts cheaply; the read loop
        // checks again.
        if ((st.valid & ZIP_STAT_SIZE) && st.size > zip_uint64_t(MaxSpreadsheetPartBytes))
            throw SpreadsheetError(Kind::TooLarge, QStringLiteral("its part %1 unpacks to more than %2 MB")
                                                       .arg(name)
                                                       .arg(MaxSpreadsheetPartBytes / (1024 * 1024)));
        zip_file_t* file = zip_fopen_index(m_zip.get(), zip_uint64_t(index), 0);
        if (!file) {
            // Password errors only show when the part is opened, so the code is checked here as
            // well.
            const int code = zip_error_code_zip(zip_get_error(m_zip.get()));
            if (code == ZIP_ER_NOPASSWD || code == ZIP_ER_WRONGPASSWD)
                throw SpreadsheetError(Kind::Encrypted, QStringLiteral("it is protected by a password"));
            damaged(QStringLiteral("the part %1 cannot be unpacked").arg(name));
        }
        QByteArray out;
        char block[65536];
        for (;;) {
            const zip_int64_t got = zip_fread(file, block, sizeof block);
            if (got < 0) {
                zip_fclose(file);
                damaged(QStringLiteral("the part %1 is broken").arg(name));
            }
            if (got == 0)
                break;
            // The size in the directory may lie: the limit holds for what comes out.
            if (out.size() + got > MaxSpreadsheetPartBytes) {
                zip_fclose(file);
                throw SpreadsheetError(Kind::TooLarge, QStringLiteral("its part %1 unpacks to more than %2 MB")
                                                           .arg(name)
                                                           .arg(MaxSpreadsheetPartBytes / (1024 * 1024)));
            }
            out.append(block, qsizetype(got));
        }
        zip_fclose(file);
        return out;
    }

private:
    QByteArray m_bytes; // the buffer libzip reads must outlive the archive
    std::unique_ptr<zip_t, ZipCloser> m_zip;
};

// A truncated part gives PrematureEndOfDocumentError, which is reported apart from malformed XML;
// no error means nothing is thrown.
void checkXml(const QXmlStreamReader& xml, const QString& part)
{
    if (xml.hasError() && xml.error() != QXmlStreamReader::PrematureEndOfDocumentError)
        damaged(QStringLiteral("the part %1 is not well-formed XML (%2)").arg(part, xml.errorString()));
    if (xml.hasError())
        damaged(QStringLiteral("the part %1 ends too early").arg(part));
}

// The text of the current element and all inside it; leaves the reader on its end.
QString elementText(QXmlStreamReader& xml)
{
    return xml.readElementText(QXmlStreamReader::IncludeChildElements);
}

// ---------------------------------------------------------------- xlsx

// "C12" -> column 2 (0-based), row 12; -1 for a part that is missing.
void parseCellReference(QStringView ref, qint64& column, qint64& row)
{
    // Letters build a base-26 number with A = 1, so "AB5" gives 1 * 26 + 2 = 28, column 27, row 5.
    // Past 1 << 20 the loop stops on a letter, so the row does not parse and becomes -1, and the
    // huge column is dropped by RowCollector::set().
    qint64 col = 0;
    qsizetype i = 0;
    while (i < ref.size() && ref[i].isLetter() && ref[i].unicode() < 128) {
        col = col * 26 + (ref[i].toUpper().unicode() - u'A' + 1);
        if (col > 1 << 20)
            break;
        ++i;
    }
    column = i > 0 ? col - 1 : -1;
    bool ok = false;
    const qint64 r = ref.mid(i).toLongLong(&ok);
    row = ok ? r : -1;
}

// Numbers are printed again with 15 significant digits, so "3.1400000000000001" becomes "3.14" and
// "1.0" becomes "1"; text that is not a number stays as it is.
QString numberText(const QString& v)
{
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? QString::number(d, 'g', 15) : v;
}

// The list's order gives the index that a cell of type "s" refers to. Each <si> adds exactly one
// string, even an empty one, so the indexes stay aligned.
QStringList readSharedStrings(const QByteArray& xmlBytes)
{
    QStringList strings;
    QXmlStreamReader xml(xmlBytes);
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("si")) {
            QString text;
            // Rich runs (<r><t>) join; phonetic guides (<rPh>) are not part of the text.
            int depth = 1;
            while (depth > 0 && !xml.atEnd()) {
                xml.readNext();
                if (xml.isStartElement()) {
                    if (xml.name() == QLatin1String("t")) {
                        text += elementText(xml);
                    } else if (xml.name() == QLatin1String("rPh")) {
                        xml.skipCurrentElement();
                    } else {
                        ++depth;
                    }
                } else if (xml.isEndElement()) {
                    --depth;
                }
            }
            // Cut here as well, so one huge shared string is not kept at full length for each cell
            // that uses it.
            if (text.size() > MaxCellLength)
                text.truncate(MaxCellLength);
            strings.append(text);
        }
    }
    checkXml(xml, QStringLiteral("xl/sharedStrings.xml"));
    return strings;
}

// The attribute of the current element by its local name (any prefix).
QString attribute(const QXmlStreamReader& xml, QLatin1String name)
{
    for (const QXmlStreamAttribute& a : xml.attributes()) {
        if (a.name() == name)
            return a.value().toString();
    }
    return QString();
}

// The part of the first sheet: workbook.xml names it, its relations say where it lies.
QString firstSheetPart(const ZipArchive& zip)
{
    const QString fallback = QStringLiteral("xl/worksheets/sheet1.xml");
    if (!zip.has(QStringLiteral("xl/workbook.xml")))
        return fallback;
    // The attribute is matched by local name, so the prefixed r:id of <sheet> is found.
    QString relId;
    {
        QXmlStreamReader xml(zip.read(QStringLiteral("xl/workbook.xml")));
        // Stops at the first <sheet>; the rest of workbook.xml is not read, so XML errors are
        // checked only when no sheet was found.
        while (!xml.atEnd() && relId.isNull()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == QLatin1String("sheet"))
                relId = attribute(xml, QLatin1String("id"));
        }
        if (relId.isNull())
            checkXml(xml, QStringLiteral("xl/workbook.xml"));
    }
    // Without a relation id or relations part, the usual path of the first sheet is tried.
    if (relId.isEmpty() || !zip.has(QStringLiteral("xl/_rels/workbook.xml.rels")))
        return fallback;
    QXmlStreamReader xml(zip.read(QStringLiteral("xl/_rels/workbook.xml.rels")));
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("Relationship") && attribute(xml, QLatin1String("Id")) == relId) {
            // "/xl/worksheets/sheet2.xml" becomes "xl/worksheets/sheet2.xml";
            // "./worksheets/sheet2.xml" and "worksheets/sheet2.xml" both become
            // "xl/worksheets/sheet2.xml".
            QString target = attribute(xml, QLatin1String("Target"));
            if (target.startsWith(u'/'))
                return target.mid(1);
            while (target.startsWith(QLatin1String("./")))
                target = target.mid(2);
            return QStringLiteral("xl/") + target;
        }
    }
    return fallback;
}

} // namespace

QList<SheetRow> readXlsx(const QByteArray& bytes)
{
    const ZipArchive zip(bytes);
    if (!zip.has(QStringLiteral("xl/workbook.xml")) && !zip.has(QStringLiteral("xl/worksheets/sheet1.xml")))
        damaged(QStringLiteral("it is a zip file, but no Excel workbook"));
    QStringList shared;
    if (zip.has(QStringLiteral("xl/sharedStrings.xml")))
        shared = readSharedStrings(zip.read(QStringLiteral("xl/sharedStrings.xml")));
    const QString part = firstSheetPart(zip);
    QXmlStreamReader xml(zip.read(part));
    RowCollector rows;
    qint64 rowNumber = 0;
    qint64 column = -1;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("row")) {
            bool ok = false;
            const qint64 r = attribute(xml, QLatin1String("r")).toLongLong(&ok);
            // Rows without an r attribute follow the previous one; each row starts with no column,
            // so a cell without a reference lands in column A.
            rowNumber = ok ? r : rowNumber + 1;
            column = -1;
        } else if (xml.name() == QLatin1String("c")) {
            const QString ref = attribute(xml, QLatin1String("r"));
            qint64 refColumn = -1, refRow = -1;
            if (!ref.isEmpty())
                parseCellReference(ref, refColumn, refRow);
            column = refColumn >= 0 ? refColumn : column + 1;
            // A cell reference's own row wins over the enclosing <row>.
            const qint64 cellRow = refRow > 0 ? refRow : rowNumber;
            const QString type = attribute(xml, QLatin1String("t"));
            QString value;
            QString inlineText;
            // The cell's <v> and <is>; a formula (<f>) counts by its cached value.
            while (xml.readNextStartElement()) {
                if (xml.name() == QLatin1String("v"))
                    value = elementText(xml);
                else if (xml.name() == QLatin1String("is"))
                    inlineText = elementText(xml);
                else
                    xml.skipCurrentElement();
            }
            QString text;
            // Shared-text indexes outside the list are an error only when a value is present; an
            // empty <v> gives an empty cell.
            if (type == QLatin1String("s")) {
                bool ok = false;
                const qint64 index = value.trimmed().toLongLong(&ok);
                if (ok && index >= 0 && index < shared.size())
                    text = shared[index];
                else if (!value.trimmed().isEmpty())
                    damaged(QStringLiteral("a cell refers to a shared text that does not exist"));
            } else if (type == QLatin1String("inlineStr")) {
                text = inlineText;
            } else if (type == QLatin1String("b")) {
                text = value.trimmed() == QLatin1String("1") ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
            } else if (type == QLatin1String("str") || type == QLatin1String("e") || type == QLatin1String("d")) {
                text = value;
            } else {
                // Cells without a type, or with "n", are numbers.
                text = numberText(value.trimmed());
            }
            // Cells are set wherever they appear and cut only by take(), so the order of rows in
            // the part does not matter.
            rows.set(cellRow, column, text);
        }
    }
    checkXml(xml, part);
    return rows.take();
}

// ---------------------------------------------------------------- ods

namespace {

// The text of an ODS cell: paragraphs on lines of their own, <text:s> as
// blanks, <text:tab> as a tab; spans and links give their text.
QString odsCellText(QXmlStreamReader& xml)
{
    // Text counts only inside an element below the cell (depth 2 and more), so whitespace directly
    // in the cell is ignored. A second or later <p> or <h> starts a new line.
    QString text;
    int paragraphs = 0;
    int depth = 1;
    while (depth > 0 && !xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            ++depth;
            const QStringView name = xml.name();
            if (name == QLatin1String("p") || name == QLatin1String("h")) {
                if (paragraphs++ > 0)
                    text += u'\n';
            } else if (name == QLatin1String("s")) {
                bool ok = false;
                const int count = attribute(xml, QLatin1String("c")).toInt(&ok);
                // The count is clamped to 1..MaxCellLength, so a huge c attribute cannot build a
                // huge string before the cut below.
                text += QString(ok ? std::clamp(count, 1, MaxCellLength) : 1, u' ');
            } else if (name == QLatin1String("tab")) {
                text += u'\t';
            } else if (name == QLatin1String("line-break")) {
                text += u'\n';
            } else if (name == QLatin1String("annotation") || name == QLatin1String("note")) {
                // skipCurrentElement() consumes the end tag, which would otherwise take the depth
                // back down, so the depth is lowered here.
                xml.skipCurrentElement();
                --depth;
            }
        } else if (xml.isEndElement()) {
            --depth;
        } else if (xml.isCharacters() && depth >= 2) {
            text += xml.text();
        }
        // Cut after every token, so the text never grows far past the limit while being read.
        if (text.size() > MaxCellLength)
            text.truncate(MaxCellLength);
    }
    return text;
}

} // namespace

QList<SheetRow> readOds(const QByteArray& bytes)
{
    const ZipArchive zip(bytes);
    if (!zip.has(QStringLiteral("content.xml")))
        damaged(QStringLiteral("it is a zip file, but no OpenDocument spreadsheet"));
    if (zip.has(QStringLiteral("META-INF/manifest.xml"))
        && zip.read(QStringLiteral("META-INF/manifest.xml")).contains("encryption-data"))
        throw SpreadsheetError(Kind::Encrypted, QStringLiteral("it is protected by a password"));
    const QString part = QStringLiteral("content.xml");
    QXmlStreamReader xml(zip.read(part));
    RowCollector rows;
    // tableDepth counts nested tables inside the first one; only rows and cells at depth 1 count,
    // so nested tables add nothing.
    int tableDepth = 0; // inside the first table
    bool tableSeen = false;
    qint64 rowNumber = 0;
    qint64 column = 0;
    qint64 rowRepeat = 1;
    SheetRow current;
    // Empty rows only move rowNumber on, so a later row with text keeps its own number, and take()
    // then stops at the gap.
    const auto finishRow = [&] {
        if (std::all_of(current.begin(), current.end(), [](const QString& s) { return s.isEmpty(); })) {
            rowNumber += rowRepeat;
            return;
        }
        // Repeated rows with text are real rows; past the limit they are too many.
        const qint64 copies = std::min<qint64>(rowRepeat, MaxSpreadsheetRows + 1);
        for (qint64 k = 0; k < copies; ++k) {
            ++rowNumber;
            if (rowNumber > MaxSpreadsheetRows + 1)
                break;
            for (int c = 0; c < SheetColumns; ++c)
                rows.set(rowNumber, c, current[size_t(c)]);
        }
        rowNumber += rowRepeat - copies;
    };
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const QStringView name = xml.name();
            if (name == QLatin1String("table")) {
                // A later sheet is skipped whole; reading normally stops at the end of the first
                // one anyway.
                if (tableSeen && tableDepth == 0) {
                    xml.skipCurrentElement(); // only the first sheet
                    continue;
                }
                tableSeen = true;
                ++tableDepth;
            } else if (tableDepth == 1 && name == QLatin1String("table-row")) {
                bool ok = false;
                rowRepeat = attribute(xml, QLatin1String("number-rows-repeated")).toLongLong(&ok);
                if (!ok || rowRepeat < 1)
                    rowRepeat = 1;
                column = 0;
                // Each row starts with empty cells, so cells left out of a shorter row do not
                // carry over.
                current = SheetRow();
            } else if (tableDepth == 1 && (name == QLatin1String("table-cell") || name == QLatin1String("covered-table-cell"))) {
                bool ok = false;
                qint64 repeat = attribute(xml, QLatin1String("number-columns-repeated")).toLongLong(&ok);
                if (!ok || repeat < 1)
                    repeat = 1;
                QString text = keptCell(odsCellText(xml));
                if (text.isEmpty()) {
                    // A cell without paragraphs may still carry its value.
                    for (const char* a : {"string-value", "value", "boolean-value", "date-value", "time-value"}) {
                        text = keptCell(attribute(xml, QLatin1String(a)));
                        if (!text.isEmpty())
                            break;
                    }
                }
                // Repeated and covered cells each take one column; a repeat is cut at
                // SheetColumns, so a huge repeat ends quickly.
                for (qint64 k = 0; k < repeat && column < SheetColumns; ++k, ++column)
                    current[size_t(column)] = text;
            }
        } else if (xml.isEndElement()) {
            const QStringView name = xml.name();
            if (name == QLatin1String("table") && tableDepth > 0) {
                --tableDepth;
                if (tableDepth == 0)
                    break; // the first sheet is read
            } else if (tableDepth == 1 && name == QLatin1String("table-row")) {
                finishRow();
            }
        }
    }
    checkXml(xml, part);
    if (!tableSeen)
        damaged(QStringLiteral("the spreadsheet has no sheet"));
    return rows.take();
}

// ---------------------------------------------------------------- xls

// FreeXL reads past its buffers on some damaged files (found by fuzzing), so
// it runs in a child process that only writes the cells into a pipe: a fault
// there ends the child, never this program, and the parent reads the pipe
// with limits and a deadline.

namespace {

// The child's stream: 'R' a row, 'C' a cell (32-bit length, UTF-8 bytes),
// 'E' a failure (32-bit FreeXL code), 'Z' the end.
constexpr int EncryptedCode = 1;
constexpr int NoSheetCode = 2;
constexpr int XlsDeadlineMs = 30000;
// Each cell costs at most a 1-byte tag, a 4-byte length and 4 * MaxCellLength bytes of UTF-8, for
// MaxSpreadsheetRows + 1 rows of SheetColumns cells; the limit is an eighth of that full stream.
constexpr qint64 MaxXlsStream = qint64(MaxSpreadsheetRows + 1) * SheetColumns * (4 * MaxCellLength + 5) / 8;

void writeAll(int fd, const void* data, size_t size)
{
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd, p, size);
        // A write that fails ends the child with status 3, which the parent reports as damaged.
        if (n <= 0) {
            if (n < 0 && errno == EINTR)
                continue;
            ::_exit(3);
        }
        p += n;
        size -= size_t(n);
    }
}

// Only 'C' and 'E' carry the 32-bit value; 'C' then carries value bytes of text.
void writeTag(int fd, char tag, qint32 value = 0, const char* bytes = nullptr)
{
    writeAll(fd, &tag, 1);
    if (tag == 'C' || tag == 'E') {
        writeAll(fd, &value, sizeof value);
        if (bytes && value > 0)
            writeAll(fd, bytes, size_t(value));
    }
}

// Plain C only: the child of a threaded program.
[[noreturn]] void xlsChild(const char* path, int fd)
{
    const void* h = nullptr;
    const int opened = freexl_open(path, &h);
    unsigned int info = 0;
    if (h && freexl_get_info(h, FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK && info == FREEXL_BIFF_OBFUSCATED) {
        writeTag(fd, 'E', EncryptedCode);
        ::_exit(0);
    }
    if (opened != FREEXL_OK || !h) {
        // FreeXL failure codes are negative; any other failure becomes -1000, so it cannot be
        // taken for EncryptedCode (1) or NoSheetCode (2).
        writeTag(fd, 'E', opened < 0 ? opened : -1000);
        ::_exit(0);
    }
    unsigned int sheets = 0;
    if (freexl_get_info(h, FREEXL_BIFF_SHEET_COUNT, &sheets) != FREEXL_OK || sheets == 0) {
        writeTag(fd, 'E', NoSheetCode);
        ::_exit(0);
    }
    int code = freexl_select_active_worksheet(h, 0);
    unsigned int rowCount = 0;
    unsigned short columnCount = 0;
    if (code == FREEXL_OK)
        code = freexl_worksheet_dimensions(h, &rowCount, &columnCount);
    if (code != FREEXL_OK) {
        writeTag(fd, 'E', code);
        ::_exit(0);
    }
    const unsigned short columns = columnCount < SheetColumns ? columnCount : SheetColumns;
    char number[64];
    // Up to MaxSpreadsheetRows + 1 rows are sent, so the parent can detect a sheet that is too
    // long.
    for (unsigned int r = 0; r < rowCount && r <= unsigned(MaxSpreadsheetRows); ++r) {
        writeTag(fd, 'R');
        for (unsigned short c = 0; c < columns; ++c) {
            FreeXL_CellValue v;
            code = freexl_get_cell_value(h, r, c, &v);
            if (code != FREEXL_OK) {
                writeTag(fd, 'E', code);
                ::_exit(0);
            }
            const char* text = "";
            switch (v.type) {
            case FREEXL_CELL_INT:
                std::snprintf(number, sizeof number, "%d", v.value.int_value);
                text = number;
                break;
            case FREEXL_CELL_DOUBLE:
                std::snprintf(number, sizeof number, "%.15g", v.value.double_value);
                text = number;
                break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME:
            case FREEXL_CELL_TIME:
                text = v.value.text_value ? v.value.text_value : "";
                break;
            default:
                break;
            }
            const size_t length = std::min(std::strlen(text), size_t(4 * MaxCellLength));
            // Column A made only of blanks, tabs and line ends ends the data. The 'R' already sent
            // opens a row that parseXlsStream() then drops, because its column A is empty.
            if (c == 0 && std::strspn(text, " \t\r\n") == std::strlen(text)) {
                writeTag(fd, 'Z'); // column A empty: the data has ended
                ::_exit(0);
            }
            writeTag(fd, 'C', qint32(length), text);
        }
    }
    writeTag(fd, 'Z');
    ::_exit(0);
}

QString freexlProblem(int code)
{
    switch (code) {
    case FREEXL_FILE_NOT_FOUND: return QStringLiteral("the file cannot be opened");
    case FREEXL_INSUFFICIENT_MEMORY: return QStringLiteral("there is not enough memory");
    case FREEXL_UNSUPPORTED_CHARSET: return QStringLiteral("its character set is not supported");
    case FREEXL_INVALID_CHARACTER: return QStringLiteral("it holds text that is not in its character set");
    case FREEXL_CRAFTED_FILE: return QStringLiteral("it is severely broken");
    case NoSheetCode: return QStringLiteral("the workbook has no sheet");
    default: return QStringLiteral("it is not a readable Excel 97-2003 workbook (code %1)").arg(code);
    }
}

// The cells the child wrote; throws for a failure it reported.
QList<SheetRow> parseXlsStream(const QByteArray& stream)
{
    // column is -1 until the first 'R', so a 'C' before any row counts as a broken stream.
    QList<SheetRow> rows;
    SheetRow row;
    int column = -1;
    qsizetype i = 0;
    const auto flush = [&] {
        // At the first 'R' there is no row yet to keep.
        if (column < 0)
            return true;
        // A row with an empty column A ends the data, and nothing after it is read.
        if (row[0].isEmpty())
            return false;
        if (rows.size() >= MaxSpreadsheetRows)
            tooManyRows();
        rows.append(row);
        return true;
    };
    const auto readInt = [&](qint32& value) {
        if (stream.size() - i < qsizetype(sizeof value))
            return false;
        std::memcpy(&value, stream.constData() + i, sizeof value);
        i += sizeof value;
        return true;
    };
    while (i < stream.size()) {
        const char tag = stream[i++];
        qint32 value = 0;
        switch (tag) {
        case 'R':
            if (!flush())
                return rows;
            row = SheetRow();
            column = 0;
            break;
        case 'C':
            if (!readInt(value) || value < 0 || stream.size() - i < value || column < 0)
                damaged(QStringLiteral("the reader stopped part-way"));
            // Cells past SheetColumns are read past but not kept.
            if (column < SheetColumns)
                row[size_t(column)] = keptCell(QString::fromUtf8(stream.constData() + i, value));
            ++column;
            i += value;
            break;
        case 'E':
            if (!readInt(value))
                damaged(QStringLiteral("the reader stopped part-way"));
            if (value == EncryptedCode)
                throw SpreadsheetError(Kind::Encrypted, QStringLiteral("it is protected by a password"));
            // Lack of memory is reported as too large, not as damaged.
            if (value == FREEXL_INSUFFICIENT_MEMORY)
                throw SpreadsheetError(Kind::TooLarge, freexlProblem(value));
            damaged(freexlProblem(value));
        case 'Z':
            // A final row with an empty column A is dropped here as well; the result of flush()
            // does not matter, because reading ends.
            flush();
            return rows;
        default:
            damaged(QStringLiteral("the reader stopped part-way"));
        }
    }
    // A stream that ends without 'Z' means the child stopped part-way.
    damaged(QStringLiteral("the reader stopped part-way"));
}

} // namespace

QList<SheetRow> readXlsFile(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    int fds[2];
    // O_CLOEXEC keeps these descriptors out of any program that another thread starts at the same
    // time.
    if (::pipe2(fds, O_CLOEXEC) != 0)
        throw SpreadsheetError(Kind::CannotOpen, QStringLiteral("no pipe to the reader"));
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        throw SpreadsheetError(Kind::CannotOpen, QStringLiteral("the reader cannot be started"));
    }
    // The child writes only to the pipe, and xlsChild() never returns.
    if (child == 0) {
        ::close(fds[0]);
        xlsChild(name.constData(), fds[1]);
    }
    ::close(fds[1]);
    QByteArray stream;
    bool cut = false;
    QElapsedTimer clock;
    clock.start();
    char block[65536];
    for (;;) {
        // Each wait gets only the time left, so the whole read, not each chunk, is held to
        // XlsDeadlineMs.
        const qint64 left = XlsDeadlineMs - clock.elapsed();
        pollfd p{fds[0], POLLIN, 0};
        const int ready = left > 0 ? ::poll(&p, 1, int(left)) : 0;
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0) {
            cut = true;
            break;
        }
        const ssize_t n = ::read(fds[0], block, sizeof block);
        if (n < 0 && errno == EINTR)
            continue;
        // End of file (0) or a read error ends the loop; the child's exit status then decides.
        if (n <= 0)
            break;
        stream.append(block, qsizetype(n));
        if (stream.size() > MaxXlsStream) {
            cut = true;
            break;
        }
    }
    ::close(fds[0]);
    if (cut)
        ::kill(child, SIGKILL);
    int status = 0;
    // The child is always reaped, also after a kill, so no zombie is left.
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // A cut after the deadline is a timeout; an earlier cut means the stream grew past
    // MaxXlsStream.
    if (cut && clock.elapsed() >= XlsDeadlineMs)
        damaged(QStringLiteral("reading it took too long"));
    if (cut)
        throw SpreadsheetError(Kind::TooLarge, QStringLiteral("it holds too much text"));
    // A crash or a nonzero exit means damage, even if the stream looked complete.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        damaged(QStringLiteral("it is damaged in a way that stopped the reader"));
    return parseXlsStream(stream);
}

QList<SheetRow> readXls(const QByteArray& bytes)
{
    // FreeXL reads from a path, so the bytes go to a temporary file that QTemporaryFile removes
    // when this function returns.
    QTemporaryFile file;
    if (!file.open() || file.write(bytes) != bytes.size() || !file.flush())
        throw SpreadsheetError(Kind::CannotOpen, QStringLiteral("a temporary copy cannot be written"));
    // Named (and so on disk) from here; an interrupted run removes it.
    const QString name = file.fileName();
    const TemporaryFileNote note(name);
    return readXlsFile(name);
}

// ---------------------------------------------------------------- csv

namespace {

// Counts separators on the first line only, outside quotes. "a;b,c;d" gives 2 semicolons and 1
// comma, so ';'; tabs win ties, and with none of these the separator is ','.
QChar csvSeparator(QStringView text)
{
    int commas = 0, semicolons = 0, tabs = 0;
    bool quoted = false;
    for (QChar c : text) {
        if (c == u'"')
            quoted = !quoted;
        else if (!quoted && (c == u'\n' || c == u'\r'))
            break;
        else if (!quoted && c == u',')
            ++commas;
        else if (!quoted && c == u';')
            ++semicolons;
        else if (!quoted && c == u'\t')
            ++tabs;
    }
    // A tab rarely stands inside a value; a comma often does.
    if (tabs > 0 && tabs >= commas && tabs >= semicolons)
        return u'\t';
    if (semicolons > commas)
        return u';';
    return u',';
}

} // namespace

QList<SheetRow> readCsv(const QByteArray& bytes)
{
    const QString text = decodeText(bytes);
    const QChar separator = csvSeparator(text);
    QList<SheetRow> rows;
    SheetRow row;
    QString field;
    int column = 0;
    bool quoted = false;
    bool wasQuoted = false;
    // Fields past SheetColumns are dropped, but column still counts them.
    const auto endField = [&] {
        if (column < SheetColumns)
            row[size_t(column)] = keptCell(field);
        ++column;
        field.clear();
        wasQuoted = false;
    };
    // False when the data has ended (column A empty).
    const auto endRow = [&] {
        endField();
        if (row[0].isEmpty())
            return false;
        if (rows.size() >= MaxSpreadsheetRows)
            tooManyRows();
        rows.append(row);
        row = SheetRow();
        column = 0;
        return true;
    };
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == u'"') {
                // Inside quotes, "" stands for one quote character; line breaks inside quotes stay
                // in the field.
                if (i + 1 < n && text[i + 1] == u'"') {
                    field += u'"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else if (field.size() <= MaxCellLength) {
                field += c;
            }
        } else if (c == u'"' && field.trimmed().isEmpty() && !wasQuoted) {
            field.clear();
            quoted = true;
            wasQuoted = true;
        } else if (c == separator) {
            endField();
        } else if (c == u'\r' || c == u'\n') {
            // CR LF counts as one line end; a bare CR or LF ends the row as well.
            if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n')
                ++i;
            if (!endRow())
                return rows;
        } else if (field.size() <= MaxCellLength) {
            field += c;
        }
    }
    // A last line without a line end is kept only if something was read on it, so a trailing
    // newline adds no empty row.
    if (column > 0 || !field.isEmpty() || wasQuoted)
        endRow();
    return rows;
}

// ---------------------------------------------------------------- dispatch

namespace {

// Compares the leading bytes; length is given because the signatures may hold zero bytes.
bool startsWith(const QByteArray& bytes, const char* magic, int length)
{
    return bytes.size() >= length && std::equal(magic, magic + length, bytes.constData());
}

// An OOXML file with a password is a compound file holding this stream.
bool isEncryptedPackage(const QByteArray& bytes)
{
    static const QByteArray name = QByteArray("E\0n\0c\0r\0y\0p\0t\0e\0d\0P\0a\0c\0k\0a\0g\0e\0", 32);
    return bytes.contains(name);
}

} // namespace

SheetData readSpreadsheetData(const QByteArray& bytes, bool csvAllowed)
{
    SheetData data;
    // Zip containers: content.xml without xl/workbook.xml means ODS; everything else goes to
    // readXlsx(), which refuses zips that are no workbook.
    if (startsWith(bytes, "PK\x03\x04", 4)) {
        const ZipArchive zip(bytes);
        const bool ods = zip.has(QStringLiteral("content.xml")) && !zip.has(QStringLiteral("xl/workbook.xml"));
        data.format = ods ? SpreadsheetFormat::Ods : SpreadsheetFormat::Xlsx;
        data.rows = ods ? readOds(bytes) : readXlsx(bytes);
        return data;
    }
    // Compound files are checked for a protected OOXML package before being handed to FreeXL.
    if (startsWith(bytes, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8)) {
        if (isEncryptedPackage(bytes))
            throw SpreadsheetError(Kind::Encrypted, QStringLiteral("it is protected by a password"));
        data.format = SpreadsheetFormat::Xls;
        data.rows = readXls(bytes);
        return data;
    }
    // Any other bytes are taken as CSV only for .csv or .txt files, so an unknown binary file is
    // not read as text.
    if (!csvAllowed)
        throw SpreadsheetError(Kind::Unsupported, QStringLiteral("it is not an Excel, OpenDocument or CSV file"));
    data.format = SpreadsheetFormat::Csv;
    data.rows = readCsv(bytes);
    return data;
}

SheetData readSpreadsheetFile(const QString& path)
{
    const QFileInfo info(path);
    const QString name = info.fileName();
    // Rewords an error with the file name; a TooLarge error saying "it has more than N rows"
    // becomes: The file "x.xlsx" is too large to import: it has more than N rows.
    const auto named = [&name](const SpreadsheetError& e) {
        QString lead;
        switch (e.kind()) {
        case Kind::CannotOpen: lead = QStringLiteral("The file \"%1\" cannot be read: %2."); break;
        case Kind::Damaged: lead = QStringLiteral("The file \"%1\" is damaged or not a spreadsheet: %2."); break;
        case Kind::Encrypted: lead = QStringLiteral("The file \"%1\" cannot be imported: %2. Save it without a password and try again."); break;
        case Kind::TooLarge: lead = QStringLiteral("The file \"%1\" is too large to import: %2."); break;
        case Kind::Unsupported: lead = QStringLiteral("The file \"%1\" cannot be imported: %2."); break;
        }
        return SpreadsheetError(e.kind(), lead.arg(name, e.message()));
    };
    try {
        if (!info.isFile())
            throw SpreadsheetError(Kind::CannotOpen, QStringLiteral("it does not exist"));
        // The size from QFileInfo refuses large files before reading; the read below checks again,
        // in case the file grew in between.
        if (info.size() > MaxSpreadsheetFileBytes)
            throw SpreadsheetError(Kind::TooLarge, QStringLiteral("it is larger than %1 MB").arg(MaxSpreadsheetFileBytes / (1024 * 1024)));
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            throw SpreadsheetError(Kind::CannotOpen, file.errorString());
        // Reads one byte beyond the limit, so a larger file shows as too large and never needs a
        // full read.
        const QByteArray bytes = file.read(MaxSpreadsheetFileBytes + 1);
        if (bytes.size() > MaxSpreadsheetFileBytes)
            throw SpreadsheetError(Kind::TooLarge, QStringLiteral("it is larger than %1 MB").arg(MaxSpreadsheetFileBytes / (1024 * 1024)));
        const QString suffix = info.suffix().toLower();
        // The suffix only allows CSV; zip and compound files are still told apart by their bytes.
        const bool csv = suffix == QLatin1String("csv") || suffix == QLatin1String("txt");
        return readSpreadsheetData(bytes, csv);
    } catch (const SpreadsheetError& e) {
        throw named(e);
    }
}

} // namespace wv
