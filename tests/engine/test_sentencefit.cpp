// Synonyms fitted to their sentence: closed-class words, names and set
// phrases left alone, names never brought in, a user's own synonyms still
// used, the word vectors, and the plain run when both options are off.

#include "common/synonymentries.h"
#include "common/testhome.h"
#include "engine/autorun.h"
#include "engine/closedclass.h"
#include "engine/postagger.h"
#include "engine/sentencefit.h"
#include "engine/wordvectors.h"
#include "shell/settings.h"
#include "synonyms/database.h"
#include "synonyms/synonymindex.h"

#include <QFile>
#include <QSet>
#include <QtTest>

using namespace wv;

namespace {

const QString Password = QStringLiteral("fixture");
using wvtest::entry;

// A user's own database: no side data, so the fit judges by vectors alone.
std::vector<SynonymEntry> fixtureEntries()
{
    return {
        // closed-class words with the thesaurus' senses
        entry("not", {"non"}), entry("there", {"at that place"}), entry("here", {"Hera"}),
        entry("very", {"rattling"}), entry("just", {"merely"}), entry("even", {"yet"}), entry("why", {"wherefore"}),
        entry("is", {"exists"}), entry("can", {"tin"}),
        // names
        entry("austin", {"capital of texas"}), entry("fulton", {"robert fulton"}),
        // content words: a user's synonyms
        entry("house", {"home"}), entry("big", {"large"}), entry("quick", {"fast"}), entry("rapid", {"fast"}),
        entry("city", {"City of London", "town"}),
        entry("dogs", {"hound", "hounds"}),
        entry("star", {"asterisk", "celebrity"}),
        // Spanish
        entry("la", {"lo"}), entry("casa", {"vivienda"}), entry("está", {"red"}), entry("del", {"de el"}),
        entry("río", {"Río Grande"}),
    };
}

} // namespace

class TestSentenceFit : public QObject {
    Q_OBJECT

    std::unique_ptr<wvtest::TempHome> m_home;
    SynonymIndex m_index;

    // A run with the given options; the tagger only when asked for, so that
    // the rules are tested on their own.
    AutoRunResult run(const QString& text, FitSettings fit, bool tagger = false, quint64 seed = 7,
                      FitLanguage language = FitLanguage::English, int grade = 100)
    {
        AutoRunOptions options;
        options.grade = grade;
        options.seed = seed;
        options.fit = fit;
        FitResources res;
        res.language = language;
        res.tagger = tagger ? &PosTagger::english() : nullptr;
        res.vectors = &WordVectors::english();
        options.fitResources = res;
        return RunAutomatic(text, options, m_index);
    }

private slots:
    void initTestCase()
    {
        m_home = std::make_unique<wvtest::TempHome>();
        QVERIFY(wvtest::loadSynonymFixture(*m_home, m_index, fixtureEntries()));
        QVERIFY(WordVectors::english().isLoaded());
    }

    void closedClassLists_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<bool>("spanish");
        QTest::addColumn<bool>("closed");
        QTest::newRow("the") << "The" << false << true;
        QTest::newRow("not") << "not" << false << true;
        QTest::newRow("there") << "there" << false << true;
        QTest::newRow("here") << "HERE" << false << true;
        QTest::newRow("auxiliary") << "would" << false << true;
        QTest::newRow("contraction") << "don’t" << false << true;
        QTest::newRow("speech verb") << "said" << false << true;
        QTest::newRow("speech verb, -ing") << "replying" << false << true;
        QTest::newRow("content word") << "house" << false << false;
        QTest::newRow("la") << "la" << true << true;
        QTest::newRow("del") << "del" << true << true;
        QTest::newRow("está") << "Está" << true << true;
        QTest::newRow("casa") << "casa" << true << false;
        QTest::newRow("English word in Spanish") << "there" << true << false;
    }

    void closedClassLists()
    {
        QFETCH(QString, word);
        QFETCH(bool, spanish);
        QFETCH(bool, closed);
        QCOMPARE(isClosedClassWord(word, spanish ? FitLanguage::Spanish : FitLanguage::English), closed);
    }

    // Each of these the plain run replaces; the fitted run never does.
    void closedClassWordsUntouched_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("plain");
        QTest::newRow("not") << "It was not far." << "It was non far.";
        QTest::newRow("there, here") << "We left it there and here." << "We left it at that place and Hera.";
        QTest::newRow("very, just, even") << "Very good, just fine, even better." << "Rattling good, merely fine, yet better.";
        QTest::newRow("why, is, can") << "Ask why it is in the can." << "Ask wherefore it exists in the tin.";
    }

    void closedClassWordsUntouched()
    {
        QFETCH(QString, text);
        QFETCH(QString, plain);
        QCOMPARE(run(text, FitSettings{false, false}).text, plain);
        QCOMPARE(run(text, FitSettings{true, true}).text, text);
        QCOMPARE(run(text, FitSettings{false, true}).text, text);
        QCOMPARE(run(text, FitSettings{true, true}, true).text, text);
    }

    // A capitalised word inside a sentence is a name; at the start of a
    // sentence it is not, unless the tagger says so.
    void namesLeftAlone()
    {
        const QString text = QStringLiteral("We saw Austin and the Fulton house. House prices in Austin rose.");
        const AutoRunResult plain = run(text, FitSettings{false, false});
        QCOMPARE(plain.text, QStringLiteral("We saw Capital of texas and the Robert fulton home. Home prices in "
                                            "Capital of texas rose."));
        const AutoRunResult names = run(text, FitSettings{false, true});
        QCOMPARE(names.text, QStringLiteral("We saw Austin and the Fulton home. Home prices in Austin rose."));
        QCOMPARE(names.replacedWords, 2);
    }

    // Words inside quotation marks are someone's own (quoted speech, a
    // title, a term): left as they are, the words around them are not.
    void quotationLeftAlone_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("fitted");
        QTest::newRow("straight") << "The big dog ran a \"quick race\" to the house."
                                  << "The large dog ran a \"quick race\" to the home.";
        QTest::newRow("curly") << "The big dog ran a \u201Cquick race\u201D to the house."
                               << "The large dog ran a \u201Cquick race\u201D to the home.";
        QTest::newRow("quoted speech") << "\"The big dog ran a quick race,\" she said of the house."
                                       << "\"The big dog ran a quick race,\" she said of the home.";
        // A line break ends a quotation left open; inches are no quotation.
        QTest::newRow("left open") << "The \"big dog\nran a quick race to the house."
                                   << "The \"big dog\nran a fast race to the home.";
        QTest::newRow("inches") << "A 6\" big dog ran a quick race to the house."
                                << "A 6\" large dog ran a fast race to the home.";
    }

    void quotationLeftAlone()
    {
        QFETCH(QString, text);
        QFETCH(QString, fitted);
        QCOMPARE(run(text, FitSettings{true, true}).text, fitted);
        QCOMPARE(run(text, FitSettings{false, true}).text, fitted);
    }

    // The plain run knows no quotations.
    void quotationPlainRun()
    {
        QCOMPARE(run(QStringLiteral("The big dog ran a \"quick race\" to the house."), FitSettings{false, false}).text,
                 QStringLiteral("The large dog ran a \"fast race\" to the home."));
    }

    // No synonym repeats the word beside it, nor the synonym just put before it.
    void duplicationRefused()
    {
        // "big" -> "large" would read "a large large dog".
        QCOMPARE(run(QStringLiteral("We saw a big large dog."), FitSettings{false, false}).text,
                 QStringLiteral("We saw a large large dog."));
        QCOMPARE(run(QStringLiteral("We saw a big large dog."), FitSettings{true, true}).text,
                 QStringLiteral("We saw a big large dog."));
        // "house after house": the repetition is meant; neither changes.
        QCOMPARE(run(QStringLiteral("We passed house after house."), FitSettings{false, false}).text,
                 QStringLiteral("We passed home after home."));
        QCOMPARE(run(QStringLiteral("We passed house after house."), FitSettings{true, true}).text,
                 QStringLiteral("We passed house after house."));
        // Not a set repetition: another content word between.
        QCOMPARE(run(QStringLiteral("The big house was big."), FitSettings{true, true}).text,
                 QStringLiteral("The large home was large."));
        // "quick" -> "fast", then "rapid" -> "fast" would repeat it.
        QCOMPARE(run(QStringLiteral("It was a quick rapid race."), FitSettings{false, false}).text,
                 QStringLiteral("It was a fast fast race."));
        QCOMPARE(run(QStringLiteral("It was a quick rapid race."), FitSettings{true, true}).text,
                 QStringLiteral("It was a fast rapid race."));
    }

    // "City of London" for city brings a name in: with the fit only "town" is used.
    void noNameBroughtIn()
    {
        const QString text = QStringLiteral("The city was quiet.");
        bool sawName = false;
        for (quint64 seed = 1; seed <= 12; ++seed) {
            sawName = sawName || run(text, FitSettings{false, false}, false, seed).text.contains(u"London");
            QCOMPARE(run(text, FitSettings{true, true}, false, seed).text, QStringLiteral("The town was quiet."));
        }
        QVERIFY(sawName);
    }

    // A user's own synonyms (no side data knows them) are still used when they
    // are close to the word.
    void userSynonymsStillUsed()
    {
        const QString text = QStringLiteral("The big dog ran a quick race to the house.");
        const AutoRunResult r = run(text, FitSettings{true, true});
        QCOMPARE(r.text, QStringLiteral("The large dog ran a fast race to the home."));
        QCOMPARE(r.replacedWords, 3);
        QCOMPARE(run(text, FitSettings{true, true}, true).text, r.text);
    }

    // Of a word's synonyms only the sense that suits the sentence is used.
    void senseFromTheContext()
    {
        const QString text = QStringLiteral("The film star signed photographs for her fans.");
        for (quint64 seed = 1; seed <= 8; ++seed)
            QCOMPARE(run(text, FitSettings{true, true}, false, seed).text,
                     QStringLiteral("The film celebrity signed photographs for her fans."));
    }

    // An entry written by hand (the maintenance window, `db add`) is the
    // user's own word for it: its synonyms are used as given, even where the
    // vectors would choose another sense; only the inflection is checked.
    void handWrittenEntryTakenAsGiven()
    {
        const QString path = m_home->file(QStringLiteral("own.mdb"));
        createSynonymDatabase(path, Password);
        {
            Database db(path, Password);
            QCOMPARE(addSynonymWord(db, entry("star", {"asterisk", "celebrity"})), AddWordResult::Added);
            QCOMPARE(addSynonymWord(db, entry("dogs", {"hound"})), AddWordResult::Added);
        }
        SynonymIndex own;
        own.load(path, Password);
        QVERIFY(own.isUserEntry(own.lookupEntry(QStringLiteral("star"))->id));
        QVERIFY(!m_index.isUserEntry(m_index.lookupEntry(QStringLiteral("star"))->id));
        AutoRunOptions options;
        options.fit = FitSettings{true, true};
        FitResources res;
        res.tagger = &PosTagger::english();
        res.vectors = &WordVectors::english();
        options.fitResources = res;
        QSet<QString> seen;
        for (quint64 seed = 1; seed <= 12; ++seed) {
            options.seed = seed;
            seen.insert(RunAutomatic(QStringLiteral("The film star signed photographs for her fans."), options, own).text);
            // "hound" is no plural: the tagged plural "dogs" keeps its word.
            if (PosTagger::english().isLoaded())
                QCOMPARE(RunAutomatic(QStringLiteral("The hunters and their dogs chased the fox."), options, own).text,
                         QStringLiteral("The hunters and their dogs chased the fox."));
        }
        QVERIFY(seen.contains(QStringLiteral("The film asterisk signed photographs for her fans.")));
        QVERIFY(seen.contains(QStringLiteral("The film celebrity signed photographs for her fans.")));
        // A snapshot made again keeps the mark.
        SynonymIndex again;
        again.load(path, Password);
        QVERIFY(again.loadedFromSnapshot());
        QVERIFY(again.isUserEntry(again.lookupEntry(QStringLiteral("dogs"))->id));
    }

    // With the tagger a plural keeps its plural.
    void inflectionKept()
    {
        if (!PosTagger::english().isLoaded())
            QSKIP("the tagger model is not built");
        const QString text = QStringLiteral("The hunters and their dogs chased the fox.");
        for (quint64 seed = 1; seed <= 8; ++seed)
            QCOMPARE(run(text, FitSettings{true, true}, true, seed).text,
                     QStringLiteral("The hunters and their hounds chased the fox."));
    }

    // No tagger and no vectors for Spanish: the closed-class list, names and
    // single-word synonyms for single words.
    void spanish()
    {
        const QString text = QStringLiteral("La casa grande está cerca del río viejo.");
        QCOMPARE(run(text, FitSettings{false, false}, false, 7, FitLanguage::Spanish).text,
                 QStringLiteral("Lo vivienda grande red cerca de el Río Grande viejo."));
        QCOMPARE(run(text, FitSettings{true, true}, false, 7, FitLanguage::Spanish).text,
                 QStringLiteral("La vivienda grande está cerca del río viejo."));
    }

    // Both off: exactly the plain run, whatever the resources.
    void bothOffIsThePlainRun()
    {
        const QString text = QStringLiteral("There is not a big city here. Austin can wait.");
        for (quint64 seed = 1; seed <= 5; ++seed) {
            AutoRunOptions options;
            options.seed = seed;
            options.fit = FitSettings{false, false};
            const AutoRunResult bare = RunAutomatic(text, options, m_index);
            QCOMPARE(run(text, FitSettings{false, false}, true, seed).text, bare.text);
            QCOMPARE(run(text, FitSettings{false, false}, true, seed).edits, bare.edits);
        }
    }

    void vectors()
    {
        const WordVectors& v = WordVectors::english();
        const int king = v.find(u"King");
        QVERIFY(king >= 0);
        QCOMPARE(v.find(u"king"), king);
        QCOMPARE(v.find(u"xqzvvk"), -1);
        QVERIFY(v.cosine(king, v.find(u"queen")) > v.cosine(king, v.find(u"carrot")) + 0.2f);
        QCOMPARE(v.cosine(king, v.find(u"queen")), v.cosine(v.find(u"queen"), king));
        QVERIFY(qAbs(v.cosine(king, king) - 1.0f) < 0.02f);
        QVERIFY(v.rank(v.find(u"the")) < v.rank(v.find(u"house")));
        QCOMPARE(v.cosine(-1, king), 0.0f);

        WordVectors missing;
        QVERIFY(!missing.open(m_home->file(QStringLiteral("none.bin"))));
        QVERIFY(!missing.isLoaded());
        QFile damaged(m_home->file(QStringLiteral("damaged.bin")));
        QVERIFY(damaged.open(QIODevice::WriteOnly));
        damaged.write(QByteArray("WVVEC1\0\0", 8) + QByteArray(40, '\x7f'));
        damaged.close();
        WordVectors bad;
        QVERIFY(!bad.open(damaged.fileName()));
        QCOMPARE(bad.find(u"king"), -1);
    }

    // The check boxes' settings: on when never set, remembered both ways.
    void settingsRemembered()
    {
        DeleteSetting(RegistryRoot::CurrentUser, SettingsKey(), QString::fromLatin1(FitSynonymsValueName));
        DeleteSetting(RegistryRoot::CurrentUser, SettingsKey(), QString::fromLatin1(LeaveNamesAloneValueName));
        QVERIFY(readFitSettings().fitToSentence);
        QVERIFY(readFitSettings().leaveNamesAlone);
        writeFitSettings(FitSettings{false, true});
        QVERIFY(!readFitSettings().fitToSentence);
        QVERIFY(readFitSettings().leaveNamesAlone);
        writeFitSettings(FitSettings{true, false});
        QVERIFY(readFitSettings().fitToSentence);
        QVERIFY(!readFitSettings().leaveNamesAlone);
    }
};

QTEST_GUILESS_MAIN(TestSentenceFit)
#include "test_sentencefit.moc"
