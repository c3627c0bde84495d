/*
 * Turns the paragraphs command line into MixSettings and hands them to PhraseFileMix, reporting in
 * place of the generator's dialogs. run first checks the options against each other and then
 * checks that each file exists. It then loads each file's summary, so that every --interval can be
 * checked against that file's phrase count. When --to-project is given it opens the project
 * database and finds the project. Only after every check passes does the mix run; the warnings it
 * records are printed through printMessages, and the result is summed up according to the method.
 */
#include "cli/paragraphs.h"

#include "export/projectdatabase.h"
#include "paragen/phrasemix.h"
#include "shell/interaction.h"

#include <QDir>
#include <QFileInfo>

namespace wv::cli {

namespace {

namespace Exit {
// Exit codes a calling script can tell apart; Usage covers the option and argument errors, while a
// file that is not found counts as Failed.
inline constexpr int Ok = 0;
inline constexpr int Failed = 1; // a phrase file could not be read or gave no phrase, a file could not be written
inline constexpr int Usage = 2;
inline constexpr int CannotOpen = 3; // the project database or the project
} // namespace Exit

void fail(const QString& text)
{
    Command::err() << "wordvane-cli paragraphs: " << text << Qt::endl;
}

QString shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// The program's warnings during the run (the spoiled-file message); its
// reports are replaced by the summary below.
void printMessages(qsizetype from)
{
    // Without a scripted interaction there are no recorded messages to print.
    ScriptedInteraction* ui = scriptedInteraction();
    if (!ui)
        return;
    // Starts at from, the count taken just before the mix, so only messages recorded during the
    // mix are printed.
    for (qsizetype i = from; i < ui->messages().size(); ++i) {
        const MessageRequest& m = ui->messages().at(i);
        QString text = m.prompt;
        // Both \r\n and a lone \r become \n, so a prompt of several lines prints as separate lines
        // on the console.
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
        // A message is a warning when its masked button flags equal Mb::Exclamation or
        // Mb::Critical; every other message, such as a report, is dropped.
        const bool warning = (m.buttons & 0x70) == Mb::Exclamation || (m.buttons & 0x70) == Mb::Critical;
        if (warning)
            Command::err() << text << Qt::endl;
    }
}

} // namespace

void Paragraphs::setUp(QCommandLineParser& parser) const
{
    parser.addOptions({
        {QStringLiteral("method"), QStringLiteral("column: one output file per phrase file; row: content boxes."),
         QStringLiteral("column|row")},
        {QStringLiteral("interval"),
         QStringLiteral("Keep every N-th phrase; give it once per file, in the files' order (files without one keep every "
                        "phrase)."),
         QStringLiteral("N")},
        {QStringLiteral("repeat"),
         QStringLiteral("Allow phrase repetition: size the run by the largest subset (default: the smallest, no phrase "
                        "twice).")},
        {QStringLiteral("delimiter"),
         QStringLiteral("row: the phrase (counted from 0) that closes a paragraph; 0 for none (default)."),
         QStringLiteral("K")},
        {{QStringLiteral("o"), QStringLiteral("output")},
         QStringLiteral("The folder for working files and outputs (default: PhrasesMix in the data folder)."),
         QStringLiteral("FOLDER")},
        {QStringLiteral("to-project"), QStringLiteral("row: add the content boxes to this project instead of text files."),
         QStringLiteral("NAME")},
        {QStringLiteral("project-db"), QStringLiteral("With --to-project: the project database (default: the registered one)."),
         QStringLiteral("FILE")},
    });
    parser.addPositionalArgument(QStringLiteral("files"), QStringLiteral("Two or more phrase files, in mixing order."),
                                 QStringLiteral("FILE.pgf FILE.pgf [...]"));
}

int Paragraphs::run(const QCommandLineParser& parser)
{
    // The method is compared in lower case, so Row and ROW are accepted; a missing --method gives
    // an empty value and is refused.
    const QString methodText = parser.value(QStringLiteral("method")).toLower();
    if (methodText != QLatin1String("column") && methodText != QLatin1String("row")) {
        fail(QStringLiteral("--method must be column or row."));
        return Exit::Usage;
    }
    const MixMethod method = methodText == QLatin1String("row") ? MixMethod::Row : MixMethod::Column;
    const QStringList files = parser.positionalArguments();
    if (files.size() < 2) {
        fail(QStringLiteral("For this process, you must select at least two phrase files."));
        return Exit::Usage;
    }
    // These combinations are refused before any file is read: an output folder and a project
    // exclude each other, column output takes no project or delimiter, and a database only counts
    // together with a project.
    const bool toProject = parser.isSet(QStringLiteral("to-project"));
    if (toProject && parser.isSet(QStringLiteral("output"))) {
        fail(QStringLiteral("Give either -o FOLDER or --to-project NAME."));
        return Exit::Usage;
    }
    if (method == MixMethod::Column && (toProject || parser.isSet(QStringLiteral("delimiter")))) {
        fail(QStringLiteral("--to-project and --delimiter belong to --method row."));
        return Exit::Usage;
    }
    if (parser.isSet(QStringLiteral("project-db")) && !toProject) {
        fail(QStringLiteral("--project-db goes with --to-project."));
        return Exit::Usage;
    }

    MixSettings settings;
    // Without --repeat no phrase appears twice, so the run is sized by the smallest subset, as the
    // help text states.
    settings.noRepetition = !parser.isSet(QStringLiteral("repeat"));
    for (const QString& file : files) {
        const QFileInfo info(file);
        if (!info.isFile()) {
            fail(QStringLiteral("Could not find the file %1.").arg(shown(info.absoluteFilePath())));
            return Exit::Failed;
        }
        // Absolute paths are stored, so later steps do not depend on the current folder.
        settings.seedPaths.append(info.absoluteFilePath());
    }

    QList<SeedSummary> summaries;
    QString failedName;
    QString error;
    // Summaries are loaded before the intervals are read, because each interval is checked against
    // its own file's phrase count.
    if (!LoadSeedSummaries(settings.seedPaths, summaries, &failedName, &error)) {
        fail(QStringLiteral("Wrong file format in \"%1\": %2").arg(failedName, error));
        return Exit::Failed;
    }
    const QStringList intervals = parser.values(QStringLiteral("interval"));
    if (intervals.size() > files.size()) {
        fail(QStringLiteral("More --interval values than files."));
        return Exit::Usage;
    }
    // Intervals pair with files by position, and files after the last given value keep 1: with
    // three files and --interval 2 given once, the intervals are 2, 1, 1.
    for (qsizetype i = 0; i < files.size(); ++i) {
        quint64 interval = 1;
        if (i < intervals.size()) {
            bool ok = false;
            interval = intervals[i].trimmed().toULongLong(&ok);
            if (!ok || interval == 0) {
                fail(QStringLiteral("--interval takes a whole number above 0 (\"%1\").").arg(intervals[i]));
                return Exit::Usage;
            }
            // An interval of 1 always passes, even for a file with one phrase, but a larger one
            // must stay below the file's count: for a file of 5 phrases, 4 passes and 5 is
            // refused.
            if (interval > 1 && interval >= summaries[i].maxPhrases) {
                fail(QStringLiteral("The interval %1 of %2 must be below its %3 phrases.")
                         .arg(interval)
                         .arg(summaries[i].name)
                         .arg(summaries[i].maxPhrases));
                return Exit::Usage;
            }
        }
        settings.seedIntervals.append(interval);
    }
    if (parser.isSet(QStringLiteral("delimiter"))) {
        bool ok = false;
        const int k = parser.value(QStringLiteral("delimiter")).trimmed().toInt(&ok);
        // K runs from 0, meaning no delimiter, up to the number of files: with three files, 0 to 3
        // are accepted and 4 is refused.
        if (!ok || k < 0 || k > files.size()) {
            fail(QStringLiteral("--delimiter takes a number from 0 to %1.").arg(files.size()));
            return Exit::Usage;
        }
        settings.delimiterPosition = k;
    }

    QString projectName;
    if (toProject) {
        const QString given = parser.value(QStringLiteral("project-db"));
        // Without --project-db the registered path is used; an empty result means nothing is
        // registered and gets its own message.
        const QString path = given.isEmpty() ? SiteBuilderDatabasePath() : QFileInfo(given).absoluteFilePath();
        if (path.isEmpty() || !QFileInfo(path).isFile()) {
            fail(path.isEmpty() ? QStringLiteral("No project database is registered (see wordvane-cli project register FILE).")
                                : QStringLiteral("Could not find the file %1.").arg(shown(path)));
            return Exit::CannotOpen;
        }
        // DBVerUpdate runs on the path before DBOpen; if either step fails, the file is reported
        // as unable to take content boxes.
        if (!DBVerUpdate(path) || !DBOpen(path)) {
            fail(QStringLiteral("%1 is not a project database that can receive content boxes.").arg(shown(path)));
            return Exit::CannotOpen;
        }
        projectName = parser.value(QStringLiteral("to-project")).trimmed();
        // The name is mapped from its display form before the lookup; a Pid of 0 means there is no
        // such project.
        const ProjectInfo project = DBGetProject(projectNameFromDisplay(projectName));
        if (project.Pid == 0) {
            fail(QStringLiteral("There is no project named \"%1\".").arg(projectName));
            return Exit::CannotOpen;
        }
        settings.toProject = true;
        settings.targetProjectId = project.Pid;
    }

    // Counted before the run, so printMessages skips anything recorded earlier.
    const qsizetype before = scriptedInteraction() ? scriptedInteraction()->messages().size() : 0;
    // When -o is absent an empty folder is passed; the help names PhrasesMix in the data folder as
    // the default.
    PhraseFileMix mix(settings, parser.value(QStringLiteral("output")));
    const MixResult result = mix.run(method);
    printMessages(before);
    if (!result.ok) {
        // The failed file's name, when there is one, comes before the error; then every path the
        // failed run left on disk is listed on standard error.
        fail(result.failedName.isEmpty() ? result.error : result.failedName + QStringLiteral(": ") + result.error);
        for (const QString& path : result.leftBehind)
            err() << "left behind: " << shown(path) << '\n';
        err().flush();
        return Exit::Failed;
    }
    // The summary depends on the method: column lists its output files, and row gives the number
    // of boxes with the project database or the output folder.
    if (method == MixMethod::Column) {
        out() << "Output files:\n";
        for (const QString& path : result.outputs)
            out() << "  " << shown(path) << '\n';
    } else if (toProject) {
        out() << result.boxes << " content boxes added to the project \"" << projectName << "\" in "
              << shown(ProjectDatabase()->path()) << '\n';
    } else {
        out() << result.boxes << " content boxes written to " << shown(result.outputFolder) << '\n';
    }
    out().flush();
    return Exit::Ok;
}

} // namespace wv::cli
