/*
 * Tests the RichTextBox widget, whose offsets count each line break as two characters ("\r\n")
 * although the underlying document stores one. The tests cover mapping between those offsets and
 * document positions, find options, selection attributes read as on, off or mixed (or as no value
 * for colour, font, size and alignment), RTF reading and writing, file load and save, batched
 * edits, locking, key, mouse and change signals, the clipboard and PDF printing. Each test builds
 * its own box, fills it with setText or setRtf, and then places the selection with setSelStart
 * followed by setSelLength before reading or changing attributes.
 */
#include "common/testhome.h"
#include "editor/richtextbox.h"
#include "editor/rtfreader.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QPrinter>
#include <QSignalSpy>
#include <QTextBlock>
#include <QtTest>

using namespace wv;

// Registers FindOptions with the meta-type system so find_data can use it as a data column.
Q_DECLARE_METATYPE(wv::RichTextBox::FindOptions)

namespace {

// Reads a sample file from the test data folder; an unreadable or missing file gives an empty
// array, so the test fails on a comparison rather than crashing.
QByteArray fixture(const QString& name)
{
    QFile f(QStringLiteral(WV_TEST_DATA "/") + name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Sets the start before the length; the length then counts from that new start, in the box's
// two-per-break offsets.
void select(RichTextBox& box, int start, int length)
{
    box.setSelStart(start);
    box.setSelLength(length);
}

// Same as fixture but for any path; gives an empty array when the file cannot be opened.
QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// True only when the file opens and every byte is written.
bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

} // namespace

class TestRichTextBox : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // "one\ntwo" is stored with a two-character break, so its length is 3 + 2 + 3 = 8, "two"
    // starts at 3 + 2 = 5, and selecting 4 from offset 2 takes "e", the whole break and "t".
    void lineBreaksCountTwo()
    {
        RichTextBox box;
        box.setText(QStringLiteral("one\ntwo"));
        QCOMPARE(box.text(), QStringLiteral("one\r\ntwo"));
        QCOMPARE(box.textLength(), 8);
        QCOMPARE(box.find(QStringLiteral("two")), 5);
        QCOMPARE(box.selStart(), 5);
        QCOMPARE(box.selLength(), 3);
        QCOMPARE(box.selText(), QStringLiteral("two"));
        select(box, 2, 4);
        QCOMPARE(box.selText(), QStringLiteral("e\r\nt"));
        QCOMPARE(box.selLength(), 4);
    }

    // toPosition maps a box offset to a document position: offset 3 is the break itself, while
    // both 4 and 5 (inside and just after "\r\n") map to position 4, the start of "two". Offset 99
    // clamps to 7, the end of "one\ntwo". Going back, position 4 becomes offset 5, so a caret put
    // in the middle of a break moves to the next line.
    void offsetsInTheMiddleOfABreakGoToTheNextLine()
    {
        RichTextBox box;
        box.setText(QStringLiteral("one\r\ntwo"));
        QCOMPARE(box.toPosition(3), 3);
        QCOMPARE(box.toPosition(4), 4);
        QCOMPARE(box.toPosition(5), 4);
        QCOMPARE(box.toPosition(99), 7);
        QCOMPARE(box.toOffset(4), 5);
        box.setSelStart(4);
        QCOMPARE(box.selStart(), 5);
    }

    // Checks the mapping stays exact far from the start: line i begins at i * 11, an
    // offset-to-position round trip returns the same offset, and the caret lands in block i at
    // column 5.
    void offsetsOverManyLines()
    {
        RichTextBox box;
        QStringList lines;
        for (int i = 0; i < 3000; ++i)
            lines << QStringLiteral("line %1").arg(i, 4, 10, QLatin1Char('0'));
        box.setText(lines.join(QLatin1Char('\n')));
        // "line " plus four zero-padded digits makes 9 characters, and the break adds 2.
        const int lineLength = 9 + 2;
        for (int i : {0, 1, 2, 1499, 2998, 2999}) {
            const QString word = QStringLiteral("line %1").arg(i, 4, 10, QLatin1Char('0'));
            QCOMPARE(box.find(word, 0, -1, RichTextBox::MatchCase), i * lineLength);
            QCOMPARE(box.toOffset(box.toPosition(i * lineLength + 3)), i * lineLength + 3);
            box.setSelStart(i * lineLength + 5);
            QCOMPARE(box.textCursor().block().blockNumber(), i);
            QCOMPARE(box.textCursor().positionInBlock(), 5);
        }
        // The last line has no break after it, so the total is 3000 * 11 - 2 = 32998.
        QCOMPARE(box.textLength(), 3000 * lineLength - 2);
        QCOMPARE(box.text().size(), 3000 * lineLength - 2);
    }

    // Replacing "beta" (4 characters at 6) with "b" leaves the caret after the new text at 7 and
    // moves "delta" from 18 to 15. Replacing "alpha" (5) with "one\ntwo" (3 + 2 + 3 = 8 offsets)
    // puts the caret at 8 and moves "delta" back to 18.
    void replacingTheSelectionShiftsLaterOffsets()
    {
        RichTextBox box;
        box.setText(QStringLiteral("alpha beta gamma\r\ndelta"));
        QCOMPARE(box.find(QStringLiteral("delta")), 18);
        QCOMPARE(box.find(QStringLiteral("beta")), 6);
        box.setSelText(QStringLiteral("b"));
        QCOMPARE(box.selStart(), 7);
        QCOMPARE(box.selLength(), 0);
        QCOMPARE(box.text(), QStringLiteral("alpha b gamma\r\ndelta"));
        QCOMPARE(box.find(QStringLiteral("delta")), 15);
        box.setSelStart(0);
        box.setSelLength(5);
        box.setSelText(QStringLiteral("one\ntwo"));
        QCOMPARE(box.selStart(), 8);
        QCOMPARE(box.text(), QStringLiteral("one\r\ntwo b gamma\r\ndelta"));
        QCOMPARE(box.find(QStringLiteral("delta")), 18);
    }

    // Text typed over a selection takes the selection's formatting: after "apple" is made bold and
    // replaced, "pear" (3 to 7) reads bold and the following " a" does not.
    void replacementTakesTheSelectionsAttributes()
    {
        RichTextBox box;
        box.setText(QStringLiteral("an apple a day"));
        QCOMPARE(box.find(QStringLiteral("apple")), 3);
        box.setSelBold(true);
        box.setSelText(QStringLiteral("pear"));
        QCOMPARE(box.text(), QStringLiteral("an pear a day"));
        select(box, 3, 4);
        QCOMPARE(box.selBold(), TriState::On);
        select(box, 7, 2);
        QCOMPARE(box.selBold(), TriState::Off);
        // With nothing selected, the attributes set at the caret apply to the new text.
        box.setSelStart(0);
        box.setSelItalic(true);
        box.setSelText(QStringLiteral("so "));
        select(box, 0, 3);
        QCOMPARE(box.selItalic(), TriState::On);
        QCOMPARE(box.selBold(), TriState::Off);
    }

    // A new whole text, also an empty one, keeps the first character's font;
    // the caret goes to the start and alignment back to the left.
    void newTextKeepsTheFirstCharactersFont_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("text") << QStringLiteral("one\r\ntwo");
        QTest::newRow("empty") << QString();
    }

    // The box is sized and shown so that the simulated key clicks reach it.
    void newTextKeepsTheFirstCharactersFont()
    {
        QFETCH(QString, text);
        RichTextBox box;
        box.resize(400, 300);
        box.show();
        box.setText(QStringLiteral("old text\r\nmore"));
        select(box, 0, box.textLength());
        box.setSelFontName(QStringLiteral("DejaVu Serif"));
        box.setSelFontSize(15);
        box.setSelAlignment(ParagraphAlignment::Center);
        // The caret is moved away from the start first, so the check that selStart is 0 after
        // setText shows that setText moves it.
        box.setSelStart(6);
        box.setText(text);
        QCOMPARE(box.text(), text);
        QCOMPARE(box.selStart(), 0);
        QCOMPARE(box.selAlignment(), std::optional(ParagraphAlignment::Left));
        // Typing a character gives the empty case a character to read the font from; the font
        // check then covers the whole text, typed character included.
        QTest::keyClicks(&box, QStringLiteral("x"));
        select(box, 0, box.textLength());
        QCOMPARE(box.selFontName(), std::optional(QStringLiteral("DejaVu Serif")));
        QCOMPARE(box.selFontSize(), std::optional<qreal>(15));
    }

    // Bold, colour, font, size, underline and strike-through are set on "bold" (6 to 10); centring
    // is set on the second paragraph (12 to 16, "next").
    void mixedAttributes()
    {
        RichTextBox box;
        box.setText(QStringLiteral("plain bold\r\nnext"));
        select(box, 6, 4);
        box.setSelBold(true);
        box.setSelColor(Qt::red);
        box.setSelFontName(QStringLiteral("DejaVu Serif"));
        box.setSelFontSize(14);
        box.setSelUnderline(true);
        box.setSelStrikethru(true);
        select(box, 12, 4);
        box.setSelAlignment(ParagraphAlignment::Center);

        // Offsets 0 to 16 cover the whole text (10 + 2 + 4). On/off attributes then read Mixed,
        // while colour, font, size and alignment give no value because they differ across the
        // range.
        select(box, 0, 16);
        QCOMPARE(box.selBold(), TriState::Mixed);
        QCOMPARE(box.selUnderline(), TriState::Mixed);
        QCOMPARE(box.selStrikethru(), TriState::Mixed);
        QCOMPARE(box.selItalic(), TriState::Off);
        QVERIFY(!box.selColor().has_value());
        QVERIFY(!box.selFontName().has_value());
        QVERIFY(!box.selFontSize().has_value());
        QVERIFY(!box.selAlignment().has_value());

        select(box, 6, 4);
        QCOMPARE(box.selBold(), TriState::On);
        QCOMPARE(box.selColor(), std::optional<QColor>(QColor(Qt::red)));
        QCOMPARE(box.selFontName(), std::optional<QString>(QStringLiteral("DejaVu Serif")));
        QCOMPARE(box.selFontSize(), std::optional<qreal>(14));
        // Alignment belongs to paragraphs, so the bold word reads Left from the first paragraph.
        QCOMPARE(box.selAlignment(), std::optional<ParagraphAlignment>(ParagraphAlignment::Left));

        select(box, 0, 5);
        QCOMPARE(box.selBold(), TriState::Off);
        // An invalid QColor is the automatic colour of unformatted text.
        QCOMPARE(box.selColor(), std::optional<QColor>(QColor()));
        // With no selection, attributes are read at the caret; offset 13 lies in the centred
        // paragraph.
        box.setSelStart(8); // the caret inside the bold word
        QCOMPARE(box.selBold(), TriState::On);
        box.setSelStart(13);
        QCOMPARE(box.selAlignment(), std::optional<ParagraphAlignment>(ParagraphAlignment::Center));

        select(box, 6, 4);
        box.setSelColor(QColor()); // back to the automatic colour
        QCOMPARE(box.selColor(), std::optional<QColor>(QColor()));
        select(box, 0, 10);
        QCOMPARE(box.selColor(), std::optional<QColor>(QColor()));
    }

    // start and end are box offsets, and an end of -1 means no limit. A match must begin at or
    // after start and finish at or before end: "pie" spans 6 to 9, so an end of 8 finds nothing
    // and an end of 9 finds it at 6. A "\n" in the search text matches a line break, as in the row
    // that finds "e\ntw" at 2.
    void find_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("what");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        QTest::addColumn<RichTextBox::FindOptions>("options");
        QTest::addColumn<int>("found");
        const RichTextBox::FindOptions none;
        QTest::newRow("plain") << QStringLiteral("the theme of the day") << QStringLiteral("the") << 1 << -1 << none << 4;
        QTest::newRow("whole word skips longer words")
            << QStringLiteral("the theme of the day") << QStringLiteral("the") << 1 << -1
            << RichTextBox::FindOptions(RichTextBox::WholeWord) << 13;
        QTest::newRow("whole word at the end")
            << QStringLiteral("bathe in the") << QStringLiteral("the") << 0 << -1
            << RichTextBox::FindOptions(RichTextBox::WholeWord) << 9;
        QTest::newRow("whole word not inside accented word")
            << QStringLiteral("caf\u00e9s cafe") << QStringLiteral("caf") << 0 << -1
            << RichTextBox::FindOptions(RichTextBox::WholeWord) << -1;
        QTest::newRow("case ignored") << QStringLiteral("An Apple") << QStringLiteral("apple") << 0 << -1 << none << 3;
        QTest::newRow("case ignored beyond ascii")
            << QStringLiteral("\u00c9T\u00c9 \u00e9t\u00e9") << QStringLiteral("\u00e9t\u00e9") << 0 << -1 << none << 0;
        QTest::newRow("match case") << QStringLiteral("Apple apple") << QStringLiteral("apple") << 0 << -1
                                    << RichTextBox::FindOptions(RichTextBox::MatchCase) << 6;
        QTest::newRow("start after the last") << QStringLiteral("apple apple") << QStringLiteral("apple") << 7 << -1 << none << -1;
        QTest::newRow("must end by end") << QStringLiteral("apple pie") << QStringLiteral("pie") << 0 << 8 << none << -1;
        QTest::newRow("ends at end") << QStringLiteral("apple pie") << QStringLiteral("pie") << 0 << 9 << none << 6;
        QTest::newRow("across a line break") << QStringLiteral("one\r\ntwo") << QStringLiteral("e\ntw") << 0 << -1 << none << 2;
        QTest::newRow("second line") << QStringLiteral("one\r\ntwo two") << QStringLiteral("two") << 6 << -1 << none << 9;
        QTest::newRow("empty") << QStringLiteral("abc") << QString() << 0 << -1 << none << -1;
        QTest::newRow("absent") << QStringLiteral("abc") << QStringLiteral("x") << 0 << -1 << none << -1;
    }

    void find()
    {
        QFETCH(QString, text);
        QFETCH(QString, what);
        QFETCH(int, start);
        QFETCH(int, end);
        QFETCH(RichTextBox::FindOptions, options);
        QFETCH(int, found);
        RichTextBox box;
        box.setText(text);
        QCOMPARE(box.find(what, start, end, options), found);
        if (found >= 0) {
            QCOMPARE(box.selStart(), found);
            // The expected length counts each "\n" in the search text twice, as the box does:
            // "e\ntw" has 4 characters and one break, so 5.
            QCOMPARE(box.selLength(), int(what.size() + what.count(u'\n')));
        }
    }

    // With NoHighlight, find returns the offset of the match (8 here) but leaves the earlier
    // selection at 1 to 3.
    void findWithoutHighlightKeepsTheSelection()
    {
        RichTextBox box;
        box.setText(QStringLiteral("one two three"));
        select(box, 1, 2);
        QCOMPARE(box.find(QStringLiteral("three"), 0, -1, RichTextBox::NoHighlight), 8);
        QCOMPARE(box.selStart(), 1);
        QCOMPARE(box.selLength(), 2);
    }

    // The box must read the fixture exactly as RtfReader::read does. Writing it out and reading it
    // into a second box gives the same document and the same bytes, so the RTF output does not
    // change on a second pass.
    void rtfRoundTripThroughTheBox()
    {
        RichTextBox box;
        box.setRtf(fixture(QStringLiteral("wordpad.rtf")));
        QCOMPARE(box.text(), QStringLiteral("Hello bold and italic and underline.\r\nRed text\r\nCentered\r\n\u00b7\tBullet one\r\nStruck"));
        const RichDocument first = box.richDocument();
        QCOMPARE(first, RtfReader::read(fixture(QStringLiteral("wordpad.rtf"))));
        QCOMPARE(first.paragraphs.at(2).alignment, ParagraphAlignment::Center);

        const QByteArray rtf = box.rtf();
        RichTextBox other;
        other.setRtf(rtf);
        QCOMPARE(other.richDocument(), first);
        QCOMPARE(other.rtf(), rtf);
    }

    // The expected strings fix how runs are written: bold opens with \b and closes with \b0. Once
    // colour is added, \cf1 goes before \b, and \cf0 before \b0.
    void boldIsWrittenAsBoldControlWords()
    {
        RichTextBox box;
        box.setText(QStringLiteral("a big house"));
        select(box, 2, 3);
        box.setSelBold(true);
        QVERIFY2(box.rtf().contains(" a \\b big\\b0  house\\par"), box.rtf().constData());
        select(box, 2, 3);
        box.setSelColor(Qt::red);
        QVERIFY2(box.rtf().contains(" a \\cf1\\b big\\cf0\\b0  house\\par"), box.rtf().constData());
    }

    void decodesEscapesThroughTheBox()
    {
        RichTextBox box;
        box.setRtf("{\\rtf1\\ansi\\ansicpg1252 caf\\'e9 caf\\u233? na\\u239\\'efve}");
        QCOMPARE(box.text(), QStringLiteral("caf\u00e9 caf\u00e9 na\u00efve"));
    }

    // Each row must still yield text: groups left open, extra closing braces, 5000 nested groups,
    // broken escapes whose escaped braces become literal characters, and input with no RTF header,
    // which is kept as plain text.
    void malformedRtfLeavesSensibleText_data()
    {
        QTest::addColumn<QByteArray>("rtf");
        QTest::addColumn<QString>("text");
        QTest::newRow("unclosed groups") << QByteArray("{\\rtf1 {\\b one\\par {\\i two") << QStringLiteral("one\r\ntwo");
        QTest::newRow("stray braces") << QByteArray("{\\rtf1 a}}}") << QStringLiteral("a");
        QTest::newRow("deep") << QByteArray("{\\rtf1 x") + QByteArray(5000, '{') + QByteArray("y}") << QStringLiteral("xy");
        QTest::newRow("garbage") << QByteArray("{\\rtf1 \\'\\u\\\\\\{\\}\\bin\\'zz") << QStringLiteral("\\{}zz");
        QTest::newRow("not rtf") << QByteArray("just text") << QStringLiteral("just text");
    }

    void malformedRtfLeavesSensibleText()
    {
        QFETCH(QByteArray, rtf);
        QFETCH(QString, text);
        RichTextBox box;
        box.setRtf(rtf);
        QCOMPARE(box.text(), text);
    }

    // selRtf carries the bold "apple". Pasting it over "pear" (selected by find at 17) leaves the
    // caret after it at 22 and keeps the bold. An RTF piece ending in \par adds only one break
    // between "x" and "y", so the caret ends at 3 + 1 + 2 + 1 = 7.
    void selectedRtfReadAndReplaced()
    {
        RichTextBox box;
        box.setText(QStringLiteral("red apple, green pear"));
        select(box, 4, 5);
        box.setSelBold(true);
        const QByteArray piece = box.selRtf();
        QCOMPARE(rtfToPlainText(piece), QStringLiteral("apple"));
        QCOMPARE(box.find(QStringLiteral("pear")), 17);
        box.setSelRtf(piece);
        QCOMPARE(box.text(), QStringLiteral("red apple, green apple"));
        QCOMPARE(box.selStart(), 22);
        select(box, 17, 5);
        QCOMPARE(box.selBold(), TriState::On);
        box.setSelStart(3);
        box.setSelRtf("{\\rtf1 x\\par y\\par}");
        QCOMPARE(box.text(), QStringLiteral("redx\r\ny apple, green apple"));
        QCOMPARE(box.selStart(), 7);
    }

    void filesLoadAndSave()
    {
        wvtest::TempHome home;
        RichTextBox box;
        box.setRtf(fixture(QStringLiteral("libreoffice.rtf")));
        const RichDocument doc = box.richDocument();

        // RTF content loads with its formatting whatever the file is called.
        const QString rtfFile = home.file(QStringLiteral("saved.txt"));
        // Saved in RTF under a .txt name: the load below must still give the full formatted
        // document.
        QVERIFY(box.saveFile(rtfFile, RichTextBox::FileFormat::Rtf));
        RichTextBox loaded;
        QVERIFY(loaded.loadFile(rtfFile));
        QCOMPARE(loaded.richDocument(), doc);

        const QString textFile = home.file(QStringLiteral("plain.txt"));
        // The text format writes the box's text as UTF-8 with two-character breaks, and loading it
        // back gives unformatted text.
        QVERIFY(box.saveFile(textFile, RichTextBox::FileFormat::Text));
        QCOMPARE(fileBytes(textFile), box.text().toUtf8());
        QVERIFY(fileBytes(textFile).contains("\r\n"));
        QVERIFY(loaded.loadFile(textFile));
        QCOMPARE(loaded.text(), box.text());
        QCOMPARE(loaded.selBold(), TriState::Off);

        const QString legacy = home.file(QStringLiteral("legacy.txt"));
        // Bytes that are not valid UTF-8 load as 8-bit characters, a lone "\n" becomes "\r\n", and
        // loading leaves no undo history.
        QVERIFY(writeBytes(legacy, "caf\xe9\r\nna\xefve\n"));
        QVERIFY(loaded.loadFile(legacy));
        QCOMPARE(loaded.text(), QStringLiteral("caf\u00e9\r\nna\u00efve\r\n"));
        QVERIFY(!loaded.document()->isUndoAvailable());

        QString error;
        // A failed load names the file in its error and keeps the text already in the box.
        QVERIFY(!loaded.loadFile(home.file(QStringLiteral("missing.rtf")), &error));
        QVERIFY(error.contains(QStringLiteral("missing.rtf")));
        QCOMPARE(loaded.text(), QStringLiteral("caf\u00e9\r\nna\u00efve\r\n"));
        QVERIFY(!box.saveFile(home.file(QStringLiteral("no/such/folder/x.rtf")), RichTextBox::FileFormat::Rtf, &error));
        QVERIFY(!error.isEmpty());
    }

    // About 2.6 million characters with 20000 edited lines. All the edits must apply in one call,
    // raise changed only once, match the result of the free applyEdits function, and come back
    // with a single undo.
    void applyEditsOnALargeDocument()
    {
        QString line = QStringLiteral("The quick brown fox jumps over the lazy dog near an apple tree.");
        QStringList lines;
        for (int i = 0; i < 40000; ++i)
            lines << line;
        const QString original = lines.join(QStringLiteral("\r\n")); // about 2.6 million characters
        RichTextBox box;
        box.setText(original);
        QCOMPARE(box.textLength(), int(original.size()));

        QList<DocumentEdit> edits;
        // Each line's stride is its length plus the two-character break.
        const int stride = int(line.size()) + 2;
        const int quick = int(line.indexOf(QStringLiteral("quick")));
        // The +1 skips the leading space, so the edit covers just "an".
        const int an = int(line.indexOf(QStringLiteral(" an "))) + 1;
        for (int i = 0; i < 40000; i += 2) {
            // Each edited line shrinks by two: "quick" to "fast" loses one character and "an" to
            // "a" loses another.
            edits.append({i * stride + quick, 5, QStringLiteral("fast"), true});
            edits.append({i * stride + an, 2, QStringLiteral("a"), std::nullopt});
        }
        // The list is reversed to show that applyEdits does not need the edits in offset order.
        std::reverse(edits.begin(), edits.end()); // any order
        QSignalSpy changed(&box, &RichTextBox::changed);
        QVERIFY(box.applyEdits(edits));
        QCOMPARE(changed.count(), 1);
        const QString expected = wv::applyEdits(original, edits);
        QCOMPARE(box.text(), expected);
        box.document()->clearUndoRedoStacks(QTextDocument::RedoStack);

        for (int i : {0, 2, 39998}) { // edited lines shrank by two, so line i starts at or after this
            const int at = box.find(QStringLiteral("fast"), i * (stride - 2), -1, RichTextBox::MatchCase);
            QVERIFY(at >= 0);
            // "fast" must read bold, and the word after it (starting five offsets on) must not.
            select(box, at, 4);
            QCOMPARE(box.selBold(), TriState::On);
            select(box, at + 5, 5);
            QCOMPARE(box.selBold(), TriState::Off);
        }
        box.undo(); // one step takes the whole list back
        QCOMPARE(box.text(), original);
    }

    // Overlapping edits (0 to 4 against 2 to 3) and an edit past the end (6 + 5 beyond 7) are both
    // refused with the text left as it was. Edits that only touch, including an insertion of
    // length 0 at 0, apply together, and the inserted "\n" becomes a two-character break.
    void applyEditsRefusesOverlaps()
    {
        RichTextBox box;
        box.setText(QStringLiteral("one two"));
        QVERIFY(!box.applyEdits({{0, 4, QStringLiteral("x"), {}}, {2, 1, QStringLiteral("y"), {}}}));
        QVERIFY(!box.applyEdits({{6, 5, QStringLiteral("x"), {}}}));
        QCOMPARE(box.text(), QStringLiteral("one two"));
        QVERIFY(box.applyEdits({{3, 1, QStringLiteral("\n"), {}}, {0, 0, QStringLiteral(">"), {}}}));
        QCOMPARE(box.text(), QStringLiteral(">one\r\ntwo"));
    }

    // Locking blocks typed keys but not setSelText, and unlocking lets typing in again at the
    // caret.
    void lockedRefusesTheUserOnly()
    {
        RichTextBox box;
        box.setText(QStringLiteral("abc"));
        box.setLocked(true);
        box.setSelStart(3);
        QTest::keyClicks(&box, QStringLiteral("xyz"));
        QCOMPARE(box.text(), QStringLiteral("abc"));
        box.setSelText(QStringLiteral("d"));
        QCOMPARE(box.text(), QStringLiteral("abcd"));
        QVERIFY(box.locked());
        box.setLocked(false);
        QTest::keyClicks(&box, QStringLiteral("e"));
        QCOMPARE(box.text(), QStringLiteral("abcde"));
    }

    // Each key raises keyDown, keyPress and keyUp in that order. A press handler can suppress a
    // key ("x" never appears) or change its text ("a" becomes "A"). keyDown still fires for all
    // three keys. Shift+Return inserts a break, so "c" ends up at 2 + 2 = 4.
    void keyHandlersCanSwallowAndChangeKeys()
    {
        RichTextBox box;
        QStringList seen;
        connect(&box, &RichTextBox::keyDown, &box, [&seen](RichTextKey* k) { seen << QStringLiteral("down %1").arg(k->key); });
        connect(&box, &RichTextBox::keyUp, &box, [&seen](RichTextKey* k) { seen << QStringLiteral("up %1").arg(k->key); });
        connect(&box, &RichTextBox::keyPress, &box, [&seen](RichTextKey* k) {
            seen << QStringLiteral("press ") + k->text;
            if (k->text == QStringLiteral("x"))
                k->suppressed = true;
            else if (k->text == QStringLiteral("a"))
                k->text = QStringLiteral("A");
        });
        QSignalSpy downs(&box, &RichTextBox::keyDown);
        QTest::keyClicks(&box, QStringLiteral("axb"));
        QCOMPARE(downs.count(), 3);
        QCOMPARE(box.text(), QStringLiteral("Ab"));
        QCOMPARE(seen.mid(0, 3), (QStringList{QStringLiteral("down %1").arg(Qt::Key_A), QStringLiteral("press a"),
                                              QStringLiteral("up %1").arg(Qt::Key_A)}));
        QTest::keyClick(&box, Qt::Key_Return, Qt::ShiftModifier);
        QTest::keyClicks(&box, QStringLiteral("c"));
        QCOMPARE(box.text(), QStringLiteral("Ab\r\nc"));
        QCOMPARE(box.find(QStringLiteral("c")), 4);
    }

    // Only text changes raise changed: setText, setSelText, typing and undo each add one, while
    // bold and alignment add none. After undo, text() still equals the document text with each
    // "\n" made "\r\n".
    void changeIsSignalledForTextOnly()
    {
        RichTextBox box;
        QSignalSpy changed(&box, &RichTextBox::changed);
        box.setText(QStringLiteral("one two"));
        QCOMPARE(changed.count(), 1);
        select(box, 0, 3);
        box.setSelBold(true);
        box.setSelAlignment(ParagraphAlignment::Right);
        QCOMPARE(changed.count(), 1);
        box.setSelText(QStringLiteral("1"));
        QCOMPARE(changed.count(), 2);
        QTest::keyClicks(&box, QStringLiteral("z"));
        QCOMPARE(changed.count(), 3);
        QCOMPARE(box.text(), QStringLiteral("1z two"));
        box.undo(); // undo is a change from outside too, and text() follows it
        QCOMPARE(changed.count(), 4);
        QVERIFY(box.text() != QStringLiteral("1z two"));
        QCOMPARE(box.text(), box.toPlainText().replace(u'\n', QStringLiteral("\r\n")));
    }

    // One click on the viewport gives one mouseDown, one mouseUp and one clicked, and mouseUp
    // carries the button as its first argument.
    void mouseSignals()
    {
        RichTextBox box;
        box.resize(200, 100);
        box.setText(QStringLiteral("hello"));
        QSignalSpy clicked(&box, &RichTextBox::clicked);
        QSignalSpy up(&box, &RichTextBox::mouseUp);
        QSignalSpy down(&box, &RichTextBox::mouseDown);
        QTest::mouseClick(box.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        QCOMPARE(down.count(), 1);
        QCOMPARE(up.count(), 1);
        QCOMPARE(clicked.count(), 1);
        QCOMPARE(up.first().at(0).value<Qt::MouseButton>(), Qt::LeftButton);
    }

    // Offsets 4 to 12 take "big", the break and "two". Copy puts plain text with a bare "\n" and
    // an RTF form on the clipboard. Paste prefers the RTF, so the bold survives, and a clipboard
    // with plain text only still pastes its breaks as "\r\n".
    void clipboardCarriesRtfAndText()
    {
        RichTextBox box;
        box.setText(QStringLiteral("one big\r\ntwo"));
        select(box, 4, 3);
        box.setSelBold(true);
        select(box, 4, 8);
        box.copy();
        const QMimeData* data = QApplication::clipboard()->mimeData();
        QVERIFY(data);
        QCOMPARE(data->text(), QStringLiteral("big\ntwo"));
        QVERIFY(data->hasFormat(QStringLiteral("text/rtf")));
        RichTextBox target;
        target.setText(QStringLiteral("[]"));
        target.setSelStart(1);
        target.paste();
        QCOMPARE(target.text(), QStringLiteral("[big\r\ntwo]"));
        select(target, 1, 3);
        QCOMPARE(target.selBold(), TriState::On);

        auto* plain = new QMimeData;
        plain->setText(QStringLiteral("x\ny"));
        QApplication::clipboard()->setMimeData(plain);
        target.setSelStart(0);
        target.paste();
        QCOMPARE(target.text(), QStringLiteral("x\r\ny[big\r\ntwo]"));
    }

    // Prints the whole text and then only the selection to PDF files; only the PDF header is
    // checked.
    void printsToPdf()
    {
        wvtest::TempHome home;
        RichTextBox box;
        box.setText(QStringLiteral("first page text\r\nsecond line"));
        for (bool selectionOnly : {false, true}) {
            const QString file = home.file(selectionOnly ? QStringLiteral("sel.pdf") : QStringLiteral("all.pdf"));
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(file);
            select(box, 0, 5);
            box.printTo(&printer, selectionOnly);
            QVERIFY(fileBytes(file).startsWith("%PDF"));
        }
    }
};

// QTEST_MAIN creates the QApplication that the widgets and the clipboard need.
QTEST_MAIN(TestRichTextBox)
#include "test_richtextbox.moc"
