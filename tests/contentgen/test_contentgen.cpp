// The content generator on a small synonym database made here: sentences and
// paragraph markers, word steps, the plain slot look-up, the fitted choice,
// shuffling, cancelling, files and project content boxes, and how different
// the documents come out.

#include "common/synonymentries.h"
#include "common/testhome.h"
#include "contentgen/contentgen.h"
#include "contentgen/htmlbodytext.h"
#include "export/projectdatabase.h"
#include "shell/services.h"
#include "synonyms/bypasslist.h"
#include "synonyms/database.h"
#include "synonyms/synonymindex.h"

#include <QDir>
#include <QFile>
#include <QtTest>

using namespace wv;

namespace {

using wvtest::entry;

// Each entry serves a check. "duo" has two slots for alternation, "nothing" has none, "garden" and
// "small" offer three candidates each, "ice cream" sits beside "ice" for spans, and "paris" is a
// name.
std::vector<SynonymEntry> fixtureEntries()
{
    return {
        entry("house", {"home"}),
        entry("big", {"large"}),
        entry("car", {"auto"}),
        entry("duo", {"first", "second"}),
        entry("keep", {"retain"}),
        entry("nothing", {}),
        entry("garden", {"yard", "plot", "patch"}),
        entry("small", {"little", "tiny", "compact"}),
        entry("ice cream", {"gelato"}),
        entry("ice", {"frost"}),
        entry("paris", {"rome"}),
    };
}

// This is the plain choice, with both fit settings off and the fixed seed 11, so each document set
// is reproducible; step is read as a percentage.
ContentOptions literal(int step = 100, bool mixer = false)
{
    ContentOptions o;
    o.step = step;
    o.mixer = mixer;
    o.fit = FitSettings{false, false};
    o.seed = 11;
    return o;
}

} // namespace

// Every slot shares one TempHome and one index, both filled once in initTestCase; the slot that
// reads the scripted interaction clears it first.
class TestContentGen : public QObject {
    Q_OBJECT

    std::unique_ptr<wvtest::TempHome> m_home;
    SynonymIndex m_index;

    // CreateDocuments expects marked text, so the source is marked here first; value(0) gives an
    // empty string when the run made no documents.
    QString one(const QString& source, const ContentOptions& options)
    {
        const ContentRun run = CreateDocuments(MarkParagraphs(source), options, m_index);
        return run.documents.value(0);
    }

private slots:
    void initTestCase()
    {
        m_home = std::make_unique<wvtest::TempHome>();
        // "keep" goes in as the only bypass word, which the bypass and fitted-choice cases rely
        // on.
        QVERIFY(wvtest::loadSynonymFixture(*m_home, m_index, fixtureEntries(), {QStringLiteral("keep")}));
    }

    void markingAndStats()
    {
        const QString marked = MarkParagraphs(QStringLiteral("One two. Three.\r\nFour five six."));
        // The CR LF between paragraphs comes out as CR followed by "_".
        QCOMPARE(marked, QStringLiteral("One two. Three.\r_Four five six."));
        const ContentStats s = contentStats(marked);
        QCOMPARE(s.paragraphs, 2);
        QCOMPARE(s.sentences, 3);
        QCOMPARE(s.words, 4);
        // The character count is the marked length, so the paragraph marker is counted too.
        QCOMPARE(s.characters, int(marked.size()));
        QCOMPARE(contentStatsLines(s).first(), QStringLiteral("Paragraphs: 2"));
        // One sentence is not enough phrases; two are.
        QVERIFY(!enoughPhrases(QStringLiteral("Only one.")));
        QVERIFY(enoughPhrases(QStringLiteral("One. Two.")));
    }

    void wordStep_data()
    {
        QTest::addColumn<int>("lastWord");
        QTest::addColumn<int>("step");
        QTest::addColumn<bool>("every");
        QTest::addColumn<int>("expected");
        // The first argument is the last word's index, so 10 means eleven words. In percent mode
        // the result is the gap between replaced words: 50 % gives 5, 10 % gives 9, 100 % gives 1,
        // while 0 % and 75 % of three words give 0.
        QTest::newRow("50 % of eleven words") << 10 << 50 << false << 5;
        QTest::newRow("75 % of three words") << 2 << 75 << false << 0;
        QTest::newRow("0 %") << 10 << 0 << false << 0;
        QTest::newRow("100 %") << 10 << 100 << false << 1;
        QTest::newRow("10 % of eleven words") << 10 << 10 << false << 9;
        // In every-N mode the step is taken as given, and zero or negative values give 0.
        QTest::newRow("every 3") << 10 << 3 << true << 3;
        QTest::newRow("every 0") << 10 << 0 << true << 0;
        QTest::newRow("every -2") << 10 << -2 << true << 0;
    }
    void wordStep()
    {
        QFETCH(int, lastWord);
        QFETCH(int, step);
        QFETCH(bool, every);
        QFETCH(int, expected);
        QCOMPARE(wv::wordStep(lastWord, step, every), expected);
    }

    // The documented cases, with the paragraph mixer off and the plain choice.
    void documents_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<int>("percent");
        QTest::addColumn<QString>("expected");
        // The trailing words have no full stop, so they are dropped and the last sentence ends the
        // document.
        QTest::newRow("text after the last full stop unused")
            << "A big house. A big car. Trailing big words" << 0 << "A big house. A big car.";
        QTest::newRow("doubled paragraph marker")
            << "One a. Two b.\r\n\r\nThree c." << 0 << "One a. Two b.\r\nThree c.";
        // A line break in the middle of a sentence gets a full stop placed before it, so the words
        // on either side never run together.
        QTest::newRow("line break inside a sentence keeps the words apart")
            << "Intro here.\r\nWe deny you\r\nthese rights. More text." << 0 << "Intro here.\r\nWe deny you.\r\nthese rights. More text.";
        QTest::newRow("full stop kept before a sentence with a line break")
            << "One a.  Two b\r\nthree c. End." << 0 << "One a. Two b.\r\nthree c. End.";
        // An underscore in the source counts as a paragraph marker and comes out as CR LF.
        QTest::newRow("underscore is a paragraph break") << "My_name is Ann. We go." << 0 << "My\r\nname is Ann. We go.";
        QTest::newRow("0 % replaces none") << "The big house. The big car." << 0 << "The big house. The big car.";
        QTest::newRow("100 % replaces every word found") << "The big house. The big car." << 100 << "The large home. The large auto.";
        // "house," keeps its comma, so it is not looked up; the later "house" without a comma is.
        QTest::newRow("a comma blocks the look-up") << "The house, the big house. End here." << 100 << "The house, the large home. End here.";
        // The article changes from "a" to "an" to suit "auto".
        QTest::newRow("article follows the synonym") << "I saw a car there. Then more." << 100 << "I saw an auto there. Then more.";
        QTest::newRow("bypassed word stays") << "We keep a big house. Then more." << 100 << "We keep a large home. Then more.";
        // A capitalised source word gives a capitalised synonym.
        QTest::newRow("capital kept") << "House big. Car here." << 100 << "Home large. Auto here.";
    }
    void documents()
    {
        QFETCH(QString, source);
        QFETCH(int, percent);
        QFETCH(QString, expected);
        QCOMPARE(one(source, literal(percent)), expected);
    }

    void twoParagraphsMixerOffAndOn()
    {
        const QString source = QStringLiteral("First para here. Still first.\r\nSecond para now. Still second.");
        // With the mixer off, the paragraphs keep their source order.
        QCOMPARE(one(source, literal(0, false)), QStringLiteral("First para here. Still first.\r\nSecond para now. Still second."));
        QSet<QString> seen;
        // Across twenty seeds, each mixed document holds both paragraphs exactly once. Only the
        // order varies, and exactly two distinct outputs show that both orders occur.
        for (quint64 seed = 1; seed <= 20; ++seed) {
            ContentOptions o = literal(0, true);
            o.seed = seed;
            const QString doc = one(source, o);
            const QStringList paras = doc.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
            // Mixed output ends with a line break after its last full stop, which the unmixed
            // output does not.
            QVERIFY(doc.endsWith(QStringLiteral(".\r\n")));
            QCOMPARE(paras.size(), 2);
            QVERIFY(paras.contains(QStringLiteral("First para here. Still first.")));
            QVERIFY(paras.contains(QStringLiteral("Second para now. Still second.")));
            seen.insert(doc);
        }
        QCOMPARE(seen.size(), 2); // both orders come up
    }

    // A "/" in the text is no paragraph break.
    void shuffleKeepsSlashes()
    {
        RunRandom random(3);
        const QString out = ShuffleParagraphs(QStringLiteral("See http://a.example/x and/or this._Next one"), random);
        // Two non-empty lines mean that only the underscore split the text and no slash did.
        QCOMPARE(out.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts).size(), 2);
        QVERIFY(out.contains(QStringLiteral("See http:..a.example/x and/or this.\r\n"))
                || out.contains(QStringLiteral("http://a.example/x and/or this")));
    }

    void slotsFilledAlternately_data()
    {
        QTest::addColumn<int>("slot");
        QTest::addColumn<QString>("expected");
        // "duo" fills two slots, so slot g gives the value at (g - 1) mod 2: odd slots give
        // "first" and even slots give "second".
        const QStringList expected = {"first", "second", "first", "second", "first", "second", "first", "second", "first"};
        for (int g = 1; g <= 9; ++g)
            QTest::addRow("slot %d", g) << g << expected[g - 1];
    }
    void slotsFilledAlternately()
    {
        QFETCH(int, slot);
        QFETCH(QString, expected);
        QCOMPARE(LookupSynonym(m_index, QStringLiteral("duo"), slot), expected);
    }

    void lookupEdges()
    {
        // An unknown word comes back unchanged, an entry with no slots gives an empty string, a
        // trailing comma stops the look-up, an apostrophe gives an empty string, and the head
        // match ignores case.
        QCOMPARE(LookupSynonym(m_index, QStringLiteral("unknownword"), 1), QStringLiteral("unknownword"));
        QCOMPARE(LookupSynonym(m_index, QStringLiteral("nothing"), 1), QString()); // all nine null
        QCOMPARE(LookupSynonym(m_index, QStringLiteral("house,"), 1), QStringLiteral("house,"));
        QCOMPARE(LookupSynonym(m_index, QStringLiteral("house's"), 1), QString()); // a quote
        QCOMPARE(LookupSynonym(m_index, QStringLiteral("House"), 1), QStringLiteral("home"));
        RunRandom random(5);
        QList<int> counts(10);
        // With seed 5 over 9000 draws, slot 0 never comes up. A third of the draws would be 1000
        // per slot, and the bounds test that slot 9 comes up about half as often as slot 5.
        for (int i = 0; i < 9000; ++i)
            ++counts[drawSlot(random)];
        QCOMPARE(counts[0], 0);
        QVERIFY(counts[9] > 250 && counts[9] < 750); // half as likely
        QVERIFY(counts[4] > 800 && counts[4] < 1300);
    }

    // The fitted choice without the bundled models: names and small words
    // stay; spans of two words are found before their first word.
    void fittedChoice()
    {
        ContentOptions o;
        o.step = 100;
        o.mixer = false;
        o.seed = 2;
        // An empty FitResources means the fitted choice runs without the bundled models.
        o.fitResources = FitResources{};
        const QString doc = one(QStringLiteral("We met in Paris by the big house. We ate ice cream in the garden."), o);
        QVERIFY2(doc.contains(QStringLiteral("Paris")), qPrintable(doc));
        QVERIFY2(doc.contains(QStringLiteral("gelato")), qPrintable(doc));
        // "Paris" stays even though "paris" has a synonym, and "ice cream" becomes "gelato" while
        // "ice" never becomes "frost", because the two-word span is matched before its first word.
        QVERIFY2(!doc.contains(QStringLiteral("frost")), qPrintable(doc));
        QVERIFY2(doc.contains(QStringLiteral("large home")), qPrintable(doc));
    }

    void seedOnceAndReproducible()
    {
        ContentOptions o = literal(100, true);
        o.count = 30;
        o.fit = FitSettings{};
        o.fitResources = FitResources{};
        const QString source = QStringLiteral("The small garden. A small garden.\r\nThe small garden is small. Big garden.");
        // Two runs with identical options must give identical document lists.
        const ContentRun a = CreateDocuments(MarkParagraphs(source), o, m_index);
        const ContentRun b = CreateDocuments(MarkParagraphs(source), o, m_index);
        QCOMPARE(a.documents, b.documents);
        QCOMPARE(a.documents.size(), 30);
        // One generator for the whole run: documents made in one run differ.
        QVERIFY(QSet<QString>(a.documents.begin(), a.documents.end()).size() > 10);
        o.seed = 12;
        QVERIFY(CreateDocuments(MarkParagraphs(source), o, m_index).documents != a.documents);
    }

    // The plain run's step lands on the same words in every document; the
    // fitted run starts it elsewhere in each one and replaces as many words.
    void documentsReplaceDifferentWords_data()
    {
        QTest::addColumn<bool>("fitted");
        QTest::newRow("literal") << false;
        QTest::newRow("fitted") << true;
    }
    void documentsReplaceDifferentWords()
    {
        QFETCH(bool, fitted);
        const QString sentence = QStringLiteral("Big house small garden big car small house big garden small");
        ContentOptions o = literal(50);
        o.count = 20;
        if (fitted) {
            o.fit = FitSettings{};
            o.fitResources = FitResources{};
        }
        // ". End." gives the sentence a full stop, since text after the last one is dropped, and
        // it also adds a second sentence.
        const ContentRun run = CreateDocuments(MarkParagraphs(sentence + QStringLiteral(". End.")), o, m_index);
        QCOMPARE(run.documents.size(), 20);
        const QStringList words = sentence.split(u' ');
        QSet<QList<int>> replacedSets;
        for (const QString& doc : run.documents) {
            // The text before the first full stop is the eleven-word sentence, compared word by
            // word against the source.
            const QStringList got = doc.section(u'.', 0, 0).split(u' ');
            QCOMPARE(got.size(), words.size());
            QList<int> replaced;
            for (int i = 0; i < words.size(); ++i) {
                if (got[i] != words[i])
                    replaced << i;
            }
            // Eleven words at 50 %: a step of 5, three words.
            QCOMPARE(replaced.size(), 3);
            replacedSets.insert(replaced);
        }
        // The same seed gives the same set.
        QCOMPARE(CreateDocuments(MarkParagraphs(sentence + QStringLiteral(". End.")), o, m_index).documents, run.documents);
        // Fitted documents start the step elsewhere, so 20 documents give at least five distinct
        // sets; the plain run always hits {0, 5, 10}.
        if (fitted)
            QVERIFY2(replacedSets.size() >= 5, qPrintable(QString::number(replacedSets.size())));
        else
            QCOMPARE(replacedSets, (QSet<QList<int>>{{0, 5, 10}}));
    }

    // The plain run as it always was: one generator for the set, a slot drawn
    // at every word the step lands on.
    void literalSetUnchanged()
    {
        ContentOptions o = literal(100);
        o.count = 4;
        const ContentRun run
            = CreateDocuments(MarkParagraphs(QStringLiteral("A small garden and a duo. The small duo in a garden.")), o, m_index);
        // These four documents pin down the output of seed 11 at 100 %, so any change to the slot
        // draws or their order shows up here.
        QCOMPARE(run.documents, (QStringList{QStringLiteral("A little patch and a first. The tiny second in a plot."),
                                             QStringLiteral("A tiny patch and a second. The little second in a yard."),
                                             QStringLiteral("A tiny yard and a second. The tiny second in a patch."),
                                             QStringLiteral("A compact patch and a first. The tiny first in a patch.")}));
    }

    // Where several candidates fit, the documents that replace a word take
    // every one of them before any comes again.
    void choicesSpreadOverTheCandidates()
    {
        ContentOptions o = literal(100);
        o.count = 9;
        o.fit = FitSettings{};
        o.fitResources = FitResources{};
        // Both words have three candidates, so the nine documents form three rounds of three, and
        // each round uses every candidate once.
        const ContentRun run = CreateDocuments(MarkParagraphs(QStringLiteral("Small garden here. End.")), o, m_index);
        QCOMPARE(run.documents.size(), 9);
        for (int round = 0; round < 3; ++round) {
            QSet<QString> firsts, seconds;
            for (int e = round * 3; e < round * 3 + 3; ++e) {
                const QStringList words = run.documents[e].split(u' ');
                firsts.insert(words[0]);
                seconds.insert(words[1]);
            }
            QCOMPARE(firsts, (QSet<QString>{"Little", "Tiny", "Compact"}));
            QCOMPARE(seconds, (QSet<QString>{"yard", "plot", "patch"}));
        }
    }

    // A word the fit leaves a single candidate is not replaced alike in every
    // document below 100 %: the documents that pass it on replace another
    // word, or none when there is no other; at 100 % every one replaces it.
    // A word the fit leaves alone (a name, a bypassed word) is never taken.
    void singleCandidatePassedOn_data()
    {
        QTest::addColumn<int>("percent");
        QTest::addColumn<bool>("allAlike");
        QTest::newRow("50 %") << 50 << false;
        QTest::newRow("100 %") << 100 << true;
    }
    void singleCandidatePassedOn()
    {
        QFETCH(int, percent);
        QFETCH(bool, allAlike);
        ContentOptions o = literal(percent);
        o.count = 20;
        o.fit = FitSettings{};
        o.fitResources = FitResources{};
        const ContentRun run
            = CreateDocuments(MarkParagraphs(QStringLiteral("We keep the house in Paris now. End.")), o, m_index);
        int replaced = 0;
        for (const QString& doc : run.documents) {
            QVERIFY2(doc.startsWith(QStringLiteral("We keep the ")) && doc.contains(QStringLiteral(" in Paris now.")),
                     qPrintable(doc));
            // A document counts as replacing "house" when " home " appears in it.
            replaced += doc.contains(QStringLiteral(" home ")) ? 1 : 0;
        }
        // At 100 % all 20 documents replace "house". At 50 % some pass it on, and since no other
        // word can be taken, those documents replace nothing.
        if (allAlike)
            QCOMPARE(replaced, 20);
        else
            QVERIFY2(replaced > 0 && replaced < 20, qPrintable(QString::number(replaced)));
    }

    // A set from a small source is far more different than one whose
    // documents all replaced the same words and took the same synonyms: that
    // set of this source shared about 91 % of its word 4-grams.
    void fittedSetIsDistinct()
    {
        const QString source = QStringLiteral(
            "The big house has a small garden behind the old wall. The small car stands by the big garden near the gate. "
            "A big car and a small house wait at the end of the road.\r\nThe garden of the house is small but the car is big. "
            "We keep the big garden and the small house for the summer.");
        // Fitted at 50 % with the mixer off, the words shared between documents must stay under 60
        // %.
        ContentOptions o = literal(50, false);
        o.count = 20;
        o.fit = FitSettings{};
        o.fitResources = FitResources{};
        const ContentRun run = CreateDocuments(MarkParagraphs(source), o, m_index);
        const Distinctness d = measureDistinctness(run.documents, source);
        QVERIFY2(d.sharedBetween < 60.0, qPrintable(d.message()));
    }

    void cancelKeepsWholeDocuments()
    {
        ContentOptions o = literal(100);
        o.count = 5;
        const ContentRun run = CreateDocuments(MarkParagraphs(QStringLiteral("A big house. A big car.")), o, m_index,
                                               [](int done, int) { return done < 2; });
        QVERIFY(run.cancelled);
        QCOMPARE(run.cancelledAt, 3);
        QCOMPARE(run.documents.size(), 2);
        QCOMPARE(run.documents[1], QStringLiteral("A large home. A large auto."));
    }

    void cancelThenNoWritesNothing_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("files");
        // "No" to keeping the finished documents writes no files; "Yes" writes the two finished
        // ones.
        QTest::newRow("No") << int(Mb::No) << 0;
        QTest::newRow("Yes") << int(Mb::Yes) << 2;
    }
    void cancelThenNoWritesNothing()
    {
        QFETCH(int, answer);
        QFETCH(int, files);
        const QString folder = m_home->file(QStringLiteral("out-cancel-%1").arg(answer));
        QVERIFY(QDir().mkpath(folder));
        // Earlier messages are cleared so that messages().first() is this run's keep question, and
        // the answer to it is scripted in advance.
        m_home->ui().clear();
        m_home->ui().setNextAnswer(answer);
        ContentRequest request;
        request.markedSource = MarkParagraphs(QStringLiteral("A big house. A big car."));
        request.options = literal(100);
        request.options.count = 5;
        request.files.folder = folder;
        const ContentOutcome outcome = GenerateContent(request, m_index, [](int done, int) { return done < 2; });
        QCOMPARE(m_home->ui().messages().first().prompt,
                 QStringLiteral("Do you want to keep 2 generated content boxes before cancel this process?"));
        QCOMPARE(int(QDir(folder).entryList(QDir::Files).size()), files);
        QCOMPARE(outcome.written, files);
        // The success message appears only when files were written.
        const bool success = m_home->ui().lastPrompt().startsWith(QStringLiteral("2 content boxes were successfully generated."));
        QCOMPARE(success, files > 0);
    }

    void filesNamedAndFallbackFolder()
    {
        ContentFileTarget target;
        target.folder = m_home->file(QStringLiteral("named"));
        QVERIFY(QDir().mkpath(target.folder));
        // Default names are the "Wordvane_" prefix, a number from 1 and ".txt"; each file's text
        // ends with CR LF.
        QStringList written = writeContentFiles({"one", "two", "three"}, target);
        QCOMPARE(written.size(), 3);
        QVERIFY(written[2].endsWith(QStringLiteral("/named/Wordvane_3.txt")));
        QCOMPARE(ReadTextFile(written[2]), QStringLiteral("three\r\n"));
        // A missing folder: docgen in the data folder (no site builder); empty
        // prefix and extension with HTML.
        target.folder = m_home->file(QStringLiteral("missing/folder"));
        target.prefix.clear();
        target.extension.clear();
        target.html = true;
        written = writeContentFiles({"<p>x</p>"}, target);
        // A missing folder falls back to "docgen" under AppPath(). With an empty prefix and
        // extension and HTML on, files are named "ContentGenerator_N.htm".
        QCOMPARE(written, QStringList{AppPath() + QStringLiteral("docgen/ContentGenerator_1.htm")});
        // Separators in the prefix never leave the folder.
        target.folder = m_home->file(QStringLiteral("named"));
        target.prefix = QStringLiteral("../up");
        written = writeContentFiles({"y"}, target);
        // The slash in "../up" becomes an underscore, so the file stays in "named"; html is still
        // on, so the extension is ".htm".
        QCOMPARE(written, QStringList{m_home->file(QStringLiteral("named/.._up_1.htm"))});
    }

    void projectNewProjectClearedFirst()
    {
        const QString porch = m_home->file(QStringLiteral("porch.mdb"));
        createProjectDatabase(porch);
        QVERIFY(DBOpen(porch));
        {
            Database& db = *ProjectDatabase();
            addProject(db, QStringLiteral("Shop"));
        }
        // "_default" and "Shop" each get one old box so the test can tell clearing from adding.
        const qint64 def = DBGetProject(QStringLiteral("_default")).Pid;
        const qint64 shop = DBGetProject(QStringLiteral("Shop")).Pid;
        QVERIFY(DBAddContent(def, QStringLiteral("old box")));
        QVERIFY(DBAddContent(shop, QStringLiteral("old shop box")));
        // "New Project" writes into "_default" after clearing it: the old box is gone and the two
        // new ones give 2.
        QCOMPARE(exportContentsToProject({"a\r\nb", "c"}, QStringLiteral("New Project")), 2);
        QCOMPARE(DBRecordCount(QStringLiteral("content"), def), 2);
        QCOMPARE(exportContentsToProject({"d"}, QStringLiteral("Shop")), 1);
        QCOMPARE(DBRecordCount(QStringLiteral("content"), shop), 2); // added to, not cleared
        QString error;
        // An unknown project gives -1, and the error text names the project.
        QCOMPARE(exportContentsToProject({"e"}, QStringLiteral("Nowhere"), &error), -1);
        QVERIFY(error.contains(QStringLiteral("Nowhere")));
        QVERIFY(DBClose());
    }

    void distinctness()
    {
        const QString source = QStringLiteral("one two three four five six seven");
        Distinctness same = measureDistinctness({source, source}, source);
        QCOMPARE(same.sharedBetween, 100.0);
        QCOMPARE(same.sharedWithSource, 100.0);
        // Two documents with nothing in common make one compared pair, and both shares are 0 %.
        Distinctness other = measureDistinctness({QStringLiteral("a b c d e f"), QStringLiteral("g h i j k l")}, source);
        QCOMPARE(other.sharedBetween, 0.0);
        QCOMPARE(other.sharedWithSource, 0.0);
        QCOMPARE(other.comparedPairs, 1);
        QVERIFY(other.message().contains(QStringLiteral("0.0 %")));
        // Many documents: each compared with a few others only.
        QStringList many;
        for (int i = 0; i < 50; ++i)
            many << source;
        // Fifty documents give 200 compared pairs, well below the 1225 of all pairs.
        QCOMPARE(measureDistinctness(many, source).comparedPairs, 200);
    }

    void htmlBodyTextOfLocalPage()
    {
        QFile file(QStringLiteral(WV_TEST_DATA "/page.html"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString text = htmlBodyText(file.readAll());
        QCOMPARE(text, QStringLiteral("Roses in spring\r\nRoses need sun. They need water too.\r\n"
                                      "Prune them in March & feed them in May.\r\nCaf\u00e9 gardens are small."));
        // pickedSourceText turns each CR LF into "<p>" followed by a line feed.
        QCOMPARE(pickedSourceText(QStringLiteral("a\r\nb")), QStringLiteral("a<p>\nb"));
        // Bytes that are not valid UTF-8 are read as Windows-1252, so 0xE9 gives "é".
        QCOMPARE(htmlBodyText(QByteArray("<p>caf\xe9</p>")), QStringLiteral("caf\u00e9")); // Windows-1252
        QCOMPARE(htmlBodyText(QByteArray()), QString());
        // Empty input gives empty text, and input without tags comes back as it is.
        QCOMPARE(htmlBodyText(QByteArray("plain words only")), QStringLiteral("plain words only"));
    }
};

QTEST_GUILESS_MAIN(TestContentGen)
#include "test_contentgen.moc"
