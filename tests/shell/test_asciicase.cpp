// Plain ASCII lower-casing shared by the key folders: only 'A'..'Z' change,
// and the folders that use it agree with the full Unicode fold on ASCII.

#include "engine/wordkey.h"
#include "shell/asciicase.h"
#include "synonyms/database.h"
#include "synonyms/synonymindex.h"

#include <QtTest>

using namespace wv;

class TestAsciiCase : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void lowersOnlyAsciiCapitals_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("capitals") << QStringLiteral("HOUSE") << QStringLiteral("house");
        QTest::newRow("edges of the range") << QStringLiteral("@AZ[`az{") << QStringLiteral("@az[`az{");
        QTest::newRow("digits and marks") << QStringLiteral("R2-D2's") << QStringLiteral("r2-d2's");
        // Not ASCII: left for the Unicode fold.
        QTest::newRow("accented capitals") << QStringLiteral("ÁRBOL Ñ") << QStringLiteral("Árbol Ñ");
        QTest::newRow("Greek and dotted I") << QStringLiteral("ΣİK") << QStringLiteral("Σİk");
        QTest::newRow("empty") << QString() << QString();
    }

    void lowersOnlyAsciiCapitals()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(asciiLower(QStringView(text)), expected);
        for (qsizetype i = 0; i < text.size(); ++i)
            QCOMPARE(asciiLower(text[i].unicode()), expected[i].unicode());
    }

    void bytes()
    {
        for (int c = 0; c < 256; ++c) {
            const int lowered = c >= 'A' && c <= 'Z' ? c + 32 : c;
            QCOMPARE(asciiLower((unsigned char)c), lowered);
            QCOMPARE((unsigned char)asciiLower(char(c)), (unsigned char)lowered);
        }
    }

    // On plain ASCII the fast paths give what the full fold gives.
    void foldersAgreeOnAscii_data()
    {
        QTest::addColumn<QString>("word");
        QTest::newRow("lower") << QStringLiteral("house");
        QTest::newRow("capital") << QStringLiteral("House");
        QTest::newRow("capitals") << QStringLiteral("NASA");
        QTest::newRow("mixed") << QStringLiteral("McDonald");
    }

    void foldersAgreeOnAscii()
    {
        QFETCH(QString, word);
        QCOMPARE(indexKey(word), foldedKey(word));
        QByteArray key;
        QVERIFY(wordkey::lookupKey(word, key));
        QCOMPARE(QString::fromLatin1(key), word.toLower());
    }
};

QTEST_GUILESS_MAIN(TestAsciiCase)
#include "test_asciicase.moc"
