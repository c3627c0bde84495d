/*
 * Implements the `delink` command, which rewrites a web page's links and images and can blank
 * blocks between two tags. `execute` first turns "--descripter START END" into the two
 * single-value tag options, then hands the arguments to the common command runner, which calls
 * `run`. `run` builds one `DelinkerSettings`: it starts from the saved window settings when
 * --config is given, and each option then overrides them. It then runs the delinker on the
 * document, runs the Descripter on the delinker's output if either tag is given, and writes the
 * result with every edit as its own step. Usage problems exit with 2, and read or write errors
 * exit with 1.
 */
#include "cli/delink.h"

#include "cli/texttoolsoutput.h"
#include "tools/delinker.h"
#include "tools/delinkerconfig.h"

namespace wv::cli {

namespace {

enum Exit { Ok = 0, Failed = 1, Usage = 2 };

// Names of the hidden single-value options that `execute` produces from "--descripter START END".
// `setUp`, `execute` and `run` must all use these same names.
const char* kStart = "descripter-start";
const char* kEnd = "descripter-end";

// The mode words, and for the link modes the short forms of the choices.
template <typename Mode>
bool linkMode(const QString& value, const QString& suffix, Mode& mode)
{
    const QString v = value.trimmed().toLower();
    // The trimmed, lowercased value is tried first as given and then with the suffix appended. The
    // suffix is "-img" for --image-links and empty for --text-links.
    if (parseModeWord(v, mode) || parseModeWord(v + suffix, mode))
        return true;
    // Each extra word is cast to the mode at its index. For example, "delink" and "delinked" both
    // give Mode(2), and "script" gives Mode(4).
    static const std::pair<const char*, int> shortForms[] = {
        {"nolink", 0}, {"none", 0}, {"nofollow", 1}, {"delinked", 2}, {"delink", 2}, {"complete", 3}, {"remove", 3},
        {"javascript", 4}, {"script", 4},
    };
    for (const auto& [word, index] : shortForms) {
        if (v == QLatin1String(word)) {
            mode = Mode(index);
            return true;
        }
    }
    return false;
}

bool imageMode(const QString& value, ImageMode& mode)
{
    const QString v = value.trimmed().toLower();
    if (parseModeWord(v, mode))
        return true;
    // "suppress" and "text" are extra words for the same mode as the option's own spelling
    // "supress".
    if (v == u"suppress" || v == u"text") {
        mode = ImageMode::Supress;
        return true;
    }
    return false;
}

// Every edit becomes a step of its own, taken pass by pass in the order of `result.passes`. A pass
// with no edits adds no step.
QList<QList<DocumentEdit>> documentSteps(const DelinkResult& result)
{
    QList<QList<DocumentEdit>> steps;
    for (const DelinkPass& pass : result.passes)
        for (const DelinkEdit& e : pass.edits)
            steps.append({DocumentEdit{e.offset, e.length, e.text, std::nullopt}});
    return steps;
}

} // namespace

void Delink::setUp(QCommandLineParser& parser) const
{
    parser.addPositionalArgument(QStringLiteral("file"), QStringLiteral("The web page's source (\"-\": standard input)."));
    parser.addOptions({
        {"text-links", QStringLiteral("Text links: nolink (default), nofollow, delinked (keep the text), complete (remove link and text) or javascript."), QStringLiteral("mode")},
        {"image-links", QStringLiteral("Image links: nolink (default), nofollow, delinked (keep the image), complete (remove link and image) or javascript."), QStringLiteral("mode")},
        {"images", QStringLiteral("Images: original (default), supress (replace each by --image-text) or replace (each picture by --image-path)."), QStringLiteral("mode")},
        {"redirect", QStringLiteral("Point the links (nolink, nofollow and javascript) to this address."), QStringLiteral("url")},
        {"image-text", QStringLiteral("The text that replaces images (default \"Wordvane\")."), QStringLiteral("text")},
        {"image-path", QStringLiteral("The picture that replaces images (default \"images/clickhere3.gif\")."), QStringLiteral("path")},
        {"descripter", QStringLiteral("Blank every block from START through the next END (ignoring case): --descripter START END."), QStringLiteral("start")},
        {kStart, QStringLiteral("The Descripter's start tag."), QStringLiteral("tag")},
        {kEnd, QStringLiteral("The Descripter's end tag."), QStringLiteral("tag")},
        {"config", QStringLiteral("Start from the delinker window's saved settings (delinker_config.txt in the data folder).")},
        QCommandLineOption(QStringList{"o", "output"}, QStringLiteral("Write here (default: standard output)."), QStringLiteral("file")),
    });
}

int Delink::execute(const QStringList& arguments)
{
    QStringList args;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& a = arguments.at(i);
        // Only a --descripter followed by at least two more arguments is rewritten. Otherwise it
        // is passed on unchanged, the parser sets "descripter", and `run` refuses it with the
        // two-values message. The "--descripter=X" form is also refused this way.
        if ((a == u"--descripter" || a == u"-descripter") && i + 2 < arguments.size()) {
            args << QStringLiteral("--%1=%2").arg(QLatin1String(kStart), arguments.at(i + 1))
                 << QStringLiteral("--%1=%2").arg(QLatin1String(kEnd), arguments.at(i + 2));
            // Skips START and END so that they are not also kept as positional arguments.
            i += 2;
        } else {
            args << a;
        }
    }
    return Command::execute(args);
}

int Delink::run(const QCommandLineParser& parser)
{
    const auto fail = [](const QString& message, int code) {
        err() << "wordvane-cli delink: " << message << Qt::endl;
        return code;
    };
    const QStringList files = parser.positionalArguments();
    if (files.size() != 1)
        return fail(QStringLiteral("name one web page"), Usage);
    // Reached only when "--descripter" was not rewritten by `execute`.
    if (parser.isSet(QStringLiteral("descripter")))
        return fail(QStringLiteral("--descripter takes two values: START END"), Usage);

    DelinkerSettings s;
    // The saved settings come first so that each option given below overrides them. Problems in
    // the saved file are printed but do not stop the run.
    if (parser.isSet(QStringLiteral("config"))) {
        const DelinkerConfigRead read = loadDelinkerConfig();
        for (const QString& problem : read.problems)
            err() << "wordvane-cli delink: " << problem << Qt::endl;
        s = read.settings;
    }
    if (parser.isSet(QStringLiteral("text-links")) && !linkMode(parser.value(QStringLiteral("text-links")), QString(), s.textLinks))
        return fail(QStringLiteral("--text-links is one of nolink, nofollow, delinked, complete, javascript"), Usage);
    if (parser.isSet(QStringLiteral("image-links"))
        && !linkMode(parser.value(QStringLiteral("image-links")), QStringLiteral("-img"), s.imageLinks))
        return fail(QStringLiteral("--image-links is one of nolink, nofollow, delinked, complete, javascript"), Usage);
    if (parser.isSet(QStringLiteral("images")) && !imageMode(parser.value(QStringLiteral("images")), s.images))
        return fail(QStringLiteral("--images is one of original, supress, replace"), Usage);
    if (parser.isSet(QStringLiteral("redirect"))) {
        // A single --redirect address sets both the text and the image redirect and turns on
        // redirecting for both.
        s.textRedirect = s.imageRedirect = parser.value(QStringLiteral("redirect"));
        s.redirectTextLinks = s.redirectImageLinks = true;
    }
    if (parser.isSet(QStringLiteral("image-text")))
        s.imageText = parser.value(QStringLiteral("image-text"));
    if (parser.isSet(QStringLiteral("image-path")))
        s.imagePath = parser.value(QStringLiteral("image-path"));
    // Checked after --image-text and --image-path are applied, so that those options can supply
    // what is missing.
    if (missingImage(s))
        return fail(missingImageMessage(), Usage);
    // Either tag alone turns the Descripter on. The tag that was not given reads as an empty
    // value, and `descripterTagsProblem` decides whether the pair is usable.
    const bool descripter = parser.isSet(QLatin1String(kStart)) || parser.isSet(QLatin1String(kEnd));
    if (descripter) {
        s.startTag = parser.value(QLatin1String(kStart));
        s.endTag = parser.value(QLatin1String(kEnd));
        const QString problem = descripterTagsProblem(s);
        if (!problem.isEmpty())
            return fail(problem, Usage);
    }

    QString error;
    const std::optional<DocumentText> doc = readDocumentText(files.first(), error);
    if (!doc)
        return fail(error, Failed);
    DelinkResult result = runDelinker(doc->text, s);
    if (descripter) {
        // The Descripter works on the delinker's output, not on the original text. Appending its
        // passes keeps the step list in the order the changes were made.
        const DelinkResult blanked = runDescripter(result.text, s.startTag, s.endTag);
        result.text = blanked.text;
        result.passes += blanked.passes;
        err() << "wordvane-cli delink: blocks blanked: " << blanked.changedLinks << Qt::endl;
    }
    // A pass that stopped is reported but does not change the exit code. Its edits, if any, are
    // still written.
    for (const DelinkPass& pass : result.passes)
        if (!pass.error.isEmpty())
            err() << "wordvane-cli delink: the " << pass.name << " pass stopped: " << pass.error << Qt::endl;
    if (!writeToolResult(parser.value(QStringLiteral("output")), *doc, documentSteps(result), result.text, error))
        return fail(error, Failed);
    if (!doc->web)
        err() << "wordvane-cli delink: note: " << files.first() << " is not named like a web page" << Qt::endl;
    // This count comes from the delinker alone; blanked blocks are reported separately above.
    err() << "wordvane-cli delink: links and images changed: " << result.changedLinks << Qt::endl;
    return Ok;
}

} // namespace wv::cli
