/*
 * Checks that highlightMarks, given the current text and a ReplacementTrail, yields marks that
 * applyHighlightMarks writes into the text exactly as markedByHand does when it inserts them one
 * at a time. The same is checked on fixed rows and on random trails. Other cases check that
 * highlightMarkText leaves no line-break opportunity inside a mark, and that insertedItemSpans
 * finds the typed items. They also cover the alternating insert-mark colour and the global setters
 * for the last trail, the words inserts and the step undo stack clearer.
 */
#include "editor/highlight.h"

#include <QRandomGenerator>
#include <QTextBoundaryFinder>
#include <QtTest>

using namespace wv;

namespace {

const QChar Sep = ReplacementTrail::Separator;

// Builds a trail entry with ReplacementTrail's own formatter, so the rows never spell out the
// entry layout.
QString replaced(qsizetype start, const QString& before, const QString& after)
{
    return ReplacementTrail::formatEntry(start, before, after);
}

// The marks written one by one into the text, as the toggle describes it.
QString markedByHand(QString text, const QStringList& entries)
{
    // Counts the characters of marks already inserted, so an entry's start, an offset in the
    // unmarked text, still points at the same place in the growing marked text.
    qsizetype shift = 0;
    for (const QString& entry : entries) {
        // Entries that do not parse as replacements, such as plain words or blanks, give no mark.
        const auto r = ReplacementTrail::parseEntry(entry);
        if (!r)
            continue;
        const qsizetype found = text.indexOf(r->replacement, std::max<qsizetype>(r->start + shift - 1, 0), Qt::CaseInsensitive);
        // If the replacement is no longer in the text, no mark is made and shift stays as it was.
        if (found < 0)
            continue;
        // The mark goes before the replacement, so the text reads replaced text, arrow, then the
        // replacement.
        const QString mark = r->replaced + QStringLiteral("-\u2060>");
        text.insert(found, mark);
        shift += mark.size();
    }
    return text;
}

} // namespace

// Each private slot is one QtTest case; a slot ending in _data supplies the rows for the slot of
// the same name.
class TestHighlight : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void marks_data();
    void marks();
    void marksMatchTheStepByStepDescription();
    void emptyTrailGivesNoMarks();
    void spanReplacedTwiceIsMarked();
    void markTextNeverBreaks_data();
    void markTextNeverBreaks();
    void itemSpans_data();
    void itemSpans();
    void insertMarkColourAlternates();
    void lastTrailIsKept();
    void stepUndoStackClearer();
};

void TestHighlight::marks_data()
{
    // Each row holds the text as it stands now, the trail entries, and the expected marked text
    // with a plain "->" arrow.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QString>("marked");

    QTest::newRow("two replacements")
        << QStringLiteral("large home") << QStringList{replaced(0, "big", "large"), QStringLiteral(" "), replaced(6, "house", "home")}
        << QStringLiteral("big->large house->home");
    // The plain "an" entry is not a replacement, so the article gets no mark; only apple->pear
    // does.
    QTest::newRow("article changed before the synonym")
        << QStringLiteral("a pear fell") << QStringList{QStringLiteral("an"), replaced(2, "apple", "pear"), QStringLiteral("fell")}
        << QStringLiteral("a apple->pear fell");
    QTest::newRow("replacement deleted since")
        << QStringLiteral("large dog") << QStringList{replaced(0, "big", "large"), replaced(6, "house", "home"), replaced(6, "hound", "dog")}
        << QStringLiteral("big->large hound->dog");
    // The mark carries the replaced text as it was recorded ("Big", "house") and leaves the text's
    // own case alone.
    QTest::newRow("case ignored")
        << QStringLiteral("Large home") << QStringList{replaced(0, "Big", "large"), replaced(6, "house", "HOME")}
        << QStringLiteral("Big->Large house->home");
    // "large" starts at 5 because "\r\n" counts as two characters in the recorded start.
    QTest::newRow("line breaks count two")
        << QStringLiteral("one\r\nlarge") << QStringList{QStringLiteral("one"), replaced(5, "big", "large")}
        << QStringLiteral("one\r\nbig->large");
    QTest::newRow("entries without separator are not marks")
        << QStringLiteral("large") << QStringList{QStringLiteral("0!large"), QStringLiteral("large")}
        << QStringLiteral("large");
    // The shift of the first mark carries the search past the earlier replacement.
    QTest::newRow("out of text order")
        << QStringLiteral("large home") << QStringList{replaced(6, "house", "home"), replaced(0, "big", "large")}
        << QStringLiteral("large house->home");
    QTest::newRow("out of text order, found again")
        << QStringLiteral("home large home") << QStringList{replaced(11, "house", "home"), replaced(0, "hut", "home")}
        << QStringLiteral("home large house->hut->home");
}

void TestHighlight::marks()
{
    QFETCH(QString, text);
    QFETCH(QStringList, entries);
    QFETCH(QString, marked);
    const ReplacementTrail trail(entries);
    const QList<HighlightMark> marks = highlightMarks(text, trail);
    // Turns the plain "->" of the row into the arrow with a word joiner that the marks really use.
    QCOMPARE(applyHighlightMarks(text, marks), QString(marked).replace(QStringLiteral("->"), QStringLiteral("-\u2060>")));
    // Compares against markedByHand too, so the rows also pin the step-by-step reference.
    QCOMPARE(applyHighlightMarks(text, marks), markedByHand(text, entries));
}

// Random trails, in and out of order, against the marks written one by one.
void TestHighlight::marksMatchTheStepByStepDescription()
{
    // The fixed seed makes every run replay the same 300 trails.
    QRandomGenerator random(7);
    // "catalog" contains "cat", "do" begins "dog" and "Cat" differs only in case, so the forward
    // search can land on a longer word or another case.
    const QStringList words = {"cat", "dog", "Cat", "bird", "catalog", "do"};
    for (int round = 0; round < 300; ++round) {
        QString text;
        QList<std::pair<qsizetype, QString>> placed;
        for (int w = 0; w < 20; ++w) {
            const QString word = words.at(random.bounded(int(words.size())));
            // Records where each word starts, counting an earlier "\r\n" as two characters.
            placed.append({text.size(), word});
            text += word + (random.bounded(5) == 0 ? QStringLiteral("\r\n") : QStringLiteral(" "));
        }
        QStringList entries;
        for (const auto& [offset, word] : placed) {
            // Kind 0 is a plain word with no mark. Kind 1 records the start 0 to 2 characters past
            // the word. Kinds 2 and 3 record the exact start.
            const int kind = random.bounded(4);
            if (kind == 0)
                entries.append(word);
            else
                entries.append(replaced(kind == 1 ? offset + random.bounded(3) : offset, QStringLiteral("w%1").arg(kind), word));
        }
        // Every third round reverses the trail, so entries come out of text order.
        if (round % 3 == 0)
            std::reverse(entries.begin(), entries.end());
        const QList<HighlightMark> marks = highlightMarks(text, ReplacementTrail(entries));
        QCOMPARE(applyHighlightMarks(text, marks), markedByHand(text, entries));
    }
}

// A default-constructed trail has no entries and must give no marks.
void TestHighlight::emptyTrailGivesNoMarks()
{
    QVERIFY(highlightMarks(QStringLiteral("text"), ReplacementTrail()).isEmpty());
}

// Shown as big->large, but no line may break inside big-> (nor in a
// phrase's mark): blanks are no-break spaces, a word joiner holds the rest.
void TestHighlight::markTextNeverBreaks_data()
{
    // Blanks become no-break spaces (U+00A0), and a word joiner (U+2060) follows each hyphen or
    // slash, including the arrow's own hyphen.
    QTest::addColumn<QString>("replaced");
    QTest::addColumn<QString>("mark");
    QTest::newRow("word") << "big" << QStringLiteral("big-\u2060>");
    QTest::newRow("phrase") << "ice cream" << QStringLiteral("ice\u00a0cream-\u2060>");
    QTest::newRow("hyphenated") << "well-known" << QStringLiteral("well-\u2060known-\u2060>");
    QTest::newRow("slash") << "and/or" << QStringLiteral("and/\u2060or-\u2060>");
}

void TestHighlight::markTextNeverBreaks()
{
    QFETCH(QString, replaced);
    QFETCH(QString, mark);
    QCOMPARE(highlightMarkText(replaced), mark);
    // Line mode walks line-break opportunities from position 0; the first one must be the end of
    // the mark.
    QTextBoundaryFinder lines(QTextBoundaryFinder::Line, mark);
    QCOMPARE(lines.toNextBoundary(), mark.size()); // the only place to break is after it
}

// A phrase replaced by home and then by abode: the mark is found and names
// the text of before the run.
void TestHighlight::spanReplacedTwiceIsMarked()
{
    ReplacementTrail trail(QStringList{"my", "house", "is"});
    trail.recordReplacement(1, 3, QStringLiteral("home"));
    trail.recordReplacement(1, 3, QStringLiteral("abode"));
    const QString text = QStringLiteral("my abode is");
    const QList<HighlightMark> marks = highlightMarks(text, trail);
    // One mark at 3, the offset of "abode" in "my abode is", naming "house", the text before both
    // replacements.
    QCOMPARE(marks, (QList<HighlightMark>{{3, highlightMarkText(QStringLiteral("house"))}}));
    QCOMPARE(applyHighlightMarks(text, marks), QStringLiteral("my ") + highlightMarkText(QStringLiteral("house")) + QStringLiteral("abode is"));
}

void TestHighlight::itemSpans_data()
{
    // Each row gives the text, the typed items (the first is always empty), the mode and the
    // expected colour spans.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QList<ColourSpan>>("spans");

    // "one two X three four X five": the typed word X after every second word.
    QTest::newRow("words")
        << QStringLiteral("one two X three four X five") << QStringList{"", " X ", " X"} << QStringLiteral("word")
        << QList<ColourSpan>{{8, 2}, {21, 2}};
    QTest::newRow("same word found after the previous one")
        << QStringLiteral("X one X two X") << QStringList{"", " X ", " X"} << QStringLiteral("word")
        << QList<ColourSpan>{{0, 2}, {6, 2}};
    // An item missing from the text gives no span, and later items are still found.
    QTest::newRow("an item no longer in the text colours nothing")
        << QStringLiteral("one gone two Y") << QStringList{"", " Z ", " Y"} << QStringLiteral("word")
        << QList<ColourSpan>{{13, 1}};
    QTest::newRow("phrases lose their closing full stop and blanks")
        << QStringLiteral("First.\r\nNew phrase. Second.\r\nOther one. ")
        << QStringList{"", " \r\nNew phrase.  ", " \r\nOther one. "} << QStringLiteral("word_phrase")
        << QList<ColourSpan>{{8, 13}, {29, 11}};
    // With only the empty first item there is nothing to colour.
    QTest::newRow("no items") << QStringLiteral("text") << QStringList{""} << QStringLiteral("word") << QList<ColourSpan>{};
}

void TestHighlight::itemSpans()
{
    QFETCH(QString, text);
    QFETCH(QStringList, items);
    QFETCH(QString, mode);
    QFETCH(QList<ColourSpan>, spans);
    // The items and the mode go in as one braced pair, the same shape setWordsInserts takes.
    QCOMPARE(insertedItemSpans(text, {items, mode}), spans);
}

void TestHighlight::insertMarkColourAlternates()
{
    // Starting from -1, the colour goes to 255, then 0, then back to 255, so it alternates between
    // the two values.
    int colour = -1;
    colour = nextInsertMarkColour(colour);
    QCOMPARE(colour, 255);
    colour = nextInsertMarkColour(colour);
    QCOMPARE(colour, 0);
    QCOMPARE(nextInsertMarkColour(colour), 255);
}

void TestHighlight::lastTrailIsKept()
{
    // Clears the global trail first so that a trail left by an earlier test cannot make the first
    // check pass.
    clearLastReplacementTrail();
    QVERIFY(!lastReplacementTrail());
    setLastReplacementTrail(ReplacementTrail(QStringList{replaced(0, "big", "large"), "x"}));
    QVERIFY(lastReplacementTrail());
    // The size counts both entries, the plain "x" included.
    QCOMPARE(lastReplacementTrail()->size(), 2);
    setWordsInserts({{"", " X"}, "word"});
    QVERIFY(hasWordsInserts());
    DelWordsInserts();
    QVERIFY(!hasWordsInserts());
    // After deletion, the words inserts read back with an empty mode.
    QVERIFY(getWordsInserts().mode.isEmpty());
}

void TestHighlight::stepUndoStackClearer()
{
    int cleared = 0;
    // With no clearer registered, clearing is a no-op.
    clearStepUndoStack(); // nothing registered: nothing happens
    setStepUndoStackClearer([&cleared] { ++cleared; });
    clearStepUndoStack();
    QCOMPARE(cleared, 1);
    // Registering an empty function removes the clearer, so the count stays at 1.
    setStepUndoStackClearer({});
    clearStepUndoStack();
    QCOMPARE(cleared, 1);
}

// Runs without a GUI application, since these cases create no widgets.
QTEST_GUILESS_MAIN(TestHighlight)
#include "test_highlight.moc"
