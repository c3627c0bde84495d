/*
 * Tests the English part-of-speech tagger. It checks that the bundled model loads from a Qt
 * resource and scores at least 95 % on a held-out tagged sample, and it checks the tag for chosen
 * words in context and for words the model never saw. Further tests cover whole tokenized
 * documents with punctuation and markup, empty input, tagging a document in two calls, and
 * refusing damaged model bytes. Most checks use the shared PosTagger::english() instance. Load
 * tests use their own PosTagger, so a refused model never touches the shared one.
 */
#include "engine/postagger.h"
#include "engine/tokenizer.h"

#include <QFile>
#include <QResource>
#include <QtTest>

using namespace wv;

namespace {

// The views point into the strings of words, so the caller must keep that list alive while the
// views are tagged; every caller here holds a named QStringList for that.
QList<QStringView> viewsOf(const QStringList& words)
{
    QList<QStringView> views;
    for (const QString& w : words)
        views.append(w);
    return views;
}

// Unknown prints as "?" so that expected strings can mark tokens that get no class, such as
// markup; {DT, Unknown, NN} gives "DT ? NN".
QString namesOf(const QList<PosTag>& tags)
{
    QStringList names;
    for (const PosTag t : tags)
        names.append(t == PosTag::Unknown ? QStringLiteral("?") : posTagName(t).toString());
    return names.join(u' ');
}

// Gives an empty array when the resource cannot be opened: bundledModelLoads fails on that, and
// damagedModelRefused_data slices whatever comes back.
QByteArray bundledModel()
{
    QFile file(QStringLiteral(":/wordvane/tagger/pos-en.model"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestPosTagger : public QObject {
    Q_OBJECT

private slots:
    void bundledModelLoads()
    {
        QVERIFY(PosTagger::english().isLoaded());
        QVERIFY(!bundledModel().isEmpty());
        // A default-built tagger starts unloaded and must accept the same bytes the shared
        // instance uses.
        PosTagger own;
        QVERIFY(!own.isLoaded());
        QVERIFY(own.loadModel(bundledModel()));
        QVERIFY(own.isLoaded());
    }

    // Sentences of files the model never saw in training.
    void heldOutAccuracy()
    {
        // WV_TEST_DATA is a path defined for the build; each line holds space-separated word/TAG
        // items, and blank lines or lines starting with # are skipped.
        QFile file(QStringLiteral(WV_TEST_DATA "/pos-heldout.txt"));
        QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
        int total = 0, right = 0;
        while (!file.atEnd()) {
            const QString line = QString::fromUtf8(file.readLine()).trimmed();
            if (line.isEmpty() || line.startsWith(u'#'))
                continue;
            QStringList words;
            QList<PosTag> expected;
            for (const QString& item : line.split(u' ')) {
                // The last slash splits word from tag, so an item like "1/2/CD" gives the word
                // "1/2" and the tag "CD"; slash > 0 refuses an item with no slash or an empty
                // word.
                const qsizetype slash = item.lastIndexOf(u'/');
                QVERIFY2(slash > 0, qPrintable(item));
                words.append(item.left(slash));
                const PosTag tag = posTagFromName(item.mid(slash + 1));
                QVERIFY2(tag != PosTag::Unknown, qPrintable(item));
                expected.append(tag);
            }
            const QList<PosTag> got = PosTagger::english().tagSentence(viewsOf(words));
            // A length mismatch fails here, before the loop could index past either list.
            QCOMPARE(got.size(), expected.size());
            for (qsizetype i = 0; i < got.size(); ++i) {
                ++total;
                right += got[i] == expected[i];
            }
        }
        // The 95 % bar needs a real sample: with at least 300 tokens, 290 right gives 96.7 %, and
        // each error costs at most a third of a percent.
        QVERIFY(total >= 300);
        const double accuracy = double(right) / total;
        qInfo("held-out sample: %d of %d tokens right (%.1f %%)", right, total, 100.0 * accuracy);
        QVERIFY(accuracy >= 0.95);
    }

    void tagsInContext_data()
    {
        QTest::addColumn<QString>("sentence");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("tag");
        // The index is zero-based over the space-split sentence, where "." is a word of its own:
        // "built" in this sentence is index 3.
        QTest::newRow("noun after article") << "The house was built last year ." << 1 << "NN";
        QTest::newRow("passive participle") << "The house was built last year ." << 3 << "VBN";
        QTest::newRow("verb -s") << "He houses the poor in his barn ." << 1 << "VBZ";
        QTest::newRow("plural noun") << "The houses were old ." << 1 << "NNS";
        QTest::newRow("name mid-sentence") << "Yesterday we met John Smith in the park ." << 3 << "NNP";
        QTest::newRow("surname") << "Yesterday we met John Smith in the park ." << 4 << "NNP";
        QTest::newRow("place name") << "They drove to Atlanta on Friday ." << 3 << "NNP";
        QTest::newRow("comparative") << "This road is longer than the old one ." << 3 << "JJR";
        QTest::newRow("superlative") << "She is the tallest girl in the class ." << 3 << "JJS";
        QTest::newRow("comparative adverb") << "He worked harder than anyone ." << 2 << "RBR";
        QTest::newRow("progressive") << "He was running down the street ." << 2 << "VBG";
        QTest::newRow("-ing after preposition") << "She left without saying a word ." << 3 << "VBG";
        QTest::newRow("past tense") << "They walked home slowly ." << 1 << "VBD";
        QTest::newRow("present plural") << "The children play in the garden ." << 2 << "VBP";
        QTest::newRow("infinitive") << "I want to play outside ." << 3 << "VB";
        QTest::newRow("after modal") << "You can leave the book here ." << 2 << "VB";
        QTest::newRow("adverb") << "She quickly closed the door ." << 1 << "RB";
        QTest::newRow("adjective") << "It was a beautiful morning ." << 3 << "JJ";
        QTest::newRow("possessive name") << "We saw Atlanta's new stadium ." << 2 << "NNP";
        QTest::newRow("contraction") << "I don't know ." << 1 << "VBP";
        QTest::newRow("not") << "He did not know ." << 2 << "RB";
    }

    void tagsInContext()
    {
        QFETCH(QString, sentence);
        QFETCH(int, index);
        QFETCH(QString, tag);
        // Splitting on single spaces keeps the tag list aligned with the row's index.
        const QStringList words = sentence.split(u' ');
        const QList<PosTag> got = PosTagger::english().tagSentence(viewsOf(words));
        QCOMPARE(got.size(), words.size());
        // On failure the message shows the sentence with every tag, so a neighbouring error that
        // caused the wrong tag is visible.
        QVERIFY2(posTagName(got[index]) == tag, qPrintable(sentence + QStringLiteral(" -> ") + namesOf(got)));
    }

    // Words the corpus never had get their class from their form and place.
    void unknownWords_data()
    {
        QTest::addColumn<QString>("sentence");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("tag");
        QTest::newRow("-tion noun") << "The blorfication of the plan failed ." << 1 << "NN";
        QTest::newRow("-ed verb") << "He glorped the ball over the fence ." << 1 << "VBD";
        QTest::newRow("-ing verb") << "She was frobnicating all day ." << 2 << "VBG";
        QTest::newRow("-ous adjective") << "It was a very flumptious meal ." << 4 << "JJ";
        QTest::newRow("-ly adverb") << "He spoke zorbishly to the crowd ." << 2 << "RB";
        QTest::newRow("plural") << "The wibbets were on the table ." << 1 << "NNS";
        QTest::newRow("capitalised name") << "We met Quarnley at the station ." << 2 << "NNP";
        QTest::newRow("number") << "He paid 4,217 dollars ." << 2 << "CD";
    }

    // Reuses tagsInContext: its QFETCH calls read the current row of unknownWords_data, whose
    // columns have the same names and types.
    void unknownWords() { tagsInContext(); }

    void documentTokens_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("html");
        QTest::addColumn<QString>("tags");
        // Tokens keep their attached punctuation, as "\"Hello,\"" or "John.", and each token gets
        // exactly one tag, so the expected string has one name per token.
        QTest::newRow("punctuation attached")
            << "\"Hello,\" said John. (The house was built.) It rained!" << false
            << "UH VBD NNP DT NN VBD VBN PRP VBD";
        QTest::newRow("quotes and dashes")
            << "\u201CThe houses \u2014 all of them \u2014 were sold.\u201D" << false
            << "DT NNS . DT IN PRP . VBD VBN";
        QTest::newRow("title keeps its dot") << "We met Mr. Brown yesterday." << false << "PRP VBD NNP NNP NN";
        QTest::newRow("sentence ends") << "He left. Houses were cheap then." << false << "PRP VBD NNS VBD JJ RB";
        // With html on, markup tags are tokens of their own and come back Unknown, shown as "?".
        QTest::newRow("markup") << "<p>The <b>house</b> was built.</p>" << true
                                << "? ? DT ? ? NN ? VBD VBN ?";
        // Tokens of punctuation alone, "..." and "-", are tagged Punct, whose name is ".".
        QTest::newRow("punctuation only") << "Oh ... he said - fine" << false << "UH . PRP VBD . JJ";
    }

    void documentTokens()
    {
        QFETCH(QString, text);
        QFETCH(bool, html);
        QFETCH(QString, tags);
        const QStringList tokens = TokenizeDocument(text, html);
        const QList<PosTag> got = PosTagger::english().tagDocumentTokens(tokens, html);
        QCOMPARE(got.size(), tokens.size());
        QCOMPARE(namesOf(got), tags);
    }

    void emptyInput()
    {
        QVERIFY(PosTagger::english().tagSentence({}).isEmpty());
        QVERIFY(PosTagger::english().tagDocumentTokens({}).isEmpty());
        // Even a lone punctuation token, with no sentence around it, gets Punct.
        const QList<PosTag> one = PosTagger::english().tagDocumentTokens({QStringLiteral("...")});
        QCOMPARE(one, QList<PosTag>{PosTag::Punct});
    }

    // A document tagged in two calls, cut after a token where tagging starts
    // afresh, gets the tags it gets in one call; other cuts may differ.
    void taggedInParts()
    {
        const PosTagger& tagger = PosTagger::english();
        // Every check below needs the model, so the test is skipped rather than failed when it is
        // absent.
        if (!tagger.isLoaded())
            QSKIP("no tagger model");
        const QString text = QStringLiteral(
            "We met Mr. Brown at the U.S. border. \"Is it far?\" she asked; he said no! The students' books "
            "lay there... Houses were cheap then. Prices rose (slowly). It cost $5.50 in 1999. Dr. Lee left. "
            "The end of the road was near, and the walk was long.");
        const QStringList tokens = TokenizeDocument(text, false);
        QList<QStringView> views;
        for (const QString& t : tokens)
            views.append(t);
        const QList<PosTag> whole = tagger.tagDocumentViews(views, false);
        // The view and string entry points must agree on the same tokens.
        QCOMPARE(whole, tagger.tagDocumentTokens(tokens, false));
        QCOMPARE(tagger.restartsAfter(u"Mr."), false);
        QCOMPARE(tagger.restartsAfter(u"U.S."), false);
        QCOMPARE(tagger.restartsAfter(u"far?\""), true);
        QCOMPARE(tagger.restartsAfter(u"no!"), true);
        QCOMPARE(tagger.restartsAfter(u"there..."), true);
        QCOMPARE(tagger.restartsAfter(u"asked;"), false);
        int cuts = 0;
        // k runs from 1 to size - 1, so both parts are non-empty; only cuts after a token where
        // tagging restarts are required to match the whole.
        for (qsizetype k = 1; k < views.size(); ++k) {
            if (!tagger.restartsAfter(views[k - 1]))
                continue;
            ++cuts;
            const QList<PosTag> parts = tagger.tagDocumentViews(views.first(k), false)
                + tagger.tagDocumentViews(views.sliced(k), false);
            QCOMPARE(parts, whole);
        }
        // The text holds at least six such restart points ("far?\"", "no!", "there..." and
        // sentence ends), so the loop must have tested that many.
        QVERIFY(cuts >= 6);
    }

    void damagedModelRefused_data()
    {
        QTest::addColumn<QByteArray>("data");
        const QByteArray good = bundledModel();
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("foreign") << QByteArray("not a model at all, just some text that is long enough......");
        QTest::newRow("header only") << good.left(44);
        QTest::newRow("truncated") << good.left(good.size() - 100);
        QTest::newRow("half") << good.left(good.size() / 2);
        QByteArray flipped = good;
        // XOR with 0x40 changes one bit of the middle byte while the size stays the same, so only
        // a check of the content can catch it.
        flipped[flipped.size() / 2] = char(flipped[flipped.size() / 2] ^ 0x40);
        QTest::newRow("one byte changed") << flipped;
        // Eight zero bytes after a valid model must still be refused.
        QByteArray longer = good + QByteArray(8, '\0');
        QTest::newRow("trailing bytes") << longer;
        QByteArray version = good;
        version[8] = 9;
        QTest::newRow("other version") << version;
    }

    void damagedModelRefused()
    {
        QFETCH(QByteArray, data);
        PosTagger tagger;
        // Loading a good model first shows that a refused load also drops the model held before,
        // not merely that an empty tagger stays empty.
        QVERIFY(tagger.loadModel(bundledModel()));
        QVERIFY(!tagger.loadModel(data));
        QVERIFY(!tagger.isLoaded());
        // Not loaded: no classes, but still one tag per word and token.
        const QStringList words{QStringLiteral("The"), QStringLiteral("house")};
        // Without a model every word is Unknown, yet the count of tags still equals the count of
        // words.
        QCOMPARE(tagger.tagSentence(viewsOf(words)), (QList<PosTag>{PosTag::Unknown, PosTag::Unknown}));
        // Punctuation is recognised without the model: "--" still gets Punct while "house." gets
        // Unknown.
        QCOMPARE(tagger.tagDocumentTokens({QStringLiteral("house."), QStringLiteral("--")}),
                 (QList<PosTag>{PosTag::Unknown, PosTag::Punct}));
    }
};

// QTEST_GUILESS_MAIN gives the test a main with a QCoreApplication and no GUI.
QTEST_GUILESS_MAIN(TestPosTagger)
#include "test_postagger.moc"
