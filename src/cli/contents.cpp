/*
 * Implements the `contents` and `mix` commands. Each run checks every option before touching a
 * file, then reads the source text and opens the synonym index, plus the project database for
 * project output. It then generates the documents, stores them as files or project rows, and
 * reports either as plain text or as JSON. Both commands take the shared
 * grade/literal/seed/db/project-db/json options from choiceOptionList, parsed by choiceOptions,
 * and both measure distinctness against the source. The project database is opened after all other
 * checks, and DBClose is called on every path once it is open.
 */
#include "cli/contents.h"

#include "cli/synonymize.h"
#include "contentgen/contentgen.h"
#include "contentgen/phrasemixer.h"
#include "export/projectdatabase.h"
#include "shell/services.h"
#include "synonyms/synonymindex.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace wv::cli {

namespace {

namespace Exit {
// Usage is returned for bad arguments before any input is read, Failed for input, generation or
// output failures, and CannotOpen only when openProjectDatabase fails.
inline constexpr int Ok = 0;
inline constexpr int Failed = 1;
inline constexpr int Usage = 2;
inline constexpr int CannotOpen = 3; // the project database
} // namespace Exit

// Prints "wordvane-cli NAME: text" to the error stream and returns the given code, so each check
// can end with `return fail(..., code)`.
struct Failure {
    QString command;
    int operator()(const QString& text, int code) const
    {
        Command::err() << "wordvane-cli " << command << ": " << text << Qt::endl;
        return code;
    }
};

// The value is stored even when it is out of range. For example, "--count 0" sets value to 0 and
// returns false, and " 12 " is trimmed and accepted as 12. An option that is not set reads as an
// empty string, which fails toInt.
bool wholeNumber(const QCommandLineParser& parser, const QString& name, int low, int high, int& value)
{
    bool ok = false;
    value = parser.value(name).trimmed().toInt(&ok);
    return ok && value >= low && value <= high;
}

// The synonyms as the automatic run chooses them: grade, fit, seed.
bool choiceOptions(const QCommandLineParser& parser, int& grade, FitSettings& fit, std::optional<quint64>& seed,
                   QString& error)
{
    bool ok = false;
    // The grade option has the default "100" in choiceOptionList, so without --grade this reads
    // 100.
    grade = parser.value(QStringLiteral("grade")).toInt(&ok);
    if (!ok || !isValidGrade(grade)) {
        error = QStringLiteral("--grade is 100, 80 or 60");
        return false;
    }
    // --literal turns both fit flags off; otherwise the stored fit settings apply.
    fit = parser.isSet(QStringLiteral("literal")) ? FitSettings{false, false} : readFitSettings();
    // Without --seed the optional stays empty, and the seed actually used is read back later from
    // the run's result.
    if (parser.isSet(QStringLiteral("seed"))) {
        seed = parser.value(QStringLiteral("seed")).toULongLong(&ok);
        if (!ok) {
            error = QStringLiteral("--seed is a whole number from 0 to 18446744073709551615");
            return false;
        }
    }
    return true;
}

// Registered by both Contents::setUp and Mix::setUp, so the two commands accept the same choice,
// database and --json options.
QList<QCommandLineOption> choiceOptionList()
{
    return {
        {"grade", QStringLiteral("Grade of equivalence of the synonyms: 100, 80 or 60 (default 100)."), QStringLiteral("grade"), QStringLiteral("100")},
        {"literal", QStringLiteral("The plain choice: any of the nine slots, neither fitted to the sentence nor leaving names alone.")},
        {"seed", QStringLiteral("Seed of the random choices; the same seed and source give the same output."), QStringLiteral("n")},
        {"db", QStringLiteral("The synonym database (default: that of the stored language)."), QStringLiteral("file")},
        {"project-db", QStringLiteral("The project database for --to-project (default: the registered one)."), QStringLiteral("file")},
        {"json", QStringLiteral("Print the result as JSON.")},
    };
}

std::unique_ptr<SynonymIndex> openIndex(const QCommandLineParser& parser, QString& error)
{
    // A relative --db path is resolved against the current directory.
    const QString path = parser.isSet(QStringLiteral("db")) ? QFileInfo(parser.value(QStringLiteral("db"))).absoluteFilePath()
                                                            : defaultDatabasePath();
    return loadSynonymIndex(path, error);
}

// Without --project-db, the path stays empty and a registered database is required instead. On an
// open or check failure, the error is taken from LastDatabaseError, with a fixed message when that
// is empty. DBClose is then called, so the caller never has to close after a false return.
bool openProjectDatabase(const QCommandLineParser& parser, QString& error)
{
    const bool given = parser.isSet(QStringLiteral("project-db"));
    const QString path = given ? QFileInfo(parser.value(QStringLiteral("project-db"))).absoluteFilePath() : QString();
    if (given && !QFileInfo(path).isFile()) {
        error = QStringLiteral("Could not find the file %1.").arg(path);
        return false;
    }
    if (!given && SiteBuilderDatabasePath().isEmpty()) {
        error = QStringLiteral("No project database is registered: use wordvane-cli project register FILE, or --project-db FILE.");
        return false;
    }
    // DBCheckFile is run on the path of the database that DBOpen made current, not on the raw
    // option value.
    if (!DBOpen(path) || !DBCheckFile(ProjectDatabase()->path())) {
        error = LastDatabaseError().description;
        if (error.isEmpty())
            error = QStringLiteral("The project database could not be opened.");
        DBClose();
        return false;
    }
    return true;
}

void printJson(const QJsonObject& object)
{
    Command::out() << QJsonDocument(object).toJson(QJsonDocument::Indented);
    // Flushed at once so the whole JSON document is written before the command returns its exit
    // code.
    Command::out().flush();
}

double rounded(double value)
{
    // Keeps one decimal. For example, 12.34 becomes 123.4, rounds to 123, and ends as 12.3.
    return std::round(value * 10.0) / 10.0;
}

QJsonObject distinctnessJson(const Distinctness& d)
{
    // The three percentages are rounded to one decimal; compared_pairs is a count and is not
    // rounded.
    return {{"shared_between_documents", rounded(d.sharedBetween)},
            {"shared_between_documents_max", rounded(d.sharedBetweenMax)},
            {"shared_with_source", rounded(d.sharedWithSource)},
            {"compared_pairs", d.comparedPairs},
            {"measure", QStringLiteral("word 4-grams in common, %")}};
}

} // namespace

void Contents::setUp(QCommandLineParser& parser) const
{
    parser.addPositionalArgument(QStringLiteral("source"), QStringLiteral("The source text (plain text or RTF; - for standard input)."));
    // --percent and --every both fill ContentOptions::step, and run decides which meaning applies.
    parser.addOptions({
        {"count", QStringLiteral("Number of documents (1 to 100000)."), QStringLiteral("n")},
        {"percent", QStringLiteral("Share of the words of each sentence replaced: 0 to 100 (default 100)."), QStringLiteral("p")},
        {"every", QStringLiteral("Replace every n-th word instead (0: none)."), QStringLiteral("n")},
        {"shuffle", QStringLiteral("Put the paragraphs of each document in a random order (the default).")},
        {"no-shuffle", QStringLiteral("Keep the paragraphs in the source's order.")},
        {"html", QStringLiteral("HTML format: each document in a paragraph tag.")},
        {"prefix", QStringLiteral("File name prefix (default Wordvane): PREFIX_1.txt, ..."), QStringLiteral("prefix"), QStringLiteral("Wordvane")},
        {"ext", QStringLiteral("File extension: .txt, .htm, .asp, .php, ... (default .txt, .htm with --html)."), QStringLiteral("ext")},
        QCommandLineOption(QStringList{"o", "output"}, QStringLiteral("Write the files into this folder (made when missing; default: the site builder's default project folder, else docgen in the data folder)."), QStringLiteral("folder")),
        {"to-project", QStringLiteral("Add the documents as content boxes of this project instead (\"New Project\" or \"_default\": its boxes are replaced)."), QStringLiteral("name")},
        {"no-word-pairs", QStringLiteral("Look up single words only, not pairs and triples.")},
    });
    parser.addOptions(choiceOptionList());
}

// All usage checks come before readDocumentText, so a bad option exits with Usage without reading
// standard input or any file.
int Contents::run(const QCommandLineParser& parser)
{
    const Failure fail{name()};
    const QStringList args = parser.positionalArguments();
    if (args.size() != 1)
        return fail(QStringLiteral("name one source text (see contents --help)"), Exit::Usage);
    ContentOptions options;
    QString error;
    // --count has no default: it must be given and lie within 1 to 100000.
    if (!parser.isSet(QStringLiteral("count")) || !wholeNumber(parser, QStringLiteral("count"), 1, 100000, options.count))
        return fail(QStringLiteral("--count is a number of documents from 1 to 100000"), Exit::Usage);
    // The two modes are exclusive. "--every 3" sets everyMode and step 3, and "--percent 40" sets
    // step 40. With neither, step keeps its ContentOptions default.
    if (parser.isSet(QStringLiteral("percent")) && parser.isSet(QStringLiteral("every")))
        return fail(QStringLiteral("give either --percent or --every"), Exit::Usage);
    if (parser.isSet(QStringLiteral("every"))) {
        options.everyMode = true;
        if (!wholeNumber(parser, QStringLiteral("every"), 0, 99999, options.step))
            return fail(QStringLiteral("--every is a whole number from 0 to 99999"), Exit::Usage);
    } else if (parser.isSet(QStringLiteral("percent")) && !wholeNumber(parser, QStringLiteral("percent"), 0, 100, options.step)) {
        return fail(QStringLiteral("--percent is a whole number from 0 to 100"), Exit::Usage);
    }
    if (parser.isSet(QStringLiteral("shuffle")) && parser.isSet(QStringLiteral("no-shuffle")))
        return fail(QStringLiteral("give either --shuffle or --no-shuffle"), Exit::Usage);
    // Shuffling is on unless --no-shuffle is given; --shuffle matters only for the conflict check
    // above.
    options.mixer = !parser.isSet(QStringLiteral("no-shuffle"));
    options.html = parser.isSet(QStringLiteral("html"));
    options.wordPairs = !parser.isSet(QStringLiteral("no-word-pairs"));
    const bool toProject = parser.isSet(QStringLiteral("to-project"));
    // Project output and file output exclude each other.
    if (toProject && parser.isSet(QStringLiteral("output")))
        return fail(QStringLiteral("give either --output or --to-project"), Exit::Usage);
    if (!choiceOptions(parser, options.grade, options.fit, options.seed, error))
        return fail(error, Exit::Usage);

    const std::optional<DocumentText> doc = readDocumentText(args[0], error);
    if (!doc)
        return fail(error, Exit::Failed);
    // Generation works on the marked text, while the distinctness check later compares against the
    // unmarked doc->text.
    const QString marked = MarkParagraphs(doc->text);
    if (!enoughPhrases(marked))
        return fail(notEnoughPhrasesMessage(), Exit::Failed);
    const std::unique_ptr<SynonymIndex> index = openIndex(parser, error);
    if (!index)
        return fail(error, Exit::Failed);
    // The project database is opened only after the synonym index has loaded, so an index failure
    // never leaves it open.
    if (toProject && !openProjectDatabase(parser, error))
        return fail(error, Exit::CannotOpen);

    const ContentRun result = CreateDocuments(marked, options, *index);
    QStringList plain;
    // Each document goes through documentPlainText, with the html flag, so distinctness is
    // measured on plain text.
    for (const QString& d : result.documents)
        plain.append(documentPlainText(d, options.html));
    const Distinctness distinct = measureDistinctness(plain, doc->text);

    // The seed is written as a string because a JSON number is a double, which cannot hold every
    // 64-bit seed exactly. Times are in seconds, so 1500 ms becomes 1.5.
    QJsonObject json{{"count", int(result.documents.size())},
                     {"seed", QString::number(result.seed)},
                     {"replaced_words", result.replacedWords},
                     {"total_words", result.totalWords},
                     {"preparation_seconds", double(result.preparationMs) / 1000.0},
                     {"generation_seconds", double(result.generationMs) / 1000.0},
                     {"distinctness", distinctnessJson(distinct)}};
    int written = 0;
    if (toProject) {
        const QString project = parser.value(QStringLiteral("to-project"));
        // A negative count means failure. DBClose runs before that check, so the database is
        // closed on both outcomes.
        written = exportContentsToProject(result.documents, project, &error);
        DBClose();
        if (written < 0)
            return fail(error, Exit::Failed);
        // The reported project name is the stored form from projectNameFromDisplay, so "New
        // Project" reads as "_default".
        json.insert(QStringLiteral("project"), projectNameFromDisplay(project));
        json.insert(QStringLiteral("content_boxes_added"), written);
    } else {
        ContentFileTarget target;
        target.html = options.html;
        // The prefix defaults to "Wordvane". The extension and the folder stay empty unless given,
        // and writeContentFiles receives them as they are.
        target.prefix = parser.value(QStringLiteral("prefix"));
        target.extension = parser.value(QStringLiteral("ext"));
        if (parser.isSet(QStringLiteral("output"))) {
            target.folder = QFileInfo(parser.value(QStringLiteral("output"))).absoluteFilePath();
            // The output folder is created before any file is written; failure to create it ends
            // the run.
            if (!MakePath(target.folder))
                return fail(QStringLiteral("cannot make the folder %1").arg(target.folder), Exit::Failed);
        }
        const QStringList files = writeContentFiles(result.documents, target, &error);
        written = int(files.size());
        json.insert(QStringLiteral("files"), QJsonArray::fromStringList(files));
        // Fewer files than documents counts as failure, and neither the JSON nor the file list is
        // printed then.
        if (written < result.documents.size())
            return fail(error, Exit::Failed);
        // In plain mode each file path is printed on its own line; in JSON mode the paths go in
        // "files".
        if (!parser.isSet(QStringLiteral("json"))) {
            for (const QString& f : files)
                out() << f << "\n";
        }
    }
    if (parser.isSet(QStringLiteral("json"))) {
        printJson(json);
    } else {
        out() << contentsGeneratedMessage(written) << "\n" << distinct.message() << Qt::endl;
    }
    return Exit::Ok;
}

void Mix::setUp(QCommandLineParser& parser) const
{
    parser.addPositionalArgument(QStringLiteral("source"), QStringLiteral("The document (plain text or RTF; - for standard input)."));
    // --count allows up to 100000 here; run lowers the limit to 100 for project output.
    parser.addOptions({
        {"count", QStringLiteral("How many contents (1 to 100 into a project)."), QStringLiteral("n")},
        {"sequential", QStringLiteral("The sequential orders (with fewer than seven sentences); else every content has each sentence once in a random order.")},
        {"synonymize", QStringLiteral("Replace words by synonyms, one sentence per content (sequential orders).")},
        QCommandLineOption(QStringList{"o", "output"}, QStringLiteral("Write the contents as files Content_1.txt, ... into this folder."), QStringLiteral("folder")),
        {"to-project", QStringLiteral("Add the contents to this project (\"New Project\" is \"_default\")."), QStringLiteral("name")},
    });
    parser.addOptions(choiceOptionList());
}

int Mix::run(const QCommandLineParser& parser)
{
    const Failure fail{name()};
    const QStringList args = parser.positionalArguments();
    if (args.size() != 1)
        return fail(QStringLiteral("name one document (see mix --help)"), Exit::Usage);
    const bool toProject = parser.isSet(QStringLiteral("to-project"));
    // Exactly one destination is required: the two flags being equal means both were given or
    // neither was.
    if (toProject == parser.isSet(QStringLiteral("output")))
        return fail(QStringLiteral("give either --output FOLDER or --to-project NAME"), Exit::Usage);
    MixerOptions options;
    QString error;
    if (!parser.isSet(QStringLiteral("count")) || !wholeNumber(parser, QStringLiteral("count"), 1, 100000, options.howMany))
        return fail(QStringLiteral("--count is a number of contents from 1 to 100000"), Exit::Usage);
    if (toProject && options.howMany > 100)
        return fail(QStringLiteral("You cannot add more than 100 contents on a Portalis project."), Exit::Usage);
    // --sequential fills options.randomizeParagraphs; the method that actually ran is reported
    // from result.sequential.
    options.randomizeParagraphs = parser.isSet(QStringLiteral("sequential"));
    options.synonymize = parser.isSet(QStringLiteral("synonymize"));
    if (!choiceOptions(parser, options.grade, options.fit, options.seed, error))
        return fail(error, Exit::Usage);
    const std::optional<DocumentText> doc = readDocumentText(args[0], error);
    if (!doc)
        return fail(error, Exit::Failed);
    // The check counts ". " in the trimmed text. "One. Two. Three." holds two and is rejected,
    // while "One. Two. Three. Four." holds three and passes.
    if (doc->text.trimmed().count(QStringLiteral(". ")) < 3)
        return fail(tooFewParagraphsMessage(), Exit::Failed);
    std::unique_ptr<SynonymIndex> index;
    // The synonym index is loaded only with --synonymize. Otherwise the default-constructed `none`
    // is passed, so MixContents always gets a reference.
    if (options.synonymize && !(index = openIndex(parser, error)))
        return fail(error, Exit::Failed);
    SynonymIndex none;
    const SynonymIndex& used = index ? *index : none;

    qint64 pid = 0;
    QString folder;
    if (toProject) {
        if (!openProjectDatabase(parser, error))
            return fail(error, Exit::CannotOpen);
        // A project id of 0 means the name is not in the database, so the database is closed
        // before failing.
        pid = DBGetProject(projectNameFromDisplay(parser.value(QStringLiteral("to-project")))).Pid;
        if (pid == 0) {
            DBClose();
            return fail(QStringLiteral("The project \"%1\" was not found in the project database.").arg(parser.value(QStringLiteral("to-project"))), Exit::Failed);
        }
    } else {
        folder = QFileInfo(parser.value(QStringLiteral("output"))).absoluteFilePath();
        if (!MakePath(folder))
            return fail(QStringLiteral("cannot make the folder %1").arg(folder), Exit::Failed);
    }
    QStringList files;
    // Each generated content is stored as it comes: as a project row, or as Content_N.txt with N =
    // files.size() + 1. Only successful writes are appended, so numbering runs 1, 2, and so on.
    const MixerRun result = MixContents(doc->text, options, used, [&](const QString& content) {
        if (toProject)
            return InsertContentRow(pid, content);
        const QString path = QDir(folder).filePath(QStringLiteral("Content_%1.txt").arg(files.size() + 1));
        if (!WriteTextFile(path, content))
            return false;
        files.append(path);
        return true;
    });
    // Closed before any report, whether or not storing failed.
    if (toProject)
        DBClose();
    if (result.failed)
        return fail(toProject ? LastDatabaseError().text : QStringLiteral("a content file could not be written"), Exit::Failed);
    const Distinctness distinct = measureDistinctness(result.contents, doc->text);
    if (parser.isSet(QStringLiteral("json"))) {
        QJsonArray replaced;
        for (const ReplacedWord& r : result.replacements)
            replaced.append(QJsonObject{{"word", r.word}, {"synonym", r.synonym}});
        QJsonObject json{{"count", int(result.contents.size())},
                         {"method", result.sequential ? QStringLiteral("sequential") : QStringLiteral("random")},
                         {"seed", QString::number(result.seed)},
                         {"replacements", replaced},
                         {"distinctness", distinctnessJson(distinct)}};
        if (toProject)
            json.insert(QStringLiteral("project"), projectNameFromDisplay(parser.value(QStringLiteral("to-project"))));
        else
            json.insert(QStringLiteral("files"), QJsonArray::fromStringList(files));
        printJson(json);
    } else {
        for (const QString& f : files)
            out() << f << "\n";
        // The word/synonym table is printed only when at least one replacement was made.
        if (!result.replacements.isEmpty()) {
            out() << "Word:\tReplaced by::\n";
            for (const ReplacedWord& r : result.replacements)
                out() << r.word << "\t" << r.synonym << "\n";
        }
        out() << (toProject ? contentsSavedMessage() : QStringLiteral("%1 contents were written.").arg(files.size())) << "\n"
              << distinct.message() << Qt::endl;
    }
    return Exit::Ok;
}

} // namespace wv::cli
