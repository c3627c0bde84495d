// The automatic run on a small synonym database made here: patterns,
// grades, bypass, "<Null>" fallbacks, word pairs, markup, articles and the
// replacement trail.

#include "common/synonymentries.h"
#include "common/testhome.h"
#include "engine/autorun.h"
#include "engine/markup.h"
#include "shell/progress.h"
#include "synonyms/bypasslist.h"
#include "synonyms/database.h"
#include "synonyms/synonymindex.h"

#include <QRandomGenerator>
#include <QtTest>

using namespace wv;

namespace {

using wvtest::entry;

// Each entry is a head word with its slot list in order, and an empty string is an empty slot.
// Position matters for the grade rows: sixty's synonym is in slot 7, eighty's in slot 2,
// middling's in slot 5 and topmost's in slot 1. "lone" leaves slots 1 and 2 empty so the run must
// fall back to slot 3.
std::vector<SynonymEntry> fixtureEntries()
{
    // "quick" carries a tag before its synonym that the run removes, leaving "speedy". The
    // synonyms of "uno" and "dos" are or end in an article, for the rows where an article must
    // change. "lt", "tabby" and "tt" bring "<", ">" or a tag into the text for the web-document
    // rows. "dwelling" serves extra strong, and "casa" and "canción" serve the accent rows.
    return {
        entry("house", {"home"}),
        entry("apple", {"pear"}),
        entry("pear", {"apple"}),
        entry("big", {"large"}),
        entry("ice cream", {"gelato"}),
        entry("ice", {"frost"}),
        entry("cream", {"lotion"}),
        entry("keep", {"retain"}),
        entry("nothing", {}),
        entry("lone", {"", "", "single"}),
        entry("rapid", {"quick", "fast", "swift"}),
        entry("quick", {"ad  speedy"}),
        entry("don't", {"do not"}),
        entry("uno", {"a"}),
        entry("dos", {"so an"}),
        entry("sixty", {"", "", "", "", "", "", "approx"}),
        entry("eighty", {"", "broad", "", "", "", ""}),
        entry("middling", {"", "", "", "", "mid", "", "", "", ""}),
        entry("topmost", {"top", "", "", "", "", "", "", "", ""}),
        entry("dwelling", {"residence"}),
        entry("lt", {"x<y"}),
        // Head words of names come in lower case; the synonyms write them.
        entry("city of london", {"the City"}),
        entry("the city", {"City of London"}),
        entry("tabby", {"kitty>"}),
        entry("tt", {"<title>x"}),
        entry("casa", {"hogar"}),
        entry(QStringLiteral(u"canci\u00F3n"), {"tema"}),
    };
}

// One run's options in the table's compact form.
struct Opts {
    // Fields are in brace order, so Opts{100, "1/2"} sets grade and pattern and keeps the defaults
    // for the rest: no extra strong, word pairs on and no web markup.
    int grade = 100;
    QString pattern = QStringLiteral("all");
    bool extraStrong = false;
    bool wordPairs = true;
    bool html = false;
};

} // namespace

// Registers Opts with the meta-type system so it can be a QTest data column.
Q_DECLARE_METATYPE(Opts)

class TestAutoRun : public QObject {
    Q_OBJECT

    std::unique_ptr<wvtest::TempHome> m_home;
    // Loaded once in initTestCase from the fixture and shared by every test.
    SynonymIndex m_index;

    // Builds AutoRunOptions from Opts and runs with the fit off. The name "empty boxes" maps to a
    // custom pattern with both boxes empty, and any other name must parse, since the optional is
    // dereferenced. The default seed 7 keeps random choices the same between runs.
    AutoRunResult run(const QString& text, const Opts& o = {}, quint64 seed = 7)
    {
        AutoRunOptions options;
        options.grade = o.grade;
        options.pattern = o.pattern == u"empty boxes" ? *customPattern({}, {}) : *parsePattern(o.pattern);
        options.extraStrong = o.extraStrong;
        options.wordPairs = o.wordPairs;
        options.html = o.html;
        options.seed = seed;
        options.fit = FitSettings{false, false}; // the plain run, as specified
        return RunAutomatic(text, options, m_index);
    }

    // Every run: the edits give the text, the trail and report offsets point
    // at the synonyms.
    void checkConsistent(const QString& text, const AutoRunResult& r)
    {
        // Applying the returned edits to the input must give the returned text.
        QCOMPARE(applyEdits(text, r.edits), r.text);
        QList<DocumentEdit> sorted = r.edits;
        // sortEdits must accept the edits for this text length and leave their order unchanged, so
        // the run already returns them sorted.
        QVERIFY(sortEdits(sorted, int(text.size())));
        QCOMPARE(sorted, r.edits);
        QCOMPARE(r.replacements.size(), r.replacedWords);
        const auto trail = r.trail.replacements();
        QCOMPARE(trail.size(), r.replacements.size());
        for (qsizetype k = 0; k < trail.size(); ++k) {
            const ReplacedWord& w = r.replacements[k];
            // Replacement offsets point into the resulting text, where the synonym must stand, and
            // the trail records the same offsets.
            QCOMPARE(r.text.mid(w.offset, w.synonym.size()), w.synonym);
            QCOMPARE(trail[k].second.start, w.offset);
            QCOMPARE(trail[k].second.replacement, w.synonym);
        }
        // The trail holds one entry per token, replaced or not, so its size equals the word count.
        QCOMPARE(r.trail.size(), qsizetype(r.totalWords));
    }

    // Each synonym went where the backward search over the text as it stood
    // then (the synonyms before it in place) finds no markup.
    void checkNothingReplacedInMarkup(const QString& text, const AutoRunResult& r)
    {
        // Edit offsets refer to the input. shift carries the growth from earlier edits so each
        // offset can be found in the partly edited text; for example, "lt" to "x<y" adds 1 to
        // every later position.
        QString current = text;
        qsizetype shift = 0;
        for (const DocumentEdit& e : r.edits) {
            // Only bold edits are synonyms, so article edits are not checked against markup.
            if (e.bold.value_or(false))
                QVERIFY2(!IsMarkupAt(current, e.offset + shift), qPrintable(current));
            current.replace(e.offset + shift, e.length, e.text);
            shift += e.text.size() - e.length;
        }
        QCOMPARE(current, r.text);
    }

private slots:
    void initTestCase()
    {
        m_home = std::make_unique<wvtest::TempHome>();
        // "keep" is passed as the bypass list.
        QVERIFY(wvtest::loadSynonymFixture(*m_home, m_index, fixtureEntries(), {QStringLiteral("keep")}));
    }

    void cases_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Opts>("opts");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("replaced");

        // Ten words make the pattern cycle visible. 3/7 replaces words 1–3, skips 4–7 and starts
        // again at 8, giving 6.
        const QString bigs = QStringLiteral("big big big big big big big big big big");
        QTest::newRow("everything, last word too") << bigs << Opts{} << QString("large large large large large large large large large large") << 10;
        QTest::newRow("1 of 2") << bigs << Opts{100, "1/2"} << QString("large big large big large big large big large big") << 5;
        QTest::newRow("3 of 7") << bigs << Opts{100, "3/7"} << QString("large large large big big big big large large large") << 6;
        QTest::newRow("2 of 5") << bigs << Opts{100, "2/5"} << QString("large large big big big large large big big big") << 4;
        QTest::newRow("1 of 10") << bigs << Opts{100, "1/10"} << QString("large big big big big big big big big big") << 1;
        QTest::newRow("custom, empty boxes") << bigs << Opts{100, "empty boxes"} << bigs << 0;
        // The bypassed "keep" takes position 1 of the 1/2 pattern without changing, so the first
        // "big" is skipped and the second replaced. An entry with no usable synonym, such as
        // "nothing", counts the same way.
        QTest::newRow("bypassed word counts") << "keep big big big" << Opts{100, "1/2"} << QString("keep big large big") << 1;
        QTest::newRow("all <Null> counts") << "nothing big big big" << Opts{100, "1/2"} << QString("nothing big large big") << 1;
        // Words missing from the index take no position: "dog" is passed over and the first "big"
        // is position 1.
        QTest::newRow("unknown words do not count") << "dog big cat big" << Opts{100, "1/2"} << QString("dog large cat big") << 1;
        QTest::newRow("<Null> first choice falls back") << "a lone wolf" << Opts{} << QString("a single wolf") << 1;
        QTest::newRow("all <Null> unchanged") << "nothing at all" << Opts{} << QString("nothing at all") << 0;
        QTest::newRow("House to Home") << "House of cards" << Opts{} << QString("Home of cards") << 1;
        QTest::newRow("punctuation kept") << "(house), big." << Opts{} << QString("(home), large.") << 2;
        // With word pairs on, "ice cream" is found as one head word and replaced as a single span.
        // A comma or a line break between the two words breaks the pair.
        QTest::newRow("word pair as one span") << "ice cream now" << Opts{} << QString("gelato now") << 1;
        QTest::newRow("word pairs off") << "ice cream now" << Opts{100, "all", false, false} << QString("frost lotion now") << 2;
        QTest::newRow("pair across a comma") << "ice, cream now" << Opts{} << QString("frost, lotion now") << 2;
        QTest::newRow("pair across a line") << "ice\r\ncream now" << Opts{} << QString("frost\r\nlotion now") << 2;
        QTest::newRow("an apple to a pear") << "I ate an apple today" << Opts{} << QString("I ate a pear today") << 1;
        QTest::newRow("a pear to an apple") << "a pear, An pear" << Opts{} << QString("an apple, An apple") << 2;
        // "uno" becomes "a", then "pear" becomes "apple" and the "a" just inserted changes to
        // "an". Both words count as replaced.
        QTest::newRow("article is a synonym") << "uno pear here" << Opts{} << QString("an apple here") << 2;
        QTest::newRow("word-class tag removed") << "so quick then" << Opts{} << QString("so speedy then") << 1;
        QTest::newRow("apostrophe") << "I don't know" << Opts{} << QString("I do not know") << 1;
        // Upper-case words are found too, and the synonym takes only a capital first letter: "BIG"
        // gives "Large".
        QTest::newRow("case-sensitive search") << "BIG big Big" << Opts{} << QString("Large large Large") << 3;
        // Grade 100 reads only its own slots. Lower grades also reach higher ones, 80 up to 100
        // and 60 up to both, while grade 100 does not reach down.
        QTest::newRow("grade 60 own slot") << "sixty is here" << Opts{60} << QString("approx is here") << 1;
        QTest::newRow("grade 100 misses 60 slot") << "sixty is here" << Opts{100} << QString("sixty is here") << 0;
        QTest::newRow("grade 80 widens to 100") << "eighty is here" << Opts{80} << QString("broad is here") << 1;
        QTest::newRow("grade 60 widens to 80") << "middling is here" << Opts{60} << QString("mid is here") << 1;
        QTest::newRow("grade 60 widens to 100") << "topmost is here" << Opts{60} << QString("top is here") << 1;
        QTest::newRow("grade 100 does not widen") << "middling is here" << Opts{100} << QString("middling is here") << 0;
        // Extra strong also searches the synonyms, so "residence" is found under "dwelling" and
        // replaced by that head word.
        QTest::newRow("extra strong finds a synonym") << "my residence is" << Opts{100, "all", true}
                                                     << QString("my dwelling is") << 1;
        QTest::newRow("extra strong off") << "my residence is" << Opts{} << QString("my residence is") << 0;
        // Capitals as in a normal run: the name as the synonyms write it, the
        // first letter after the text replaced.
        QTest::newRow("name, normal run") << "I work in the City now" << Opts{}
                                          << QString("I work in City of London now") << 1;
        QTest::newRow("name, extra strong") << "I work in the City now" << Opts{100, "all", true}
                                            << QString("I work in City of London now") << 1;
        QTest::newRow("capital, extra strong") << "Residence of the City" << Opts{100, "all", true}
                                               << QString("Dwelling of City of London") << 2;
        // With web markup on, tags, attribute values and the contents of title, script and style
        // stay as they are. Text in the paragraph and the b element is replaced.
        QTest::newRow("html: markup untouched")
            << "<html><head><title>big</title></head><body class=\"x big\"><p>big house</p>"
               "<script>var big;</script><style>p { big: 1 }</style><b>big</b></body></html>"
            << Opts{100, "all", false, true, true}
            << QString("<html><head><title>big</title></head><body class=\"x big\"><p>large home</p>"
                       "<script>var big;</script><style>p { big: 1 }</style><b>large</b></body></html>")
            << 3;
        QTest::newRow("html off: tags are text") << "<b>big</b> big house" << Opts{}
                                                 << QString("<b>big</b> large home") << 2;
        // Markup is judged on the text as already edited. The "<" inside "x<y" opens a tag, so a
        // "big" after it is skipped until a later ">" closes the tag.
        QTest::newRow("html: an inserted < makes later text markup")
            << "<p>lt big</p>" << Opts{100, "all", false, true, true} << QString("<p>x<y big</p>") << 1;
        QTest::newRow("html: and a later > ends it")
            << "<p>lt big x> big</p>" << Opts{100, "all", false, true, true} << QString("<p>x<y big x> large</p>") << 2;
        // A ">" outside any tag closes nothing, so text after "kitty>" is still replaced.
        QTest::newRow("html: a synonym with > keeps text outside tags")
            << "<p>tabby tabby tabby</p>" << Opts{100, "all", false, true, true}
            << QString("<p>kitty> kitty> kitty></p>") << 3;
        QTest::newRow("html: after x<y the tag is open until a >")
            << "<p>tabby lt tabby big x> big</p>" << Opts{100, "all", false, true, true}
            << QString("<p>kitty> x<y tabby big x> large</p>") << 3;
        // "<title>x" opens a title block, so the "big" before "</title>" is skipped and the one
        // after it is replaced.
        QTest::newRow("html: an inserted <title> opens a block")
            << "<p>tt big</title> big</p>" << Opts{100, "all", false, true, true}
            << QString("<p><title>x big</title> large</p>") << 2;
        // Grade 50 is not a valid grade, and nothing is replaced.
        QTest::newRow("invalid grade") << "big big big" << Opts{50} << QString("big big big") << 0;
        // Spanish questions and exclamations open with their own marks.
        QTest::newRow("inverted question mark") << QStringLiteral(u"\u00BFCasa? \u00A1Casa! una casa") << Opts{}
                                                << QStringLiteral(u"\u00BFHogar? \u00A1Hogar! una hogar") << 3;
        // Its first character counts as a letter, so the word is not found as "casa".
        QTest::newRow("z with dot above is a letter") << QStringLiteral(u"\u017Ccasa casa casa") << Opts{}
                                                      << QStringLiteral(u"\u017Ccasa hogar hogar") << 2;
        // One normal form: the apostrophes and composed accents of the
        // document compare as the database's; the text found is the document's.
        QTest::newRow("typographic apostrophe") << QStringLiteral(u"I don\u2019t know") << Opts{}
                                                << QString("I do not know") << 1;
        QTest::newRow("acute accent as apostrophe") << QStringLiteral(u"I don\u00B4t know") << Opts{}
                                                    << QString("I do not know") << 1;
        // Both the lowercase and the capital decomposed spellings match the composed head word,
        // and the capital carries over to "Tema".
        QTest::newRow("decomposed accent") << QStringLiteral(u"una cancio\u0301n y Cancio\u0301n.") << Opts{}
                                           << QString("una tema y Tema.") << 2;
        QTest::newRow("composed accent") << QStringLiteral(u"una canci\u00F3n aqu\u00ED") << Opts{}
                                         << QStringLiteral(u"una tema aqu\u00ED") << 1;
        // Unmatched text keeps its decomposed accent and typographic apostrophe. Only the replaced
        // word changes.
        QTest::newRow("other text keeps its characters") << QStringLiteral(u"cafe\u0301 don\u2019t it\u2019s")
                                                         << Opts{} << QStringLiteral(u"cafe\u0301 do not it\u2019s") << 1;
    }

    void cases()
    {
        QFETCH(QString, text);
        QFETCH(Opts, opts);
        QFETCH(QString, expected);
        QFETCH(int, replaced);
        const AutoRunResult r = run(text, opts);
        QCOMPARE(r.text, expected);
        QCOMPARE(r.replacedWords, replaced);
        checkConsistent(text, r);
    }

    // Thousands of synonyms that bring "<" and ">" into a web document: the
    // spans inside the tags they open are skipped, all others replaced.
    void manySynonymsThatBringMarkup()
    {
        // Each repetition yields three replacements: the first "tabby", "lt" and the "big" after
        // "x>". So 3000 repetitions give 9000, while the second "tabby" and the first "big" sit
        // inside the tag that "x<y" opened.
        QString text = QStringLiteral("<p>");
        QString expected = text;
        for (int k = 0; k < 3000; ++k) {
            text += QStringLiteral("tabby lt tabby big x> big ");
            expected += QStringLiteral("kitty> x<y tabby big x> large ");
        }
        text += QStringLiteral("</p>");
        expected += QStringLiteral("</p>");
        const AutoRunResult r = run(text, Opts{100, "all", false, true, true});
        QCOMPARE(r.text, expected);
        QCOMPARE(r.replacedWords, 9000);
        checkConsistent(text, r);
    }

    void trailAndEditsOfAnApple()
    {
        const QString text = QStringLiteral("I ate an apple today");
        const AutoRunResult r = run(text);
        // Five tokens with one replaced give 20 percent.
        QCOMPARE(r.totalWords, 5);
        // A replaced token's trail entry is its offset in the result, "!", the original, character
        // code 1 and the synonym. Other tokens keep their plain text.
        QCOMPARE(r.trail.entries(),
                 (QStringList{"I", "ate", "an", QStringLiteral("8!apple") + QChar(1) + QStringLiteral("pear"), "today"}));
        // Edit offsets are in the input ("an" at 6, "apple" at 9). The replacement offset 8 is
        // where "pear" stands after "an" shrank to "a".
        QCOMPARE(r.edits, (QList<DocumentEdit>{{6, 2, "a", std::nullopt}, {9, 5, "pear", true}}));
        QCOMPARE(r.replacements, (QList<ReplacedWord>{{"apple", "pear", 8}}));
        QCOMPARE(r.replacedPercentage(), 20);
    }

    // The article a later synonym corrects may be the end of the one before.
    void articleInsideTheSynonymBefore()
    {
        const QString text = QStringLiteral("dos big here");
        const AutoRunResult r = run(text);
        QCOMPARE(r.text, QStringLiteral("so a large here"));
        // "so an" ends in an article that "large" needs as "a". The change is folded into the
        // synonym's own edit, so the two edits do not overlap and the trail records "so a".
        QCOMPARE(r.edits, (QList<DocumentEdit>{{0, 3, "so a", true}, {4, 3, "large", true}}));
        QCOMPARE(r.replacements, (QList<ReplacedWord>{{"dos", "so a", 0}, {"big", "large", 5}}));
        QCOMPARE(r.trail.entry(0), QStringLiteral("0!dos") + QChar(1) + QStringLiteral("so a"));
        checkConsistent(text, r);
    }

    void trailOffsetsCountLineBreaksAsTwo()
    {
        // CR LF counts as two characters: "big" starts at 5, and after "large" and two line breaks
        // "home" starts at 14.
        const QString text = QStringLiteral("one\r\nbig\r\n\r\nhouse");
        const AutoRunResult r = run(text);
        QCOMPARE(r.text, QStringLiteral("one\r\nlarge\r\n\r\nhome"));
        QCOMPARE(r.trail.entry(1), QStringLiteral("5!big") + QChar(1) + QStringLiteral("large"));
        QCOMPARE(r.trail.entry(2), QStringLiteral("14!house") + QChar(1) + QStringLiteral("home"));
        QCOMPARE(r.trail.entry(0), QStringLiteral("one"));
    }

    // The change mark of a pair must name the whole pair it replaced.
    void pairTrailEntryHoldsThePairAtItsFirstToken()
    {
        const AutoRunResult r = run(QStringLiteral("some Ice cream"));
        // "Gelato" takes the capital of "Ice", and the second token of the pair keeps its plain
        // text.
        QCOMPARE(r.trail.entries(),
                 (QStringList{"some", QStringLiteral("5!Ice cream") + QChar(1) + QStringLiteral("Gelato"), "cream"}));
        QCOMPARE(r.replacements, (QList<ReplacedWord>{{"Ice cream", "Gelato", 5}}));
    }

    void trailFromAListOfPhrases()
    {
        // recordReplacement takes the token index, the offset and the synonym.
        ReplacementTrail trail(QStringList{"big", "house!", "tree"});
        trail.recordReplacement(1, 4, "home");
        trail.recordReplacement(0, 0, "large");
        QCOMPARE(trail.entry(1), QStringLiteral("4!house!") + QChar(1) + QStringLiteral("home"));
        // Replaced once more: the entry names what the document held before
        // the run and the latest replacement, never one entry inside another.
        trail.recordReplacement(1, 6, "abode");
        QCOMPARE(trail.entry(1), QStringLiteral("6!house!") + QChar(1) + QStringLiteral("abode"));
        trail.recordReplacement(1, 3, "dwelling");
        QCOMPARE(trail.entry(1), QStringLiteral("3!house!") + QChar(1) + QStringLiteral("dwelling"));
        // replacements() lists entries in token order, not in recording order: index 0 comes first
        // although it was recorded second.
        const auto r = trail.replacements();
        QCOMPARE(r.size(), 2);
        QCOMPARE(r[0].first, 0);
        QCOMPARE(r[0].second, (ReplacementTrail::Replacement{0, "big", "large"}));
        QCOMPARE(r[1].first, 1);
        QCOMPARE(r[1].second, (ReplacementTrail::Replacement{3, "house!", "dwelling"}));
        QCOMPARE(trail.entry(2), QStringLiteral("tree"));
        // A plain entry has no replacement to parse.
        QCOMPARE(ReplacementTrail::parseEntry("tree"), std::nullopt);
        QCOMPARE(ReplacementTrail::parseEntry(QStringLiteral("12!a b") + QChar(1) + "c"),
                 (ReplacementTrail::Replacement{12, "a b", "c"}));
        // An index past the last token gives an empty string.
        QCOMPARE(trail.entry(5), QString());
    }

    // The same on a trail of a text's tokens, with the replaced text given
    // (a pair recorded at its first token), and a token holding Chr(1).
    void spanReplacedTwiceKeepsAReadableEntry()
    {
        const QString text = QStringLiteral("my ice cream a") + QChar(1) + QStringLiteral("b here");
        // The tokens are "my", "ice", "cream", the one holding character code 1, and "here". "ice"
        // starts at offset 3.
        ReplacementTrail trail(text, DocumentTokenSpans(text, false));
        // For a pair the replaced text is passed explicitly. The later call without it keeps "ice
        // cream" as the original.
        trail.recordReplacement(1, 3, "gelato", "ice cream");
        trail.recordReplacement(1, 3, "sorbet");
        QCOMPARE(trail.entry(1), QStringLiteral("3!ice cream") + QChar(1) + QStringLiteral("sorbet"));
        trail.recordReplacement(3, 10, "x");
        const auto r = trail.replacements();
        QCOMPARE(r.size(), 2);
        QCOMPARE(r[0].second, (ReplacementTrail::Replacement{3, "ice cream", "sorbet"}));
        // The token's own code-1 character survives in the original it reports.
        QCOMPARE(r[1].second, (ReplacementTrail::Replacement{10, QStringLiteral("a") + QChar(1) + "b", "x"}));
    }

    // A span whose text is not at its own place (here "ice, cream") once made
    // the search jump to a later "ice cream" and skip everything before it.
    void unlocatedSpanDoesNotSkipTheDocument()
    {
        // Seven replacements: "ice" and "cream" one by one across the comma, two each of "big" and
        // "house", and the pair at the end.
        const QString text = QStringLiteral("ice, cream big house big house. Then ice cream.");
        const AutoRunResult r = run(text);
        QCOMPARE(r.text, QStringLiteral("frost, lotion large home large home. Then gelato."));
        QCOMPARE(r.replacedWords, 7);
        checkConsistent(text, r);
    }

    // Reseeding from the clock before every choice gave a fast run the same
    // slot each time; one generator per run spreads the choices.
    void choicesVaryWithinOneRun()
    {
        QStringList words;
        for (int i = 0; i < 60; ++i)
            words << QStringLiteral("rapid");
        const AutoRunResult r = run(words.join(u' '), Opts{}, 12345);
        QSet<QString> chosen;
        for (const ReplacedWord& w : r.replacements)
            chosen.insert(w.synonym);
        QCOMPARE(r.replacedWords, 60);
        // The first choice is slot 1 or 2 of the grade, each half of the time.
        QCOMPARE(chosen, (QSet<QString>{"quick", "fast"}));
        // The result reports the seed it was given.
        QCOMPARE(r.seed, quint64(12345));
    }

    void sameSeedSameResult()
    {
        const QString text = QStringLiteral("rapid big rapid house rapid rapid rapid rapid rapid rapid");
        // The same text and seed give the same text and trail. Then some seed from 1 to 19 must
        // give a different text, showing that the seed drives the choices.
        const AutoRunResult a = run(text, Opts{}, 99);
        const AutoRunResult b = run(text, Opts{}, 99);
        QCOMPARE(a.text, b.text);
        QCOMPARE(a.trail.entries(), b.trail.entries());
        bool differs = false;
        for (quint64 seed = 1; seed < 20 && !differs; ++seed)
            differs = run(text, Opts{}, seed).text != a.text;
        QVERIFY(differs);
    }

    void randomTextsKeepTheInvariants()
    {
        static const QStringList vocabulary{"a", "an", "An", "uno", "dos", "big", "ice", "cream", "apple,", "pear",
                                            "House", "<p>", "</p>", "<title>", "</title>", "(big)", "don't", "lt",
                                            "\r\n", "keep", "rapid", "nothing", "quick.", "x<", ">y", "ice,",
                                            "tabby", "tt", "<script>", "</script>", "<"};
        QRandomGenerator rng(2024);
        for (int round = 0; round < 400; ++round) {
            QString text;
            // Each text has up to 39 tokens. About one in four is joined to the next without a
            // blank, so pieces such as "x<" and ">y" run together.
            const int n = int(rng.bounded(40));
            for (int k = 0; k < n; ++k)
                text += vocabulary[int(rng.bounded(int(vocabulary.size())))] + (rng.bounded(4) == 0 ? "" : " ");
            const int flags = int(rng.bounded(64));
            // The six low bits of flags choose the options. Bits 0–1 pick the grade (0 gives 80, 1
            // gives 60, otherwise 100), and the next bits turn on pattern 1/2, extra strong, word
            // pairs and web markup.
            Opts o{(flags & 3) == 0 ? 80 : (flags & 3) == 1 ? 60 : 100, (flags & 4) ? "1/2" : "all", bool(flags & 8),
                   bool(flags & 16), bool(flags & 32)};
            const AutoRunResult r = run(text, o, rng.generate64());
            checkConsistent(text, r);
            if (o.html)
                checkNothingReplacedInMarkup(text, r);
            // On the first failure the text and flags are printed and the loop stops, so the case
            // can be rebuilt.
            if (QTest::currentTestFailed()) {
                qWarning() << "text:" << text << "flags:" << flags;
                return;
            }
        }
    }

    void randomWordChoice_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<double>("u");
        QTest::addColumn<int>("index");
        // The index is u × (count − 1) rounded half to even. With three candidates, 0.25 gives
        // 0.5, rounded to 0, and 0.75 gives 1.5, rounded to 2. With four, 0.5 gives 1.5 and so 2.
        QTest::newRow("one") << 1 << 0.99 << 0;
        QTest::newRow("two, low") << 2 << 0.3 << 0;
        QTest::newRow("two, half to even") << 2 << 0.5 << 0;
        QTest::newRow("two, high") << 2 << 0.51 << 1;
        QTest::newRow("three, first quarter") << 3 << 0.2 << 0;
        QTest::newRow("three, 0.25 to even") << 3 << 0.25 << 0;
        QTest::newRow("three, middle") << 3 << 0.5 << 1;
        QTest::newRow("three, 0.75 to even") << 3 << 0.75 << 2;
        QTest::newRow("three, last") << 3 << 0.9 << 2;
        QTest::newRow("four, 1.5 to even") << 4 << 0.5 << 2;
    }

    void randomWordChoice()
    {
        QFETCH(int, count);
        QFETCH(double, u);
        QFETCH(int, index);
        QStringList candidates;
        for (int i = 0; i < count; ++i)
            candidates << QString::number(i);
        QCOMPARE(Random_word(candidates, u), QString::number(index));
        // An empty candidate list gives an empty string for any u.
        QCOMPARE(Random_word({}, u), QString());
    }

    void usableSynonyms()
    {
        QVERIFY(isUsableSynonym("home", "house"));
        // A "<Null>" marker is rejected whatever its case or surrounding blanks. So are the empty
        // string and the word itself in another case.
        QVERIFY(!isUsableSynonym(" <null> ", "house"));
        QVERIFY(!isUsableSynonym("<Null>", "house"));
        QVERIFY(!isUsableSynonym("", "house"));
        QVERIFY(!isUsableSynonym("HOUSE", "house"));
    }

    void asignaWordWidensByGrade()
    {
        RunRandom random(1);
        SynonymEntry e = entry("word", {"", "", "", "", "", "", "", "", ""});
        // With all nine slots empty and the head equal to the word, there is no synonym.
        QCOMPARE(asigna_word(e, 100, "word", random), QString());
        e = entry("word", {"", "", "", "", "", "", "", "", ""});
        e.head = QStringLiteral("other");
        QCOMPARE(asigna_word(e, 100, "word", random), QStringLiteral("other")); // the head word, from a reverse lookup
        e = entry("word", {"", "", QStringLiteral(u"o\u00B4clock")});
        // Slot 3 is reached at grade 100, and the acute accent used as an apostrophe comes back as
        // "'".
        QCOMPARE(asigna_word(e, 100, "word", random), QStringLiteral("o'clock"));
    }

    void cancelKeepsWhatWasDone()
    {
        QStringList words;
        for (int i = 0; i < 1500; ++i)
            words << QStringLiteral("big");
        const QString text = words.join(u' ');
        QList<qint64> calls;
        AutoRunOptions options;
        options.seed = 1;
        options.fit = FitSettings{false, false};
        // The callback returns true while fewer than four values are stored, so the second report,
        // at 512 of 1500, stops the run.
        const AutoRunResult r = RunAutomatic(text, options, m_index, [&](qint64 done, qint64 total) {
            calls << done << total;
            return calls.size() < 4;
        });
        QCOMPARE(calls, (QList<qint64>{0, 1500, 512, 1500}));
        QVERIFY(r.cancelled);
        // The 512 words done before the stop stay replaced, and the word count still covers the
        // whole text.
        QCOMPARE(r.replacedWords, 512);
        QCOMPARE(r.totalWords, 1500);
        checkConsistent(text, r);
    }

    // With the fit, its preparation (tagging, set phrases) is the first half
    // of the progress and can be cancelled like the run.
    void fitPreparationReportsAndCancels_data()
    {
        QTest::addColumn<int>("cancelAt"); // the call that says stop; 0: none
        QTest::newRow("whole run") << 0;
        QTest::newRow("cancelled while tagging") << 2;
        QTest::newRow("cancelled after tagging") << 4;
    }

    void fitPreparationReportsAndCancels()
    {
        QFETCH(int, cancelAt);
        QStringList words;
        // 3000 copies of a four-token sentence give 12000 tokens.
        for (int i = 0; i < 3000; ++i)
            words << QStringLiteral("A big crowd gathered.");
        const QString text = words.join(u' ');
        AutoRunOptions options;
        options.seed = 1;
        options.fit = FitSettings{true, true};
        QList<QPair<qint64, qint64>> calls;
        const AutoRunResult r = RunAutomatic(text, options, m_index, [&](qint64 done, qint64 total) {
            calls.append({done, total});
            // The call is appended first, so call number cancelAt is the one that returns false.
            return cancelAt == 0 || calls.size() < cancelAt;
        });
        const qint64 tokens = r.totalWords;
        QCOMPARE(tokens, 12000);
        QVERIFY(!calls.isEmpty());
        for (qsizetype k = 0; k < calls.size(); ++k) {
            // Every report uses a total of twice the token count, and values never fall back or
            // pass the total.
            QCOMPARE(calls[k].second, 2 * tokens);
            QVERIFY(calls[k].first >= (k > 0 ? calls[k - 1].first : 0));
            QVERIFY(calls[k].first <= calls[k].second);
        }
        if (cancelAt == 0) {
            QVERIFY(!r.cancelled);
            // Before the run's first step, the preparation reported more than once.
            const qsizetype runStart = calls.indexOf(QPair<qint64, qint64>{tokens, 2 * tokens});
            QVERIFY(runStart >= 2);
            QCOMPARE(calls.back(), (QPair<qint64, qint64>{2 * tokens, 2 * tokens}));
            QVERIFY(r.replacedWords > 0);
            const AutoRunResult quiet = RunAutomatic(text, options, m_index);
            QCOMPARE(quiet.text, r.text); // reporting changes nothing
        } else {
            QVERIFY(r.cancelled);
            QCOMPARE(calls.size(), cancelAt);
            // Cancelled while preparing, the run makes no replacement and returns the text as
            // given.
            QVERIFY(calls.back().first < tokens); // stopped before the run began
            QCOMPARE(r.replacedWords, 0);
            QCOMPARE(r.text, text);
        }
    }

    // The progress window's Cancel clears ContinueFlag; the run ends there.
    void progressWindowCancel()
    {
        class CancelAfter : public Progress {
        public:
            QList<qint64>* values;
            // update always returns true, so the run can only learn of the cancel through the
            // cleared flag.
            bool update(qint64 value, qint64 maximum, const QString&) override
            {
                *values << value << maximum;
                if (values->size() >= 4)
                    setContinueFlag(false);
                return true;
            }
            void close() override { *values << -1; }
        };
        QList<qint64> values;
        installProgressFactory([&](ProgressStyle style, const QString&) {
            auto p = std::make_unique<CancelAfter>();
            p->values = &values;
            // Records 1 when the factory is asked for a bar and 0 otherwise, before any update.
            values << (style == ProgressStyle::Bar ? 1 : 0);
            return p;
        });
        setContinueFlag(false); // set again when the run starts
        QStringList words;
        for (int i = 0; i < 1100; ++i)
            words << QStringLiteral("big");
        AutoRunOptions options;
        options.seed = 1;
        options.fit = FitSettings{false, false};
        const AutoRunResult r = RunAutomaticWithProgress(words.join(u' '), options, m_index);
        // Restoring the factory and the flag keeps later tests unaffected.
        installProgressFactory({});
        setContinueFlag(true);
        QVERIFY(r.cancelled);
        QCOMPARE(r.replacedWords, 512);
        // The values are the factory's 1, reports at 0 and 512 of 1100, then -1 from close. The
        // window is closed after a cancel too.
        QCOMPARE(values, (QList<qint64>{1, 0, 1100, 512, 1100, -1}));
    }

    void emptyAndTinyDocuments()
    {
        // At least three words are needed, and runs of blanks and CR LF both separate words.
        QVERIFY(!EnoughWordsForRun(u""));
        QVERIFY(!EnoughWordsForRun(u"one two"));
        QVERIFY(!EnoughWordsForRun(u"  one   two  "));
        QVERIFY(EnoughWordsForRun(u"one two three"));
        QVERIFY(EnoughWordsForRun(u"one\r\ntwo\r\nthree"));
        QCOMPARE(notEnoughWordsMessage(), QStringLiteral("You must enter at least 3 words."));
        // An empty text still runs and reports 0 percent.
        const AutoRunResult r = run(QString());
        QCOMPARE(r.totalWords, 0);
        QCOMPARE(r.replacedPercentage(), 0);
        QVERIFY(r.edits.isEmpty());
    }

    void reportFigures()
    {
        AutoRunResult r;
        r.totalWords = 3;
        r.replacedWords = 2;
        r.elapsedMs = 5400;
        // 2 of 3 is 66.7 percent, truncated to 66.
        QCOMPARE(r.replacedPercentage(), 66);
        // 5400 ms shows as 5 seconds, and 125000 ms as 2 minutes, 5 seconds.
        QCOMPARE(r.timeText(), QStringLiteral("Time of replace: 5 seconds"));
        r.elapsedMs = 125000;
        QCOMPARE(r.timeText(), QStringLiteral("Time of replace: 2 minutes, 5 seconds"));
    }

    void patterns_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("pattern");
        QTest::newRow("all") << "all" << true << "all";
        QTest::newRow("everything") << "Everything" << true << "all";
        QTest::newRow("1/10") << "1/10" << true << "1/10";
        QTest::newRow("3 of 7") << "3 of 7" << true << "3/7";
        // Equal numbers mean every word and are shown as "all". A first number above the second is
        // rejected.
        QTest::newRow("same numbers") << "4/4" << true << "all";
        QTest::newRow("m below n") << "5/2" << false << "";
        QTest::newRow("words") << "some" << false << "";
    }

    void patterns()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(QString, pattern);
        const std::optional<ReplacePattern> p = parsePattern(text);
        QCOMPARE(p.has_value(), valid);
        if (p)
            QCOMPARE(p->toString(), pattern);
    }

    void customPatternBoxes()
    {
        // Two empty boxes give 0 of 0, which replaces nothing. Filling only the first box is
        // invalid.
        QCOMPARE(customPattern("", ""), ReplacePattern(0, 0));
        QCOMPARE(customPattern("3", ""), std::nullopt); // "Invalid values!"
        QCOMPARE(customPattern("2", "2"), ReplacePattern::everything());
        // A fractional second box is rounded half to even: 7.5 gives 8 and 6.5 gives 6.
        QCOMPARE(customPattern("2", "7.5"), ReplacePattern(2, 8));
        QCOMPARE(customPattern("2", "6.5"), ReplacePattern(2, 6));
        QCOMPARE(customPattern("", "4"), ReplacePattern(0, 4));
        QCOMPARE(ReplacePattern::forOption(PatternOption::ThreeOfSeven), ReplacePattern(3, 7));
        QCOMPARE(patternCaption(PatternOption::TwoOfFive), QStringLiteral("2 of 5 words"));
    }
};

QTEST_GUILESS_MAIN(TestAutoRun)
#include "test_autorun.moc"
