// The word tally of the words windows: counts, order, the figures, and the
// words without an entry in the synonym index, checked against the plain
// quadratic count on random texts.

#include "common/synonymentries.h"
#include "common/testhome.h"
#include "editor/wordtally.h"
#include "engine/tokenizer.h"
#include "shell/settings.h"
#include "synonyms/database.h"
#include "synonyms/synonymdb.h"
#include "synonyms/synonymindex.h"

#include <QRandomGenerator>
#include <QtTest>

using namespace wv;

namespace {

// Every word compared with every later one, then a stable sort by count.
QList<TalliedWord> plainTally(const QString& text)
{
    // Words come from NormalizeForLookup with apostrophes as written, split on blanks. Trimmed
    // words shorter than two characters are dropped, so one-letter words such as "A" never enter
    // the tally.
    QStringList words;
    for (const QString& w : NormalizeForLookup(text, Apostrophes::AsWritten).trimmed().split(u' ', Qt::SkipEmptyParts)) {
        if (w.trimmed().size() >= 2)
            words << w.trimmed();
    }
    QList<TalliedWord> out;
    for (int i = 0; i < words.size(); ++i) {
        // A cleared entry marks a word already counted under an earlier equal word. Kept words
        // have at least two characters, so an empty entry can only come from clearing.
        if (words[i].isEmpty())
            continue;
        TalliedWord t{words[i], 1};
        for (int j = i + 1; j < words.size(); ++j) {
            if (words[j] == t.word) {
                ++t.count;
                words[j].clear();
            }
        }
        out << t;
    }
    // The stable sort keeps words of equal count in order of first appearance, which is the order
    // the expected lists below use.
    std::stable_sort(out.begin(), out.end(), [](const TalliedWord& a, const TalliedWord& b) { return a.count > b.count; });
    return out;
}

} // namespace

class TestWordTally : public QObject {
    Q_OBJECT

private slots:
    void tally_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<TalliedWord>>("expected");
        // "cat" leads with 2, and the ties follow in first-appearance order. "The" and "the" stay
        // separate because matching keeps case, and the one-letter "A" is left out.
        QTest::newRow("sentence") << "The cat saw the cat. A dog!"
                                  << QList<TalliedWord>{{"cat", 2}, {"The", 1}, {"saw", 1}, {"the", 1}, {"dog", 1}};
        // The apostrophe stays inside "don't", and CR LF separates "don't" from "stop" just as a
        // blank would.
        QTest::newRow("apostrophes as written") << "don't stop, don't\r\nstop now"
                                                << QList<TalliedWord>{{"don't", 2}, {"stop", 2}, {"now", 1}};
        // Text with no word of two characters gives an empty list, not an empty optional.
        QTest::newRow("one letter only") << "a I o" << QList<TalliedWord>{};
        QTest::newRow("empty") << "" << QList<TalliedWord>{};
    }

    void tally()
    {
        QFETCH(QString, text);
        QFETCH(QList<TalliedWord>, expected);
        // Without a progress callback nothing can cancel, so the optional is expected to hold a
        // list, even for empty text.
        const std::optional<QList<TalliedWord>> t = TallyWords(text);
        QVERIFY(t);
        QCOMPARE(*t, expected);
    }

    void figures()
    {
        // Counts 2+1+1+1+1 give 6 words, of which 5 are distinct. 5/6 is 0.8333, so the ratio must
        // be kept to two places to compare equal to 0.83.
        const TallyFigures f = tallyFigures(*TallyWords(QStringLiteral("The cat saw the cat. A dog!")));
        QCOMPARE(f.totalWords, 6);
        QCOMPARE(f.uniqueWords, 5);
        QCOMPARE(f.uniqueWordRatio, 0.83);
        // A tally with no words gives a ratio of 0.
        QCOMPARE(tallyFigures({}).uniqueWordRatio, 0.0);
    }

    void sameAsPlainCount()
    {
        static const QStringList vocabulary{"the", "The", "cat", "dog", "don't", "a", "house,", "run.", "Zoo", "año", "x-ray", "(so)"};
        // A fixed seed makes every round repeat from run to run, so a mismatch can be reproduced.
        QRandomGenerator random(16);
        for (int round = 0; round < 40; ++round) {
            QString text;
            // Each text has up to 299 words. Zero is possible, so the empty text is covered as
            // well.
            const int n = int(random.bounded(300));
            for (int i = 0; i < n; ++i) {
                text += vocabulary[int(random.bounded(vocabulary.size()))];
                // About one separator in six is CR LF, so line breaks must split words the same
                // way blanks do.
                text += random.bounded(6) == 0 ? QStringLiteral("\r\n") : QStringLiteral(" ");
            }
            QCOMPARE(*TallyWords(text), plainTally(text));
        }
    }

    void cancel()
    {
        QStringList captions;
        // The callback receives two numbers and a caption, and returning false asks the tally to
        // stop. Here it stops at the sorting step.
        const auto result = TallyWords(QStringLiteral("one two three"), [&](qint64, qint64, const QString& caption) {
            captions << caption;
            return caption != QLatin1String("Sorting...");
        });
        // A cancelled tally returns an empty optional. The captions show that the loading and
        // erasing steps ran before the stop.
        QVERIFY(!result);
        QVERIFY(captions.contains(QStringLiteral("Loading words...")));
        QVERIFY(captions.contains(QStringLiteral("Erasing repeats...")));
    }

    // An entry is a head word with its nine slot rows, whatever they hold.
    void wordsWithoutEntry()
    {
        wvtest::TempHome home;
        const QString path = home.file(QStringLiteral("w.mdb"));
        QVERIFY(wvtest::createSynonymFixture(
            path, {SynonymEntry{"cat", {"feline"}}, SynonymEntry{"dog", {}}, SynonymEntry{"saw", {"noticed"}}}, {},
            synonymDatabasePassword()));
        {
            // The inner block destroys the Database object before SynonymIndex loads the same
            // file. The deletions cover table indexes 1 through SlotCount and leave index 0 alone.
            Database db(path, synonymDatabasePassword());
            // A head word whose slot rows are gone has no entry.
            for (int i = 1; i <= SlotCount; ++i)
                db.execute(QStringLiteral("DELETE FROM %1 WHERE idWord = 3").arg(SynonymTables()[i]));
        }
        SynonymIndex index;
        index.load(path, synonymDatabasePassword());
        // "CAT" is tallied apart from "cat" but is absent from the result below, so the index
        // counts it as having an entry. "dog" has an entry even though its slots are empty.
        const auto tally = TallyWords(QStringLiteral("The cat saw the CAT. A dog barks!"));
        const auto without = wv::wordsWithoutEntry(*tally, index);
        QVERIFY(without);
        QCOMPARE(*without, (QList<TalliedWord>{{"The", 1}, {"saw", 1}, {"the", 1}, {"barks", 1}}));
        // totalWords sums the counts of the four remaining words, 1 each.
        QCOMPARE(tallyFigures(*without).totalWords, 4);
    }
};

QTEST_GUILESS_MAIN(TestWordTally)
#include "test_wordtally.moc"
