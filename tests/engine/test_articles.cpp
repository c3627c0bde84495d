/*
 * Checks IndefiniteArticle and a token-list counterpart. IndefiniteArticle looks back from the
 * start of a word for a standalone "a" or "an" and returns at most one DocumentEdit that turns the
 * article into the form the word needs. The edit is applied with applyEdits. The rows set the
 * rules: a lowercase first vowel asks for "an" and a capital vowel does not, h and u get no
 * exception, and the article keeps its first-letter case. Up to three blanks may separate article
 * and word, and the article must be a whole word. The last tests follow the automatic run, where a
 * bold synonym goes in first and the article after it.
 */
#include "engine/articles.h"

#include <QtTest>

using wv::DocumentEdit;

class TestArticles : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void indefiniteArticle_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("synonym");
        QTest::addColumn<QString>("result");
        QTest::newRow("a pear to an apple") << "a " << "apple" << "an apple";
        QTest::newRow("An apple to A pear") << "An " << "pear" << "A pear";
        QTest::newRow("an apple to a pear") << "I ate an " << "pear" << "I ate a pear";
        QTest::newRow("A capital keeps its case") << "Look: A " << "egg" << "Look: An egg";
        QTest::newRow("AN") << "AN " << "pear" << "A pear";
        // In running text a capital vowel counts as a consonant, so "an Orange" also becomes "a
        // Orange". The token-list rows below treat it the other way.
        QTest::newRow("capital vowel is a consonant") << "a " << "Orange" << "a Orange";
        QTest::newRow("an before capital vowel") << "an " << "Orange" << "a Orange";
        // Only the first letter decides: "hour" gets "a" and "university" gets "an".
        QTest::newRow("no special h") << "an " << "hour" << "a hour";
        QTest::newRow("no special u") << "a " << "university" << "an university";
        QTest::newRow("at the very start") << "" << "apple" << "apple";
        QTest::newRow("position 1") << " " << "apple" << " apple";
        QTest::newRow("no blank before") << "a-" << "apple" << "a-apple";
        // A line break between article and word stops the search. A line break before the article,
        // as in the next row, does not.
        QTest::newRow("line break before") << "a\r\n" << "apple" << "a\r\napple";
        QTest::newRow("article after CR LF") << "one\r\na " << "apple" << "one\r\nan apple";
        QTest::newRow("two blanks") << "a  " << "apple" << "an  apple";
        QTest::newRow("three blanks") << "so a   " << "apple" << "so an   apple";
        // Three blanks between article and word still count, but a fourth puts the article out of
        // reach.
        QTest::newRow("four blanks is too far") << "a    " << "apple" << "a    apple";
        QTest::newRow("bracket before article") << "(a " << "apple" << "(an apple";
        // The article must be a whole word. "banana" and "Logan" end in the right letters but are
        // left alone, as are "a," and an "a" joined to an accented letter.
        QTest::newRow("ends in a") << "banana " << "apple" << "banana apple";
        QTest::newRow("ends in an") << "Logan " << "pear" << "Logan pear";
        QTest::newRow("other word") << "the " << "apple" << "the apple";
        QTest::newRow("comma after article") << "a, " << "apple" << "a, apple";
        QTest::newRow("word between") << "x a b " << "apple" << "x a b apple";
        QTest::newRow("right article already") << "an " << "apple" << "an apple";
        QTest::newRow("accented neighbour") << QStringLiteral(u"\u00E9a ") << "apple" << QStringLiteral(u"\u00E9a apple");
    }

    void indefiniteArticle()
    {
        QFETCH(QString, before);
        QFETCH(QString, synonym);
        QFETCH(QString, result);
        QString text = before + synonym;
        // before.size() is the offset where the synonym starts. An empty optional means there is
        // no article or it is already right.
        const auto edit = wv::IndefiniteArticle(text, before.size());
        if (edit) {
            QVERIFY(!edit->bold); // the article keeps its own formatting
            text = wv::applyEdits(text, {*edit});
        }
        QCOMPARE(text, result);
    }

    void editNamesTheArticle()
    {
        // Offset 2 is where "apple" starts. The edit replaces the one character at 0 with "an" and
        // leaves bold unset.
        QCOMPARE(wv::IndefiniteArticle(u"a apple", 2), (DocumentEdit{0, 1, QStringLiteral("an"), std::nullopt}));
        // "An" at offsets 2–3 becomes "A", keeping its capital.
        QCOMPARE(wv::IndefiniteArticle(u"x An pear", 5), (DocumentEdit{2, 2, QStringLiteral("A"), std::nullopt}));
        // No edit comes back when there is no word at the offset, whether the offset is the end of
        // the text or past it.
        QVERIFY(!wv::IndefiniteArticle(u"a ", 2));
        QVERIFY(!wv::IndefiniteArticle(u"a apple", 99));
    }

    // The automatic run: the synonym goes in bold, the article follows, and
    // the trail offset is where the synonym begins after both edits.
    void replacementThenArticle()
    {
        QString text = wv::normalizeLineBreaks(QStringLiteral("Line one\nI ate an apple today."));
        const int s = int(text.indexOf(QStringLiteral("apple")));
        // The synonym edit is marked bold. Its different length moves everything after s but not
        // the article before it.
        text = wv::applyEdits(text, {{s, 5, QStringLiteral("pear"), true}});
        // The article check runs on the text with the synonym already in place, at the same offset
        // s.
        const auto article = wv::IndefiniteArticle(text, s);
        QVERIFY(article);
        const QString oldArticle = text.mid(article->offset, article->length);
        text = wv::applyEdits(text, {*article});
        // The article shrinks from 2 characters to 1, so the synonym moves left: 19 + 1 − 2 = 18.
        const int trailOffset = s + int(article->text.size()) - article->length;
        QCOMPARE(text, QStringLiteral("Line one\r\nI ate a pear today."));
        QCOMPARE(oldArticle, QStringLiteral("an"));
        QCOMPARE(trailOffset, text.indexOf(QStringLiteral("pear")));
        QCOMPARE(trailOffset, 18);
    }

    void fixArticleToken_data()
    {
        QTest::addColumn<QStringList>("tokens");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("word");
        QTest::addColumn<QStringList>("result");
        // Each row gives the tokens, the index of the word that may follow an article, and that
        // word.
        QTest::newRow("a to an") << QStringList{"a", "apple"} << 1 << "apple" << QStringList{"an", "apple"};
        QTest::newRow("An to A") << QStringList{"An", "pear"} << 1 << "pear" << QStringList{"A", "pear"};
        // In token form a capital vowel does ask for "an", unlike the running-text rows above.
        QTest::newRow("capital vowel counts") << QStringList{"a", "Orange"} << 1 << "Orange"
                                              << QStringList{"an", "Orange"};
        QTest::newRow("A to An") << QStringList{"x", "A", "egg"} << 2 << "egg" << QStringList{"x", "An", "egg"};
        // "an" before "hour" becomes "a" here as well.
        QTest::newRow("an hour") << QStringList{"an", "hour"} << 1 << "hour" << QStringList{"a", "hour"};
        // An article with punctuation attached is not touched. Neither is a token list where the
        // index is 0 or past the end, or where the word is empty.
        QTest::newRow("punctuated article") << QStringList{"an,", "pear"} << 1 << "pear" << QStringList{"an,", "pear"};
        QTest::newRow("other word") << QStringList{"the", "apple"} << 1 << "apple" << QStringList{"the", "apple"};
        QTest::newRow("index 0") << QStringList{"a", "apple"} << 0 << "apple" << QStringList{"a", "apple"};
        QTest::newRow("index past the end") << QStringList{"a"} << 1 << "apple" << QStringList{"a"};
        QTest::newRow("empty word") << QStringList{"an", ""} << 1 << "" << QStringList{"an", ""};
    }

    void fixArticleToken()
    {
        QFETCH(QStringList, tokens);
        QFETCH(int, index);
        QFETCH(QString, word);
        QFETCH(QStringList, result);
        const QStringList original = tokens;
        const bool changed = wv::FixArticleToken(tokens, index, word);
        QCOMPARE(tokens, result);
        // The return value must be true exactly when the list was changed.
        QCOMPARE(changed, original != result);
    }
};

QTEST_GUILESS_MAIN(TestArticles)
#include "test_articles.moc"
