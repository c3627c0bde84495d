// wordvane-thesaurus: converts MyThes thesaurus files into a synonym
// database. Run by the build to make the bundled databases; not installed.

#include "analyzer/analyzerlists.h"
#include "shell/settings.h"
#include "synonyms/database.h"
#include "synonyms/thesaurus/mythesreader.h"
#include "synonyms/thesaurus/thesaurusbuilder.h"
#include "synonyms/thesaurus/wordnetsenses.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>
#include <optional>

// Parses the options, then reads and merges the thesaurus files and, if asked, builds the English
// side tables. It writes the database, adds the analyzer word lists to the finished file and
// prints one summary line. The exit code is 2 for a usage error, 1 for a read or write failure and
// 0 for success.
int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("wordvane-thesaurus"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Builds a Wordvane synonym database from MyThes thesaurus files."));
    parser.addHelpOption();
    const QCommandLineOption outputOption({QStringLiteral("o"), QStringLiteral("output")},
                                          QStringLiteral("The database file to write."), QStringLiteral("file"));
    parser.addOption(outputOption);
    const QCommandLineOption bypassOption({QStringLiteral("b"), QStringLiteral("bypass")},
                                          QStringLiteral("Word list (one a line) for the bypass list; may be repeated."),
                                          QStringLiteral("file"));
    parser.addOption(bypassOption);
    // The English side tables: all five together or none.
    const QCommandLineOption wordnetOption(QStringLiteral("wordnet"), QStringLiteral("WordNet dictionary folder (side tables)."),
                                           QStringLiteral("folder"));
    const QCommandLineOption frequencyOption(QStringLiteral("frequency"), QStringLiteral("Word frequency list (word TAB count)."),
                                             QStringLiteral("file"));
    const QCommandLineOption wordListOption(QStringLiteral("word-list"), QStringLiteral("Spelling word list, one a line."),
                                            QStringLiteral("file"));
    const QCommandLineOption verbsOption(QStringLiteral("irregular-verbs"), QStringLiteral("Irregular verbs: base past participle."),
                                         QStringLiteral("file"));
    const QCommandLineOption phrasesOption(QStringLiteral("phrases"), QStringLiteral("Extra set phrases, one a line."),
                                           QStringLiteral("file"));
    const QCommandLineOption vectorsOption(QStringLiteral("word-vectors"),
                                           QStringLiteral("wordvectors-en.bin: how common words are in writing."),
                                           QStringLiteral("file"));
    const QCommandLineOption coreOption(QStringLiteral("core-synonyms"),
                                        QStringLiteral("Our own closest synonyms: \"word class: synonym, ...\" lines."),
                                        QStringLiteral("file"));
    parser.addOptions({wordnetOption, frequencyOption, wordListOption, verbsOption, phrasesOption, vectorsOption, coreOption});
    const QCommandLineOption safeOption(QStringLiteral("safe-synonyms"),
                                        QStringLiteral("Our own synonyms by word form: the only 100 % ones; the thesaurus's move down a grade (Spanish)."),
                                        QStringLiteral("file"));
    parser.addOption(safeOption);
    // The language analyzer's word lists: "kind=file", kind 0 profane, 1 contractions, 2 slang, 3 prepositions.
    const QCommandLineOption analyzerListOption(QStringLiteral("analyzer-list"),
                                                QStringLiteral("Analyzer word list as kind=file; may be repeated."),
                                                QStringLiteral("kind=file"));
    parser.addOption(analyzerListOption);
    parser.addPositionalArgument(QStringLiteral("thesaurus"), QStringLiteral("MyThes .dat files, the preferred first."),
                                 QStringLiteral("files..."));
    // process() answers --help itself and ends the program on an unknown option, so the code below
    // sees only known options.
    parser.process(app);

    QTextStream out(stdout);
    QTextStream err(stderr);
    const QStringList inputs = parser.positionalArguments();
    const QString output = parser.value(outputOption);
    if (inputs.isEmpty() || output.isEmpty()) {
        err << "wordvane-thesaurus: name the output file (-o) and at least one thesaurus file.\n";
        return 2;
    }

    QElapsedTimer timer;
    timer.start();
    try {
        // All input is read, and regraded by the safe list, before anything is written. A
        // ThesaurusError here therefore leaves the output path untouched.
        std::vector<wv::SynonymEntry> entries = wv::readThesaurusFiles(inputs);
        if (parser.isSet(safeOption))
            entries = wv::withSafeSynonyms(entries, wv::readSafeSynonyms(parser.value(safeOption)));
        QStringList bypass;
        // Each --bypass file is appended in the order given, and duplicates are not removed here.
        for (const QString& list : parser.values(bypassOption))
            bypass += wv::readWordList(list);
        // It stays empty without --wordnet. The null pointer passed below then makes the writer
        // store the entries as mapped, with no side tables.
        std::optional<wv::SenseSlots> senses;
        if (parser.isSet(wordnetOption)) {
            wv::WordNetSources sources{parser.value(wordnetOption), parser.value(frequencyOption),
                                       parser.value(wordListOption), parser.value(verbsOption),
                                       parser.value(phrasesOption), parser.value(vectorsOption),
                                       parser.value(coreOption)};
            // Only these two files are required. The others are passed on as given and may be
            // empty strings.
            if (sources.frequencyFile.isEmpty() || sources.wordListFile.isEmpty()) {
                err << "wordvane-thesaurus: --wordnet needs --frequency and --word-list.\n";
                return 2;
            }
            // emplace() first, so dominantClass and commonForms exist to be filled through the
            // out-pointers while the tables are returned.
            senses.emplace();
            senses->tables = wv::buildEnglishSenseTables(sources, &senses->dominantClass, &senses->commonForms);
        }
        // This is the time for reading and building the tables. The writing time printed later is
        // the total minus this.
        const qint64 readMs = timer.elapsed();
        const std::vector<wv::SynonymEntry> written
            = wv::writeSynonymDatabase(entries, output, wv::synonymDatabasePassword(), bypass, senses ? &*senses : nullptr);
        int analyzerEntries = 0;
        // The analyzer lists go into the database after it has been moved into place, opening it
        // again with the same password. An error here leaves that database as written.
        if (parser.isSet(analyzerListOption)) {
            wv::Database db(output, wv::synonymDatabasePassword());
            for (const QString& spec : parser.values(analyzerListOption)) {
                // For example, "2=slang.txt" gives eq 1, kind 2 and the file "slang.txt". Without
                // '=', left(-1) returns the whole text and toInt fails. "=x" gives an empty kind,
                // and kind 4 fails the range check.
                const qsizetype eq = spec.indexOf(u'=');
                bool ok = false;
                const int kind = spec.left(eq).toInt(&ok);
                if (eq < 0 || !ok || kind < 0 || kind > 3) {
                    err << "wordvane-thesaurus: --analyzer-list takes kind=file with kind 0 to 3, not " << spec << "\n";
                    return 2;
                }
                // Failures thrown as a QString by these calls are caught here and end the program
                // with code 1.
                try {
                    analyzerEntries += wv::addAnalyzerEntries(db, wv::AnalyzerKind(kind), wv::readAnalyzerListFile(spec.mid(eq + 1)));
                } catch (const QString& reason) {
                    err << "wordvane-thesaurus: " << reason << "\n";
                    return 1;
                }
            }
        }
        // The statistics describe the entries actually written. With side tables, these can differ
        // from those read.
        const wv::ThesaurusStats stats = wv::thesaurusStats(written);
        out << output << ": " << stats.headWords << " head words (" << stats.multiWordHeads << " of several words)";
        // g follows the slot layout: slots 0–2 are 100 %, 3–5 are 80 % and 6–8 are 60 %.
        const char* grades[] = {"100 %", "80 %", "60 %"};
        for (int g = 0; g < 3; ++g)
            out << "; " << grades[g] << ": " << stats.entriesWithGrade[g] << " entries, " << stats.synonymsInGrade[g] << " synonyms";
        if (senses)
            out << "; side tables: " << senses->tables.entries.size() << " lemmas, " << senses->tables.forms.size()
                << " forms, " << senses->tables.phrases.size() << " set phrases";
        out << "; " << bypass.size() << " bypass words; " << analyzerEntries << " analyzer list words; read " << readMs << " ms, written " << timer.elapsed() - readMs << " ms\n";
    } catch (const wv::ThesaurusError& e) {
        err << "wordvane-thesaurus: " << e.message() << "\n";
        return 1;
    } catch (const wv::DbError& e) {
        err << "wordvane-thesaurus: " << e.message() << "\n";
        return 1;
    }
    return 0;
}
