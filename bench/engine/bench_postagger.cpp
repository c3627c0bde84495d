// Part-of-speech tagging of the automatic run's English prose (6 MB, about a
// million tokens, made by bench_autorun on first use) and the model load.
//   build/bin/bench_postagger [--benchmark_filter=...]

#include "engine/postagger.h"
#include "engine/tokenizer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

// Returns the benchmark prose, first running the autorun tool with --make-corpus to write it into
// the temporary folder when the file is missing. QProcess::execute waits for the child to finish,
// so the file is read only after it has been written. If the file cannot be opened, the function
// prints a note to stderr and returns an empty string, which tagDocumentTokens reports as a skip.
QString prose()
{
    const QString path = QDir::temp().filePath(QStringLiteral("wordvane-bench-prose-6mb.txt"));
    if (!QFileInfo::exists(path)) {
        QProcess::execute(QStringLiteral(WV_BENCH_AUTORUN),
                          {QStringLiteral("--make-corpus"), QStringLiteral("--corpus"), path});
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "bench_postagger: cannot read %s\n", qPrintable(path));
        return {};
    }
    return QString::fromUtf8(f.readAll());
}

// A function-local static, so the prose is read and tokenized once per process and both tagging
// benchmarks share it. The tokenizing cost stays out of their timed loops, and the second argument
// false tokenizes the prose as plain text, not markup.
const QStringList& proseTokens()
{
    static const QStringList tokens = wv::TokenizeDocument(prose(), false);
    return tokens;
}

void tagDocumentTokens(benchmark::State& state)
{
    const QStringList& tokens = proseTokens();
    const wv::PosTagger& tagger = wv::PosTagger::english();
    // Skips instead of timing an empty run when the bundled model did not load or the prose could
    // not be made.
    if (!tagger.isLoaded() || tokens.isEmpty()) {
        state.SkipWithError("no model or no prose");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(tagger.tagDocumentTokens(tokens, false));
    // Items are tokens, so the report reads as tokens per second; the extra counter shows how
    // large the tokenized prose is.
    state.SetItemsProcessed(state.iterations() * tokens.size());
    state.counters["tokens"] = double(tokens.size());
}
BENCHMARK(tagDocumentTokens)->Unit(benchmark::kMillisecond);

// Sentences of plain words, as the engine's sentence calls pass them.
void tagSentences(benchmark::State& state)
{
    const QStringList& tokens = proseTokens();
    QList<QString> words;
    // Caps the input at 200,000 tokens so one iteration stays short. The QStringView entries below
    // point into these strings, so words must outlive every sentence built from it.
    for (qsizetype i = 0; i < tokens.size() && i < 200000; ++i)
        words.append(tokens[i]);
    qsizetype n = 0;
    for (auto _ : state) {
        QList<QStringView> sentence;
        for (const QString& w : words) {
            sentence.append(w);
            // Sentences are fixed groups of 20 views. Words after the last full group are counted
            // in n but never tagged; 200,000 words give 10,000 calls with none left over.
            if (sentence.size() == 20) {
                benchmark::DoNotOptimize(wv::PosTagger::english().tagSentence(sentence));
                sentence.clear();
            }
        }
        // n grows by the whole word count each iteration, so SetItemsProcessed(n) yields words per
        // second.
        n += words.size();
    }
    state.SetItemsProcessed(n);
}
BENCHMARK(tagSentences)->Unit(benchmark::kMillisecond);

// What the first use costs: checking and mapping the bundled model.
void loadModel(benchmark::State& state)
{
    QFile f(QStringLiteral(":/wordvane/tagger/pos-en.model"));
    f.open(QIODevice::ReadOnly);
    const QByteArray data = f.readAll();
    for (auto _ : state) {
        // A fresh tagger each iteration, so every loadModel call starts from an unloaded tagger
        // and the whole load is timed.
        wv::PosTagger tagger;
        if (!tagger.loadModel(data))
            state.SkipWithError("model refused");
    }
    // Bytes processed are iterations times the model size, which turns the timing into a load
    // throughput.
    state.SetBytesProcessed(state.iterations() * data.size());
}
BENCHMARK(loadModel)->Unit(benchmark::kMicrosecond);

} // namespace
