// Many documents from one source of about 5 KB with the bundled English
// database: the index is loaded once, then each run's sentence analysis and
// document making are timed apart, with the distinctness of the set.
//
//   bench_contents [--db FILE] [--source FILE] [--kb 5] [--repeat 3] [--grade 100]

#include "contentgen/contentgen.h"
#include "shell/settings.h"
#include "synonyms/synonymindex.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>

namespace {

QTextStream& out()
{
    static QTextStream s(stdout);
    return s;
}

// The sample's paragraphs repeated, each copy with its sentences turned
// around, until the text reaches the size.
QString makeSource(const QString& sample, int bytes)
{
    // Round r rotates each paragraph's sentences left by r modulo their count; with 4 sentences,
    // round 1 starts at the second. Splitting on ". " drops the separator, the join puts it back,
    // and a final period is added unless the text ends in . or ".
    const QStringList paragraphs = sample.split(QStringLiteral("\n\n"), Qt::SkipEmptyParts);
    QStringList out;
    qsizetype size = 0;
    for (int round = 0; size < bytes; ++round) {
        for (const QString& p : paragraphs) {
            QStringList sentences = p.simplified().split(QStringLiteral(". "));
            std::rotate(sentences.begin(), sentences.begin() + round % sentences.size(), sentences.end());
            QString para = sentences.join(QStringLiteral(". "));
            if (!para.endsWith(u'.') && !para.endsWith(u'"'))
                para += u'.';
            out << para;
            // Adds 2 for the CR LF joiner, so the size is measured in characters of the joined
            // text. The loops stop as soon as it reaches bytes, even in the middle of a round.
            size += para.size() + 2;
            if (size >= bytes)
                break;
        }
    }
    return out.join(QStringLiteral("\r\n"));
}

void report(const char* name, const wv::ContentRun& run, const QString& source, bool html)
{
    QStringList plain;
    for (const QString& d : run.documents)
        plain << wv::documentPlainText(d, html);
    QElapsedTimer t;
    t.start();
    // The measurement is timed on its own and is not part of the engine time.
    const wv::Distinctness d = wv::measureDistinctness(plain, source);
    const qint64 measureMs = t.elapsed();
    out() << name << ": " << run.documents.size() << " documents, analysis " << run.preparationMs << " ms, documents "
          << run.generationMs << " ms (engine " << run.preparationMs + run.generationMs << " ms), "
          << run.replacedWords << " of " << run.totalWords << " words replaced; distinctness (" << measureMs << " ms): "
          << QString::number(d.sharedBetween, 'f', 1) << " % shared between documents (max "
          << QString::number(d.sharedBetweenMax, 'f', 1) << " %), " << QString::number(d.sharedWithSource, 'f', 1)
          << " % with the source\n";
    out().flush();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOptions({
        {"db", "Synonym database.", "file", QStringLiteral(WV_BUNDLED_ENGLISH)},
        {"source", "Text whose paragraphs make the source.", "file", QStringLiteral(WV_SAMPLE)},
        {"kb", "Size of the source in KB.", "n", "5"},
        {"repeat", "Runs of each kind.", "n", "3"},
        {"grade", "Grade of equivalence of the synonyms: 100, 80 or 60.", "grade", "100"},
    });
    parser.process(app);
    QTemporaryDir home;
    qputenv("WORDVANE_HOME", home.path().toUtf8());

    QFile sample(parser.value("source"));
    if (!sample.open(QIODevice::ReadOnly)) {
        out() << "cannot read " << parser.value("source") << "\n";
        return 1;
    }
    // kb × 1024 is compared against a count of characters, so the default 5 gives a source of at
    // least 5,120 characters.
    const QString source = makeSource(QString::fromUtf8(sample.readAll()), parser.value("kb").toInt() * 1024);
    // The paragraphs are marked once, and this text is reused by every CreateDocuments call below.
    const QString marked = wv::MarkParagraphs(source);

    QElapsedTimer t;
    t.start();
    wv::SynonymIndex index;
    index.load(parser.value("db"), wv::synonymDatabasePassword());
    out() << "source: " << source.size() << " characters, " << source.count(u'.') << " sentences; index loaded once in "
          << t.elapsed() << " ms\n";

    const int repeat = std::max(1, parser.value("repeat").toInt());
    // Each repeat uses seed r + 1. The options are changed step by step, so the order matters:
    // 1000 at 50 %, 100 at 50 %, 100 at 100 %, then 1000 at 50 % with the fit turned off.
    for (int r = 0; r < repeat; ++r) {
        wv::ContentOptions o;
        o.count = 1000;
        o.step = 50;
        o.seed = quint64(r + 1);
        o.grade = parser.value("grade").toInt();
        report("1000, 50 %, fitted", wv::CreateDocuments(marked, o, index), source, false);
        o.count = 100;
        report(" 100, 50 %, fitted", wv::CreateDocuments(marked, o, index), source, false);
        o.step = 100;
        report(" 100, 100 %, fitted", wv::CreateDocuments(marked, o, index), source, false);
        o.count = 1000;
        o.step = 50;
        // The fit is turned off only for this last run; the next repeat makes new options with the
        // defaults.
        o.fit = wv::FitSettings{false, false};
        report("1000, 50 %, plain slots", wv::CreateDocuments(marked, o, index), source, false);
    }
    return 0;
}
