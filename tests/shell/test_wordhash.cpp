// The engines' word tables: every word put in is found again, by the string
// or by a view into a longer text, after the table has grown; words that
// differ in one letter, in case or in length are kept apart.

#include "shell/wordhash.h"

#include <QHash>
#include <QRandomGenerator>
#include <QtTest>

using namespace wv;

class TestWordHash : public QObject {
    Q_OBJECT

private:
    // Words close to each other: a shared stem with endings of every length
    // around the four-letter step of the hash, case variants, the empty word.
    static QStringList closeWords()
    {
        QStringList words{QString(), QStringLiteral("a"), QStringLiteral("A"), QStringLiteral("ab"),
                          QStringLiteral("ba"), QStringLiteral("\u00e1rbol"), QStringLiteral("arbol")};
        QRandomGenerator random(7);
        for (int i = 0; i < 5000; ++i) {
            QString w = QStringLiteral("stem");
            const int length = int(random.bounded(1, 11));
            for (int k = 0; k < length; ++k)
                w += QChar(u'a' + char16_t(random.bounded(3)));
            if (random.bounded(4) == 0)
                w[0] = w[0].toUpper();
            words << w;
        }
        words.removeDuplicates();
        return words;
    }

private Q_SLOTS:
    void tableFindsWhatWasPut()
    {
        const QStringList words = closeWords();
        WordTable<int> table;
        QHash<QString, int> expected;
        for (qsizetype i = 0; i < words.size(); i += 2) {
            table.insert(words[i], int(i));
            expected.insert(words[i], int(i));
        }
        QCOMPARE(table.size(), size_t(expected.size()));
        // A view into a longer text, as the engines ask.
        for (const QString& w : words) {
            const QString text = QStringLiteral("<") + w + QStringLiteral(">");
            const int* found = table.find(QStringView(text).sliced(1, w.size()));
            if (expected.contains(w)) {
                QVERIFY2(found, qPrintable(w));
                QCOMPARE(*found, expected.value(w));
            } else {
                QVERIFY2(!found, qPrintable(w));
            }
        }
        *table.find(words[0]) = -5;
        QCOMPARE(*table.find(QString()), -5);

        table.clear();
        QCOMPARE(table.size(), size_t(0));
        QVERIFY(!table.find(words[2]));
        table.insert(words[2], 9);
        QCOMPARE(*table.find(words[2]), 9);
    }

    void setAndMapAskedByViews()
    {
        WordHashSet set;
        WordHashMap<int> map;
        for (const QString& w : closeWords()) {
            set.insert(w);
            map.emplace(w, int(w.size()));
        }
        const QString text = QStringLiteral("Stemab stemabc stemabcd");
        QCOMPARE(set.find(QStringView(text).sliced(7, 6)) != set.end(), set.count(QStringLiteral("stemab")) == 1);
        QVERIFY(set.find(QStringView(text).sliced(0, 3)) == set.end()); // "Ste": no such word
        QVERIFY(map.find(QStringView(u"")) != map.end());
        QCOMPARE(map.find(QStringView(u"ab"))->second, 2);
        QVERIFY(map.find(QStringView(u"AB")) == map.end());
    }

    // Equal words hash alike whatever holds them; a different seed per
    // process is allowed, a different hash per call is not.
    void hashOfEqualWordsAgrees()
    {
        const WordHash hash;
        const QString word = QStringLiteral("alignment");
        const QString text = QStringLiteral("misalignments");
        QCOMPARE(hash(word), hash(QStringView(text).sliced(3, 9)));
        QVERIFY(WordEqual()(word, QStringView(text).sliced(3, 9)));
        QVERIFY(!WordEqual()(word, QStringView(text).sliced(3, 8)));
        QVERIFY(WordEqual()(QString(), QStringView(u"")));
    }
};

QTEST_GUILESS_MAIN(TestWordHash)
#include "test_wordhash.moc"
