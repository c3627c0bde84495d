#include "fuzzchecks.h"

#include "engine/autorun.h"
#include "engine/postagger.h"
#include "engine/tokenizer.h"
#include "shell/services.h"
#include "shell/settingsfile.h"
#include "synonyms/bypasslist.h"
#include "synonyms/database.h"
#include "synonyms/spreadsheet.h"
#include "synonyms/synonymindex.h"
#include "synonyms/thesaurus/mythesreader.h"
#include "synonyms/thesaurus/thesaurusmapping.h"

#include <QTemporaryDir>
#include <QtEndian>

#include <zip.h>

#define WV_REQUIRE(condition)                                                                                          \
    do {                                                                                                               \
        if (!(condition))                                                                                              \
            return QStringLiteral("failed: " #condition);                                                              \
    } while (false)

namespace wvfuzz {

namespace {

QString checkTokens(const QString& text, bool html)
{
    const QStringList tokens = wv::TokenizeDocument(text, html);
    const std::vector<wv::TokenSpan> spans = wv::DocumentTokenSpans(text, html);
    WV_REQUIRE(qsizetype(spans.size()) == tokens.size());
    qsizetype end = 0;
    for (size_t i = 0; i < spans.size(); ++i) {
        const wv::TokenSpan& s = spans[i];
        WV_REQUIRE(s.offset >= end && s.length > 0 && s.end() <= text.size());
        WV_REQUIRE(QStringView(text).sliced(s.offset, s.length) == tokens[qsizetype(i)]);
        end = s.end();
        const QString form = wv::NormalizeForLookup(tokens[qsizetype(i)]);
        WV_REQUIRE(!form.contains(wv::Apostrophe) && !form.contains(QLatin1String("  ")));
        WV_REQUIRE(wv::RestoreApostrophes(form).size() == form.size());
    }
    const QStringList steps = wv::TokenizeStepByStep(text, html);
    WV_REQUIRE(wv::CleanTokens(steps).size() == steps.size());
    return {};
}

QString checkSerialized(const wv::SettingsTree& tree)
{
    const QByteArray written = tree.serialize(QStringLiteral("fuzz"));
    wv::SettingsTree reread;
    QString error;
    WV_REQUIRE(wv::SettingsTree::parse(written, reread, error));
    WV_REQUIRE(reread.serialize(QStringLiteral("fuzz")) == written);
    return {};
}

// Every key listed below another is found by its path. The first few hundred
// keys are enough: listing children scans all keys, and a deep tree has
// thousands.
QString walk(const wv::SettingsTree& tree, const QString& path, int& budget)
{
    for (const QString& name : tree.subKeys(path)) {
        if (--budget < 0)
            return {};
        const QString child = path.isEmpty() ? name : path + QLatin1Char('\\') + name;
        WV_REQUIRE(tree.findKey(child) != nullptr);
        const QString problem = walk(tree, child, budget);
        if (!problem.isEmpty())
            return problem;
    }
    return {};
}

QString walkAll(const wv::SettingsTree& tree)
{
    int budget = 300;
    return walk(tree, QString(), budget);
}

wv::SynonymEntry entry(const QString& head, const QStringList& values)
{
    wv::SynonymEntry e;
    e.head = head;
    for (int i = 0; i < wv::SlotCount && i < values.size(); ++i)
        e.synonyms[size_t(i)] = values[i];
    return e;
}

// Single words, word pairs and triples, apostrophes, accents, "<Null>"
// slots, synonyms with blanks, markup characters and a bypassed word.
std::vector<wv::SynonymEntry> autorunEntries()
{
    return {
        entry("house", {"home", "abode"}),        entry("big", {"large", "huge", "vast"}),
        entry("ice cream", {"gelato"}),            entry("ice", {"frost"}),
        entry("a lot of", {"many"}),               entry("don't", {"do not"}),
        entry("año", {"ejercicio"}),               entry("Élan", {"flair"}),
        entry("lone", {"", "", "single"}),         entry("nothing", {}),
        entry("sixty", {"", "", "", "", "", "", "approx"}),
        entry("apple", {"an apple", "pear"}),      entry("hour", {"time"}),
        entry("lt", {"x<y", "a&b"}),               entry("keep", {"retain"}),
        entry("é", {"e"}),                         entry("ǅ", {"Ǆ"}),
    };
}

const wv::SynonymIndex& autorunIndex()
{
    static QTemporaryDir folder;
    static wv::SynonymIndex index;
    if (!index.isLoaded()) {
        const QString path = folder.filePath(QStringLiteral("fuzz.mdb"));
        const QString password = QStringLiteral("fuzz");
        wv::createSynonymDatabase(path, password);
        {
            wv::Database db(path, password);
            wv::addSynonymEntries(db, autorunEntries());
            wv::addBypassWord(db, QStringLiteral("keep"));
        }
        index.load(path, password);
    }
    return index;
}

} // namespace

QString checkTextDecoding(const QByteArray& bytes)
{
    const QString text = wv::decodeText(bytes);
    for (const bool html : {false, true}) {
        const QString problem = checkTokens(text, html);
        if (!problem.isEmpty())
            return problem;
    }
    WV_REQUIRE(wv::encodeWindows1252(wv::decodeWindows1252(bytes)) == bytes);
    // Whatever was decoded, written as the program writes text, reads back
    // as UTF-8 (a broken UTF-16 file may leave unpaired surrogates, which
    // UTF-8 cannot hold).
    const QByteArray written = text.toUtf8();
    if (!text.startsWith(QChar(0xFEFF)))
        WV_REQUIRE(wv::decodeText(written) == QString::fromUtf8(written));
    (void)wv::NormalizeForLookup(text);
    return {};
}

QString checkSettingsParser(const QByteArray& bytes)
{
    wv::SettingsTree tree;
    QString error;
    if (!wv::SettingsTree::parse(bytes, tree, error)) {
        WV_REQUIRE(!error.isEmpty());
        return {};
    }
    QString problem = checkSerialized(tree);
    if (problem.isEmpty())
        problem = walkAll(tree);
    if (!problem.isEmpty())
        return problem;
    // A change to the tree is written and read back as well.
    wv::SettingsValue value;
    value.name = QStringLiteral("Fuzz");
    value.text = QString::fromUtf8(bytes.left(64));
    if (tree.setValue(QStringLiteral("Software\\Fuzz"), value))
        return checkSerialized(tree);
    return {};
}

QString checkThesaurusReader(const QByteArray& bytes)
{
    std::vector<wv::ThesaurusEntry> entries;
    try {
        entries = wv::readMythes(bytes, QStringLiteral("fuzz.dat"));
    } catch (const wv::ThesaurusError& e) {
        WV_REQUIRE(!e.message().isEmpty());
        return {};
    }
    for (const wv::SynonymEntry& e : wv::mapThesaurus(entries)) {
        WV_REQUIRE(!e.head.isEmpty() && e.head.size() <= wv::HeadWordMaxLength);
        for (const QString& synonym : e.synonyms)
            WV_REQUIRE(synonym.size() <= wv::SynonymMaxLength);
    }
    return {};
}

QString checkAutorun(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return {};
    const auto flags = uchar(bytes[0]);
    const QString text = wv::decodeText(bytes.mid(1));

    static const int grades[] = {100, 80, 60, 50};
    wv::AutoRunOptions options;
    options.grade = grades[flags & 3];
    options.extraStrong = flags & 4;
    options.wordPairs = flags & 8;
    options.html = flags & 16;
    options.pattern = (flags & 32) ? wv::ReplacePattern(1, 2) : wv::ReplacePattern::everything();
    options.seed = flags >> 6;
    const wv::AutoRunResult r = wv::RunAutomatic(text, options, autorunIndex());

    WV_REQUIRE(wv::applyEdits(text, r.edits) == r.text);
    QList<wv::DocumentEdit> sorted = r.edits;
    WV_REQUIRE(wv::sortEdits(sorted, int(text.size())));
    WV_REQUIRE(r.replacements.size() == r.replacedWords && r.replacedWords <= r.totalWords);
    for (const wv::ReplacedWord& w : r.replacements)
        WV_REQUIRE(r.text.mid(w.offset, w.synonym.size()) == w.synonym);
    WV_REQUIRE(r.replacedPercentage() >= 0 && r.replacedPercentage() <= 100);
    return {};
}

QString checkPosTaggerModel(const QByteArray& bytes)
{
    constexpr qsizetype headerSize = 44;
    QList<QByteArray> models{bytes};
    if (bytes.size() >= headerSize) {
        // The checksum of the model file: 64-bit FNV-1a steps over little-endian words.
        quint64 h = 0xCBF29CE484222325ull;
        const auto* p = reinterpret_cast<const uchar*>(bytes.constData()) + headerSize;
        const qsizetype n = bytes.size() - headerSize;
        for (qsizetype i = 0; i < n / 8; ++i)
            h = (h ^ qFromLittleEndian<quint64>(p + 8 * i)) * 0x100000001B3ull;
        for (qsizetype i = n / 8 * 8; i < n; ++i)
            h = (h ^ p[i]) * 0x100000001B3ull;
        QByteArray fixed = bytes;
        qToLittleEndian<quint64>(h, fixed.data() + headerSize - 8);
        models.append(fixed);
    }
    static const QStringList tokens = wv::TokenizeDocument(
        QStringLiteral("\u201CThe houses \u2014 all of them \u2014 were sold,\u201D said Mr. Brown. (It rained!) "
                       "<p>A <b>well-known</b> U.S. firm's 1,200 workers... don't care</p>"),
        true);
    for (const QByteArray& model : models) {
        wv::PosTagger tagger;
        const bool loaded = tagger.loadModel(model);
        WV_REQUIRE(loaded == tagger.isLoaded());
        const QList<wv::PosTag> tags = tagger.tagDocumentTokens(tokens, true);
        WV_REQUIRE(tags.size() == tokens.size());
        for (const wv::PosTag t : tags)
            WV_REQUIRE(t < wv::PosTag::Count && (loaded || t == wv::PosTag::Unknown || t == wv::PosTag::Punct));
        QList<QStringView> words;
        for (const QString& t : tokens)
            words.append(t);
        WV_REQUIRE(tagger.tagSentence(words).size() == words.size());
    }
    return {};
}

} // namespace wvfuzz

// ---------------------------------------------------------------- spreadsheets

namespace wvfuzz {

namespace {

QString checkSheetRows(const QList<wv::SheetRow>& rows)
{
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
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_t* archive = buffer ? zip_open_from_source(buffer, ZIP_TRUNCATE, &error) : nullptr;
    zip_error_fini(&error);
    if (!archive) {
        if (buffer)
            zip_source_free(buffer);
        return {};
    }
    zip_source_keep(buffer);
    for (const auto& [name, data] : parts) {
        zip_source_t* source = zip_source_buffer(archive, data.constData(), zip_uint64_t(data.size()), 0);
        const zip_int64_t index = source ? zip_file_add(archive, name.toUtf8().constData(), source, ZIP_FL_OVERWRITE) : -1;
        if (index < 0) {
            if (source)
                zip_source_free(source);
            continue;
        }
        zip_set_file_compression(archive, zip_uint64_t(index), deflate ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 0);
    }
    QByteArray out;
    if (zip_close(archive) != 0) {
        zip_discard(archive);
    } else if (zip_source_open(buffer) == 0) {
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
    zip_source_free(buffer);
    return out;
}

QByteArray xlsxOf(const QList<QStringList>& rows)
{
    QString sheet = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                   "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>");
    QStringList shared;
    for (int r = 0; r < rows.size(); ++r) {
        sheet += QStringLiteral("<row r=\"%1\">").arg(r + 1);
        for (int c = 0; c < rows[r].size(); ++c) {
            if (rows[r][c].isEmpty())
                continue;
            const QString ref = QChar(u'A' + c) + QString::number(r + 1);
            bool number = false;
            rows[r][c].toDouble(&number);
            if (number) {
                sheet += QStringLiteral("<c r=\"%1\"><v>%2</v></c>").arg(ref, rows[r][c]);
            } else {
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
    if ((bytes[0] & 1) == 0)
        return checkReader(wv::readXlsx, rest);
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
    const QList<QByteArray> p = partsOf(rest, 2);
    QList<std::pair<QString, QByteArray>> parts{{QStringLiteral("content.xml"), p.value(0)}};
    if (p.size() > 1)
        parts.append({QStringLiteral("META-INF/manifest.xml"), p[1]});
    return checkReader(wv::readOds, zipArchive(parts));
}

QString checkXlsReader(const QByteArray& bytes)
{
    return checkReader(wv::readXls, bytes);
}

QString checkCsvReader(const QByteArray& bytes)
{
    return checkReader(wv::readCsv, bytes);
}

} // namespace wvfuzz
