// The automatic run over several megabytes of real English prose with the
// bundled English database: grade 100, word pairs on, "Everything".
// Reports the index load time, the run's throughput and the peak memory.
//
// The prose is made once and kept in a file: sentences of the licence texts,
// the Debian copyright files, the info manuals and the manual pages of this
// machine, deduplicated, sorted and shuffled with a fixed seed.
//
//   bench_autorun [--megabytes 6] [--corpus FILE] [--db FILE] [--repeat N]
//                 [--no-word-pairs] [--extra-strong] [--html] [--literal]
//                 [--one-thread]

#include "engine/autorun.h"
#include "engine/tokenizer.h"
#include "shell/settings.h"
#include "synonyms/database.h"
#include "synonyms/synonymdb.h"
#include "synonyms/synonymindex.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <random>
#include <ctime>
#include <sys/resource.h>

namespace {

// One stdout stream, made on first use and shared by the whole program, so output keeps its order.
QTextStream& out()
{
    static QTextStream s(stdout);
    return s;
}

// gzip -dc over batches of files: tens of thousands of manual pages in a few processes.
QString readCompressed(const QStringList& files)
{
    QString text;
    // Files go 400 at a time to one gzip -dcq process each, so 1,000 files need three processes
    // (400, 400, 200). Each batch's output is decoded as UTF-8 and followed by a newline, and
    // waitForFinished(-1) waits with no time limit.
    constexpr qsizetype Batch = 400;
    for (qsizetype i = 0; i < files.size(); i += Batch) {
        QProcess gzip;
        gzip.start(QStringLiteral("gzip"), QStringList{"-dcq"} + files.mid(i, Batch));
        gzip.waitForFinished(-1);
        text += QString::fromUtf8(gzip.readAllStandardOutput());
        text += u'\n';
    }
    return text;
}

QString readPlain(const QStringList& files)
{
    QString text;
    // Files that cannot be opened are skipped. Each file's text ends with a newline, so its last
    // line never joins the first line of the next file.
    for (const QString& f : files) {
        QFile file(f);
        if (file.open(QIODevice::ReadOnly))
            text += QString::fromUtf8(file.readAll()) + u'\n';
    }
    return text;
}

QStringList sortedFiles(const QString& folder, const QStringList& patterns, bool recursive = false)
{
    // Lists the matching readable files of the folder by name. When recursive, it then adds those
    // of each subfolder, in name order and depth first.
    QStringList files;
    QDir dir(folder);
    for (const QFileInfo& fi : dir.entryInfoList(patterns, QDir::Files | QDir::Readable, QDir::Name))
        files << fi.absoluteFilePath();
    if (recursive) {
        for (const QString& sub : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
            files << sortedFiles(dir.filePath(sub), patterns, true);
    }
    return files;
}

// Manual pages: no requests, no font or character escapes.
QString stripTroff(const QString& text)
{
    // Removes the font switches \fB \fI \fR \fP, the two-character escapes \(xx, and \-, \& and
    // \e.
    static const QRegularExpression escapes(QStringLiteral(R"(\\f[BIRP]|\\\(..|\\-|\\&|\\e)"));
    QString prose;
    for (QStringView line : QStringView(text).split(u'\n')) {
        // Lines starting with . or ' are troff requests and are dropped whole, before the escapes
        // are removed from what is left.
        if (!line.startsWith(u'.') && !line.startsWith(u'\'')) {
            prose += line;
            prose += u'\n';
        }
    }
    return prose.remove(escapes);
}

bool isProse(const QString& s)
{
    static const QString banned[] = {"@", "http", "Copyright", "(c)", "(C)", "/", "---", "==", "\\", "{",
                                     "}", "<", ">", "_", "|", "$", "#", "="};
    // A sentence passes only with at most 400 characters, at least five spaces, an upper-case
    // first character and none of the banned strings. An empty string fails on the space count
    // before front() is reached.
    if (s.size() > 400 || s.count(u' ') < 5 || !s.front().isUpper())
        return false;
    for (const QString& b : banned)
        if (s.contains(b))
            return false;
    qsizetype letters = 0, visible = 0;
    for (QChar c : s) {
        letters += c.isLetter();
        visible += !c.isSpace();
    }
    // Letters must make up at least 85 % of the non-space characters, using integer arithmetic.
    // For example, 40 visible characters need 34 letters (40 * 85 / 100 = 34).
    return letters >= visible * 85 / 100;
}

void collectSentences(const QString& text, QSet<QString>& sentences)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    static const QRegularExpression ends(QStringLiteral("(?<=[.!?])\\s+"));
    // Every run of white space, line breaks included, becomes one space. The text is then split
    // after each ., ! or ?; the lookbehind keeps the mark with its sentence, and the set drops
    // duplicates.
    const QString flat = QString(text).replace(blanks, QStringLiteral(" "));
    for (const QString& s : flat.split(ends, Qt::SkipEmptyParts)) {
        if (isProse(s))
            sentences.insert(s);
    }
}

QString makeCorpus(qsizetype characters)
{
    QSet<QString> set;
    QStringList plain = sortedFiles(QStringLiteral("/usr/share/common-licenses"), {"*"});
    for (const QString& package : QDir(QStringLiteral("/usr/share/doc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
        plain << sortedFiles(QStringLiteral("/usr/share/doc/") + package, {"copyright"});
    collectSentences(readPlain(plain), set);
    collectSentences(readCompressed(sortedFiles(QStringLiteral("/usr/share/info"), {"*.gz"})), set);
    QStringList manuals;
    for (int section = 1; section <= 8; ++section)
        manuals << sortedFiles(QStringLiteral("/usr/share/man/man%1").arg(section), {"*.gz"});
    collectSentences(stripTroff(readCompressed(manuals)), set);

    // QSet order is not fixed, so the sentences are sorted before the seeded shuffle. For the same
    // set of sentences, both steps together always give the same text.
    QStringList sentences = set.values();
    std::sort(sentences.begin(), sentences.end());
    // No sentence found gives an empty text, which main reports as a failure to make the file.
    if (sentences.isEmpty())
        return {};
    std::mt19937_64 rng(20240611);
    QString text;
    text.reserve(characters + 1024);
    // Starting at sentences.size() forces a shuffle before the first sentence is taken.
    qsizetype next = sentences.size();
    int inParagraph = 0;
    while (text.size() < characters) {
        // Once every sentence has been used, the list is reshuffled and restarted. A corpus larger
        // than all the sentences therefore repeats them in a new order on each pass.
        if (next == sentences.size()) {
            // Fisher-Yates with our own draws, the same on every library.
            for (qsizetype i = sentences.size() - 1; i > 0; --i)
                std::swap(sentences[i], sentences[qsizetype(rng() % quint64(i + 1))]);
            next = 0;
        }
        text += sentences[next++];
        // Every sixth sentence closes a paragraph with a blank CR LF line; the others are followed
        // by one space. The loop stops after the sentence that reaches the size, so the text can
        // exceed it by one sentence (at most 400 characters) plus a separator, which the 1024
        // extra reserved characters cover.
        if (++inParagraph == 6) {
            text += QStringLiteral("\r\n\r\n");
            inParagraph = 0;
        } else {
            text += u' ';
        }
    }
    return text;
}

// CPU time of this thread: on a busy machine the wall clock says little.
qint64 cpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    // Converts to whole milliseconds with truncation: 2 s and 999,999 ns give 2000 ms.
    return qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

// CPU time of every thread: a long text's fit is prepared and judged on two.
qint64 processCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

long peakResidentKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // ru_maxrss is the peak resident set size so far, in kilobytes on Linux. It never falls, so
    // readings taken in turn give the peak up to each point.
    return usage.ru_maxrss;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOptions({
        {"megabytes", "Size of the prose in MB (default 6).", "n", "6"},
        {"corpus", "The prose file; made when missing.", "file"},
        {"db", "The synonym database (default: the bundled English one).", "file", WV_BUNDLED_ENGLISH},
        {"repeat", "Runs over the prose after loading (default 1).", "n", "1"},
        {"no-word-pairs", "Look up single words only."},
        {"extra-strong", "The reverse lookup."},
        {"html", "HTML mode (the markup test at every found span)."},
        {"literal", "The plain run: no fit to the sentence, names not left alone."},
        {"one-thread", "Prepare the fit and walk on one thread (the run's default splits a long text in two)."},
        {"query-baseline", "Also time one database query per tried span on this many spans and compare.", "n"},
        {"make-corpus", "Only write the prose file and stop."},
    });
    parser.process(app);
    // The option is read as decimal megabytes of characters: 6 gives 6,000,000 and 0.5 gives
    // 500,000. The default file name uses the option text as typed, so "6" and "6.0" name
    // different files.
    const qsizetype characters = qsizetype(parser.value("megabytes").toDouble() * 1000 * 1000);
    const QString corpus = parser.isSet("corpus")
        ? parser.value("corpus")
        : QDir::temp().filePath(QStringLiteral("wordvane-bench-prose-%1mb.txt").arg(parser.value("megabytes")));

    // Writes the prose as UTF-8 and exits. An empty text, a failed open or a failed write returns
    // 1.
    if (parser.isSet("make-corpus")) {
        QFile f(corpus);
        const QString text = makeCorpus(characters);
        if (text.isEmpty() || !f.open(QIODevice::WriteOnly) || f.write(text.toUtf8()) < 0) {
            std::fprintf(stderr, "bench_autorun: could not make the prose file %s\n", qPrintable(corpus));
            return 1;
        }
        return 0;
    }
    if (!QFileInfo::exists(corpus)) {
        // Made by a child process so that its memory is not counted here.
        out() << "making " << corpus << " ..." << Qt::endl;
        if (QProcess::execute(QCoreApplication::applicationFilePath(),
                              {"--make-corpus", "--corpus", corpus, "--megabytes", parser.value("megabytes")}) != 0)
            return 1;
    }
    QTemporaryDir home; // the default password, whatever the user's settings hold
    // Set before any database is opened. The temporary folder is removed when home goes out of
    // scope at the end of main.
    qputenv("WORDVANE_HOME", home.path().toUtf8());

    QFile f(corpus);
    if (!f.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "bench_autorun: cannot read %s\n", qPrintable(corpus));
        return 1;
    }
    const QString text = QString::fromUtf8(f.readAll());
    f.close();
    // Peak memory after the prose is read and before the index is loaded; it is the first figure
    // of the memory line.
    const long baseKiB = peakResidentKiB();

    QElapsedTimer timer;
    timer.start();
    // Wall clock and this thread's CPU are both started here, so the load is reported both ways.
    qint64 cpu = cpuMs();
    wv::SynonymIndex index;
    try {
        // Any std::exception while loading ends the program with 1.
        index.load(parser.value("db"), wv::synonymDatabasePassword());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_autorun: cannot load %s: %s\n", qPrintable(parser.value("db")), e.what());
        return 1;
    }
    const qint64 loadMs = timer.elapsed();
    const qint64 loadCpuMs = cpuMs() - cpu;
    const long afterLoadKiB = peakResidentKiB();

    wv::AutoRunOptions options;
    options.grade = 100;
    options.wordPairs = !parser.isSet("no-word-pairs");
    options.extraStrong = parser.isSet("extra-strong");
    options.html = parser.isSet("html");
    options.seed = 1;
    // --literal turns both fit flags off; otherwise the FitSettings defaults apply.
    options.fit = parser.isSet("literal") ? wv::FitSettings{false, false} : wv::FitSettings{};
    if (parser.isSet("one-thread"))
        wv::SentenceFit::setThreadedPreparationFrom(std::numeric_limits<qsizetype>::max());
    // At least one run: a value that is not a number converts to 0 and becomes 1.
    const int repeat = std::max(1, parser.value("repeat").toInt());
    qint64 bestMs = std::numeric_limits<qint64>::max();
    qint64 bestCpuMs = bestMs;
    qint64 bestAllCpuMs = bestMs;
    wv::AutoRunResult result;
    // Wall time, thread CPU and all-thread CPU each keep their own minimum, so the three may come
    // from different runs. result holds the last run.
    for (int i = 0; i < repeat; ++i) {
        result = {};
        timer.restart();
        cpu = cpuMs();
        const qint64 allCpu = processCpuMs();
        result = wv::RunAutomatic(text, options, index);
        bestMs = std::min(bestMs, timer.elapsed());
        bestCpuMs = std::min(bestCpuMs, cpuMs() - cpu);
        bestAllCpuMs = std::min(bestAllCpuMs, processCpuMs() - allCpu);
    }

    // One query per tried span, as a run without the in-memory index would
    // make them: the spans the walk tries (longest first, skipping the
    // tokens of a found span), a sample of them timed against the file.
    QString baseline;
    if (parser.isSet("query-baseline")) {
        const std::vector<wv::TokenSpan> spans = wv::DocumentTokenSpans(text, false);
        QStringList tried;
        qint64 triedCount = 0;
        const qsizetype sample = std::max(1, parser.value("query-baseline").toInt());
        for (qsizetype i = 0; i < qsizetype(spans.size()); ++i) {
            // From each token, spans of 3, 2, then 1 tokens are tried (L = 2, 1, 0), fewer near
            // the end: at the second-to-last token only L = 1 and 0. On a hit, i skips past the
            // span's tokens, so the longest match wins.
            for (qsizetype L = std::min<qsizetype>(2, qsizetype(spans.size()) - 1 - i); L >= 0; --L) {
                const QString w = wv::NormalizeForLookup(text.sliced(spans[size_t(i)].offset,
                                                                     spans[size_t(i + L)].end() - spans[size_t(i)].offset)).trimmed();
                ++triedCount;
                // The first sample spans tried are kept, in text order and empty ones included,
                // for timing against the database.
                if (tried.size() < sample)
                    tried << w;
                // Hits are decided by the in-memory index at grade 100; the database is not
                // consulted during this walk.
                if (!w.isEmpty() && index.lookupGrade(w, 100)) {
                    i += L;
                    break;
                }
            }
        }
        wv::Database db(parser.value("db"), wv::synonymDatabasePassword());
        const qint64 start = cpuMs();
        timer.restart();
        for (const QString& w : tried)
            wv::lookupGrade(db, w, 100);
        // Elapsed time is clamped to at least 1 ms, then divided by the spans timed. For example,
        // 500 queries in 250 ms give 0.5 ms, printed as 500.0 us.
        const double perQueryMs = double(std::max<qint64>(timer.elapsed(), 1)) / double(tried.size());
        const double perQueryCpuMs = double(std::max<qint64>(cpuMs() - start, 1)) / double(tried.size());
        // The estimate scales the per-query CPU to every span tried and is compared with the run's
        // best thread CPU. For example, 0.2 ms × 3,000,000 spans gives about 600 s.
        const double estimateCpuMs = perQueryCpuMs * double(triedCount);
        baseline = QStringLiteral("one query a span: %1 spans tried; %2 us a query (CPU %3 us, %4 timed): about %5 s CPU, "
                                  "%6 times the run's CPU\n")
                       .arg(triedCount)
                       .arg(perQueryMs * 1000.0, 0, 'f', 1)
                       .arg(perQueryCpuMs * 1000.0, 0, 'f', 1)
                       .arg(tried.size())
                       .arg(estimateCpuMs / 1000.0, 0, 'f', 1)
                       .arg(estimateCpuMs / double(std::max<qint64>(bestCpuMs, 1)), 0, 'f', 0);
    }

    // The baseline line, when made, comes first. Tokens per CPU second use the all-thread CPU:
    // 1,000,000 tokens in 2,000 ms give 500,000.
    out() << baseline << "prose:          " << corpus << "\n"
          << "size:           " << f.size() << " bytes, " << text.size() << " characters\n"
          << "tokens:         " << result.totalWords << "\n"
          << "replaced:       " << result.replacedWords << " (" << result.replacedPercentage() << " %)\n"
          << "index:          " << index.entryCount() << " head words, loaded in " << loadMs << " ms (CPU "
          << loadCpuMs << " ms)\n"
          << "run:            " << bestMs << " ms, CPU " << bestCpuMs << " ms on the calling thread, " << bestAllCpuMs
          << " ms on all (best of " << repeat << "), "
          << qint64(double(result.totalWords) * 1000.0 / double(std::max<qint64>(bestAllCpuMs, 1)))
          << " tokens per CPU second\n"
          << "load + run:     " << loadMs + bestMs << " ms, CPU " << loadCpuMs + bestCpuMs << " ms\n"
          << "peak memory:    " << peakResidentKiB() / 1024 << " MiB (prose read: " << baseKiB / 1024
          << " MiB, index loaded: " << afterLoadKiB / 1024 << " MiB)" << Qt::endl;
    return 0;
}
