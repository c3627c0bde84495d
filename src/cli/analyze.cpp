/*
 * Runs every analyzer figure over one document and prints it either as labelled text lines or as
 * JSON. run picks the database that supplies the word lists and the one that supplies the head
 * words, reads the document, fills an Analysis from the langanalyzer functions, then hands it to
 * writeText or jsonOf. Frequencies are counted on the cleaned text, while the list searches,
 * readability and ing-words use the raw text. A database error while reading the lists only prints
 * a warning, but a head-word index that fails to load fails the command. JSON hit offsets are
 * converted from UTF-16 to code points through the table codePointOffsets builds.
 */
#include "cli/analyze.h"

#include "analyzer/analyzerlists.h"
#include "analyzer/langanalyzer.h"
#include "cli/synonymize.h"
#include "shell/settings.h"
#include "synonyms/database.h"
#include "synonyms/synonymindex.h"
#include "synonyms/thesaurus/bundleddatabases.h"

#include <QFile>
#include <QFileInfo>

#include <memory>

namespace wv::cli {

namespace {

// Usage (2) is for bad arguments and is the same code execute returns when parsing fails.
enum Exit { Ok = 0, Failed = 1, Usage = 2 };

// Everything the window shows for one text.
struct Analysis {
    FrequencyFigures figures;
    QList<WordCount> frequency; // the window's order
    double averageWordLength = 0;
    double ari = 0;
    double colemanLiau = 0;
    PresentContinuous present;
    // Indexed by int(AnalyzerKind), so Profane is 0 and Preposition is 3; jsonOf and writeText set
    // their own output order.
    AnalyzerSearchResult lists[4]; // by kind
    NoSynonymFigures noSynonyms;
};

// A number as the window shows it, in the C locale.
QByteArray number(double value, int decimals)
{
    // Rounds half to even before formatting, so 2.125 with 2 decimals prints as 2.12, not 2.13.
    return QByteArray::number(roundHalfEven(value, decimals), 'f', decimals);
}

void appendJsonString(QByteArray& out, const QString& text)
{
    out += '"';
    for (QChar c : text) {
        if (c == u'"' || c == u'\\')
            out += '\\';
        if (c.unicode() < 0x20)
            out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0')).toLatin1();
        else
            out += QString(c).toUtf8();
    }
    out += '"';
}

// Code points before each UTF-16 offset of the text.
std::vector<qint32> codePointOffsets(const QString& text)
{
    // There is one entry per UTF-16 offset plus one past the end, so a hit that ends at the end of
    // the text can still be looked up.
    std::vector<qint32> at(size_t(text.size()) + 1);
    qint32 n = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        at[size_t(i)] = n;
        // A low surrogate that follows a high one is the second half of a pair and adds no code
        // point. For "a😀b" the table is 0,1,2,2 with 3 at the end.
        if (!(text.at(i).isLowSurrogate() && i > 0 && text.at(i - 1).isHighSurrogate()))
            ++n;
    }
    at[size_t(text.size())] = n;
    return at;
}

QByteArray wordCounts(const QList<WordCount>& words)
{
    QByteArray json = "[";
    for (qsizetype i = 0; i < words.size(); ++i) {
        // The first element opens on a new line without a comma. A non-empty array closes on its
        // own indented line, and an empty one prints as [].
        json += i == 0 ? "\n        {\"word\": " : ",\n        {\"word\": ";
        appendJsonString(json, words[i].word);
        json += ", \"count\": " + QByteArray::number(words[i].count) + "}";
    }
    json += words.isEmpty() ? "]" : "\n    ]";
    return json;
}

QByteArray listJson(const AnalyzerSearchResult& r, const std::vector<qint32>& codePoints)
{
    QByteArray json = "{\"count\": " + QByteArray::number(r.count) + ", \"index\": " + number(r.index, 3)
        + ", \"percent\": " + number(r.percent, 3) + ", \"hits\": [";
    for (qsizetype i = 0; i < r.hits.size(); ++i) {
        const AnalyzerHit& h = r.hits[i];
        // Hit offsets are UTF-16 positions in the raw text. Both ends go through the table, so a
        // hit spanning a surrogate pair counts it as one in its length.
        const qint32 start = codePoints[size_t(h.start)];
        json += i == 0 ? "\n        {\"word\": " : ",\n        {\"word\": ";
        appendJsonString(json, h.word);
        json += ", \"start\": " + QByteArray::number(start) + ", \"length\": "
            + QByteArray::number(codePoints[size_t(h.start + h.length)] - start) + "}";
    }
    json += r.hits.isEmpty() ? "]}" : "\n    ]}";
    return json;
}

QByteArray jsonOf(const Analysis& a, const QString& text)
{
    const std::vector<qint32> codePoints = codePointOffsets(text);
    QByteArray json;
    json.reserve(1 << 16);
    json += "{\n    \"total_words\": " + QByteArray::number(a.figures.totalWords);
    json += ",\n    \"unique_words\": " + QByteArray::number(a.figures.uniqueWords);
    json += ",\n    \"non_repeated\": " + QByteArray::number(a.figures.nonRepeated);
    json += ",\n    \"repeated_words\": " + QByteArray::number(a.figures.repeated);
    json += ",\n    \"unique_word_ratio\": " + number(a.figures.uniqueWordRatio, 2);
    json += ",\n    \"frequency\": " + wordCounts(a.frequency);
    json += ",\n    \"average_word_length\": " + number(a.averageWordLength, 2);
    json += ",\n    \"ari\": " + number(a.ari, 2);
    json += ",\n    \"coleman_liau\": " + number(a.colemanLiau, 2);
    json += ",\n    \"present_continuous\": {\"count\": " + QByteArray::number(a.present.count) + ", \"index\": "
        + number(a.present.index, 2) + ", \"percent\": " + number(a.present.percent, 2) + ", \"words\": [";
    for (qsizetype i = 0; i < a.present.shown.size(); ++i) {
        if (i > 0)
            json += ", ";
        appendJsonString(json, a.present.shown[i]);
    }
    json += "]}";
    json += ",\n    \"contractions\": " + listJson(a.lists[int(AnalyzerKind::Contraction)], codePoints);
    json += ",\n    \"slang\": " + listJson(a.lists[int(AnalyzerKind::Slang)], codePoints);
    json += ",\n    \"profane\": " + listJson(a.lists[int(AnalyzerKind::Profane)], codePoints);
    json += ",\n    \"prepositions\": " + listJson(a.lists[int(AnalyzerKind::Preposition)], codePoints);
    json += ",\n    \"words_without_synonyms\": {\"count\": " + QByteArray::number(a.noSynonyms.count)
        + ", \"complexity_index\": " + number(a.noSynonyms.complexityIndex, 2) + ", \"words\": " + wordCounts(a.noSynonyms.words)
        + "}\n}\n";
    return json;
}

void writeText(QTextStream& out, const Analysis& a)
{
    const auto fixed = [](double v, int d) { return QString::fromLatin1(number(v, d)); };
    out << "Total Words: " << a.figures.totalWords << "\n"
        << "Unique Words: " << a.figures.uniqueWords << "\n"
        << "Non-repeated: " << a.figures.nonRepeated << "\n"
        << "Repeated words: " << a.figures.repeated << "\n"
        << "Unique Word Ratio: " << fixed(a.figures.uniqueWordRatio, 2) << "\n"
        << "Average Word Length Index: " << fixed(a.averageWordLength, 2) << "\n"
        << "Average Read Index (ARI): " << fixed(a.ari, 2) << "\n"
        << "Coleman Liau Index: " << fixed(a.colemanLiau, 2) << "\n"
        << "Present continous Words: " << a.present.count << "\n"
        << "Present Continous Index: " << fixed(a.present.index, 2) << "\n"
        << "Present continous appear percent: " << (a.present.count > 0 ? fixed(a.present.percent, 2) + "%" : QString()) << "\n";
    const struct {
        AnalyzerKind kind;
        const char* found;
        const char* index;
    } lists[] = {{AnalyzerKind::Contraction, "Contractions found: ", "Contraction Index: "},
                 {AnalyzerKind::Slang, "Slang found: ", "Slang Index: "},
                 {AnalyzerKind::Profane, "Profane found: ", "Profane Index: "},
                 {AnalyzerKind::Preposition, "Wrongly Prepositions found: ", "Wrongly placed Preposition Index: "}};
    for (const auto& l : lists) {
        const AnalyzerSearchResult& r = a.lists[int(l.kind)];
        out << l.found << r.count << "\n" << l.index << fixed(r.index, 3) << "\n"
            << "Appear percent: " << fixed(r.percent, 3) << "%\n";
        QStringList words;
        // Each list word is printed once however often it hit, in the spelling of its first hit;
        // the comparison ignores case.
        for (const AnalyzerHit& h : r.hits)
            if (!words.contains(h.word, Qt::CaseInsensitive))
                words << h.word;
        if (!words.isEmpty())
            out << "  " << words.join(QStringLiteral(", ")) << "\n";
    }
    out << "Words without Synonyms: " << a.noSynonyms.count << "\n"
        << "Complexity Index: " << (a.noSynonyms.count > 0 ? fixed(a.noSynonyms.complexityIndex, 2) : QString()) << "\n"
        << "Word\tCount\n";
    // The frequency table comes last, most frequent first, with one tab-separated word and count
    // per line.
    for (const WordCount& w : a.frequency)
        out << w.word << "\t" << w.count << "\n";
}

} // namespace

void Analyze::setUp(QCommandLineParser& parser) const
{
    parser.addPositionalArgument(QStringLiteral("file"), QStringLiteral("Plain text or RTF (default: standard input)."),
                                 QStringLiteral("[file]"));
    parser.addOptions({
        {"json", QStringLiteral("Print the figures as JSON. Each start and length counts Unicode code points from 0, a line break (CR LF) counting two.")},
        {"db", QStringLiteral("The synonym database with the word lists and head words (default: the lists of the stored language, "
                              "the head words of the English database)."),
         QStringLiteral("file")},
        {"language", QStringLiteral("Take the word lists from the database of this language: english or spanish."), QStringLiteral("language")},
    });
}

int Analyze::run(const QCommandLineParser& parser)
{
    const auto fail = [](const QString& message, int code) {
        err() << "wordvane-cli analyze: " << message << Qt::endl;
        return code;
    };
    // With no file named, files.value(0) is empty, which the option help documents as standard
    // input.
    const QStringList files = parser.positionalArguments();
    if (files.size() > 1)
        return fail(QStringLiteral("name one document"), Usage);

    QString listsPath;
    QString headWordsPath;
    if (parser.isSet(QStringLiteral("db"))) {
        // --db supplies both the lists and the head words and must be an existing file. --language
        // and the default only choose the lists, and the head words then come from the English
        // database.
        listsPath = headWordsPath = QFileInfo(parser.value(QStringLiteral("db"))).absoluteFilePath();
        if (!QFileInfo(listsPath).isFile())
            return fail(QStringLiteral("Synonyms database not found: %1").arg(listsPath), Failed);
    } else if (parser.isSet(QStringLiteral("language"))) {
        const QString language = parser.value(QStringLiteral("language")).toLower();
        if (language != QLatin1String("english") && language != QLatin1String("spanish"))
            return fail(QStringLiteral("--language is english or spanish, not '%1'").arg(language), Usage);
        listsPath = language == QLatin1String("spanish") ? SpanishDatabasePath() : EnglishDatabasePath();
    } else {
        listsPath = defaultDatabasePath();
    }
    if (headWordsPath.isEmpty())
        headWordsPath = EnglishDatabasePath();

    QString error;
    const std::optional<DocumentText> doc = readDocumentText(files.value(0), error);
    if (!doc)
        return fail(error, Failed);
    const QString& text = doc->text;

    Analysis a;
    // When nothing is left after cleaning, every frequency figure stays at zero. frequencyFigures
    // still gets the raw text, so totalWords counts its LineTokens.
    const QString clean = CleanAnalyzerText(text).trimmed();
    if (!clean.isEmpty()) {
        const WordFrequencies f = CountWordFrequencies(clean);
        a.frequency = byFrequency(f.words);
        a.figures = frequencyFigures(text, f.words);
    }
    const ReadabilityFigures readability = readabilityFigures(text);
    a.averageWordLength = readability.averageWordLength;
    a.ari = readability.ari;
    a.colemanLiau = readability.colemanLiau;
    a.present = presentContinuous(text);

    // A database without the lists (or another file) gives empty searches, as in the window.
    AnalyzerLists lists;
    try {
        Database db(listsPath, synonymDatabasePassword());
        lists = readAnalyzerLists(db);
    } catch (const DbError& e) {
        err() << "wordvane-cli analyze: no word lists in " << listsPath << ": " << e.message() << Qt::endl;
    }
    std::array<QStringList, 4> words;
    // The kind codes 0 to 3 are Profane, Contraction, Slang and Preposition, which is the array
    // order searchAllAnalyzerLists takes.
    for (int kind = 0; kind < 4; ++kind)
        words[size_t(kind)] = lists.list(AnalyzerKind(kind));
    // The search runs on the raw text, so hit offsets index into text, the same string jsonOf
    // later maps to code points.
    const std::array<AnalyzerSearchResult, 4> found = searchAllAnalyzerLists(text, words);
    for (int kind = 0; kind < 4; ++kind)
        a.lists[kind] = found[size_t(kind)];

    // A missing head-word file is only a warning and leaves the no-synonym figures at zero; a file
    // that exists but fails to load ends the command with Failed.
    if (QFileInfo(headWordsPath).isFile()) {
        const std::unique_ptr<SynonymIndex> index = loadSynonymIndex(headWordsPath, error);
        if (!index)
            return fail(error, Failed);
        a.noSynonyms = noSynonymFiguresOf(text, *index).value_or(NoSynonymFigures{});
    } else {
        err() << "wordvane-cli analyze: The required file for this function is missing or damaged. "
                 "This function will not work successfully. (" << headWordsPath << ")" << Qt::endl;
    }

    if (parser.isSet(QStringLiteral("json"))) {
        // Pending output on out() is flushed first, because the JSON goes through a separate QFile
        // on stdout that bypasses the QTextStream; without the flush, earlier buffered text could
        // land after the JSON.
        out().flush();
        QFile stdOut;
        const QByteArray json = jsonOf(a, text);
        // A short write or a failed flush counts as a failure, so a closed pipe returns Failed.
        if (!stdOut.open(stdout, QIODevice::WriteOnly) || stdOut.write(json) != json.size() || !stdOut.flush())
            return fail(QStringLiteral("cannot write to standard output"), Failed);
    } else {
        writeText(out(), a);
        out().flush();
    }
    return Ok;
}

} // namespace wv::cli
