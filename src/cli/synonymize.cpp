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

#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace wv::cli {

namespace {

enum Exit { Ok = 0, Failed = 1, Usage = 2 };

QString databaseFor(const QCommandLineParser& parser, QString& error)
{
    if (parser.isSet(QStringLiteral("db")))
        return QFileInfo(parser.value(QStringLiteral("db"))).absoluteFilePath();
    if (!parser.isSet(QStringLiteral("language")))
        return defaultDatabasePath();
    const QString language = parser.value(QStringLiteral("language")).toLower();
    if (language != QLatin1String("english") && language != QLatin1String("spanish")) {
        error = QStringLiteral("--language is english or spanish, not '%1'").arg(language);
        return {};
    }
    installBundledDatabases();
    return language == QLatin1String("spanish") ? SpanishDatabasePath() : EnglishDatabasePath();
}

// The options of one run; false (and a message) for a value that is not one.
bool runOptions(const QCommandLineParser& parser, AutoRunOptions& options, QString& error)
{
    bool ok = true;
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
    Command::out().flush();
    QFile out;
    return out.open(stdout, QIODevice::WriteOnly) && out.write(bytes) == bytes.size() && out.flush();
}

// The text after the run with its synonyms in bold, one paragraph a line.
RichDocument boldSynonyms(const AutoRunResult& result)
{
    QList<std::pair<qsizetype, qsizetype>> bold; // in the text after the run
    qsizetype shift = 0;
    for (const DocumentEdit& e : result.edits) {
        if (e.bold.value_or(false))
            bold.append({e.offset + shift, e.offset + shift + e.text.size()});
        shift += e.text.size() - e.length;
    }
    RichDocument doc;
    const QString& text = result.text;
    qsizetype lineStart = 0;
    auto range = bold.cbegin();
    while (lineStart <= text.size()) {
        qsizetype lineEnd = text.indexOf(QStringLiteral("\r\n"), lineStart);
        if (lineEnd < 0)
            lineEnd = text.size();
        RichParagraph paragraph;
        for (qsizetype at = lineStart; at < lineEnd;) {
            while (range != bold.cend() && range->second <= at)
                ++range;
            const bool inBold = range != bold.cend() && range->first <= at;
            const qsizetype end = std::min(lineEnd, inBold ? range->second : (range != bold.cend() ? range->first : lineEnd));
            CharFormat format;
            format.bold = inBold;
            paragraph.append(text.sliced(at, end - at), format);
            at = end;
        }
        doc.paragraphs.append(paragraph);
        lineStart = lineEnd + 2;
    }
    return doc;
}

bool writeResult(const QString& path, const AutoRunResult& result, QString& error)
{
    if (path.isEmpty() || path == u"-") {
        if (!writeStandardOutput(plainTextBytes(result.text))) {
            error = QStringLiteral("cannot write to standard output");
            return false;
        }
        return true;
    }
    const bool rtf = path.endsWith(QLatin1String(".rtf"), Qt::CaseInsensitive);
    const QByteArray bytes = rtf ? RtfWriter::write(boldSynonyms(result)) : plainTextBytes(result.text);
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

// Written as it goes: a long run has hundreds of thousands of replacements.
bool writeJsonReport(const QString& path, const AutoRunResult& result, QString& error)
{
    QByteArray json;
    json.reserve(128 + result.replacements.size() * 64);
    json += "{\n    \"total_words\": " + QByteArray::number(result.totalWords)
        + ",\n    \"replaced_words\": " + QByteArray::number(result.replacedWords)
        + ",\n    \"replaced_percentage\": " + QByteArray::number(result.replacedPercentage())
        + ",\n    \"seconds\": " + QByteArray::number(double(result.elapsedMs) / 1000.0, 'f', 3)
        + ",\n    \"seed\": \"" + QByteArray::number(result.seed) + "\""
        + ",\n    \"replacements\": [";
    for (qsizetype i = 0; i < result.replacements.size(); ++i) {
        const ReplacedWord& r = result.replacements[i];
        json += i == 0 ? "\n        {\"word\": " : ",\n        {\"word\": ";
        appendJsonString(json, r.word);
        json += ", \"synonym\": ";
        appendJsonString(json, r.synonym);
        json += ", \"offset\": " + QByteArray::number(r.offset) + "}";
    }
    json += result.replacements.isEmpty() ? "]\n}\n" : "\n    ]\n}\n";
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
    if (path.isEmpty() || path == u"-") {
        QFile in;
        if (!in.open(stdin, QIODevice::ReadOnly)) {
            error = QStringLiteral("cannot read standard input");
            return std::nullopt;
        }
        bytes = in.readAll();
    } else {
        QFile in(path);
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
    doc.text = normalizeLineBreaks(documentText(bytes));
    return doc;
}

QString defaultDatabasePath()
{
    installBundledDatabases();
    applyStoredLanguage();
    return SynonymDatabasePath();
}

std::unique_ptr<SynonymIndex> loadSynonymIndex(const QString& path, QString& error)
{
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

void writeReport(QTextStream& stream, const AutoRunResult& result)
{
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
    parser.addPositionalArgument(QStringLiteral("file"),
                                 QStringLiteral("Plain text, RTF or web source (default: standard input)."), QStringLiteral("[file]"));
    parser.addOptions({
        QCommandLineOption(QStringList{"o", "output"}, QStringLiteral("Write here (default: standard output); RTF with the synonyms in bold when it ends in .rtf."), QStringLiteral("file")),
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
        {"language", QStringLiteral("Use the database of this language: english or spanish."), QStringLiteral("language")},
        {"report", QStringLiteral("Print the report (totals and the words replaced) to standard error.")},
        {"report-json", QStringLiteral("Write the report as JSON to this file."), QStringLiteral("file")},
    });
}

int Synonymize::run(const QCommandLineParser& parser)
{
    const auto fail = [](const QString& message, int code) {
        err() << "wordvane-cli synonymize: " << message << Qt::endl;
        return code;
    };
    const QStringList files = parser.positionalArguments();
    if (files.size() > 1)
        return fail(QStringLiteral("name one document"), Usage);
    AutoRunOptions options;
    QString error;
    if (!runOptions(parser, options, error))
        return fail(error, Usage);

    const std::optional<DocumentText> doc = readDocumentText(files.value(0), error);
    if (!doc)
        return fail(error, Failed);
    options.html = doc->web || parser.isSet(QStringLiteral("html"));
    if (!EnoughWordsForRun(doc->text))
        return fail(notEnoughWordsMessage(), Failed);

    const QString dbPath = databaseFor(parser, error);
    if (dbPath.isEmpty())
        return fail(error, Usage);
    const std::unique_ptr<SynonymIndex> index = loadSynonymIndex(dbPath, error);
    if (!index)
        return fail(error, Failed);

    const AutoRunResult result = RunAutomatic(doc->text, options, *index);
    if (!writeResult(parser.value(QStringLiteral("output")), result, error))
        return fail(error, Failed);
    if (parser.isSet(QStringLiteral("report")) || result.replacedWords == 0)
        writeReport(err(), result);
    if (parser.isSet(QStringLiteral("report-json")) && !writeJsonReport(parser.value(QStringLiteral("report-json")), result, error))
        return fail(error, Failed);
    return Ok;
}

} // namespace wv::cli
