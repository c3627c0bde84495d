/*
 * Property checks that each fuzz target runs on one input: the bytes become the input of one part
 * of the program, the part runs, and its results are tested against rules that must hold for any
 * input. A check returns "failed: " followed by the text of the first condition that broke, or an
 * empty string. Shared helpers do the repeated work: checkTokens runs under both text modes,
 * checkSerialized and walk test a parsed settings tree, and autorunIndex builds a small synonym
 * database once per process and keeps it for every later call. checkPhraseMix sets the global end
 * character for its run and puts it back to "." before its checks, so later inputs see the
 * default.
 */
#include "fuzzchecks.h"

#include "contentgen/contentgen.h"
#include "contentgen/htmlbodytext.h"
#include "engine/autorun.h"
#include "engine/postagger.h"
#include "engine/tokenizer.h"
#include "paragen/phrasemix.h"
#include "shell/services.h"
#include "shell/settingsfile.h"
#include "synonyms/bypasslist.h"
#include "synonyms/database.h"
#include "synonyms/synonymindex.h"
#include "synonyms/thesaurus/mythesreader.h"
#include "synonyms/thesaurus/thesaurusmapping.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtEndian>

// Returns from the enclosing function with the stringified condition. The do/while(false) wrapper
// makes the macro one statement, so it works as the unbraced body of a for or if.
#define WV_REQUIRE(condition)                                                                                          \
    do {                                                                                                               \
        if (!(condition))                                                                                              \
            return QStringLiteral("failed: " #condition);                                                              \
    } while (false)

namespace wvfuzz {

namespace {

// Checks that span and token lists agree in count and text, that spans are non-empty, inside the
// text and non-overlapping, that each lookup form has no apostrophe and no double blank and keeps
// its length when apostrophes are restored, and that CleanTokens keeps the step-by-step token
// count.
QString checkTokens(const QString& text, bool html)
{
    const QStringList tokens = wv::TokenizeDocument(text, html);
    const std::vector<wv::TokenSpan> spans = wv::DocumentTokenSpans(text, html);
    WV_REQUIRE(qsizetype(spans.size()) == tokens.size());
    // end is the end of the previous span; offset >= end allows spans to touch but not overlap.
    qsizetype end = 0;
    for (size_t i = 0; i < spans.size(); ++i) {
        const wv::TokenSpan& s = spans[i];
        WV_REQUIRE(s.offset >= end && s.length > 0 && s.end() <= text.size());
        WV_REQUIRE(QStringView(text).sliced(s.offset, s.length) == tokens[qsizetype(i)]);
        end = s.end();
        const QString form = wv::NormalizeForLookup(tokens[qsizetype(i)]);
        WV_REQUIRE(!form.contains(wv::Apostrophe) && !form.contains(QLatin1String("  ")));
        WV_REQUIRE(wv::RestoreApostrophes(form).size() == form.size());
    }
    const QStringList steps = wv::TokenizeStepByStep(text, html);
    WV_REQUIRE(wv::CleanTokens(steps).size() == steps.size());
    return {};
}

// Serialize, parse and serialize again must give the same bytes, so nothing read from a written
// file changes on a second write.
QString checkSerialized(const wv::SettingsTree& tree)
{
    const QByteArray written = tree.serialize(QStringLiteral("fuzz"));
    wv::SettingsTree reread;
    QString error;
    WV_REQUIRE(wv::SettingsTree::parse(written, reread, error));
    WV_REQUIRE(reread.serialize(QStringLiteral("fuzz")) == written);
    return {};
}

// Every key listed below another is found by its path. The first few hundred
// keys are enough: listing children scans all keys, and a deep tree has
// thousands.
QString walk(const wv::SettingsTree& tree, const QString& path, int& budget)
{
    // budget is shared by reference across the recursion, so at most 300 keys are checked for the
    // whole tree, not per level. Child paths are joined with a backslash, the same form setValue
    // is given below.
    for (const QString& name : tree.subKeys(path)) {
        // Running out of budget ends the walk without a problem, which counts as a pass.
        if (--budget < 0)
            return {};
        const QString child = path.isEmpty() ? name : path + QLatin1Char('\\') + name;
        WV_REQUIRE(tree.findKey(child) != nullptr);
        const QString problem = walk(tree, child, budget);
        if (!problem.isEmpty())
            return problem;
    }
    return {};
}

QString walkAll(const wv::SettingsTree& tree)
{
    int budget = 300;
    return walk(tree, QString(), budget);
}

// Copies at most SlotCount values into the slots in order; extra values are dropped and missing
// ones leave their slots default.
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
std::vector<wv::SynonymEntry> autorunEntries()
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

// Function-local statics, so the database is created and loaded once per process; the static
// folder keeps the file for as long as the index lives.
const wv::SynonymIndex& autorunIndex()
{
    static QTemporaryDir folder;
    static wv::SynonymIndex index;
    if (!index.isLoaded()) {
        const QString path = folder.filePath(QStringLiteral("fuzz.mdb"));
        const QString password = QStringLiteral("fuzz");
        wv::createSynonymDatabase(path, password);
        {
            wv::Database db(path, password);
            wv::addSynonymEntries(db, autorunEntries());
            wv::addBypassWord(db, QStringLiteral("keep"));
        }
        index.load(path, password);
    }
    return index;
}

} // namespace

QString checkTextDecoding(const QByteArray& bytes)
{
    // The decoded text must pass the token checks both as plain text and as HTML.
    const QString text = wv::decodeText(bytes);
    for (const bool html : {false, true}) {
        const QString problem = checkTokens(text, html);
        if (!problem.isEmpty())
            return problem;
    }
    // Decoding as Windows-1252 and encoding again must give back the exact input bytes, whatever
    // they are.
    WV_REQUIRE(wv::encodeWindows1252(wv::decodeWindows1252(bytes)) == bytes);
    // Whatever was decoded, written as the program writes text, reads back
    // as UTF-8 (a broken UTF-16 file may leave unpaired surrogates, which
    // UTF-8 cannot hold).
    const QByteArray written = text.toUtf8();
    if (!text.startsWith(QChar(0xFEFF)))
        WV_REQUIRE(wv::decodeText(written) == QString::fromUtf8(written));
    (void)wv::NormalizeForLookup(text);
    return {};
}

QString checkSettingsParser(const QByteArray& bytes)
{
    wv::SettingsTree tree;
    QString error;
    // A refused input must come with an error message; nothing else is checked for it.
    if (!wv::SettingsTree::parse(bytes, tree, error)) {
        WV_REQUIRE(!error.isEmpty());
        return {};
    }
    QString problem = checkSerialized(tree);
    if (problem.isEmpty())
        problem = walkAll(tree);
    if (!problem.isEmpty())
        return problem;
    // A change to the tree is written and read back as well.
    wv::SettingsValue value;
    value.name = QStringLiteral("Fuzz");
    // Up to the first 64 input bytes become the new value's text, so whatever characters decoding
    // yields reach the writer.
    value.text = QString::fromUtf8(bytes.left(64));
    // When setValue refuses the change, nothing more is checked.
    if (tree.setValue(QStringLiteral("Software\\Fuzz"), value))
        return checkSerialized(tree);
    return {};
}

QString checkThesaurusReader(const QByteArray& bytes)
{
    std::vector<wv::ThesaurusEntry> entries;
    try {
        // A ThesaurusError must carry a message; any other exception type propagates out of the
        // check.
        entries = wv::readMythes(bytes, QStringLiteral("fuzz.dat"));
    } catch (const wv::ThesaurusError& e) {
        WV_REQUIRE(!e.message().isEmpty());
        return {};
    }
    // Every mapped entry keeps a non-empty head and all lengths within the database limits.
    for (const wv::SynonymEntry& e : wv::mapThesaurus(entries)) {
        WV_REQUIRE(!e.head.isEmpty() && e.head.size() <= wv::HeadWordMaxLength);
        for (const QString& synonym : e.synonyms)
            WV_REQUIRE(synonym.size() <= wv::SynonymMaxLength);
    }
    return {};
}

QString checkAutorun(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return {};
    // Bits 0-1 pick the grade, bit 2 extra strength, bit 3 word pairs, bit 4 HTML, bit 5 the
    // pattern, bits 6-7 the seed 0-3. For example 0x5A gives grade index 2 (60), word pairs, HTML,
    // every word and seed 1.
    const auto flags = uchar(bytes[0]);
    const QString text = wv::decodeText(bytes.mid(1));

    static const int grades[] = {100, 80, 60, 50};
    wv::AutoRunOptions options;
    options.grade = grades[flags & 3];
    options.extraStrong = flags & 4;
    options.wordPairs = flags & 8;
    options.html = flags & 16;
    options.pattern = (flags & 32) ? wv::ReplacePattern(1, 2) : wv::ReplacePattern::everything();
    options.seed = flags >> 6;
    const wv::AutoRunResult r = wv::RunAutomatic(text, options, autorunIndex());

    // Applying the reported edits to the input must reproduce the output text exactly.
    WV_REQUIRE(wv::applyEdits(text, r.edits) == r.text);
    QList<wv::DocumentEdit> sorted = r.edits;
    // sortEdits works on a copy, so r.edits stays as returned; it must accept the edits against
    // the input's length.
    WV_REQUIRE(wv::sortEdits(sorted, int(text.size())));
    WV_REQUIRE(r.replacements.size() == r.replacedWords && r.replacedWords <= r.totalWords);
    for (const wv::ReplacedWord& w : r.replacements)
        WV_REQUIRE(r.text.mid(w.offset, w.synonym.size()) == w.synonym);
    WV_REQUIRE(r.replacedPercentage() >= 0 && r.replacedPercentage() <= 100);
    return {};
}

QString checkPosTaggerModel(const QByteArray& bytes)
{
    // The checksum covers every byte after the 44-byte header and is stored in the header's last 8
    // bytes, offsets 36 to 43.
    constexpr qsizetype headerSize = 44;
    // The raw input is tried first; when it is long enough, a copy with its checksum rewritten is
    // tried as well, so both the checksum refusal and the checks behind it are reached.
    QList<QByteArray> models{bytes};
    if (bytes.size() >= headerSize) {
        // The checksum of the model file: 64-bit FNV-1a steps over little-endian words.
        quint64 h = 0xCBF29CE484222325ull;
        const auto* p = reinterpret_cast<const uchar*>(bytes.constData()) + headerSize;
        const qsizetype n = bytes.size() - headerSize;
        // Whole 8-byte words are folded first, then the remaining bytes one by one; 13 bytes after
        // the header give one word and 5 single bytes.
        for (qsizetype i = 0; i < n / 8; ++i)
            h = (h ^ qFromLittleEndian<quint64>(p + 8 * i)) * 0x100000001B3ull;
        for (qsizetype i = n / 8 * 8; i < n; ++i)
            h = (h ^ p[i]) * 0x100000001B3ull;
        QByteArray fixed = bytes;
        qToLittleEndian<quint64>(h, fixed.data() + headerSize - 8);
        models.append(fixed);
    }
    // One fixed sample, tokenized once as HTML, with curly quotes, dashes, abbreviations, tags, a
    // hyphenated word, a number with a comma, an ellipsis and a contraction.
    static const QStringList tokens = wv::TokenizeDocument(
        QStringLiteral("\u201CThe houses \u2014 all of them \u2014 were sold,\u201D said Mr. Brown. (It rained!) "
                       "<p>A <b>well-known</b> U.S. firm's 1,200 workers... don't care</p>"),
        true);
    for (const QByteArray& model : models) {
        wv::PosTagger tagger;
        const bool loaded = tagger.loadModel(model);
        // The load result must agree with isLoaded, whether or not the model was taken.
        WV_REQUIRE(loaded == tagger.isLoaded());
        const QList<wv::PosTag> tags = tagger.tagDocumentTokens(tokens, true);
        WV_REQUIRE(tags.size() == tokens.size());
        for (const wv::PosTag t : tags)
            WV_REQUIRE(t < wv::PosTag::Count && (loaded || t == wv::PosTag::Unknown || t == wv::PosTag::Punct));
        QList<QStringView> words;
        for (const QString& t : tokens)
            words.append(t);
        WV_REQUIRE(tagger.tagSentence(words).size() == words.size());
    }
    return {};
}

QString checkPhraseMix(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return {};
    // The folder is static and reused; the work folder is removed on each call so files from an
    // earlier input cannot affect this run, and both seed files are rewritten.
    static QTemporaryDir dir;
    WV_REQUIRE(dir.isValid());
    const QString seeds = dir.filePath(QStringLiteral("seeds"));
    const QString work = dir.filePath(QStringLiteral("work"));
    QDir(work).removeRecursively();
    QDir().mkpath(seeds);
    const auto write = [](const QString& path, const QByteArray& data) {
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
    };
    // F.pgf holds the input after its first byte, and G.pgf a fixed file of three comma-separated
    // rows.
    WV_REQUIRE(write(seeds + QStringLiteral("/F.pgf"), bytes.mid(1)));
    WV_REQUIRE(write(seeds + QStringLiteral("/G.pgf"),
                     QByteArray("one,two,,,,,,,,,\r\nthree,four,,,,,,,,,\r\nfive,,,,,,,,,,\r\n")));
    // Too many phrases only take time.
    wv::SeedGrid grid;
    // Files with more than 4000 phrases are skipped only because they take time; a file that fails
    // to read is still passed to the mix.
    if (wv::readSeedGrid(seeds + QStringLiteral("/F.pgf"), grid) && grid.maxPhrases() > 4000)
        return {};

    // Bit 0 picks Row or Column, a clear bit 1 forbids repetition, bits 2-3 give the first seed's
    // interval 1-4, bits 4-5 the delimiter position, bit 6 swaps the seed files and bit 7 selects
    // a comma end character. For example, 0x96 gives Column, repetition allowed, interval 2,
    // delimiter position 1, no swap and a comma.
    const quint8 options = quint8(bytes[0]);
    wv::MixSettings settings;
    settings.seedPaths = {seeds + QStringLiteral("/F.pgf"), seeds + QStringLiteral("/G.pgf")};
    if (options & 0x40)
        settings.seedPaths.swapItemsAt(0, 1);
    settings.seedIntervals = {quint64(1 + (options >> 2 & 3)), 1};
    settings.noRepetition = !(options & 2);
    settings.delimiterPosition = (options >> 4) & 3;
    const wv::MixMethod method = options & 1 ? wv::MixMethod::Row : wv::MixMethod::Column;
    wv::SetEndCharacter(options & 0x80 ? QStringLiteral(",") : QStringLiteral("."));
    if (wv::ScriptedInteraction* ui = wv::scriptedInteraction())
        ui->clear();

    wv::PhraseFileMix mix(settings, work);
    const wv::MixResult result = mix.run(method);
    // The end character is global, so it is put back to the default right after the run, before
    // any check can return early.
    wv::SetEndCharacter(QStringLiteral("."));
    WV_REQUIRE(mix.subsetSize() == 0);
    for (const QString& path : result.leftBehind)
        WV_REQUIRE(QFileInfo(path).isFile());
    // A failed run must name a file or give an error, and is not checked further.
    if (!result.ok) {
        WV_REQUIRE(!result.failedName.isEmpty() || !result.error.isEmpty());
        return {};
    }
    // A finished run leaves no working file and every output it names.
    WV_REQUIRE(result.leftBehind.isEmpty());
    for (const QString& path : result.outputs)
        WV_REQUIRE(QFileInfo(path).isFile());
    // The column method yields exactly two outputs, and the row method one per box.
    if (method == wv::MixMethod::Column)
        WV_REQUIRE(result.outputs.size() == 2);
    else
        WV_REQUIRE(result.outputs.size() == result.boxes);
    return {};
}

QString checkHtmlBodyText(const QByteArray& bytes)
{
    const QString text = wv::htmlBodyText(bytes);
    // Lines joined by CR LF, none empty, no blank at either end of a line.
    for (const QString& line : text.split(QStringLiteral("\r\n"))) {
        // Non-empty text may hold no empty line; an empty text splits into one empty line, which
        // is allowed.
        WV_REQUIRE(!text.isEmpty() ? !line.isEmpty() : true);
        WV_REQUIRE(!line.contains(u'\r') && !line.contains(u'\n'));
        WV_REQUIRE(line.isEmpty() || (!line.front().isSpace() && !line.back().isSpace()));
    }
    const QString picked = wv::pickedSourceText(text);
    WV_REQUIRE(!picked.contains(u'\r'));
    const QString marked = wv::MarkParagraphs(text);
    WV_REQUIRE(!marked.contains(QStringLiteral("\r\n")));
    // The character count of marked text must equal its length in UTF-16 code units.
    WV_REQUIRE(wv::contentStats(marked).characters == marked.size());
    // A fixed seed keeps the shuffle the same each time an input is replayed.
    wv::RunRandom random(1);
    const QString shuffled = wv::ShuffleParagraphs(marked, random);
    WV_REQUIRE(shuffled.isEmpty() || shuffled.endsWith(QStringLiteral("\r\n")));
    return {};
}

} // namespace wvfuzz
