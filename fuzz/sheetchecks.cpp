// The checks of the spreadsheet readers and the containers they are fed,
// apart from fuzzchecks.cpp so that their fuzzers need the readers alone.

#include "fuzzchecks.h"

#include "synonyms/spreadsheet.h"

#include <zip.h>

#include <pthread.h>
#include <unistd.h>

// Present in sanitizer builds only.
extern "C" void __sanitizer_set_death_callback(void (*callback)()) __attribute__((weak));

// The first false condition ends the check with a report that names it; an empty return means
// every condition held. Only functions returning QString can use it.
#define WV_REQUIRE(condition)                                                                                          \
    do {                                                                                                               \
        if (!(condition))                                                                                              \
            return QStringLiteral("failed: " #condition);                                                              \
    } while (false)

namespace wvfuzz {

namespace {

QString checkSheetRows(const QList<wv::SheetRow>& rows)
{
    // Every successful read must keep these rules: at most MaxSpreadsheetRows rows, a non-empty
    // first cell in each row, and cells no longer than MaxCellLength with no blanks at either end.
    WV_REQUIRE(rows.size() <= wv::MaxSpreadsheetRows);
    for (const wv::SheetRow& row : rows) {
        WV_REQUIRE(!row[0].isEmpty());
        for (const QString& cell : row)
            WV_REQUIRE(cell.size() <= wv::MaxCellLength && cell == cell.trimmed());
    }
    return {};
}

template<typename Reader>
QString checkReader(Reader reader, const QByteArray& bytes)
{
    QList<wv::SheetRow> rows;
    // A SpreadsheetError counts as a proper refusal only if it carries a message. Other exceptions
    // are not caught here, and any rows returned must pass checkSheetRows.
    try {
        rows = reader(bytes);
    } catch (const wv::SpreadsheetError& e) {
        WV_REQUIRE(!e.message().isEmpty());
        return {};
    }
    return checkSheetRows(rows);
}

QList<QByteArray> partsOf(const QByteArray& bytes, int count)
{
    // Splits at NUL bytes and keeps the first count pieces: with count 2, "a\0b\0c" gives "a" and
    // "b". Input without a NUL gives one piece, so the list is never empty.
    QList<QByteArray> parts = bytes.split('\0');
    while (parts.size() > count)
        parts.removeLast();
    return parts;
}

QString xmlEscaped(const QString& text)
{
    return text.toHtmlEscaped();
}

} // namespace

QByteArray zipArchive(const QList<std::pair<QString, QByteArray>>& parts, bool deflate)
{
    zip_error_t error;
    zip_error_init(&error);
    // The archive is written into a growable memory buffer. If opening fails, the buffer still
    // belongs to this function and is freed below.
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_t* archive = buffer ? zip_open_from_source(buffer, ZIP_TRUNCATE, &error) : nullptr;
    zip_error_fini(&error);
    if (!archive) {
        if (buffer)
            zip_source_free(buffer);
        return {};
    }
    // Without this extra reference, zip_close would free the buffer with the archive and the
    // written bytes could not be read back.
    zip_source_keep(buffer);
    for (const auto& [name, data] : parts) {
        // The member's data is not copied; it is read from the caller's list at zip_close, so that
        // list must stay alive until then.
        zip_source_t* source = zip_source_buffer(archive, data.constData(), zip_uint64_t(data.size()), 0);
        // ZIP_FL_OVERWRITE makes a repeated name replace the earlier member. If adding fails, the
        // source is still ours and is freed, and the member is left out.
        const zip_int64_t index = source ? zip_file_add(archive, name.toUtf8().constData(), source, ZIP_FL_OVERWRITE) : -1;
        if (index < 0) {
            if (source)
                zip_source_free(source);
            continue;
        }
        zip_set_file_compression(archive, zip_uint64_t(index), deflate ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 0);
    }
    QByteArray out;
    // zip_close writes the whole archive into the buffer; after a failed close, zip_discard
    // releases the archive and the result stays empty.
    if (zip_close(archive) != 0) {
        zip_discard(archive);
    } else if (zip_source_open(buffer) == 0) {
        // The size is found by seeking to the end. A short read empties the result rather than
        // returning part of an archive.
        zip_source_seek(buffer, 0, SEEK_END);
        const zip_int64_t size = zip_source_tell(buffer);
        zip_source_seek(buffer, 0, SEEK_SET);
        if (size > 0) {
            out.resize(qsizetype(size));
            if (zip_source_read(buffer, out.data(), zip_uint64_t(size)) != size)
                out.clear();
        }
        zip_source_close(buffer);
    }
    // Releases the reference taken by zip_source_keep.
    zip_source_free(buffer);
    return out;
}

QByteArray xlsxOf(const QList<QStringList>& rows)
{
    // Builds an .xlsx in memory from rows of text. Empty cells are left out; a cell that parses as
    // a number is stored as a value, any other as an index into the shared strings. For rows
    // {{"cat", "2"}}, A1 points at shared string 0 ("cat") and B1 holds 2.
    QString sheet = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                   "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>");
    QStringList shared;
    for (int r = 0; r < rows.size(); ++r) {
        sheet += QStringLiteral("<row r=\"%1\">").arg(r + 1);
        for (int c = 0; c < rows[r].size(); ++c) {
            if (rows[r][c].isEmpty())
                continue;
            // The column letter is 'A' plus the column index, so column 2 is C; rows count from 1.
            const QString ref = QChar(u'A' + c) + QString::number(r + 1);
            bool number = false;
            rows[r][c].toDouble(&number);
            if (number) {
                sheet += QStringLiteral("<c r=\"%1\"><v>%2</v></c>").arg(ref, rows[r][c]);
            } else {
                // The index is taken before the string is appended, so it is that string's
                // position in the shared list.
                sheet += QStringLiteral("<c r=\"%1\" t=\"s\"><v>%2</v></c>").arg(ref).arg(shared.size());
                shared << rows[r][c];
            }
        }
        sheet += QStringLiteral("</row>");
    }
    sheet += QStringLiteral("</sheetData></worksheet>");
    QString sst = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                 "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">");
    for (const QString& s : shared)
        sst += QStringLiteral("<si><t xml:space=\"preserve\">%1</t></si>").arg(xmlEscaped(s));
    sst += QStringLiteral("</sst>");
    const QByteArray workbook =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
        "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
        "<sheets><sheet name=\"Synonyms\" sheetId=\"1\" r:id=\"rId1\"/><sheet name=\"Other\" sheetId=\"2\" r:id=\"rId2\"/></sheets></workbook>";
    const QByteArray rels =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
        "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" Target=\"worksheets/sheet2.xml\"/>"
        "</Relationships>";
    // The first sheet of the workbook is stored as sheet2.xml, so the reader
    // must follow the relations rather than guess the name.
    const QByteArray other = "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>"
                             "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>wrong sheet</t></is></c></row></sheetData></worksheet>";
    // [Content_Types].xml holds only an empty Types element, and every member is deflated.
    return zipArchive({{QStringLiteral("[Content_Types].xml"), QByteArray("<Types/>")},
                       {QStringLiteral("xl/workbook.xml"), workbook},
                       {QStringLiteral("xl/_rels/workbook.xml.rels"), rels},
                       {QStringLiteral("xl/sharedStrings.xml"), sst.toUtf8()},
                       {QStringLiteral("xl/worksheets/sheet1.xml"), other},
                       {QStringLiteral("xl/worksheets/sheet2.xml"), sheet.toUtf8()}},
                      true);
}

QByteArray odsOf(const QList<QStringList>& rows)
{
    // Builds an .ods in memory whose first table, Synonyms, holds the rows as string cells, with
    // empty cells as bare ones.
    QString content = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
        "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
        "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" office:version=\"1.2\">"
        "<office:body><office:spreadsheet><table:table table:name=\"Synonyms\">"
        "<table:table-column table:number-columns-repeated=\"10\"/>");
    for (const QStringList& row : rows) {
        content += QStringLiteral("<table:table-row>");
        for (const QString& cell : row) {
            if (cell.isEmpty())
                content += QStringLiteral("<table:table-cell/>");
            else
                content += QStringLiteral("<table:table-cell office:value-type=\"string\"><text:p>%1</text:p></table:table-cell>")
                               .arg(xmlEscaped(cell));
        }
        // Each row ends with one cell repeated 1024 times. After the rows comes one row repeated
        // 1048000 times, and then a second table, Other, with a single decoy cell.
        content += QStringLiteral("<table:table-cell table:number-columns-repeated=\"1024\"/></table:table-row>");
    }
    content += QStringLiteral("<table:table-row table:number-rows-repeated=\"1048000\"><table:table-cell "
                              "table:number-columns-repeated=\"1024\"/></table:table-row>"
                              "</table:table><table:table table:name=\"Other\"><table:table-row><table:table-cell "
                              "office:value-type=\"string\"><text:p>wrong sheet</text:p></table:table-cell></table:table-row>"
                              "</table:table></office:spreadsheet></office:body></office:document-content>");
    return zipArchive({{QStringLiteral("mimetype"), QByteArray("application/vnd.oasis.opendocument.spreadsheet")},
                       {QStringLiteral("content.xml"), content.toUtf8()},
                       {QStringLiteral("META-INF/manifest.xml"), QByteArray("<manifest:manifest xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\"/>")}},
                      true);
}

QString checkXlsxReader(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return {};
    const QByteArray rest = bytes.mid(1);
    // The first byte chooses the route. If it is even, the rest goes to the reader as it is. If it
    // is odd, the rest is cut at NUL bytes into up to four members of a zip built here, which
    // gives the reader well-formed archives with arbitrary XML inside.
    if ((bytes[0] & 1) == 0)
        return checkReader(wv::readXlsx, rest);
    // Pieces take the names in order: the first becomes sheet1.xml, the second sharedStrings.xml,
    // and so on. Fewer pieces leave out the later members.
    const QList<QByteArray> p = partsOf(rest, 4);
    static const QStringList names{QStringLiteral("xl/worksheets/sheet1.xml"), QStringLiteral("xl/sharedStrings.xml"),
                                   QStringLiteral("xl/workbook.xml"), QStringLiteral("xl/_rels/workbook.xml.rels")};
    QList<std::pair<QString, QByteArray>> parts;
    for (int i = 0; i < p.size(); ++i)
        parts.append({names[i], p[i]});
    return checkReader(wv::readXlsx, zipArchive(parts));
}

QString checkOdsReader(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return {};
    const QByteArray rest = bytes.mid(1);
    if ((bytes[0] & 1) == 0)
        return checkReader(wv::readOds, rest);
    // content.xml always comes from the first piece, possibly empty; the manifest is added only
    // when there is a second piece.
    const QList<QByteArray> p = partsOf(rest, 2);
    QList<std::pair<QString, QByteArray>> parts{{QStringLiteral("content.xml"), p.value(0)}};
    if (p.size() > 1)
        parts.append({QStringLiteral("META-INF/manifest.xml"), p[1]});
    return checkReader(wv::readOds, zipArchive(parts));
}

QString checkXlsReader(const QByteArray& bytes)
{
    // The reader's child process may die of FreeXL's faults: that is what it
    // is there for. The fuzzer must not keep such an input as its own crash.
    static const bool quietChildren = [] {
        // The weak symbol is null without a sanitizer runtime, and then nothing is installed. The
        // third handler runs in the child after every fork, so only child processes get a death
        // callback, and it ends them with status 70.
        if (__sanitizer_set_death_callback)
            pthread_atfork(nullptr, nullptr, [] { __sanitizer_set_death_callback([] { ::_exit(70); }); });
        return true;
    }();
    (void)quietChildren;
    // The static initialiser runs once per process, so the fork handler is registered only once.
    return checkReader(wv::readXls, bytes);
}

QString checkCsvReader(const QByteArray& bytes)
{
    // The CSV reader gets the bytes unchanged.
    return checkReader(wv::readCsv, bytes);
}

} // namespace wvfuzz
