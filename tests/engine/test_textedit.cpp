/*
 * Checks the CR LF conversion and the edit helpers. ToCrLf turns each LF, lone CR and Unicode line
 * or paragraph separator into one CR LF, and keeps CR LF pairs as they are. applyEdit and
 * applyEdits replace a span of the text, and applyEdits works through its list in order.
 */
#include "engine/textedit.h"

#include <QtTest>

class TestTextEdit : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void toCrLf_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("model");
        QTest::newRow("LF") << "one\ntwo" << "one\r\ntwo";
        QTest::newRow("CR LF kept") << "one\r\ntwo" << "one\r\ntwo";
        QTest::newRow("lone CR") << "one\rtwo" << "one\r\ntwo";
        // The first CR stands alone and becomes CR LF, and the CR LF after it is kept, so the
        // result holds two breaks.
        QTest::newRow("CR CR LF") << "a\r\r\nb" << "a\r\n\r\nb";
        // LF followed by CR is not a pair, so each character becomes its own CR LF.
        QTest::newRow("LF CR") << "a\n\rb" << "a\r\n\r\nb";
        QTest::newRow("paragraph separator") << QStringLiteral(u"a\u2029b") << "a\r\nb";
        QTest::newRow("line separator") << QStringLiteral(u"a\u2028b") << "a\r\nb";
        QTest::newRow("trailing") << "a\n" << "a\r\n";
        QTest::newRow("none") << "plain" << "plain";
        QTest::newRow("empty") << "" << "";
    }

    void toCrLf()
    {
        QFETCH(QString, text);
        QFETCH(QString, model);
        QCOMPARE(wv::ToCrLf(text), model);
    }

    // Each converted break takes two characters, so offsets past a break count it twice: "one" (3)
    // plus CR LF (2) puts "two" at 5.
    void lineBreaksCountTwice()
    {
        // The selection start of "two" after a line "one" is 5.
        QCOMPARE(wv::ToCrLf(u"one\ntwo").indexOf(QStringLiteral("two")), 5);
    }

    void editsApplyInOrder()
    {
        QString text = QStringLiteral("a apple\r\nthe house");
        // The second offset, 12, refers to the text after the first edit. "a pear\r\nthe house"
        // has "house" at 12, while the original text has a blank there.
        const QList<wv::TextEdit> edits{
            {2, 5, QStringLiteral("pear"), wv::TextEdit::Format::Bold},
            {12, 5, QStringLiteral("home"), wv::TextEdit::Format::Bold},
        };
        wv::applyEdits(text, edits);
        QCOMPARE(text, QStringLiteral("a pear\r\nthe home"));
        // delta is the new length minus the old length (4 - 5 = -1), and newEnd is offset plus the
        // new length (2 + 4 = 6).
        QCOMPARE(edits[0].delta(), -1);
        QCOMPARE(edits[0].newEnd(), 6);
    }

    void editPastTheEndIsClipped()
    {
        QString text = QStringLiteral("abc");
        // The length 10 is clipped to the one character left after offset 2, so only "c" is
        // replaced.
        wv::applyEdit(text, {2, 10, QStringLiteral("Z")});
        QCOMPARE(text, QStringLiteral("abZ"));
        // An offset past the end of "abZ" (size 3) inserts at the end.
        wv::applyEdit(text, {10, 1, QStringLiteral("!")});
        QCOMPARE(text, QStringLiteral("abZ!"));
    }
};

QTEST_GUILESS_MAIN(TestTextEdit)
#include "test_textedit.moc"
