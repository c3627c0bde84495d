/*
 * Implements the `synonymize` command: it checks the options, reads a document, opens a synonym
 * index, runs the automatic replacement and writes the result as plain text or RTF, with an
 * optional report on standard error and as JSON. The single-document path in run checks the word
 * count before it opens the index. runBatch, taken whenever --output-dir is set, works out every
 * output path, makes the folder and opens one index, all before it reads any document. It then
 * loops over the documents with a progress bar and gathers one JSON entry per document. The
 * options object is shared across a batch, so per-document fields such as html are set again for
 * each document.
 */
#include "cli/synonymize.h"

#include "editor/documentedit.h"
#include "editor/documentfiles.h"
#include "editor/documentstate.h"
#include "editor/rtfreader.h"
#include "editor/rtfplaintext.h"
#include "editor/rtfwriter.h"
#include "shell/settings.h"
#include "synonyms/database.h"
#include "synonyms/synonymindex.h"
#include "synonyms/synonymschema.h"
#include "synonyms/thesaurus/bundleddatabases.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <cstdio>

#include <unistd.h>

namespace wv::cli {

namespace {

// The process exit codes: Usage for options that are wrong or conflict, Failed for a read,
// database or write failure.
enum Exit { Ok = 0, Failed = 1, Usage = 2 };

// runOptions has checked --language.
QString databaseFor(const QCommandLineParser& parser)
{
    // Empty when --language is unset; only its spanish/english test below uses it.
    const QString language = parser.value(QStringLiteral("language")).toLower();
    // --db wins over --language: with both, the path is the named file and the language only
    // reaches the text (see applyTextLanguage).
    if (parser.isSet(QStringLiteral("db")))
        return QFileInfo(parser.value(QStringLiteral("db"))).absoluteFilePath();
    if (!parser.isSet(QStringLiteral("language")))
        return defaultDatabasePath();
    // Copied first so the bundled file the path names exists.
    installBundledDatabases();
    // runOptions allows only english or spanish, so anything not spanish here is english.
    return language == QLatin1String("spanish") ? SpanishDatabasePath() : EnglishDatabasePath();
}

// The options of one run; false (and a message) for a value that is not one.
bool runOptions(const QCommandLineParser& parser, AutoRunOptions& options, QString& error)
{
    if (parser.isSet(QStringLiteral("language"))) {
        const QString language = parser.value(QStringLiteral("language")).toLower();
        if (language != QLatin1String("english") && language != QLatin1String("spanish")) {
            error = QStringLiteral("--language is english or spanish, not '%1'").arg(language);
            return false;
        }
    }
    bool ok = true;
    // A non-number sets ok false. The parser default "100" means an unset --grade always parses.
    options.grade = parser.value(QStringLiteral("grade")).toInt(&ok);
    if (!ok || !isValidGrade(options.grade)) {
        error = QStringLiteral("--grade is 100, 80 or 60");
        return false;
    }
    const std::optional<ReplacePattern> pattern = parsePattern(parser.value(QStringLiteral("pattern")));
    if (!pattern) {
        error = QStringLiteral("--pattern is all, 1/10, 3/7, 2/5, 1/2 or N/M with M not below N (\"Invalid values!\")");
        return false;
    }
    options.pattern = *pattern;
    options.extraStrong = parser.isSet(QStringLiteral("extra-strong"));
    options.wordPairs = !parser.isSet(QStringLiteral("no-word-pairs"));
    // Start from the stored window settings, then let flags override in a fixed order. --no-fit is
    // applied after --fit, so with both it is off, and --literal comes last and overrides all
    // four. Example: --fit --literal gives FitSettings{false, false}.
    options.fit = readFitSettings();
    if (parser.isSet(QStringLiteral("fit")))
        options.fit.fitToSentence = true;
    if (parser.isSet(QStringLiteral("no-fit")))
        options.fit.fitToSentence = false;
    if (parser.isSet(QStringLiteral("leave-names")))
        options.fit.leaveNamesAlone = true;
    if (parser.isSet(QStringLiteral("replace-names")))
        options.fit.leaveNamesAlone = false;
    if (parser.isSet(QStringLiteral("literal")))
        options.fit = FitSettings{false, false};
    if (parser.isSet(QStringLiteral("seed"))) {
        // toULongLong takes the full unsigned 64-bit range. Without --seed, options.seed keeps its
        // default.
        options.seed = parser.value(QStringLiteral("seed")).toULongLong(&ok);
        if (!ok) {
            error = QStringLiteral("--seed is a whole number from 0 to 18446744073709551615");
            return false;
        }
    }
    return true;
}

bool writeStandardOutput(const QByteArray& bytes)
{
    // Flushed first so text already buffered in Command::out() comes before these raw bytes.
    Command::out().flush();
    QFile out;
    // A short write counts as failure as well as a failed open or flush.
    return out.open(stdout, QIODevice::WriteOnly) && out.write(bytes) == bytes.size() && out.flush();
}

// The source with the run's edits, its synonyms in bold: an RTF source keeps
// every format it had, plain text becomes one paragraph a line.
std::optional<RichDocument> richResult(const DocumentText& source, const AutoRunResult& result)
{
    // A copy, so the source is not changed. A plain source becomes one paragraph per line.
    RichDocument doc = source.rich ? *source.rich : RichDocument::fromPlainText(source.text);
    if (!applyEdits(doc, result.edits))
        return std::nullopt;
    return doc;
}

bool writeResult(const QString& path, const DocumentText& source, const AutoRunResult& result, QString& error)
{
    // Standard output always gets plain text, even for an RTF source.
    if (path.isEmpty() || path == u"-") {
        if (!writeStandardOutput(plainTextBytes(result.text))) {
            error = QStringLiteral("cannot write to standard output");
            return false;
        }
        return true;
    }
    QByteArray bytes;
    // Case-insensitive, so "OUT.RTF" is written as RTF. An RTF source written to any other name
    // gets plain text and loses its formats.
    if (path.endsWith(QLatin1String(".rtf"), Qt::CaseInsensitive)) {
        const std::optional<RichDocument> doc = richResult(source, result);
        if (!doc) {
            error = QStringLiteral("cannot write %1: the replacements do not fit the document").arg(path);
            return false;
        }
        bytes = RtfWriter::write(*doc);
    } else {
        bytes = plainTextBytes(result.text);
    }
    QString reason;
    if (!writeDocumentFile(path, bytes, &reason)) {
        error = QStringLiteral("cannot write %1: %2").arg(path, reason);
        return false;
    }
    return true;
}

void appendJsonString(QByteArray& out, const QString& text)
{
    QString escaped;
    escaped.reserve(text.size() + 2);
    escaped += u'"';
    for (QChar c : text) {
        if (c == u'"' || c == u'\\')
            escaped += u'\\';
        if (c.unicode() < 0x20)
            escaped += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        else
            escaped += c;
    }
    escaped += u'"';
    out += escaped.toUtf8();
}

// Offsets into the text in code points (a surrogate pair counts one), asked
// for in increasing order as a rule.
class CodePointOffsets {
public:
    explicit CodePointOffsets(const QString& text)
        : m_text(text)
    {
    }
    // The UTF-16 offset in code points. The position from the last call is reused, so increasing
    // offsets cost one pass over the text in all, while a smaller offset restarts from 0. Example:
    // "a😀b" (the emoji a surrogate pair at 1 and 2), offset 3 gives 1 + 1 = 2. An offset inside a
    // pair counts the whole pair, and one past the end stops at the text's size.
    qsizetype operator()(qsizetype offset)
    {
        if (offset < m_at)
            m_at = m_count = 0;
        while (m_at < offset && m_at < m_text.size()) {
            const bool pair = m_text.at(m_at).isHighSurrogate() && m_at + 1 < m_text.size()
                && m_text.at(m_at + 1).isLowSurrogate();
            m_at += pair ? 2 : 1;
            ++m_count;
        }
        return m_count;
    }

private:
    // Only a reference: the text must outlive the object.
    const QString& m_text;
    qsizetype m_at = 0;
    qsizetype m_count = 0;
};

// Reserved up front: a long run has hundreds of thousands of replacements.
QByteArray jsonReport(const AutoRunResult& result)
{
    QByteArray json;
    json.reserve(128 + result.replacements.size() * 64);
    json += "{\n    \"total_words\": " + QByteArray::number(result.totalWords)
        + ",\n    \"replaced_words\": " + QByteArray::number(result.replacedWords)
        + ",\n    \"replaced_percentage\": " + QByteArray::number(result.replacedPercentage())
        + ",\n    \"seconds\": " + QByteArray::number(double(result.elapsedMs) / 1000.0, 'f', 3)
        + ",\n    \"seed\": \"" + QByteArray::number(result.seed) + "\""
        + ",\n    \"replacements\": [";
    CodePointOffsets codePoints(result.text); // the text as written: CR LF line breaks
    for (qsizetype i = 0; i < result.replacements.size(); ++i) {
        const ReplacedWord& r = result.replacements[i];
        json += i == 0 ? "\n        {\"word\": " : ",\n        {\"word\": ";
        appendJsonString(json, r.word);
        json += ", \"synonym\": ";
        appendJsonString(json, r.synonym);
        json += ", \"offset\": " + QByteArray::number(codePoints(r.offset)) + "}";
    }
    // With no replacements the list closes at once, giving "replacements": [].
    json += result.replacements.isEmpty() ? "]\n}\n" : "\n    ]\n}\n";
    return json;
}

bool writeJsonFile(const QString& path, const QByteArray& json, QString& error)
{
    QString reason;
    if (!writeDocumentFile(path, json, &reason)) {
        error = QStringLiteral("cannot write %1: %2").arg(path, reason);
        return false;
    }
    return true;
}

} // namespace

std::optional<DocumentText> readDocumentText(const QString& path, QString& error)
{
    QByteArray bytes;
    DocumentText doc;
    // Only a named file can be a web document; standard input never sets web.
    if (path.isEmpty() || path == u"-") {
        QFile in;
        if (!in.open(stdin, QIODevice::ReadOnly)) {
            error = QStringLiteral("cannot read standard input");
            return std::nullopt;
        }
        bytes = in.readAll();
    } else {
        QFile in(path);
        // Checked before opening so a missing path or a folder gets "no such file" instead of an
        // open error.
        if (!QFileInfo(path).isFile()) {
            error = QStringLiteral("no such file: %1").arg(path);
            return std::nullopt;
        }
        if (!in.open(QIODevice::ReadOnly)) {
            error = QStringLiteral("cannot read %1: %2").arg(path, in.errorString());
            return std::nullopt;
        }
        bytes = in.readAll();
        doc.web = documentKindOf(path) == DocumentKindValue::Web;
    }
    // As the editor's Open: a program, picture or archive is no document.
    if (!RtfReader::looksLikeRtf(bytes) && looksBinary(bytes)) {
        const bool standardInput = path.isEmpty() || path == u"-";
        error = QStringLiteral("cannot read %1: It does not hold text.").arg(standardInput ? QStringLiteral("standard input") : path);
        return std::nullopt;
    }
    if (RtfReader::looksLikeRtf(bytes)) {
        doc.rich = RtfReader::read(bytes);
        // The rich document is kept for RTF output; text is its plain text with the line breaks
        // normalized.
        doc.text = normalizeLineBreaks(doc.rich->plainText());
    } else {
        // Plain and web sources get CR LF line breaks, like the RTF text above.
        doc.text = crLfLineEnds(documentText(bytes));
    }
    return doc;
}

QString defaultDatabasePath()
{
    // Order matters: the bundled databases are in place and the stored language is applied before
    // the path of that language is asked for.
    installBundledDatabases();
    applyStoredLanguage();
    return SynonymDatabasePath();
}

std::unique_ptr<SynonymIndex> loadSynonymIndex(const QString& path, QString& error)
{
    // Tested first so a missing file gets its own message. Only DbError from load is caught below;
    // any other exception goes to the caller.
    if (!QFileInfo(path).isFile()) {
        error = QStringLiteral("Synonyms database not found: %1").arg(path);
        return nullptr;
    }
    auto index = std::make_unique<SynonymIndex>();
    try {
        index->load(path, synonymDatabasePassword());
    } catch (const DbError& e) {
        error = QStringLiteral("cannot open the synonym database %1: %2").arg(path, e.message());
        return nullptr;
    }
    return index;
}

namespace {

// The index of the database the options name (--db, --language or the
// stored language); null with the message and exit code when there is none.
std::unique_ptr<SynonymIndex> openRunIndex(const QCommandLineParser& parser, QString& error, int& code)
{
    const QString dbPath = databaseFor(parser);
    // An empty path is a usage error; the message in error is left as it was.
    if (dbPath.isEmpty()) {
        code = Usage;
        return nullptr;
    }
    std::unique_ptr<SynonymIndex> index = loadSynonymIndex(dbPath, error);
    if (!index)
        code = Failed;
    return index;
}

// A database named by --db is taken for the stored language's; with
// --language as well, the text is read as that language (tagger, model and
// closed-class words).
void applyTextLanguage(const QCommandLineParser& parser, const SynonymIndex& index, AutoRunOptions& options)
{
    // Only with both options; otherwise the fit resources keep the defaults of options.
    if (!parser.isSet(QStringLiteral("db")) || !parser.isSet(QStringLiteral("language")))
        return;
    const bool spanish = parser.value(QStringLiteral("language")).toLower() == QLatin1String("spanish");
    options.fitResources = FitResources::forIndex(index, spanish ? FitLanguage::Spanish : FitLanguage::English);
}

} // namespace

void writeReport(QTextStream& stream, const AutoRunResult& result)
{
    // With nothing replaced, only the one message is printed, with no totals or list.
    if (result.replacedWords == 0) {
        stream << noWordsReplacedMessage() << Qt::endl;
        return;
    }
    stream << result.timeText() << "\n"
           << "Total words: " << result.totalWords << "\n"
           << "Total replaced words: " << result.replacedWords << "\n"
           << "Replaced percentage: " << result.replacedPercentage() << " %\n"
           << "Word:\tReplaced by::\n";
    for (const ReplacedWord& r : result.replacements)
        stream << r.word << "\t" << r.synonym << "\n";
    stream.flush();
}

void Synonymize::setUp(QCommandLineParser& parser) const
{
    // The defaults on --grade and --pattern mean runOptions always has a value to parse.
    parser.addPositionalArgument(QStringLiteral("file"),
                                 QStringLiteral("Plain text, RTF or web source (default: standard input); several with --output-dir."),
                                 QStringLiteral("[file...]"));
    parser.addOptions({
        QCommandLineOption(QStringList{"o", "output"}, QStringLiteral("Write here (default: standard output); RTF with the synonyms in bold when it ends in .rtf."), QStringLiteral("file")),
        QCommandLineOption(QStringList{"d", "output-dir"}, QStringLiteral("Several documents: write each into this folder under its own name."), QStringLiteral("folder")),
        {"grade", QStringLiteral("Grade of equivalence: 100, 80 or 60 (default 100)."), QStringLiteral("grade"), QStringLiteral("100")},
        {"pattern", QStringLiteral("Replace: all, 1/10, 3/7, 2/5, 1/2 or N/M (the first N of every M words found; default all)."), QStringLiteral("pattern"), QStringLiteral("all")},
        {"extra-strong", QStringLiteral("Extra strong replacement: also find words among the synonyms.")},
        {"no-word-pairs", QStringLiteral("Look up single words only, not pairs and triples.")},
        {"literal", QStringLiteral("The plain run: neither fit synonyms to the sentence nor leave names alone.")},
        {"fit", QStringLiteral("Fit synonyms to the sentence (default: as the options window left it, on at first).")},
        {"no-fit", QStringLiteral("Do not fit synonyms to the sentence.")},
        {"leave-names", QStringLiteral("Leave names, set phrases and small words alone (default: as the options window left it, on at first).")},
        {"replace-names", QStringLiteral("Do not leave names and set phrases alone.")},
        {"html", QStringLiteral("Web source: never replace inside tags, title, head, style or script (default: by the file's extension).")},
        {"seed", QStringLiteral("Seed of the random choices; the same seed and input give the same output."), QStringLiteral("n")},
        {"db", QStringLiteral("The synonym database (default: that of the stored language)."), QStringLiteral("file")},
        {"language", QStringLiteral("Use the database of this language: english or spanish (with --db: the language of the text)."), QStringLiteral("language")},
        {"report", QStringLiteral("Print the report (totals and the words replaced) to standard error.")},
        {"report-json", QStringLiteral("Write the report as JSON to this file (with --output-dir: a list, one report per document). Each offset is where the synonym begins in the output's text, in Unicode code points from 0, a line break (CR LF) counting two."), QStringLiteral("file")},
    });
}

int Synonymize::run(const QCommandLineParser& parser)
{
    const auto fail = [](const QString& message, int code) {
        err() << "wordvane-cli synonymize: " << message << Qt::endl;
        return code;
    };
    const QStringList files = parser.positionalArguments();
    // Tested first, so batch mode skips the one-document check below.
    if (parser.isSet(QStringLiteral("output-dir")))
        return runBatch(parser);
    if (files.size() > 1)
        return fail(QStringLiteral("name one document, or give --output-dir for several"), Usage);
    AutoRunOptions options;
    QString error;
    // Options are checked before any input is read, so a usage error never consumes standard
    // input.
    if (!runOptions(parser, options, error))
        return fail(error, Usage);

    const std::optional<DocumentText> doc = readDocumentText(files.value(0), error);
    if (!doc)
        return fail(error, Failed);
    options.html = doc->web || parser.isSet(QStringLiteral("html"));
    // Tested before the index is loaded, so a text that is too short costs no database load.
    if (!EnoughWordsForRun(doc->text))
        return fail(notEnoughWordsMessage(), Failed);

    int code = Ok;
    const std::unique_ptr<SynonymIndex> index = openRunIndex(parser, error, code);
    if (!index)
        return fail(error, code);
    applyTextLanguage(parser, *index, options);

    const AutoRunResult result = RunAutomatic(doc->text, options, *index);
    // Written before the report, so a failed write ends the run with no report or JSON.
    if (!writeResult(parser.value(QStringLiteral("output")), *doc, result, error))
        return fail(error, Failed);
    // Printed without --report as well when nothing was replaced, so the user sees the no-words
    // message.
    if (parser.isSet(QStringLiteral("report")) || result.replacedWords == 0)
        writeReport(err(), result);
    if (parser.isSet(QStringLiteral("report-json")) && !writeJsonFile(parser.value(QStringLiteral("report-json")), jsonReport(result), error))
        return fail(error, Failed);
    return Ok;
}

// ---------------------------------------------------------------- batch mode

namespace {

// Where each document's result goes: the folder, under the document's own
// name. Two documents of one name, or a result over its own document, are refused.
bool batchOutputs(const QStringList& files, const QString& folder, QStringList& outputs, QString& error)
{
    // Keyed on the bare file name, so a/x.txt and b/x.txt collide even though their paths differ.
    QSet<QString> names;
    for (const QString& file : files) {
        const QFileInfo in(file);
        if (file == u"-" || file.isEmpty()) {
            error = QStringLiteral("--output-dir takes files, not standard input");
            return false;
        }
        const QString output = QDir(folder).absoluteFilePath(in.fileName());
        if (names.contains(in.fileName())) {
            error = QStringLiteral("two documents are named %1; their results would overwrite each other").arg(in.fileName());
            return false;
        }
        // Both files must exist for canonical paths to compare. Example: out/a.txt with
        // --output-dir out would be written over itself and is refused.
        if (in.exists() && QFileInfo(output).exists() && in.canonicalFilePath() == QFileInfo(output).canonicalFilePath()) {
            error = QStringLiteral("the result of %1 would overwrite it: choose another --output-dir").arg(file);
            return false;
        }
        names.insert(in.fileName());
        outputs << output;
    }
    return true;
}

// "[########..........] 3/10 name" on one line of standard error, redrawn in
// place; only on a terminal, so logs and pipes stay clean.
class ProgressBar {
public:
    // Drawn only when standard error is a terminal. total is held at least 1 so the division in
    // show never divides by zero when every size is 0 (a missing file counts 0).
    explicit ProgressBar(qint64 total)
        : m_shown(::isatty(::fileno(stderr)) != 0)
        , m_total(std::max<qint64>(total, 1))
    {
    }
    // Erases the bar on any return from the batch.
    ~ProgressBar() { clear(); }

    void show(qint64 done, int file, int files, const QString& name)
    {
        if (!m_shown)
            return;
        // Example: done 500 of 1000 bytes with Width 30 fills 15 cells. The clamp holds a done
        // beyond total to a full bar.
        const int filled = int(std::clamp<qint64>(done * Width / m_total, 0, Width));
        const QByteArray line = "\r[" + QByteArray(filled, '#') + QByteArray(Width - filled, '.') + "] "
            + QByteArray::number(file) + '/' + QByteArray::number(files) + ' ' + name.left(40).toUtf8();
        // An identical line is not redrawn, which saves writes for progress calls that change
        // nothing visible.
        if (line == m_line)
            return;
        std::fputs(line.constData(), stderr);
        // Spaces cover what is left of a longer earlier line.
        if (line.size() < m_line.size())
            std::fputs(QByteArray(m_line.size() - line.size(), ' ').constData(), stderr);
        std::fflush(stderr);
        m_line = line;
    }
    // Before anything else goes to standard error.
    void clear()
    {
        if (!m_shown || m_line.isEmpty())
            return;
        // Overwrites the bar with spaces and returns to the line's start, so the next message
        // begins in column 0.
        std::fputs(("\r" + QByteArray(m_line.size(), ' ') + "\r").constData(), stderr);
        std::fflush(stderr);
        m_line.clear();
    }

private:
    static constexpr int Width = 30;
    bool m_shown;
    qint64 m_total;
    QByteArray m_line;
};

// One document's entry of the JSON list: its names, then its report, or
// the error that stopped it.
QByteArray batchJsonEntry(const QString& file, const QString& output, const AutoRunResult* result, const QString& error)
{
    // "output" is null for a document that failed, and only then is "error" added.
    QByteArray head = "{\n    \"file\": ";
    appendJsonString(head, file);
    head += ",\n    \"output\": ";
    if (result)
        appendJsonString(head, output);
    else
        head += "null";
    if (!result) {
        head += ",\n    \"error\": ";
        appendJsonString(head, error);
        return head + "\n}";
    }
    // Drops the report's opening "{\n" and trailing newlines, keeping its four-space-indented
    // fields and closing brace after this entry's own fields.
    QByteArray body = jsonReport(*result).sliced(2); // after "{\n"
    while (body.endsWith('\n'))
        body.chop(1);
    return head + ",\n" + body;
}

QByteArray indented(const QByteArray& json)
{
    QByteArray out = "    " + json;
    // Each line is nested four spaces deeper to sit inside the list.
    out.replace("\n", "\n    ");
    return out;
}

} // namespace

// Every document with one index, in the order given. A document that fails
// is told about and skipped; the exit code then says so.
int Synonymize::runBatch(const QCommandLineParser& parser)
{
    const auto fail = [](const QString& message, int code) {
        err() << "wordvane-cli synonymize: " << message << Qt::endl;
        return code;
    };
    const QStringList files = parser.positionalArguments();
    if (files.isEmpty())
        return fail(QStringLiteral("name the documents to write into --output-dir"), Usage);
    // The two output options conflict in batch mode.
    if (parser.isSet(QStringLiteral("output")))
        return fail(QStringLiteral("give either --output or --output-dir"), Usage);
    AutoRunOptions options;
    QString error;
    if (!runOptions(parser, options, error))
        return fail(error, Usage);
    const QString folder = parser.value(QStringLiteral("output-dir"));
    QStringList outputs;
    if (!batchOutputs(files, folder, outputs, error))
        return fail(error, Usage);
    // Made only after every check above passes. mkpath also succeeds when the folder already
    // exists.
    if (!QDir().mkpath(folder))
        return fail(QStringLiteral("cannot make the folder %1").arg(folder), Failed);

    int code = Ok;
    const std::unique_ptr<SynonymIndex> index = openRunIndex(parser, error, code);
    if (!index)
        return fail(error, code);
    applyTextLanguage(parser, *index, options);

    qint64 total = 0;
    // Total bytes for the bar, taken from the file sizes before anything is read.
    for (const QString& file : files)
        total += QFileInfo(file).size();
    ProgressBar bar(total);
    qint64 before = 0; // bytes of the documents done
    QList<QByteArray> reports;
    int failures = 0;
    for (int i = 0; i < files.size(); ++i) {
        const QString& file = files[i];
        const qint64 size = QFileInfo(file).size();
        const QString name = QFileInfo(file).fileName();
        bar.show(before, i + 1, int(files.size()), name);
        // Scales tokens done to the file's bytes. Example: size 2000, 50 of 200 tokens gives 500
        // bytes after the earlier files. It captures by reference, so before, i and name are the
        // current document's, and it always returns true.
        const auto progress = [&](qint64 done, qint64 tokens) {
            bar.show(before + (tokens > 0 ? size * done / tokens : 0), i + 1, int(files.size()), name);
            return true;
        };
        std::optional<DocumentText> doc = readDocumentText(file, error);
        // error is set here so a document with too few words fails below with its name in the
        // message.
        if (doc && !EnoughWordsForRun(doc->text))
            error = QStringLiteral("%1: %2").arg(file, notEnoughWordsMessage());
        std::optional<AutoRunResult> result;
        if (doc && EnoughWordsForRun(doc->text)) {
            // Set again for each document, since options is shared by the batch.
            options.html = doc->web || parser.isSet(QStringLiteral("html"));
            result = RunAutomatic(doc->text, options, *index, progress);
            // A failed write drops the result, so the document counts as a failure.
            if (!writeResult(outputs[i], *doc, *result, error))
                result.reset();
            // Frees the document before the next one is read.
            doc.reset();
        }
        // Advanced for failed documents too, so the bar keeps moving.
        before += size;
        // Cleared before anything else goes to standard error.
        bar.clear();
        if (!result) {
            ++failures;
            // Only the message is wanted here; the code it returns is not. The exit code comes
            // from failures at the end.
            fail(error, Failed);
        } else if (parser.isSet(QStringLiteral("report")) || result->replacedWords == 0) {
            err() << file << ":\n";
            writeReport(err(), *result);
        }
        if (parser.isSet(QStringLiteral("report-json")))
            reports << indented(batchJsonEntry(file, outputs[i], result ? &*result : nullptr, error));
    }
    bar.clear();
    if (parser.isSet(QStringLiteral("report-json"))) {
        const QByteArray json = "[\n" + reports.join(",\n") + "\n]\n";
        if (!writeJsonFile(parser.value(QStringLiteral("report-json")), json, error))
            return fail(error, Failed);
    }
    // Failed when any document failed, even though the others were written.
    return failures == 0 ? Ok : Failed;
}

} // namespace wv::cli
