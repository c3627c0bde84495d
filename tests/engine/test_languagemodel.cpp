// The n-gram language model of the fit: the file made by wordvane-lm, read
// back with back-off, damaged files refused, and the fit dropping a synonym
// the model finds out of place while keeping one it accepts.

#include "engine/languagemodel.h"
#include "engine/postagger.h"
#include "engine/sentencefit.h"
#include "engine/tokenizer.h"

#include <QBuffer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace wv;

namespace {

const QString Fixture = QStringLiteral(WV_TEST_DATA "/tiny.arpa");
const QString PairsFixture = QStringLiteral(WV_TEST_DATA "/pairs.arpa");
// Values are kept as 8-bit codes over each table's range.
constexpr float Tolerance = 0.03f;

// Whether this process maps the file or has it open (Linux /proc).
bool mappedOrOpen(const QString& path)
{
    const QString target = QFileInfo(path).canonicalFilePath();
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (maps.open(QIODevice::ReadOnly) && QString::fromLocal8Bit(maps.readAll()).contains(target))
        return true;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QFileInfo& fd : fds.entryInfoList(QDir::Files | QDir::System | QDir::NoDotAndDotDot)) {
        if (fd.symLinkTarget() == target)
            return true;
    }
    return false;
}

} // namespace

class TestLanguageModel : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_path; // the fixture converted by the tool
    LanguageModel m_model;
    LanguageModel m_pairs; // pairs.arpa

    bool convert(const QString& arpa, const QString& out)
    {
        QProcess tool;
        tool.start(QStringLiteral(WV_BINARY_DIR "/bin/wordvane-lm"), {QStringLiteral("--arpa"), arpa, QStringLiteral("-o"), out});
        return tool.waitForFinished(60000) && tool.exitCode() == 0;
    }

    qint32 id(const char* word) const { return m_model.wordId(QString::fromLatin1(word)); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_path = m_dir.filePath(QStringLiteral("tiny.bin"));
        QProcess tool;
        tool.start(QStringLiteral(WV_BINARY_DIR "/bin/wordvane-lm"), {QStringLiteral("--arpa"), Fixture, QStringLiteral("-o"), m_path});
        QVERIFY(tool.waitForFinished(60000));
        QCOMPARE(tool.exitCode(), 0);
        QVERIFY(tool.readAllStandardOutput().contains("8 words, 6 bigrams, 4 trigrams"));
        QVERIFY(m_model.open(m_path));
        QCOMPARE(m_model.wordCount(), 8);
        const QString pairs = m_dir.filePath(QStringLiteral("pairs.bin"));
        QVERIFY(convert(PairsFixture, pairs));
        QVERIFY(m_pairs.open(pairs));
    }

    void words()
    {
        QVERIFY(id("a") >= 0);
        QCOMPARE(id("House"), id("house")); // looked up in lower case
        QCOMPARE(m_model.sentenceStart(), id("<s>"));
        QCOMPARE(m_model.sentenceEnd(), id("</s>"));
        QCOMPARE(id("castle"), -1);
        QCOMPARE(id(""), -1);
    }

    void backOff_data()
    {
        QTest::addColumn<QString>("context"); // u v w, "-" for no word
        QTest::addColumn<float>("expected");
        QTest::newRow("trigram") << "a big house" << -0.2f;
        QTest::newRow("bigram after the trigram's back-off") << "<s> a large" << -0.4f;
        // no trigram "big house </s>": bo(big house) + P(</s> | house)
        QTest::newRow("to the bigram") << "big house </s>" << -0.1f - 0.3f;
        // no "a huge" either: bo(<s> a) + bo(a) + P(huge)
        QTest::newRow("to the unigram") << "<s> a huge" << -0.2f - 0.3f - 4.5f;
        // no bigram "huge house": no back-off of it, bo(huge) + P(house)
        QTest::newRow("unseen history") << "a huge house" << -0.3f - 2.0f;
        QTest::newRow("one word of history") << "- a big" << -1.0f;
        QTest::newRow("none") << "- - house" << -2.0f;
        QTest::newRow("unknown word") << "a big castle" << LanguageModel::UnknownLogProb;
        QTest::newRow("after an unknown word") << "castle big house" << -0.7f;
    }

    void backOff()
    {
        QFETCH(QString, context);
        QFETCH(float, expected);
        const QStringList w = context.split(u' ');
        const auto idOf = [this](const QString& s) {
            return s == u"-" ? -1 : s == u"<s>" ? m_model.sentenceStart() : s == u"</s>" ? m_model.sentenceEnd() : m_model.wordId(s);
        };
        const float p = m_model.logProb(idOf(w[2]), idOf(w[1]), idOf(w[0]));
        QVERIFY2(std::abs(p - expected) < Tolerance, qPrintable(QString::number(p)));
    }

    void sequence()
    {
        const qint32 words[] = {id("a"), id("big"), id("house"), m_model.sentenceEnd()};
        const float sum = m_model.sequenceLogProb(-1, m_model.sentenceStart(), words, 4);
        QVERIFY(std::abs(sum - (-0.5f - 0.4f - 0.2f - 0.4f)) < 2 * Tolerance);
    }

    void damagedFilesRefused_data()
    {
        QTest::addColumn<int>("cut"); // bytes kept, or -1: a byte of the magic changed
        QTest::newRow("empty") << 0;
        QTest::newRow("header only") << 64;
        QTest::newRow("one byte short") << int(QFileInfo(m_path).size() - 1);
        QTest::newRow("wrong magic") << -1;
    }

    void damagedFilesRefused()
    {
        QFETCH(int, cut);
        QFile in(m_path);
        QVERIFY(in.open(QIODevice::ReadOnly));
        QByteArray bytes = in.readAll();
        if (cut < 0)
            bytes[2] = 'X';
        else
            bytes.truncate(cut);
        const QString damaged = m_dir.filePath(QStringLiteral("damaged.bin"));
        QFile out(damaged);
        QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(bytes);
        out.close();
        LanguageModel model;
        QVERIFY(!model.open(damaged));
        QVERIFY(!model.isLoaded());
        // A refused file is let go at once: neither mapped nor held open.
        QVERIFY(!mappedOrOpen(damaged));
        QCOMPARE(model.wordId(u"a"), -1);
        QCOMPARE(model.logProb(0, 1, 2), LanguageModel::UnknownLogProb);
        QVERIFY(!model.open(m_dir.filePath(QStringLiteral("missing.bin"))));
    }

    void badArpaRefused_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("error");
        QTest::newRow("unknown word") << QByteArray("\\1-grams:\n-1 a\n\\2-grams:\n-1 a b\n\\end\\\n") << "b is no unigram";
        QTest::newRow("no probability") << QByteArray("\\1-grams:\nx a\n") << "no probability";
        QTest::newRow("order 4") << QByteArray("\\1-grams:\n-1 a\n\\4-grams:\n") << "order 1 to 3";
        QTest::newRow("nothing") << QByteArray("\\data\\\nngram 1=0\n") << "no unigrams";
    }

    void badArpaRefused()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, error);
        QBuffer in(&text);
        QVERIFY(in.open(QIODevice::ReadOnly));
        LanguageModelBuilder builder;
        QString message;
        QVERIFY(!builder.readArpa(in, &message));
        QVERIFY2(message.contains(error), qPrintable(message));
    }

    // The fit asks the model: "a huge house" is far less likely than "a big
    // house", "a large house" as likely.
    void fitDropsWhatTheModelRejects()
    {
        const QString text = QStringLiteral("A big house.");
        const std::vector<TokenSpan> spans = DocumentTokenSpans(text, false);
        QCOMPARE(spans.size(), size_t(3));
        FitResources res;
        res.languageModel = &m_model;
        SentenceFit fit(text, spans, false, FitSettings{}, res, 100);
        QCOMPARE(fit.usable(1, 0, QStringLiteral("big"), {QStringLiteral("huge"), QStringLiteral("large")}),
                 QStringList{QStringLiteral("large")});
        // A word the model never saw is too rare to bring in.
        QCOMPARE(fit.usable(1, 0, QStringLiteral("big"), {QStringLiteral("castle")}), QStringList());
        // Without the model both stay.
        res.languageModel = nullptr;
        SentenceFit plain(text, spans, false, FitSettings{}, res, 100);
        QCOMPARE(plain.usable(1, 0, QStringLiteral("big"), {QStringLiteral("huge"), QStringLiteral("large")}),
                 (QStringList{QStringLiteral("huge"), QStringLiteral("large")}));
    }

    // "powerful tea" reads nearly as well as "strong tea" over the whole
    // sentence, but the model has seen the pair with the word and never with
    // the candidate: refused. "robust tea", seen, stays.
    void unseenPairRefused()
    {
        const QString text = QStringLiteral("Strong tea.");
        const std::vector<TokenSpan> spans = DocumentTokenSpans(text, false);
        QCOMPARE(spans.size(), size_t(2));
        QVERIFY(m_pairs.hasBigram(m_pairs.wordId(u"strong"), m_pairs.wordId(u"tea")));
        QVERIFY(!m_pairs.hasBigram(m_pairs.wordId(u"powerful"), m_pairs.wordId(u"tea")));
        QVERIFY(!m_pairs.hasBigram(-1, m_pairs.wordId(u"tea")));
        const auto total = [this](const char* word) {
            const qint32 ids[] = {m_pairs.wordId(QString::fromLatin1(word)), m_pairs.wordId(u"tea"), m_pairs.sentenceEnd()};
            return m_pairs.sequenceLogProb(-1, m_pairs.sentenceStart(), ids, 3);
        };
        // The sentence total alone would let it through.
        QVERIFY(total("strong") - total("powerful") < fitThresholdsFor(100).lmDrop);
        FitResources res;
        res.languageModel = &m_pairs;
        SentenceFit fit(text, spans, false, FitSettings{}, res, 100);
        QCOMPARE(fit.usable(0, 0, QStringLiteral("Strong"), {QStringLiteral("powerful"), QStringLiteral("robust")}),
                 QStringList{QStringLiteral("robust")});
    }

    // An adjective or noun and the noun after it that the model pairs far
    // more often than chance is a set term: neither word is replaced alone.
    void setPairLeftWhole()
    {
        if (!PosTagger::english().isLoaded())
            QSKIP("the tagger model is not built");
        const QString text = QStringLiteral("The rush hour traffic.");
        const std::vector<TokenSpan> spans = DocumentTokenSpans(text, false);
        QCOMPARE(spans.size(), size_t(4));
        FitResources res;
        res.languageModel = &m_pairs;
        res.tagger = &PosTagger::english();
        SentenceFit fit(text, spans, false, FitSettings{}, res, 100);
        QVERIFY(!fit.mayReplace(1, 0));
        QVERIFY(!fit.mayReplace(2, 0));
        QVERIFY(fit.mayReplace(3, 0));
        // The phrase as a whole may still be replaced; the plain run does not ask.
        QVERIFY(fit.mayReplace(1, 1));
        SentenceFit plain(text, spans, false, FitSettings{false, false}, res, 100);
        QVERIFY(plain.mayReplace(1, 0));
    }

    // A noun's candidate far more common than the word is mostly the broader
    // term ("kitchen" -> "room"); one about as common stays.
    void broaderNounRefused()
    {
        if (!PosTagger::english().isLoaded())
            QSKIP("the tagger model is not built");
        const QString text = QStringLiteral("The kitchen.");
        const std::vector<TokenSpan> spans = DocumentTokenSpans(text, false);
        FitResources res;
        res.languageModel = &m_pairs;
        res.tagger = &PosTagger::english();
        SentenceFit fit(text, spans, false, FitSettings{}, res, 100);
        QCOMPARE(fit.usable(1, 0, QStringLiteral("kitchen"), {QStringLiteral("room"), QStringLiteral("galley")}),
                 QStringList{QStringLiteral("galley")});
        // The broadest grade does not ask.
        SentenceFit broad(text, spans, false, FitSettings{}, res, 60);
        QVERIFY(broad.usable(1, 0, QStringLiteral("kitchen"), {QStringLiteral("room"), QStringLiteral("galley")})
                    .contains(QStringLiteral("room")));
    }

    // Where the model does not know the word it cannot judge: the candidates
    // stand as the other checks left them.
    void unknownWordNotJudged()
    {
        const QString text = QStringLiteral("A vast house.");
        const std::vector<TokenSpan> spans = DocumentTokenSpans(text, false);
        FitResources res;
        res.languageModel = &m_model;
        SentenceFit fit(text, spans, false, FitSettings{}, res, 100);
        QCOMPARE(fit.usable(1, 0, QStringLiteral("vast"), {QStringLiteral("huge"), QStringLiteral("large")}),
                 (QStringList{QStringLiteral("huge"), QStringLiteral("large")}));
    }

    // Not the model's doing, but checked in the same place: another spelling
    // of the word is no synonym, a word less its prefix and a phrase that
    // keeps one of its words are not offered either.
    void notOffered_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("word");
        QTest::addColumn<QStringList>("candidates");
        QTest::addColumn<QStringList>("usable");
        QTest::newRow("our") << "The color red." << "color" << QStringList{"colour", "hue"} << QStringList{"hue"};
        QTest::newRow("re") << "The center holds." << "center" << QStringList{"centre", "middle"} << QStringList{"middle"};
        QTest::newRow("ise") << "We organize it." << "organize" << QStringList{"organise", "arrange"} << QStringList{"arrange"};
        QTest::newRow("ll") << "They traveled far." << "traveled" << QStringList{"travelled", "journeyed"} << QStringList{"journeyed"};
        QTest::newRow("ence") << "In self defense." << "defense" << QStringList{"defence", "protection"} << QStringList{"protection"};
        QTest::newRow("mould") << "The mold broke." << "mold" << QStringList{"mould", "cast"} << QStringList{"cast"};
        QTest::newRow("amme") << "The program ran." << "program" << QStringList{"programme", "plan"} << QStringList{"plan"};
        QTest::newRow("prefix") << "He rejoined the ship." << "rejoined" << QStringList{"joined", "returned"}
                                << QStringList{"returned"};
        QTest::newRow("phrase keeps a word") << "They fell back." << "fell back" << QStringList{"leaned back", "retreated"}
                                             << QStringList{"retreated"};
        QTest::newRow("phrase keeps a word, inflected") << "The end points." << "end points"
                                                        << QStringList{"ends", "extremes"} << QStringList{"extremes"};
        QTest::newRow("phrase for a phrase") << "A cold frame stood." << "cold frame"
                                             << QStringList{"protective cover", "greenhouse"} << QStringList{"greenhouse"};
    }

    void notOffered()
    {
        QFETCH(QString, text);
        QFETCH(QString, word);
        QFETCH(QStringList, candidates);
        QFETCH(QStringList, usable);
        const std::vector<TokenSpan> spans = DocumentTokenSpans(text, false);
        const qsizetype L = word.count(u' ');
        SentenceFit fit(text, spans, false, FitSettings{}, FitResources{}, 100);
        QCOMPARE(fit.usable(1, L, word, candidates), usable);
    }

    // The bundled model, when the build made it: a set phrase and a verb's
    // preposition read as English, their broken forms do not.
    void bundledModel_data()
    {
        QTest::addColumn<QString>("good");
        QTest::addColumn<QString>("bad");
        QTest::newRow("compound") << "the dining room" << "the meal room";
        QTest::newRow("preposition") << "was introduced into china" << "was presented into china";
        QTest::newRow("set phrase") << "bring to bear" << "convey to bear";
        QTest::newRow("collocation") << "a decided advantage" << "a decided ground";
    }

    void bundledModel()
    {
        QFETCH(QString, good);
        QFETCH(QString, bad);
        const LanguageModel& lm = LanguageModel::english();
        if (!lm.isLoaded())
            QSKIP("no bundled language model in this build");
        QVERIFY(lm.wordCount() > 50000);
        const auto score = [&lm](const QString& s) {
            std::vector<qint32> ids;
            for (const QString& w : s.split(u' '))
                ids.push_back(lm.wordId(w));
            return lm.sequenceLogProb(-1, lm.sentenceStart(), ids.data(), int(ids.size()));
        };
        QVERIFY2(score(good) > score(bad) + 1.0f, qPrintable(QStringLiteral("%1 / %2").arg(score(good)).arg(score(bad))));
    }
};

QTEST_GUILESS_MAIN(TestLanguageModel)
#include "test_languagemodel.moc"
