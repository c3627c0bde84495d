// How long the engines wait for the synonym index: loading a database of
// about 100,000 head words (a generated one, and the bundled English one when
// it has been built), and single lookups once loaded.

#include "synonyms/database.h"
#include "synonyms/synonymindex.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int GeneratedEntries = 100000;
const QString Password = QStringLiteral("bench-password");

QString randomWord(QRandomGenerator& rng, int maxLength)
{
    static const QString letters = QStringLiteral("abcdefghijklmnopqrstuvwxyzáéíóñ");
    // rng.bounded(n) returns 0 to n−1, so the length is 3 to maxLength−1 (3 to 13 for 14), drawn
    // from 31 letters, five of them accented.
    const int n = 3 + int(rng.bounded(maxLength - 3));
    QString w;
    for (int i = 0; i < n; ++i)
        w += letters[int(rng.bounded(letters.size()))];
    return w;
}

// One generated database for the whole run: unique head words, about a third
// of the slots empty, synonyms drawn from a vocabulary so they repeat.
const QString& generatedDatabase()
{
    static QTemporaryDir dir;
    // Built once per process in a temporary folder removed at exit. The fixed seed gives the same
    // database on every run.
    static const QString path = [] {
        const QString p = dir.filePath(QStringLiteral("generated.mdb"));
        QRandomGenerator rng(4711);
        std::vector<QString> vocabulary;
        for (int i = 0; i < 30000; ++i)
            vocabulary.push_back(randomWord(rng, 14));
        std::vector<wv::SynonymEntry> entries;
        entries.reserve(GeneratedEntries);
        for (int i = 0; i < GeneratedEntries; ++i) {
            wv::SynonymEntry e;
            // The running number i after the random letters keeps every head word unique, for
            // example "abc" + 17 gives "abc17".
            e.head = QStringLiteral("%1%2").arg(randomWord(rng, 9)).arg(i);
            for (QString& s : e.synonyms)
                s = rng.bounded(3) == 0 ? QString() : vocabulary[rng.bounded(quint32(vocabulary.size()))];
            entries.push_back(std::move(e));
        }
        wv::createSynonymDatabase(p, Password);
        wv::Database db(p, Password);
        wv::addSynonymEntries(db, entries);
        return p;
    }();
    return path;
}

void loadIndex(benchmark::State& state, const QString& path, const QString& password)
{
    for (auto _ : state) {
        wv::SynonymIndex index;
        index.load(path, password);
        benchmark::DoNotOptimize(index.entryCount());
        // Set on every iteration; the reported value is the last load's count.
        state.counters["entries"] = index.entryCount();
    }
}

void BM_LoadGenerated100k(benchmark::State& state)
{
    loadIndex(state, generatedDatabase(), Password);
}
BENCHMARK(BM_LoadGenerated100k)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_LoadBundledEnglish(benchmark::State& state)
{
    const QString path = QStringLiteral(WV_BUNDLED_ENGLISH);
    if (!QFile::exists(path)) {
        state.SkipWithError("the bundled synonyms.mdb has not been built");
        return;
    }
    // The bundled database opens with its own password, not the generated one's.
    loadIndex(state, path, QStringLiteral("tulqavendrix"));
}
BENCHMARK(BM_LoadBundledEnglish)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_OpenDatabase(benchmark::State& state)
{
    for (auto _ : state) {
        wv::Database db(generatedDatabase(), Password);
        benchmark::DoNotOptimize(db.handle());
    }
}
BENCHMARK(BM_OpenDatabase)->Unit(benchmark::kMillisecond);

void lookups(benchmark::State& state, bool reverse)
{
    // The static index is loaded on the first call and shared by both lookup benchmarks, so
    // loading never falls in a timed loop.
    static wv::SynonymIndex index;
    if (!index.isLoaded())
        index.load(generatedDatabase(), Password);
    QRandomGenerator rng(99);
    QStringList probes;
    // The probes are letters only, while every head word ends in digits, so no probe equals a head
    // word.
    for (int i = 0; i < 1000; ++i)
        probes << randomWord(rng, 10);
    qsizetype i = 0;
    for (auto _ : state) {
        // The loop cycles through the 1,000 probes in order.
        const QString& w = probes[i++ % probes.size()];
        benchmark::DoNotOptimize(reverse ? index.lookupReverse(w, 60) : index.lookupGrade(w, 100));
    }
}

void BM_LookupGrade(benchmark::State& state)
{
    lookups(state, false);
}
BENCHMARK(BM_LookupGrade);

void BM_LookupReverse(benchmark::State& state)
{
    lookups(state, true);
}
BENCHMARK(BM_LookupReverse);

} // namespace

BENCHMARK_MAIN();
