/*
 * Implements the `demo` command, which runs the automatic synonymizing with its default options.
 * It works on the named document, or on the installed sample.txt when no document is named. It
 * uses the synonym index of the default database path. The command prints the rewritten text, then
 * a blank line, then the report.
 */
#include "cli/demo.h"

#include "cli/synonymize.h"
#include "synonyms/synonymindex.h"
#include "synonyms/thesaurus/bundleddatabases.h"

namespace wv::cli {

void Demo::setUp(QCommandLineParser& parser) const
{
    parser.addPositionalArgument(QStringLiteral("file"), QStringLiteral("The document (default: the sample document delivered with Wordvane)."),
                                 QStringLiteral("[file]"));
}

// The automatic run with the options' defaults (grade 100, "Everything",
// word pairs) on the database of the stored language.
int Demo::run(const QCommandLineParser& parser)
{
    QStringList files = parser.positionalArguments();
    // More than one document is a usage error and exits with 2. Every other failure exits with 1.
    if (files.size() > 1) {
        err() << "wordvane-cli demo: name one document" << Qt::endl;
        return 2;
    }
    if (files.isEmpty()) {
        // Searches the bundled database folders for the sample. An empty result means none of
        // those folders has it.
        const QString sample = findBundledDatabase(QStringLiteral("sample.txt"), bundledDatabaseFolders());
        if (sample.isEmpty()) {
            err() << "wordvane-cli demo: the sample document sample.txt is not installed; name a document" << Qt::endl;
            return 1;
        }
        files << sample;
    }
    QString error;
    const std::optional<DocumentText> doc = readDocumentText(files[0], error);
    // The index is loaded only when the document was read. If the read fails, `error` already
    // holds its message and `index` stays null, so the one check below covers both failures.
    const std::unique_ptr<SynonymIndex> index = doc ? loadSynonymIndex(defaultDatabasePath(), error) : nullptr;
    if (!index) {
        err() << "wordvane-cli demo: " << error << Qt::endl;
        return 1;
    }
    AutoRunOptions options;
    // `doc` is set here, because a non-null `index` implies the document was read.
    options.html = doc->web;
    options.fit = readFitSettings();
    const AutoRunResult result = RunAutomatic(doc->text, options, *index);
    // Windows line ends in the result are printed as plain newlines.
    out() << QString(result.text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")) << "\n\n";
    writeReport(out(), result);
    return 0;
}

} // namespace wv::cli
