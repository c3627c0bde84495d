// The phrase mixer: the possible-contents label, the sequential orders, the
// random method giving every sentence once, the synonymizing step, and the
// rows it adds to a project.

#include "common/synonymentries.h"
#include "common/testhome.h"
#include "contentgen/phrasemixer.h"
#include "export/projectdatabase.h"
#include "shell/progress.h"
#include "synonyms/database.h"
#include "synonyms/synonymindex.h"

#include <QtTest>

using namespace wv;

namespace {

using wvtest::entry;

// Builds options for a repeatable run. The "sequential" argument goes into randomizeParagraphs,
// the fit settings are the plain ones, and the fixed seed 9 makes the random orders the same on
// every run.
MixerOptions plain(int howMany, bool sequential, bool synonymize = false)
{
    MixerOptions o;
    o.howMany = howMany;
    o.randomizeParagraphs = sequential;
    o.synonymize = synonymize;
    o.fit = FitSettings{false, false};
    o.seed = 9;
    return o;
}

// Writes each piece with a trailing full stop, one per line, joined by CRLF; this is the shape of
// each mixed content. For example {"S0 a","S1 b"} gives "S0 a.\r\nS1 b.".
QString lines(const QStringList& pieces)
{
    QStringList l;
    for (const QString& p : pieces)
        l << p + u'.';
    return l.join(QStringLiteral("\r\n"));
}

} // namespace

class TestPhraseMixer : public QObject {
    Q_OBJECT

    std::unique_ptr<wvtest::TempHome> m_home;
    // Index loaded once with five one-synonym entries; every MixContents call in this class reads
    // it.
    SynonymIndex m_index;

private slots:
    void initTestCase()
    {
        m_home = std::make_unique<wvtest::TempHome>();
        QVERIFY(wvtest::loadSynonymFixture(*m_home, m_index,
                                           {entry("art", {"craft"}), entry("big", {"large"}), entry("house", {"home"}),
                                            entry("dog", {"hound"}), entry("cat", {"feline"})}));
        // The continue flag must be set, or runs could stop early.
        setContinueFlag(true);
    }

    void maximumPossibleContents_data()
    {
        QTest::addColumn<int>("stops");
        QTest::addColumn<QString>("label");
        QTest::newRow("n = 3") << 3 << "6";
        QTest::newRow("n = 0") << 0 << "1";
        QTest::newRow("n = 10") << 10 << "3628800";
        // At 169 the label is the factorial in 'g' notation with 15 significant digits,
        // upper-cased, so its exponent prints as "E".
        QTest::newRow("n = 169") << 169 << QString::number(Factorial(169), 'g', 15).toUpper();
        // 170 stops give the label "XXX" instead of a number.
        QTest::newRow("n = 170") << 170 << "XXX";
    }
    void maximumPossibleContents()
    {
        QFETCH(int, stops);
        QFETCH(QString, label);
        // A string of n full stops counts as n sentences; the label is n!, e.g. 3 gives 6, 10
        // gives 3628800 and 0 gives 1.
        QCOMPARE(GenerarCont(QString(stops, u'.')), label);
    }

    void sequentialOrders()
    {
        const QString doc = QStringLiteral("S0 a. S1 b. S2 c. S3 d.");
        const MixerRun run = MixContents(doc, plain(4, true), m_index, {});
        QVERIFY(run.sequential);
        QCOMPARE(run.contents.size(), 4);
        // The first content keeps the source order; the second swaps the last two sentences.
        QCOMPARE(run.contents[0], lines({"S0 a", "S1 b", "S2 c", "S3 d"}));
        QCOMPARE(run.contents[1], lines({"S0 a", "S1 b", "S3 d", "S2 c"}));
        // The empty trailing piece now stands at position 3; piece 2 at position 4 is not written.
        QCOMPARE(run.contents[2], lines({"S0 a", "S1 b", "S3 d"}));
    }

    void sevenSentencesOrUncheckedGiveRandom()
    {
        // Seven sentences give a random run even with sequential mixing asked for; four sentences
        // with it off are random too.
        QVERIFY(!MixContents(QStringLiteral("a. b. c. d. e. f. g."), plain(2, true), m_index, {}).sequential);
        QVERIFY(!MixContents(QStringLiteral("a. b. c. d."), plain(2, false), m_index, {}).sequential);
    }

    // Every content holds every sentence exactly once.
    void randomGivesEverySentenceOnce()
    {
        const QStringList sentences = {"One", "Two", "Three", "Four", "Five", "Six", "Seven", "Eight"};
        // Puts all eight sentences on a single line so they form one paragraph.
        const QString doc = lines(sentences).replace(QStringLiteral("\r\n"), QStringLiteral(" "));
        MixerOptions o = plain(40, false);
        const MixerRun run = MixContents(doc, o, m_index, {});
        QCOMPARE(run.contents.size(), 40);
        QSet<QString> distinct;
        for (const QString& content : run.contents) {
            QStringList got = content.split(QStringLiteral("\r\n"));
            QStringList want = lines(sentences).split(QStringLiteral("\r\n"));
            // Sorting both lists ignores the order and checks that each sentence occurs exactly
            // once in each content.
            got.sort();
            want.sort();
            QCOMPARE(got, want);
            distinct.insert(content);
        }
        // 8! = 40320 orders exist, so more than 30 distinct contents out of 40 are expected with
        // the fixed seed.
        QVERIFY(distinct.size() > 30);
    }

    void tooFewSentencesRefused()
    {
        const MixerRun run = MixContents(QStringLiteral("One. Two. Three."), plain(5, false), m_index, {});
        // Three sentences are refused when five contents are asked for, and no content is
        // produced.
        QVERIFY(run.refused);
        QVERIFY(run.contents.isEmpty());
    }

    void artInsideParty()
    {
        MixerOptions o = plain(2, true, true);
        const MixerRun run = MixContents(QStringLiteral("The art of the party is art. Big dog here. A cat sat. End now."), o,
                                         m_index, {});
        // Only whole words are replaced: both "art"s become "craft", while "party" keeps its
        // "art".
        QVERIFY(run.contents[0].startsWith(QStringLiteral("The craft of the party is craft.")));
        // A word replaced twice is reported once.
        QCOMPARE(run.replacements.size(), 1);
        QCOMPARE(run.replacements[0].word, QStringLiteral("art"));
        QCOMPARE(run.replacements[0].synonym, QStringLiteral("craft"));
    }

    // Three of every four words found are replaced; punctuation stays.
    void threeOfFour()
    {
        MixerOptions o = plain(1, true, true);
        const MixerRun run = MixContents(QStringLiteral("The big house, dog and cat run off. B one. C two. D three."), o,
                                         m_index, {});
        // Four words are found (big, house, dog, cat); the first three are replaced and "cat"
        // stays. The comma after "house" is kept.
        QVERIFY2(run.contents[0].startsWith(QStringLiteral("The large home, hound and cat run off.")), qPrintable(run.contents[0]));
    }

    void rowsIntoProjectAndCancelKeepsThem()
    {
        const QString porch = m_home->file(QStringLiteral("porch.mdb"));
        createProjectDatabase(porch);
        QVERIFY(DBOpen(porch));
        const qint64 pid = DBGetProject(QStringLiteral("_default")).Pid;
        // One existing row, so the counts below include it.
        QVERIFY(InsertContentRow(pid, QStringLiteral("It's one.\r\nTwo.")));
        QCOMPARE(DBRecordCount(QStringLiteral("content"), pid), 1);
        const MixerRun run = MixContents(
            QStringLiteral("One a. Two b. Three c. Four d."), plain(10, false), m_index,
            [&](const QString& c) { return InsertContentRow(pid, c); },
            [](qint64 done, qint64) { return done < 3; });
        QVERIFY(run.cancelled);
        QCOMPARE(run.contents.size(), 3);
        // Rows already inserted are kept after cancelling: 1 + 3 = 4.
        QCOMPARE(DBRecordCount(QStringLiteral("content"), pid), 4);
        setContinueFlag(true);

        // The whole export: the message at the end, the rows in the project.
        m_home->ui().clear();
        // "New Project" writes into the "_default" project: the count grows from 4 to 9 with five
        // more rows.
        const MixerRun all = CrearContents(QStringLiteral("New Project"), QStringLiteral("One a. Two b. Three c. Four d."),
                                           plain(5, false), m_index);
        QCOMPARE(all.contents.size(), 5);
        QCOMPARE(m_home->ui().lastPrompt(), contentsSavedMessage());
        QCOMPARE(DBRecordCount(QStringLiteral("content"), pid), 9);
        m_home->ui().clear();
        // Two sentences are too few; the export only reports it, with the too-few-paragraphs
        // message.
        CrearContents(QStringLiteral("New Project"), QStringLiteral("Too. Few."), plain(5, false), m_index);
        QCOMPARE(m_home->ui().lastPrompt(), tooFewParagraphsMessage());
        QVERIFY(DBClose());
    }
};

QTEST_GUILESS_MAIN(TestPhraseMixer)
#include "test_phrasemixer.moc"
