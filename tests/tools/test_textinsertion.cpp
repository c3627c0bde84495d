// Insertion of words, numbers and phrases on small texts: where each item
// goes, the numbered lines, the web page's words, the entries of insertion
// files and the list handed to the highlighting.

#include "editor/documentedit.h"
#include "tools/textinsertion.h"

#include <QtTest>

using namespace wv;

// Tests the insertion engine without any window. runInsertion takes a text, InsertionSettings and
// a seeded QRandomGenerator. It returns the new text, the number of insertions, the inserted items
// and the steps, which are lists of DocumentEdit that applyEdits turns into the same text. The
// helper functions build settings for each mode, and run() reseeds the generator every time so
// results can be repeated. insertionWords and insertionPhrases split file contents into entries,
// and insertedItemsMode gives the key stored with the list for the highlighting.
Q_DECLARE_METATYPE(InsertMode)
Q_DECLARE_METATYPE(wv::InsertionSettings)

namespace {

// When word is empty, the entries come from a file instead; wordsFromFileInOrder sets them after
// calling words(1, QString()).
InsertionSettings words(int every, const QString& word)
{
    InsertionSettings s;
    s.mode = InsertMode::Words;
    s.every = every;
    s.word = word;
    return s;
}

// When inline_ is true, each number goes after a word as "(n)". When it is false, each group of
// words becomes a numbered line.
InsertionSettings numbers(int every, qint64 start, qint64 increment, bool inline_)
{
    InsertionSettings s;
    s.mode = InsertMode::Numbers;
    s.every = every;
    s.startingAt = start;
    s.increment = increment;
    s.withoutLineBreak = inline_;
    return s;
}

// When sentences is true, every counts sentences; when it is false, every counts paragraphs.
InsertionSettings phrases(int every, const QStringList& entries, bool sentences)
{
    InsertionSettings s;
    s.mode = InsertMode::Phrases;
    s.every = every;
    s.entries = entries;
    s.afterSentences = sentences;
    return s;
}

// A new generator seeded with 7 on each call means no row depends on the rows run before it.
QString run(const QString& text, const InsertionSettings& s)
{
    QRandomGenerator random(7);
    return runInsertion(text, s, random).text;
}

} // namespace

class TestTextInsertion : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void insertion_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<InsertionSettings>("settings");
        QTest::addColumn<QString>("expected");

        // With every 2, the word goes after the 2nd and 4th words, and the 5th word is left as it
        // is.
        QTest::newRow("typed word every 2") << "one two three four five" << words(2, QStringLiteral("INS"))
                                            << "one two INS three four INS five";
        // The word is trimmed and set off by single blanks. With every 1 it also follows the last
        // word.
        QTest::newRow("typed word trimmed") << "one two" << words(1, QStringLiteral("  X ")) << "one X two X";
        QTest::newRow("numbers inline") << "one two three four" << numbers(2, 1, 1, true)
                                        << "one two (1) three four (2)";
        // Increment 0 is treated as 1, so starting at 5 gives 5, 6, 7.
        QTest::newRow("increment 0 steps by 1") << "a b c" << numbers(1, 5, 0, true) << "a (5) b (6) c (7)";
        QTest::newRow("starting at 0") << "a b c" << numbers(1, 0, 2, true) << "a (0) b (2) c (4)";
        QTest::newRow("a dash alone is not a word") << "one - two three" << words(2, QStringLiteral("X"))
                                                    << "one - two X three";
        // Punctuation standing alone is not counted as a word, and the insertion goes before it.
        QTest::newRow("punctuation alone") << "one , two ; three" << words(1, QStringLiteral("X"))
                                           << "one X , two X ; three X";
        // CR LF separates words too, so "two" is the second word and gets the insertion.
        QTest::newRow("line breaks are word breaks") << "one\r\ntwo three" << words(2, QStringLiteral("X"))
                                                     << "one\r\ntwo X three";
        QTest::newRow("fewer words than every") << "one two" << words(3, QStringLiteral("X")) << "one two";
        // The double blank shrinks to one, so every 3 puts the word after "three".
        QTest::newRow("double blanks collapse") << "one  two three" << words(3, QStringLiteral("X"))
                                                << "one two three X";
        // Each line is the number, a tab and its group of words. Every line, including the last,
        // ends in CR LF.
        QTest::newRow("numbered lines") << "one two three four five" << numbers(2, 1, 1, false)
                                        << "1\tone two\r\n2\tthree four\r\n3\tfive\r\n";
        QTest::newRow("numbered lines, line end closes a group")
            << "one two three\r\nfour five" << numbers(2, 1, 1, false)
            << "1\tone two\r\n2\tthree\r\n3\tfour five\r\n";
        // Leading blanks are dropped after the tab. Two words are fewer than 5, so there is a
        // single line numbered 10.
        QTest::newRow("numbered lines, blanks after the tab go")
            << "  one two" << numbers(5, 10, 10, false) << "10\tone two\r\n";
        // Each paragraph is followed by the phrase on its own line. The phrase's trailing blank is
        // dropped except after the final paragraph.
        QTest::newRow("paragraphs") << "First para.\r\nSecond para.\r\nThird para."
                                    << phrases(1, {QStringLiteral("Inserted. ")}, false)
                                    << "First para.\r\nInserted.\r\nSecond para.\r\nInserted.\r\nThird para.\r\nInserted. ";
        QTest::newRow("every 2 paragraphs") << "A one.\r\nB two.\r\nC three."
                                            << phrases(2, {QStringLiteral("P. ")}, false)
                                            << "A one.\r\nB two.\r\nP.\r\nC three.";
        QTest::newRow("sentences") << "One here. Two here. Three."
                                   << phrases(2, {QStringLiteral("Ins. ")}, true)
                                   << "One here. Two here.\r\nIns.\r\nThree.";
        // A sentence that ends right before a line end uses that line end instead of adding
        // another one.
        QTest::newRow("sentence before a line end") << "One.\r\nTwo."
                                                    << phrases(1, {QStringLiteral("X. ")}, true)
                                                    << "One.\r\nX.\r\nTwo.\r\nX. ";

        InsertionSettings web = words(2, QStringLiteral("W"));
        web.web = true;
        // In web mode only text outside tags is counted, and the head's text is skipped.
        QTest::newRow("web: tags and head do not count")
            << "<html><head><title>Not this</title></head><body><p class=\"x\">one two three four</p></body></html>"
            << web << "<html><head><title>Not this</title></head><body><p class=\"x\">one two W three four W</p></body></html>";
        QTest::newRow("web: script does not count")
            << "<p>one</p><script>var a = b;</script><p>two</p>" << web
            << "<p>one</p><script>var a = b;</script><p>two W</p>";
        // Nothing after the closing html tag is counted.
        QTest::newRow("web: nothing after the end of the page")
            << "<p>one two</p></html> three four" << web << "<p>one two W</p></html> three four";
        InsertionSettings webNumbers = numbers(1, 1, 1, false);
        webNumbers.web = true;
        // In web mode the settings for numbered lines still put "(n)" inline, inside the open tag.
        QTest::newRow("web: numbers stay on the line") << "<b>one</b> two" << webNumbers << "<b>one (1)</b> two (2)";
    }

    void insertion()
    {
        QFETCH(QString, text);
        QFETCH(InsertionSettings, settings);
        QFETCH(QString, expected);
        QCOMPARE(run(text, settings), expected);
    }

    // The result's edit lists, applied in turn, make the result's text.
    void stepsMakeTheText()
    {
        // The text has a double blank, a line end and a sentence end, so every mode has something
        // to work on.
        const QString text = QStringLiteral("one  two three\r\nfour five. six seven");
        // A single generator is shared by all four runs.
        QRandomGenerator random(1);
        for (const InsertionSettings& s : {words(2, QStringLiteral("X")), numbers(2, 1, 1, false), numbers(3, 1, 1, true),
                                           phrases(1, {QStringLiteral("P. ")}, true)}) {
            const InsertionResult r = runInsertion(text, s, random);
            QString applied = text;
            // Each step's edits are applied to the output of the step before.
            for (const QList<DocumentEdit>& step : r.steps)
                applied = applyEdits(applied, step);
            QCOMPARE(applied, r.text);
        }
    }

    void wordsFromFileInOrder()
    {
        InsertionSettings s = words(1, QString());
        // Blank and blank-only lines are dropped, and both CR LF and LF separate entries.
        s.entries = insertionWords(QStringLiteral("alpha\r\n\r\n  \r\nbeta\ngamma\r\n"));
        QCOMPARE(s.entries, (QStringList{"alpha", "beta", "gamma"}));
        QRandomGenerator random(3);
        const InsertionResult r = runInsertion(QStringLiteral("a b c d"), s, random);
        // Entries are used in turn: the 4th insertion comes back to "alpha".
        QCOMPARE(r.text, QStringLiteral("a alpha b beta c gamma d alpha"));
        // After the empty first entry, each item keeps its blanks; the last one has no trailing
        // blank. The count of 4 leaves out the empty entry.
        QCOMPARE(r.inserted, (QStringList{"", " alpha ", " beta ", " gamma ", " alpha"}));
        QCOMPARE(r.insertions, 4);
    }

    void randomWordsComeFromTheFile()
    {
        InsertionSettings s = words(1, QString());
        s.entries = {QStringLiteral("red"), QStringLiteral("green"), QStringLiteral("blue")};
        s.randomized = true;
        QRandomGenerator random(11);
        // Replacing each 'x' with "w " makes 200 one-letter words.
        const InsertionResult r = runInsertion(QString(200, u'x').replace(u'x', QStringLiteral("w ")), s, random);
        QSet<QString> seen;
        // Index 0 is the empty first entry, so it is skipped.
        for (qsizetype i = 1; i < r.inserted.size(); ++i)
            seen.insert(r.inserted.at(i).trimmed());
        // With seed 11, the 200 random picks use all three entries.
        QCOMPARE(seen, (QSet<QString>{"red", "green", "blue"}));
        QCOMPARE(r.insertions, 200);
    }

    void phrasesOfAFile()
    {
        const QString file = QStringLiteral("First phrase.\r\nSecond one\r\nstill second.\r\n\r\n.\r\nThird..\r\nLast.");
        // A phrase ends at a period followed by a line end, and line breaks inside it are kept.
        // Empty lines and a lone "." are dropped, "Third.." loses its extra period, and each
        // phrase ends in ". ".
        QCOMPARE(insertionPhrases(file), (QStringList{"First phrase. ", "Second one\r\nstill second. ", "Third. ",
                                                      "Last. "}));
        QCOMPARE(insertionPhrases(QStringLiteral(" \r\n\r\n")), QStringList());
        // A file with LF or CR line ends gives the document's CR LF inside a phrase.
        QCOMPARE(insertionPhrases(QStringLiteral("One\nstill one.\nTwo\rstill two.\r")),
                 (QStringList{"One\r\nstill one. ", "Two\r\nstill two. "}));
    }

    void phraseItemsForTheHighlighting()
    {
        QRandomGenerator random(1);
        const InsertionResult r = runInsertion(QStringLiteral("A.\r\nB."),
                                               phrases(1, {QStringLiteral("P one. "), QStringLiteral("P two. ")}, false),
                                               random);
        // The first item, which is followed by another paragraph, ends with two blanks.
        QCOMPARE(r.inserted, (QStringList{"", " P one.  ", " P two. "}));
        QCOMPARE(insertedItemsMode(InsertMode::Phrases), QStringLiteral("opt_Check"));
        QCOMPARE(insertedItemsMode(InsertMode::Words), QStringLiteral("word"));
    }

    void numbersAreNotListed()
    {
        QRandomGenerator random(1);
        // Numbers are counted in insertions but never listed in inserted.
        const InsertionResult r = runInsertion(QStringLiteral("a b"), numbers(1, 1, 1, true), random);
        QCOMPARE(r.insertions, 2);
        QVERIFY(r.inserted.isEmpty());
    }

    void nothingToInsertLeavesTheText()
    {
        QRandomGenerator random(1);
        const QString text = QStringLiteral("one  two");
        InsertionSettings noEntries = words(1, QString());
        // Every 0, no word and no entries, an empty phrase list, and a blank-only phrase all leave
        // the text unchanged with no steps.
        for (const InsertionSettings& s : {words(0, QStringLiteral("x")), noEntries, phrases(1, {}, false),
                                           phrases(1, {QStringLiteral(" ")}, false)}) {
            const InsertionResult r = runInsertion(text, s, random);
            QCOMPARE(r.text, text);
            QCOMPARE(r.insertions, 0);
            QVERIFY(r.steps.isEmpty());
        }
    }

    void messages()
    {
        // The message is the path followed by a fixed suffix.
        QCOMPARE(insertionFileTooShortMessage(QStringLiteral("/tmp/a.txt")),
                 QStringLiteral("/tmp/a.txt is empty or too short to be used."));
    }
};

// The GUI-less main is enough here, because this file creates no widgets.
QTEST_GUILESS_MAIN(TestTextInsertion)
#include "test_textinsertion.moc"
