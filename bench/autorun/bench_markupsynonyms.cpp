// A web document whose synonyms bring "<" or ">" with them: every such
// synonym changes what is markup after it, and the run must stay linear.
// Rows: `<p>cat cat ...</p>` of 20,000 to 80,000 words with the synonym
// "kitty>" (markup) and "kitty" (plain) for cat.
//
//   QT_QPA_PLATFORM=offscreen build-*/bin/bench_markupsynonyms

#include "engine/autorun.h"
#include "synonyms/database.h"
#include "synonyms/synonymindex.h"
#include "synonyms/synonymschema.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <map>
#include <memory>

namespace {

const QString Password = QStringLiteral("bench");

// One index per synonym, made once in a temporary folder.
const wv::SynonymIndex& indexFor(const QString& synonym)
{
    static QTemporaryDir dir;
    static std::map<QString, std::unique_ptr<wv::SynonymIndex>> indexes;
    std::unique_ptr<wv::SynonymIndex>& index = indexes[synonym];
    if (!index) {
        const QString path = dir.filePath(QStringLiteral("cat-%1.mdb").arg(indexes.size()));
        wv::createSynonymDatabase(path, Password);
        {
            wv::Database db(path, Password);
            wv::SynonymEntry entry;
            entry.head = QStringLiteral("cat");
            entry.synonyms[0] = synonym;
            wv::addSynonymEntries(db, {entry});
        }
        index = std::make_unique<wv::SynonymIndex>();
        index->load(path, Password);
    }
    return *index;
}

QString catParagraph(qsizetype words)
{
    QString text = QStringLiteral("<p>");
    text.reserve(words * 4 + 8);
    for (qsizetype i = 0; i < words; ++i)
        text += i == 0 ? QStringLiteral("cat") : QStringLiteral(" cat");
    return text + QStringLiteral("</p>");
}

void runOver(benchmark::State& state, const QString& synonym)
{
    const QString text = catParagraph(state.range(0));
    const wv::SynonymIndex& index = indexFor(synonym);
    wv::AutoRunOptions options;
    options.html = true;
    options.seed = 1;
    int replaced = 0;
    for (auto _ : state) {
        const wv::AutoRunResult result = wv::RunAutomatic(text, options, index);
        replaced = result.replacedWords;
        benchmark::DoNotOptimize(result.text.size());
    }
    state.counters["replaced"] = replaced;
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void markupSynonym(benchmark::State& state)
{
    runOver(state, QStringLiteral("kitty>"));
}
BENCHMARK(markupSynonym)->Arg(20000)->Arg(40000)->Arg(80000)->Unit(benchmark::kMillisecond);

void plainSynonym(benchmark::State& state)
{
    runOver(state, QStringLiteral("kitty"));
}
BENCHMARK(plainSynonym)->Arg(20000)->Arg(40000)->Arg(80000)->Unit(benchmark::kMillisecond);

} // namespace
