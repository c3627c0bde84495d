// wordvane-thesaurus: converts MyThes thesaurus files into a synonym
// database. Run by the build to make the bundled databases; not installed.

#include "shell/settings.h"
#include "synonyms/database.h"
#include "synonyms/thesaurus/mythesreader.h"
#include "synonyms/thesaurus/thesaurusbuilder.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>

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
    parser.addPositionalArgument(QStringLiteral("thesaurus"), QStringLiteral("MyThes .dat files, the preferred first."),
                                 QStringLiteral("files..."));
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
        const std::vector<wv::SynonymEntry> entries = wv::readThesaurusFiles(inputs);
        QStringList bypass;
        for (const QString& list : parser.values(bypassOption))
            bypass += wv::readWordList(list);
        const qint64 readMs = timer.elapsed();
        wv::writeSynonymDatabase(entries, output, wv::synonymDatabasePassword(), bypass);
        const wv::ThesaurusStats stats = wv::thesaurusStats(entries);
        out << output << ": " << stats.headWords << " head words (" << stats.multiWordHeads << " of several words)";
        const char* grades[] = {"100 %", "80 %", "60 %"};
        for (int g = 0; g < 3; ++g)
            out << "; " << grades[g] << ": " << stats.entriesWithGrade[g] << " entries, " << stats.synonymsInGrade[g] << " synonyms";
        out << "; " << bypass.size() << " bypass words; read " << readMs << " ms, written " << timer.elapsed() - readMs << " ms\n";
    } catch (const wv::ThesaurusError& e) {
        err << "wordvane-thesaurus: " << e.message() << "\n";
        return 1;
    } catch (const wv::DbError& e) {
        err << "wordvane-thesaurus: " << e.message() << "\n";
        return 1;
    }
    return 0;
}
