// Tokenizing and normalising must stay linear: a document of several MB is
// cut into tokens in well under a second.

#include "engine/markup.h"
#include "engine/tokenizer.h"

#include <QRandomGenerator>
#include <QString>
#include <benchmark/benchmark.h>

namespace {

// Builds text of at least size characters from randomly picked words, each followed by a blank;
// with html set, about one word in eight is preceded by a tag. The fixed seed 1 makes every call
// with the same arguments return the same text, so runs stay comparable. The loop stops at the
// first append that reaches size, so the text overshoots by at most one tag, one word and a blank:
// 9 + 8 + 1 = 18 characters, which the extra 32 in reserve covers.
QString document(qsizetype size, bool html)
{
    static const QStringList words{"The", "house,", "(big)", "dog.", "don't", "e-mail", "ice", "cream;", "a",
                                   "an", "apple", "\r\n", "  ", "\"quoted\"", "50%"};
    static const QStringList tags{"<p>", "</p>", "<b>", "</b>", "<title>", "</title>", "<script>", "</script>"};
    QRandomGenerator rng(1);
    QString text;
    text.reserve(size + 32);
    while (text.size() < size) {
        if (html && rng.bounded(8) == 0)
            text += tags[rng.bounded(int(tags.size()))];
        text += words[rng.bounded(int(words.size()))];
        text += u' ';
    }
    return text;
}

void tokenizeDocument(benchmark::State& state)
{
    // range(0) is the length in characters and range(1) the markup flag, and the same flag is
    // passed to the tokenizer.
    const QString text = document(state.range(0), state.range(1) != 0);
    for (auto _ : state)
        benchmark::DoNotOptimize(wv::TokenizeDocument(text, state.range(1) != 0));
    // Bytes are counted as UTF-16 code units times two, the in-memory size of the text.
    state.SetBytesProcessed(state.iterations() * text.size() * qsizetype(sizeof(QChar)));
}
// Three plain sizes of 1, 4 and 16 Mi characters show whether the time grows linearly, and the 4
// Mi case with markup shows the extra cost of HTML.
BENCHMARK(tokenizeDocument)->Args({1 << 20, 0})->Args({4 << 20, 0})->Args({16 << 20, 0})->Args({4 << 20, 1})->Unit(benchmark::kMillisecond);

void normalizeEveryToken(benchmark::State& state)
{
    // Tokenizing happens once, outside the timed loop, so only the per-token NormalizeForLookup
    // calls are measured.
    const QStringList tokens = wv::TokenizeDocument(document(state.range(0), false), false);
    for (auto _ : state) {
        for (const QString& token : tokens)
            benchmark::DoNotOptimize(wv::NormalizeForLookup(token));
    }
    state.SetItemsProcessed(state.iterations() * tokens.size());
}
BENCHMARK(normalizeEveryToken)->Arg(4 << 20)->Unit(benchmark::kMillisecond);

void cleanTokens(benchmark::State& state)
{
    const QStringList tokens = wv::TokenizeDocument(document(state.range(0), false), false);
    for (auto _ : state)
        benchmark::DoNotOptimize(wv::CleanTokens(tokens));
    state.SetItemsProcessed(state.iterations() * tokens.size());
}
BENCHMARK(cleanTokens)->Arg(4 << 20)->Unit(benchmark::kMillisecond);

// Building the markup index and asking it at every token start.
void markupIndex(benchmark::State& state)
{
    const QString text = document(state.range(0), true);
    for (auto _ : state) {
        // The index is built inside the timed loop, so construction is measured along with the
        // queries.
        const wv::MarkupIndex index(text);
        qsizetype markup = 0;
        // Every blank is followed by the start of a word or a tag, so at + 1 queries each token
        // start. Summing the boolean answers and passing the sum to DoNotOptimize keeps the calls
        // from being dropped.
        for (qsizetype at = text.indexOf(u' '); at >= 0; at = text.indexOf(u' ', at + 1))
            markup += index.isMarkup(at + 1);
        benchmark::DoNotOptimize(markup);
    }
}
BENCHMARK(markupIndex)->Arg(4 << 20)->Unit(benchmark::kMillisecond);

} // namespace
