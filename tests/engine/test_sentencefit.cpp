// Synonyms fitted to their sentence: closed-class words, names and set
// phrases left alone, names never brought in, a user's own synonyms still
// used, the word vectors, and the plain run when both options are off.

#include "common/synonymentries.h"
#include "common/testhome.h"
#include "engine/autorun.h"
#include "engine/closedclass.h"
#include "engine/gradechoices.h"
#include "engine/postagger.h"
#include "engine/sentencefit.h"
#include "engine/wordvectors.h"
#include "shell/settings.h"
#include "synonyms/database.h"
#include "synonyms/synonymindex.h"
#include "synonyms/thesaurus/bundleddatabases.h"

#include <QFile>
#include <QSet>
#include <QtTest>

#include <atomic>
#include <limits>
#include <random>
#include <stdexcept>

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
        entry("provided", {"supplied"}),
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

    // The bundled English database, copied once into the test's home.
    std::unique_ptr<SynonymIndex> m_bundled;
    const SynonymIndex* bundledIndex()
    {
        if (m_bundled)
            return m_bundled.get();
        const QString bundled = findBundledDatabase(QStringLiteral("synonyms.mdb"), bundledDatabaseFolders());
        if (bundled.isEmpty())
            return nullptr;
        const QString path = m_home->file(QStringLiteral("bundled-walk.mdb"));
        QFile::remove(path);
        if (!QFile::copy(bundled, path))
            return nullptr;
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        m_bundled = std::make_unique<SynonymIndex>();
        m_bundled->load(path, synonymDatabasePassword());
        return m_bundled.get();
    }

    // Sentences of everyday prose in a random order: names, quotations, set
    // phrases, repeated words and content words side by side.
    static QString mixedText(int sentences, unsigned seed)
    {
        static const QStringList pool{
            QStringLiteral("We met Mr. Brown at the U.S. border, and the rush hour traffic was heavy."),
            QStringLiteral("\"Is the house far from the river?\" she asked quietly."),
            QStringLiteral("The students' books lay on the large table for a long time..."),
            QStringLiteral("He took part in the meeting as well as the dinner!"),
            QStringLiteral("Prices rose slowly (very slowly) over the years; nobody cared."),
            QStringLiteral("Dr. Lee quickly wrote a short letter to the old city council:"),
            QStringLiteral("the children played happily in the beautiful garden near the ancient church."),
            QStringLiteral("Trip after trip, the tired driver carried heavy boxes to the small shop.\r\n"),
            QStringLiteral("A difficult problem requires a careful answer and a clear mind."),
            QStringLiteral("The quick decision helped the small company grow rapidly in difficult markets."),
            QStringLiteral("Big houses need big gardens, large windows and strong walls."),
            QStringLiteral("She answered the difficult question with a brief, honest, simple reply."),
            QStringLiteral("Their main aim was to improve the poor roads of the remote valley.\r\n\r\n"),
            QStringLiteral("Many people believe that modern cities grow too fast for their schools."),
            // The synonym put for "pick" may be one for "choose" too.
            QStringLiteral("The client can transparently pick, choose and fall back between mirrors."),
        };
        std::mt19937 random(seed);
        QString text;
        for (int k = 0; k < sentences; ++k)
            text += pool[qsizetype(random() % pool.size())] + u' ';
        return text;
    }

    // The run with the text prepared and walked on one thread, then on two.
    static void runBothWays(const QString& text, const AutoRunOptions& options, const SynonymIndex& index,
                            AutoRunResult& single, AutoRunResult& threaded, qsizetype threadedFrom = 1000,
                            const AutoRunProgress& progress = {})
    {
        SentenceFit::setThreadedPreparationFrom(std::numeric_limits<qsizetype>::max());
        single = RunAutomatic(text, options, index, progress);
        SentenceFit::setThreadedPreparationFrom(threadedFrom);
        threaded = RunAutomatic(text, options, index, progress);
        SentenceFit::setThreadedPreparationFrom(1 << 16);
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
        QTest::newRow("ordering adverb") << "Finally" << false << true;
        QTest::newRow("ordering adverb, in the end") << "ultimately" << false << true;
        QTest::newRow("number") << "trillion" << false << true;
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
        // A quotation over two paragraphs opens each again and closes once;
        // here their line break is lost.
        QTest::newRow("figure before a closing mark") << "He drove \"Route 66\" to the big house."
                                                      << "He drove \"Route 66\" to the large home.";
        QTest::newRow("paragraphs run together")
            << "He said: \"The big dog ran. \"A quick race.\" Then the dog ran to the house."
            << "He said: \"The big dog ran. \"A quick race.\" Then the dog ran to the home.";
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

    // A noun next to a noun names one thing with it ("house prices", "image
    // intensifier"): neither word changes; the same noun alone does.
    void compoundLeftWhole()
    {
        if (!PosTagger::english().isLoaded())
            QSKIP("the tagger model is not built");
        const QString text = QStringLiteral("The house prices rose near the old house.");
        QCOMPARE(run(text, FitSettings{false, false}).text, QStringLiteral("The home prices rose near the old home."));
        for (quint64 seed = 1; seed <= 4; ++seed)
            QCOMPARE(run(text, FitSettings{true, true}, true, seed).text,
                     QStringLiteral("The house prices rose near the old home."));
        // The broadest grade may change it.
        QCOMPARE(run(text, FitSettings{true, true}, true, 7, FitLanguage::English, 60).text,
                 QStringLiteral("The home prices rose near the old home."));
    }

    // A noun the passage keeps coming back to is its own term ("the stage"
    // of a process): another word for it once would read as another thing.
    void repeatedTermKept()
    {
        if (!PosTagger::english().isLoaded())
            QSKIP("the tagger model is not built");
        const QString once = QStringLiteral("We painted the house last year.");
        QCOMPARE(run(once, FitSettings{true, true}, true).text, QStringLiteral("We painted the home last year."));
        const QString thrice = QStringLiteral("We painted the house last year. The house looked new. "
                                              "Later we sold the house to them.");
        QCOMPARE(run(thrice, FitSettings{true, true}, true).text, thrice);
        QCOMPARE(run(thrice, FitSettings{false, false}, true).text,
                 QStringLiteral("We painted the home last year. The home looked new. Later we sold the home to them."));
    }

    // "provided the house is dry" is a condition, not something supplied.
    void participleAsConjunction()
    {
        if (!PosTagger::english().isLoaded())
            QSKIP("the tagger model is not built");
        const QString condition = QStringLiteral("It will last provided the roof is sound.");
        QCOMPARE(run(condition, FitSettings{false, false}).text,
                 QStringLiteral("It will last supplied the roof exists sound."));
        QCOMPARE(run(condition, FitSettings{true, true}, true).text, condition);
        QCOMPARE(run(QStringLiteral("The food was provided by the school."), FitSettings{true, true}, true).text,
                 QStringLiteral("The food was supplied by the school."));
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

    // A long text is prepared on two threads; every token's tag, plain word
    // and verdict, and the runs themselves, are those of one thread.
    void threadedPreparationSameAsOneThread()
    {
        const SynonymIndex* bundled = bundledIndex();
        if (!bundled)
            QSKIP("no bundled database");
        const SynonymIndex& index = *bundled;
        const FitResources res = FitResources::forIndex(index);
        const QStringList sentences{
            QStringLiteral("We met Mr. Brown at the U.S. border, and the rush hour traffic was heavy."),
            QStringLiteral("\"Is the house far from the river?\" she asked quietly."),
            QStringLiteral("The students' books lay on the large table for a long time..."),
            QStringLiteral("He took part in the meeting as well as the dinner!"),
            QStringLiteral("Prices rose slowly (very slowly) over the years; nobody cared."),
            QStringLiteral("It cost $5.50 in 1999 and he was 5'10\" tall."),
            QStringLiteral("Dr. Lee quickly wrote a short letter to the old city council:"),
            QStringLiteral("the children played happily in the beautiful garden near the ancient church."),
            QStringLiteral("Trip after trip, the tired driver carried heavy boxes to the small shop.\r\n"),
            QStringLiteral("A difficult problem requires a careful answer and a clear mind."),
        };
        std::mt19937 random(5);
        QString text;
        for (int k = 0; k < 1000; ++k)
            text += sentences[qsizetype(random() % sentences.size())] + u' ';
        const std::vector<TokenSpan> spans = DocumentTokenSpans(text, false);
        QVERIFY(spans.size() > 8000);

        SentenceFit::setThreadedPreparationFrom(std::numeric_limits<qsizetype>::max());
        const SentenceFit one(text, spans, false, FitSettings{}, res, 100);
        SentenceFit::setThreadedPreparationFrom(1000);
        const SentenceFit two(text, spans, false, FitSettings{}, res, 100);
        QVERIFY(!one.cancelled() && !two.cancelled());
        for (qsizetype i = 0; i < qsizetype(spans.size()); ++i) {
            QCOMPARE(two.tagAt(i), one.tagAt(i));
            QCOMPARE(two.plainWordAt(i), one.plainWordAt(i));
            QCOMPARE(two.mayReplace(i, 0), one.mayReplace(i, 0));
            QCOMPARE(two.mayReplace(i, 1), one.mayReplace(i, 1));
        }
        for (int grade : {100, 80, 60}) {
            AutoRunOptions options;
            options.grade = grade;
            options.seed = quint64(grade);
            SentenceFit::setThreadedPreparationFrom(std::numeric_limits<qsizetype>::max());
            const AutoRunResult single = RunAutomatic(text, options, index);
            SentenceFit::setThreadedPreparationFrom(1000);
            const AutoRunResult threaded = RunAutomatic(text, options, index);
            QVERIFY(single.replacedWords > 0);
            QCOMPARE(threaded.text, single.text);
            QCOMPARE(threaded.replacements, single.replacements);
        }
        SentenceFit::setThreadedPreparationFrom(1 << 16);
    }

    // What usable() keeps per word, tag and span length gives the answers
    // that working it out afresh at every place gives: for a table of words
    // met in two classes and inflections, and for whole runs.
    void keptPlansSameAsAfresh_data()
    {
        QTest::addColumn<int>("grade");
        for (int grade : {100, 80, 60})
            QTest::newRow(QByteArray::number(grade).constData()) << grade;
    }

    void keptPlansSameAsAfresh()
    {
        QFETCH(int, grade);
        const SynonymIndex* bundled = bundledIndex();
        if (!bundled)
            QSKIP("no bundled database");
        const SynonymIndex& index = *bundled;
        const QString text = QStringLiteral(
            "They present the present to the lead singer, who will lead the band. We close the close game early. "
            "The wind will wind down; the changes change nothing and the fast runners run fast. "
            "A quick answer answers a quick question, and the light lights the old house. Houses house families. ")
            + mixedText(120, unsigned(grade));
        const std::vector<TokenSpan> spans = DocumentTokenSpans(text, false);
        const FitResources res = FitResources::forIndex(index);
        // Every token with an entry, then every pair of words with one, as the run asks.
        const auto answers = [&](bool keep) {
            SentenceFit::setKeepPlans(keep);
            SentenceFit fit(text, spans, false, FitSettings{}, res, grade);
            QList<QStringList> out;
            QSet<QString> tagged;
            for (qsizetype i = 0; i < qsizetype(spans.size()); ++i) {
                for (qsizetype L = 0; L <= 1 && i + L < qsizetype(spans.size()); ++L) {
                    QString word = fit.plainWordAt(i).toString();
                    if (L == 1)
                        word += u' ' + fit.plainWordAt(i + 1).toString();
                    const std::optional<SynonymMatch> match = index.lookupGrade(word, grade);
                    if (!match)
                        continue;
                    out << fit.usable(i, L, word, gradeChoices(match->entry, grade, word));
                    tagged.insert(posTagName(fit.tagAt(i)).toString() + u' ' + word.toLower());
                }
            }
            SentenceFit::setKeepPlans(true);
            return std::make_pair(out, tagged);
        };
        const auto [kept, tagged] = answers(true);
        const auto [afresh, taggedAfresh] = answers(false);
        QCOMPARE(kept, afresh);
        QVERIFY(kept.size() > 500);
        QVERIFY(std::count_if(kept.begin(), kept.end(), [](const QStringList& u) { return !u.isEmpty(); }) > 50);
        // The table holds words met in two classes.
        for (const char* both : {"present", "lead", "close"}) {
            const QString w = QString::fromLatin1(both);
            QVERIFY2(std::count_if(tagged.begin(), tagged.end(), [&w](const QString& t) { return t.endsWith(u' ' + w); }) >= 2,
                     both);
        }
        AutoRunOptions options;
        options.grade = grade;
        options.seed = quint64(grade) + 11;
        const AutoRunResult keptRun = RunAutomatic(text, options, index);
        SentenceFit::setKeepPlans(false);
        const AutoRunResult afreshRun = RunAutomatic(text, options, index);
        SentenceFit::setKeepPlans(true);
        QVERIFY(keptRun.replacedWords > 20);
        QCOMPARE(keptRun.text, afreshRun.text);
        QCOMPARE(keptRun.replacements, afreshRun.replacements);
    }

    // How exact a figure is given stays as written ("virtually 180,000");
    // the same adverb before anything else is a word like others.
    void approximationOfAFigureKept()
    {
        const SynonymIndex* bundled = bundledIndex();
        if (!bundled)
            QSKIP("no bundled database");
        const SynonymIndex& index = *bundled;
        AutoRunOptions options;
        options.seed = 3;
        const QString figures = QStringLiteral("Last year nearly 180,000 students finished school, and nearly $2 billion was spent on it.");
        const QString kept = RunAutomatic(figures, options, index).text;
        QVERIFY2(kept.contains(QLatin1String("nearly 180,000")) && kept.contains(QLatin1String("nearly $2")), qPrintable(kept));
        const AutoRunResult other = RunAutomatic(QStringLiteral("We have convinced nearly every state to raise its standards."), options, index);
        QVERIFY2(other.text.contains(QLatin1String("virtually every")), qPrintable(other.text));
    }

    // At 100 % a noun keeps to its own sense's words: its broader noun
    // ("benefits" -> "payments") waits for 80 %.
    void broaderNounWaitsForEighty()
    {
        const SynonymIndex* bundled = bundledIndex();
        if (!bundled)
            QSKIP("no bundled database");
        const QString text = QStringLiteral("We must keep our promise to our veterans and give them the benefits and education they earned.");
        AutoRunOptions options;
        for (quint64 seed : {1, 2, 3}) {
            options.seed = seed;
            options.grade = 100;
            const QString safest = RunAutomatic(text, options, *bundled).text;
            QVERIFY2(safest.contains(QLatin1String("the benefits")), qPrintable(safest));
            options.grade = 80;
            const QString broader = RunAutomatic(text, options, *bundled).text;
            QVERIFY2(broader.contains(QLatin1String("the payments")), qPrintable(broader));
        }
    }

    // Our own pairs were read in use: the model only checks that they read
    // as usual where they stand ("need" is a broad word, refused for other
    // pairs); a construction or a compound of the word's still keeps it.
    void ourPairsOnlyNeedToReadAsUsual_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("require/need") << "National security requires far more than military power." << "security needs far";
        QTest::newRow("demonstrate/show") << "We will demonstrate our resolve." << "will show our";
        QTest::newRow("compound kept") << "The task force met today." << "task force";
        QTest::newRow("construction kept") << "He was asked to demonstrate against the war." << "to demonstrate against";
        // "reduce" offers "cut" first; before a noun its participle is no
        // adjective ("our cut spending"), and the model takes no other here.
        QTest::newRow("participle before a noun")
            << "Despite the loss of revenue, our reduced spending will move the new budget closer to a balance."
            << "our reduced spending";
        // After its subject the past tense is a verb: "cut" is fine there.
        QTest::newRow("past tense before its object") << "The council reduced spending last year." << "council cut spending";
        // Nor does it bring in a word the sentence says elsewhere.
        QTest::newRow("word of the sentence")
            << "We do not have a dictatorship in this country, and we never will have one in this nation."
            << "in this country,";
        QTest::newRow("same stem beside it") << "We send our grateful thanks to all of them." << "grateful thanks";
    }
    void ourPairsOnlyNeedToReadAsUsual()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        const SynonymIndex* bundled = bundledIndex();
        if (!bundled)
            QSKIP("no bundled database");
        AutoRunOptions options;
        for (quint64 seed : {1, 2, 3}) {
            options.seed = seed;
            const QString result = RunAutomatic(text, options, *bundled).text;
            QVERIFY2(result.contains(expected), qPrintable(result));
        }
    }

    // The broadest grade's offers are mostly other senses of the word: at
    // 80 % they do not join the grade's own ("first" -> "primary").
    void broadestOffersOnlyAtSixty_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("kept");
        QTest::newRow("first") << "It was the first battle of the war at sea." << "first battle";
        QTest::newRow("democratic") << "National service is the most democratic way to wage a war." << "democratic way";
    }
    void broadestOffersOnlyAtSixty()
    {
        QFETCH(QString, text);
        QFETCH(QString, kept);
        const SynonymIndex* bundled = bundledIndex();
        if (!bundled)
            QSKIP("no bundled database");
        AutoRunOptions options;
        bool changedAtSixty = false;
        for (quint64 seed : {1, 2, 3}) {
            options.seed = seed;
            options.grade = 80;
            const QString result = RunAutomatic(text, options, *bundled).text;
            QVERIFY2(result.contains(kept), qPrintable(result));
            options.grade = 60;
            changedAtSixty = changedAtSixty || !RunAutomatic(text, options, *bundled).text.contains(kept);
        }
        QVERIFY(changedAtSixty);
    }

    // Words a construction or a short form fixes: each would be replaced
    // elsewhere (the first row of a pair shows it), not here.
    void framesAndShortFormsKept_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("kept");
        QTest::newRow("this is ... for") << "This is important for them." << "important for" << false;
        QTest::newRow("it is ... for") << "It is important for them." << "important for" << true;
        QTest::newRow("it is ... that") << "It is important that businessmen know the rules now." << "important that"
                                        << true;
        QTest::newRow("it will be ... that") << "It will be important that businessmen know the rules now."
                                             << "important that" << true;
        QTest::newRow("it's very ... that") << "It's very important that businessmen know the rules now."
                                            << "important that" << true;
        QTest::newRow("here remain") << "And here remain great needs abroad." << "here remain great" << false;
        QTest::newRow("there remain") << "And there remain great needs abroad." << "there remain great" << true;
        QTest::newRow("word") << "It is printed in House Document 398 (79th Cong., 2d sess)." << "2d sess)" << false;
        QTest::newRow("short form") << "It is printed in House Document 398 (79th Cong., 2d sess.)."
                                    << "2d sess.)" << true;
        // A sentence ending inside brackets is no short form.
        QTest::newRow("sentence in brackets") << "(We all know that you have a very big house.)" << "big house" << false;
    }
    void framesAndShortFormsKept()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QFETCH(bool, kept);
        const SynonymIndex* bundled = bundledIndex();
        if (!bundled)
            QSKIP("no bundled database");
        AutoRunOptions options;
        bool changed = false;
        for (quint64 seed : {1, 2, 3}) {
            options.seed = seed;
            const QString result = RunAutomatic(text, options, *bundled).text;
            if (kept)
                QVERIFY2(result.contains(expected), qPrintable(result));
            changed = changed || !result.contains(expected);
        }
        QVERIFY(kept || changed);
    }

    // A long text's second part is judged on a second thread while the run
    // walks the first; the run there only draws: the result is that of one
    // thread, whatever the options, and for a short text too.
    void threadedWalkSameAsOneThread_data()
    {
        QTest::addColumn<int>("grade");
        QTest::addColumn<int>("sentences");
        QTest::addColumn<bool>("html");
        QTest::addColumn<bool>("extraStrong");
        QTest::addColumn<bool>("wordPairs");
        QTest::addColumn<int>("patternN"); // 0: everything
        QTest::addColumn<bool>("leaveNames");
        for (int grade : {100, 80, 60}) {
            const QByteArray g = QByteArray::number(grade);
            QTest::newRow("plain " + g) << grade << 1500 << false << false << true << 0 << true;
            QTest::newRow("short " + g) << grade << 3 << false << false << true << 0 << true;
        }
        QTest::newRow("web source") << 100 << 1500 << true << false << true << 0 << true;
        QTest::newRow("extra strong") << 80 << 1500 << false << true << true << 0 << true;
        QTest::newRow("single words") << 60 << 1500 << false << false << false << 0 << true;
        QTest::newRow("pattern 3/7") << 100 << 1500 << false << false << true << 3 << true;
        QTest::newRow("names replaced") << 60 << 1500 << false << false << true << 0 << false;
    }

    void threadedWalkSameAsOneThread()
    {
        QFETCH(int, grade);
        QFETCH(int, sentences);
        QFETCH(bool, html);
        QFETCH(bool, extraStrong);
        QFETCH(bool, wordPairs);
        QFETCH(int, patternN);
        QFETCH(bool, leaveNames);
        const SynonymIndex* index = bundledIndex();
        if (!index)
            QSKIP("no bundled database");
        QString text = mixedText(sentences, unsigned(grade + sentences));
        if (html)
            text = QStringLiteral("<html><body><p class=\"big\">") + text.replace(QStringLiteral("\r\n"), QStringLiteral("</p><p>"))
                + QStringLiteral("</p></body></html>");
        AutoRunOptions options;
        options.grade = grade;
        options.seed = quint64(grade) * 7 + quint64(sentences);
        options.html = html;
        options.extraStrong = extraStrong;
        options.wordPairs = wordPairs;
        if (patternN > 0)
            options.pattern = ReplacePattern(patternN, 7);
        options.fit = FitSettings{true, leaveNames};
        std::atomic<qint64> probed = 0;
        SentenceFit::setSecondThreadProbe([&probed](qsizetype) { ++probed; });
        AutoRunResult single, threaded;
        runBothWays(text, options, *index, single, threaded);
        SentenceFit::setSecondThreadProbe({});
        if (sentences > 100) {
            QVERIFY(probed > single.totalWords / 4); // the second thread took up the walk's second part
            QVERIFY(single.replacedWords > 50);
        }
        QCOMPARE(threaded.text, single.text);
        QCOMPARE(threaded.replacements, single.replacements);
        QCOMPARE(threaded.replacedWords, single.replacedWords);
        QVERIFY(threaded.edits == single.edits);
        QCOMPARE(threaded.trail.entries(), single.trail.entries());
    }

    // An exception on the second thread, in the preparation or in the walk,
    // reaches the caller once the other thread has stopped; the next run is
    // whole again.
    void secondThreadFailureReachesCaller_data()
    {
        QTest::addColumn<int>("throwAtCall");
        QTest::newRow("preparation") << 1; // its first question comes from the fit's preparation
        QTest::newRow("walk") << 3000; // the preparation asks a handful of times, the walk at every token
    }

    void secondThreadFailureReachesCaller()
    {
        QFETCH(int, throwAtCall);
        const SynonymIndex* index = bundledIndex();
        if (!index)
            QSKIP("no bundled database");
        const QString text = mixedText(1500, 11);
        AutoRunOptions options;
        options.seed = 3;
        std::atomic<int> calls = 0;
        SentenceFit::setSecondThreadProbe([&calls, throwAtCall](qsizetype) {
            if (++calls == throwAtCall)
                throw std::runtime_error("second thread");
        });
        SentenceFit::setThreadedPreparationFrom(1000);
        bool thrown = false;
        try {
            RunAutomatic(text, options, *index);
        } catch (const std::runtime_error& e) {
            thrown = QByteArray(e.what()) == "second thread";
        }
        SentenceFit::setSecondThreadProbe({});
        QVERIFY(thrown);
        QVERIFY(calls >= throwAtCall);
        AutoRunResult single, threaded;
        runBothWays(text, options, *index, single, threaded);
        QVERIFY(!threaded.cancelled);
        QCOMPARE(threaded.text, single.text);
    }

    // An exception on the run's own thread while the second walks stops
    // that one and reaches the caller.
    void failureWhileSecondThreadWalks()
    {
        const SynonymIndex* index = bundledIndex();
        if (!index)
            QSKIP("no bundled database");
        const QString text = mixedText(1500, 12);
        const qint64 tokens = qint64(DocumentTokenSpans(text, false).size());
        AutoRunOptions options;
        options.seed = 4;
        SentenceFit::setThreadedPreparationFrom(1000);
        std::atomic<qint64> probed = 0;
        SentenceFit::setSecondThreadProbe([&probed](qsizetype) { ++probed; });
        bool thrown = false;
        try {
            // The walk is the second half of the bar; a fifth of the way
            // in, the second thread walks the text's second part.
            RunAutomatic(text, options, *index, [tokens](qint64 done, qint64) {
                if (done > tokens + tokens / 5)
                    throw std::runtime_error("first thread");
                return true;
            });
        } catch (const std::runtime_error& e) {
            thrown = QByteArray(e.what()) == "first thread";
        }
        SentenceFit::setSecondThreadProbe({});
        SentenceFit::setThreadedPreparationFrom(1 << 16);
        QVERIFY(thrown);
        QVERIFY(probed > 0);
    }

    // Cancelled in the part the second thread judged, the run stops at once,
    // with the text as one thread leaves it when cancelled there.
    void cancelledInThreadedWalk_data()
    {
        QTest::addColumn<double>("at"); // of the walk
        QTest::newRow("first part") << 0.25;
        QTest::newRow("second part") << 0.75;
        QTest::newRow("near the end") << 0.99;
    }

    void cancelledInThreadedWalk()
    {
        QFETCH(double, at);
        const SynonymIndex* index = bundledIndex();
        if (!index)
            QSKIP("no bundled database");
        const QString text = mixedText(1500, 13);
        const qint64 tokens = qint64(DocumentTokenSpans(text, false).size());
        AutoRunOptions options;
        options.seed = 5;
        bool cancelled = false;
        int callsAfter = 0;
        const AutoRunProgress progress = [&](qint64 done, qint64) {
            if (cancelled)
                ++callsAfter;
            if (done >= tokens + qint64(at * double(tokens)))
                cancelled = true;
            return !cancelled;
        };
        AutoRunResult single, threaded;
        SentenceFit::setThreadedPreparationFrom(std::numeric_limits<qsizetype>::max());
        single = RunAutomatic(text, options, *index, progress);
        QVERIFY(cancelled);
        QCOMPARE(callsAfter, 0);
        cancelled = false;
        SentenceFit::setThreadedPreparationFrom(1000);
        threaded = RunAutomatic(text, options, *index, progress);
        SentenceFit::setThreadedPreparationFrom(1 << 16);
        QVERIFY(cancelled);
        QCOMPARE(callsAfter, 0);
        QVERIFY(threaded.cancelled);
        QVERIFY(single.cancelled);
        QVERIFY(threaded.replacedWords > 0);
        QCOMPARE(threaded.text, single.text);
        QCOMPARE(threaded.replacements, single.replacements);
        QVERIFY(threaded.edits == single.edits);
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
