// Every analysis of the language analyzer over the 6 MB English prose that
// bench_autorun makes (bench/autorun): counting, the readability figures,
// the four list searches with the bundled lists and the words without
// synonyms against the bundled index.
//
//   build/bin/bench_autorun --make-corpus --corpus /tmp/wordvane-bench-prose-6mb.txt
//   build/bin/bench_analyzer [--benchmark_filter=...]
//
// WV_BENCH_CORPUS names another prose file; WV_BENCH_DB another database.

#include "analyzer/analyzerlists.h"
#include "analyzer/langanalyzer.h"
#include "shell/settings.h"
#include "synonyms/database.h"
#include "synonyms/synonymindex.h"

#include <QFile>
#include <benchmark/benchmark.h>

#include <cstdlib>

using namespace wv;

namespace {

// Returns the environment variable only when it is set and not empty, otherwise the fallback, so
// an empty WV_BENCH_CORPUS still reads the default file.
QString envOr(const char* name, const char* fallback)
{
    const char* value = std::getenv(name);
    return QString::fromLocal8Bit(value && *value ? value : fallback);
}

const QString& corpus()
{
    // The function-local static reads the file once per process, on the first call. An unreadable
    // file leaves an empty string, which ready() turns into a skipped benchmark. Each \n becomes
    // \r\n, so 6,000,000 characters with 100,000 line breaks become 6,100,000.
    static const QString text = [] {
        QFile f(envOr("WV_BENCH_CORPUS", "/tmp/wordvane-bench-prose-6mb.txt"));
        if (!f.open(QIODevice::ReadOnly))
            return QString();
        // As the window holds it: CR LF line breaks.
        return QString::fromUtf8(f.readAll()).replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    }();
    return text;
}

QString databasePath()
{
    return envOr("WV_BENCH_DB", WV_BUNDLED_ENGLISH);
}

bool ready(benchmark::State& state)
{
    if (corpus().isEmpty()) {
        state.SkipWithError("no corpus: run bench_autorun --make-corpus first (see the head of this file)");
        return false;
    }
    return true;
}

void setBytes(benchmark::State& state)
{
    // Counts UTF-16 code units of the CR LF text at two bytes each, not the file's bytes. For
    // example, 3 iterations over 6,100,000 characters report 36,600,000 bytes.
    state.SetBytesProcessed(qint64(state.iterations()) * corpus().size() * qint64(sizeof(QChar)));
}

void BM_CleanAndCount(benchmark::State& state)
{
    if (!ready(state))
        return;
    for (auto _ : state) {
        // Cleaning, trimming, counting and the sort by frequency all run inside the timed loop.
        // The sorted list goes to DoNotOptimize so that none of the chain can be dropped.
        const WordFrequencies f = CountWordFrequencies(CleanAnalyzerText(corpus()).trimmed());
        benchmark::DoNotOptimize(byFrequency(f.words));
    }
    setBytes(state);
}
BENCHMARK(BM_CleanAndCount)->Unit(benchmark::kMillisecond);

void BM_AverageAndReadability(benchmark::State& state)
{
    if (!ready(state))
        return;
    for (auto _ : state) {
        benchmark::DoNotOptimize(AverageWordLength(corpus()));
        benchmark::DoNotOptimize(AutomatedReadabilityIndex(corpus()));
        benchmark::DoNotOptimize(ColemanLiauIndex(corpus()));
    }
    setBytes(state);
}
BENCHMARK(BM_AverageAndReadability)->Unit(benchmark::kMillisecond);

void BM_PresentContinuous(benchmark::State& state)
{
    if (!ready(state))
        return;
    for (auto _ : state)
        benchmark::DoNotOptimize(presentContinuous(corpus()));
    setBytes(state);
}
BENCHMARK(BM_PresentContinuous)->Unit(benchmark::kMillisecond);

// One list search (arg: the kind) with the bundled list.
void BM_ListSearch(benchmark::State& state)
{
    if (!ready(state))
        return;
    // The argument 0 to 3 is cast straight to AnalyzerKind. The list is read from the database
    // before the loop, so only the search is timed, and a DbError skips the benchmark with its
    // message.
    const auto kind = AnalyzerKind(state.range(0));
    QStringList words;
    try {
        Database db(databasePath(), synonymDatabasePassword());
        words = readAnalyzerList(db, kind);
    } catch (const DbError& e) {
        state.SkipWithError(e.what());
        return;
    }
    // Keeps the count of the last iteration only; each iteration searches the same text, so the
    // counter matches every pass.
    qint64 hits = 0;
    for (auto _ : state)
        hits = searchAnalyzerWords(corpus(), words, kind).count;
    state.counters["words"] = double(words.size());
    state.counters["hits"] = double(hits);
    setBytes(state);
}
BENCHMARK(BM_ListSearch)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

void BM_WordsWithoutSynonyms(benchmark::State& state)
{
    if (!ready(state))
        return;
    // The index is loaded once, outside the timed loop; only the search for words without synonyms
    // is measured.
    SynonymIndex index;
    try {
        index.load(databasePath(), synonymDatabasePassword());
    } catch (const DbError& e) {
        state.SkipWithError(e.what());
        return;
    }
    qint64 found = 0;
    for (auto _ : state)
        found = wordsWithoutSynonyms(corpus(), index).size();
    state.counters["found"] = double(found);
    setBytes(state);
}
BENCHMARK(BM_WordsWithoutSynonyms)->Unit(benchmark::kMillisecond);

} // namespace

