// Runs the automatic synonymizing run on arbitrary text over a small synonym
// database made once at start-up. The first byte picks the options; the rest
// is a text file's bytes. The edits must give the run's text, lie in order
// inside the text, and the report must point at the synonyms it inserted.

#include "engine/autorun.h"
#include "shell/services.h"
#include "synonyms/bypasslist.h"
#include "synonyms/database.h"
#include "synonyms/synonymindex.h"

#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

void require(bool condition)
{
    if (!condition)
        __builtin_trap();
}

wv::SynonymEntry entry(const QString& head, const QStringList& values)
{
    wv::SynonymEntry e;
    e.head = head;
    for (int i = 0; i < wv::SlotCount && i < values.size(); ++i)
        e.synonyms[size_t(i)] = values[i];
    return e;
}

// Single words, word pairs and triples, apostrophes, accents, "<Null>"
// slots, synonyms with blanks, markup characters and a bypassed word.
std::vector<wv::SynonymEntry> entries()
{
    return {
        entry("house", {"home", "abode"}),        entry("big", {"large", "huge", "vast"}),
        entry("ice cream", {"gelato"}),            entry("ice", {"frost"}),
        entry("a lot of", {"many"}),               entry("don't", {"do not"}),
        entry("año", {"ejercicio"}),               entry("Élan", {"flair"}),
        entry("lone", {"", "", "single"}),         entry("nothing", {}),
        entry("sixty", {"", "", "", "", "", "", "approx"}),
        entry("apple", {"an apple", "pear"}),      entry("hour", {"time"}),
        entry("lt", {"x<y", "a&b"}),               entry("keep", {"retain"}),
        entry("é", {"e"}),                         entry("ǅ", {"Ǆ"}),
    };
}

const wv::SynonymIndex* g_index = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    static QTemporaryDir home;
    require(home.isValid());
    qputenv("WORDVANE_HOME", home.path().toUtf8());
    const QString path = home.filePath(QStringLiteral("fuzz.mdb"));
    const QString password = QStringLiteral("fuzz");
    wv::createSynonymDatabase(path, password);
    {
        wv::Database db(path, password);
        wv::addSynonymEntries(db, entries());
        wv::addBypassWord(db, QStringLiteral("keep"));
    }
    static wv::SynonymIndex index;
    index.load(path, password);
    g_index = &index;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const uint8_t flags = data[0];
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    const QString text = wv::decodeText(bytes);

    static const int grades[] = {100, 80, 60, 50};
    wv::AutoRunOptions options;
    options.grade = grades[flags & 3];
    options.extraStrong = flags & 4;
    options.wordPairs = flags & 8;
    options.html = flags & 16;
    options.pattern = (flags & 32) ? wv::ReplacePattern(1, 2) : wv::ReplacePattern::everything();
    options.seed = flags >> 6;
    const wv::AutoRunResult r = wv::RunAutomatic(text, options, *g_index);

    require(wv::applyEdits(text, r.edits) == r.text);
    QList<wv::DocumentEdit> sorted = r.edits;
    require(wv::sortEdits(sorted, int(text.size())));
    require(r.replacements.size() == r.replacedWords && r.replacedWords <= r.totalWords);
    for (const wv::ReplacedWord& w : r.replacements)
        require(r.text.mid(w.offset, w.synonym.size()) == w.synonym);
    require(r.replacedPercentage() >= 0 && r.replacedPercentage() <= 100);
    return 0;
}
