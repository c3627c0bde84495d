/*
 * Unit tests for the plain-text find and replace helpers, called directly on QStrings with no
 * dialog. findInText is checked with its whole-word and match-case options and returns a character
 * offset, or -1 when nothing matches. FindState carries the next start from one search to the next
 * and is driven by found, notFound and restart. Other tests cover the search history,
 * proper-casing and replaceAllText. replaceAllText returns the new text in an optional and takes
 * an optional progress callback that can stop the run.
 */
#include "editor/findreplace.h"

#include <QtTest>

using namespace wv;

class TestFindReplace : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Offsets count every character, CR and LF included, so 'two' after 'one\r\n' is at 5. With
    // whole word on, punctuation or the text edge counts as a boundary, so '(cat).' matches at 1,
    // while 'cats' and the 'cat' inside 'concatenate' do not.
    void find_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("what");
        QTest::addColumn<int>("start");
        QTest::addColumn<bool>("wholeWord");
        QTest::addColumn<bool>("matchCase");
        QTest::addColumn<int>("expected");
        QTest::newRow("plain") << QStringLiteral("the cat sat") << QStringLiteral("cat") << 0 << false << false << 4;
        QTest::newRow("ignores case") << QStringLiteral("The Cat") << QStringLiteral("cat") << 0 << false << false << 4;
        QTest::newRow("match case") << QStringLiteral("The Cat cat") << QStringLiteral("cat") << 0 << false << true << 8;
        // A start of 1 skips the match at 0 even though that match reaches past the start.
        QTest::newRow("from start") << QStringLiteral("cat cat") << QStringLiteral("cat") << 1 << false << false << 4;
        QTest::newRow("not found") << QStringLiteral("dog") << QStringLiteral("cat") << 0 << false << false << -1;
        QTest::newRow("inside a word") << QStringLiteral("concatenate cat") << QStringLiteral("cat") << 0 << false << false
                                       << 3;
        QTest::newRow("whole word skips") << QStringLiteral("concatenate cat") << QStringLiteral("cat") << 0 << true
                                          << false << 12;
        QTest::newRow("whole word punctuation") << QStringLiteral("(cat).") << QStringLiteral("cat") << 0 << true << false
                                                << 1;
        QTest::newRow("whole word only inside") << QStringLiteral("cats") << QStringLiteral("cat") << 0 << true << false
                                                << -1;
        QTest::newRow("second line offsets") << QStringLiteral("one\r\ntwo") << QStringLiteral("two") << 0 << false
                                             << false << 5;
    }

    void find()
    {
        QFETCH(QString, text);
        QFETCH(QString, what);
        QFETCH(int, start);
        QFETCH(bool, wholeWord);
        QFETCH(bool, matchCase);
        QFETCH(int, expected);
        QCOMPARE(findInText(text, what, start, -1, {wholeWord, matchCase}), expected);
    }

    // found(at, 2) moves the next start past the match, so the loop yields 0, 2 and 5, and the
    // fourth search fails. notFound then leaves lastMatch at -1, and restart sends the next search
    // back to offset 0.
    void findStateWalksThroughTheMatches()
    {
        const QString text = QStringLiteral("abab ab");
        FindState state;
        QList<int> matches;
        for (int i = 0; i < 4; ++i) {
            const int at = findInText(text, QStringLiteral("ab"), state.nextStart, -1, {});
            if (at < 0) {
                state.notFound();
                break;
            }
            state.found(at, 2);
            matches.append(at);
        }
        QCOMPARE(matches, (QList<int>{0, 2, 5}));
        QCOMPARE(state.lastMatch, -1);
        state.restart();
        QCOMPARE(findInText(text, QStringLiteral("ab"), state.nextStart, -1, {}), 0);
    }

    void history()
    {
        QStringList h;
        // Adding 'cat' a second time leaves two entries with 'cat' first. The comparison is
        // case-sensitive, so 'Cat' makes a third entry.
        h = addToHistory(h, QStringLiteral("cat"));
        h = addToHistory(h, QStringLiteral("dog"));
        h = addToHistory(h, QStringLiteral("cat"));
        QCOMPARE(h, (QStringList{QStringLiteral("cat"), QStringLiteral("dog")}));
        h = addToHistory(h, QStringLiteral("Cat"));
        QCOMPARE(h.size(), 3);
    }

    void properCaseOfWords()
    {
        // Each word gets its first letter upper case and the rest lower case.
        QCOMPARE(properCase(QStringLiteral("hELLO wORLD")), QStringLiteral("Hello World"));
    }

    void replaceAll_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("find");
        QTest::addColumn<QString>("replacement");
        QTest::addColumn<bool>("wholeWord");
        QTest::addColumn<bool>("matchCase");
        QTest::addColumn<QString>("expected");
        // Without whole word, the 'cat' inside 'Catalog' is replaced too. The expected strings
        // give the case each replacement must come out in.
        const QString cats = QStringLiteral("Cat and cat in the Catalog");
        QTest::newRow("match case") << cats << QStringLiteral("cat") << QStringLiteral("dog") << false << true
                                    << QStringLiteral("Cat and dog in the Catalog");
        QTest::newRow("any case") << cats << QStringLiteral("cat") << QStringLiteral("dog") << false << false
                                  << QStringLiteral("dog and dog in the Dogalog");
        QTest::newRow("whole word, match case, at the start")
            << QStringLiteral("cat and cat") << QStringLiteral("cat") << QStringLiteral("dog") << true << true
            << QStringLiteral("dog and dog");
        QTest::newRow("whole word, match case, side by side")
            << QStringLiteral("a cat cat b") << QStringLiteral("cat") << QStringLiteral("dog") << true << true
            << QStringLiteral("a dog dog b");
        QTest::newRow("whole word, any case") << cats << QStringLiteral("cat") << QStringLiteral("dog") << true << false
                                              << QStringLiteral("dog and dog in the Catalog");
        // The whole result is trimmed, so '  cat  ' gives 'dog', while a double blank between
        // words stays as it is.
        QTest::newRow("result trimmed") << QStringLiteral("  cat  ") << QStringLiteral("cat") << QStringLiteral("dog")
                                        << false << true << QStringLiteral("dog");
        QTest::newRow("blanks between words kept") << QStringLiteral("a  cat") << QStringLiteral("cat")
                                                   << QStringLiteral("dog") << false << false
                                                   << QStringLiteral("a  dog");
    }

    void replaceAll()
    {
        QFETCH(QString, text);
        QFETCH(QString, find);
        QFETCH(QString, replacement);
        QFETCH(bool, wholeWord);
        QFETCH(bool, matchCase);
        QFETCH(QString, expected);
        // A run that finishes returns its text in an optional; an empty optional means the run was
        // stopped.
        QCOMPARE(replaceAllText(text, find, replacement, {wholeWord, matchCase}), std::optional<QString>(expected));
    }

    void replaceAllReportsProgressAndStops()
    {
        const QString text = QStringLiteral("one two three four");
        qint64 last = 0, total = 0;
        // The callback gets the done and total counts and returns whether to go on. For this text
        // both counts end at 4.
        auto result = replaceAllText(text, QStringLiteral("two"), QStringLiteral("2"), {}, [&](qint64 done, qint64 all) {
            last = done;
            total = all;
            return true;
        });
        QCOMPARE(result, std::optional<QString>(QStringLiteral("one 2 three four")));
        QCOMPARE(last, 4);
        QCOMPARE(total, 4);
        // This callback returns false once done reaches 2, and replaceAllText then returns no
        // value at all rather than a partly replaced text.
        auto stopped = replaceAllText(text, QStringLiteral("two"), QStringLiteral("2"), {},
                                      [](qint64 done, qint64) { return done < 2; });
        QVERIFY(!stopped.has_value());
    }
};

QTEST_GUILESS_MAIN(TestFindReplace)
#include "test_findreplace.moc"
