/*
 * Unit tests for the editor's command-enablement rules and the RTF mark-removal helpers, run
 * without widgets. The enablement tests call textChangeRules, trimmedLength and the command-set
 * functions directly and compare the sets they return. The mark-removal tests take one of two
 * routes. Some build a RichDocument, write it with RtfWriter, strip marks from the bytes and read
 * it back with RtfReader. Others feed raw RTF bytes straight into removeBoldMarks, removeTagMarks
 * and removeRemainingTagMarks. implementedFlags changes a global flag for Automatic and sets it
 * back to false before it ends, so later tests see the starting state.
 */
#include "editor/enablement.h"
#include "editor/markremoval.h"
#include "editor/rtfreader.h"
#include "editor/rtfwriter.h"

#include <QtTest>

using namespace wv;
using C = EditorCommand;

namespace {
// A default CharFormat; runs built from it carry no bold and, as removeTagsKeepsOtherFormatting
// checks, no colour.
CharFormat plain()
{
    return {};
}
CharFormat bold()
{
    CharFormat f;
    f.bold = true;
    return f;
}
// Bold plus the colour 0xFF0000, so the written RTF carries both a bold switch and a colour
// reference for the removal tests to strip.
CharFormat redBold()
{
    CharFormat f = bold();
    f.color = 0xFF0000;
    return f;
}
// Appends each (UTF-8 text, format) pair as one run, in the order given.
RichParagraph para(std::initializer_list<std::pair<const char*, CharFormat>> runs)
{
    RichParagraph p;
    for (const auto& [text, format] : runs)
        p.append(QString::fromUtf8(text), format);
    return p;
}
// True as soon as any run of any paragraph is bold; a document with no paragraphs gives false.
bool anyBold(const RichDocument& d)
{
    for (const RichParagraph& p : d.paragraphs) {
        for (const RichRun& r : p.runs()) {
            if (r.format.bold)
                return true;
        }
    }
    return false;
}
} // namespace

class TestEditorRules : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The rows pin both limits. '   ab   ' counts as 2 because the outer blanks are trimmed, so
    // the text commands need at least 3 characters and the synonymize commands need 10. '\tab'
    // counts as 3, so a tab is not trimmed like a blank.
    void thresholds_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("textCommands");
        QTest::addColumn<bool>("synonymize");
        QTest::newRow("empty") << QString() << false << false;
        QTest::newRow("2 characters") << QStringLiteral("ab") << false << false;
        QTest::newRow("2 characters in blanks") << QStringLiteral("   ab   ") << false << false;
        QTest::newRow("3 characters") << QStringLiteral("abc") << true << false;
        QTest::newRow("9 characters") << QStringLiteral(" abcdefghi ") << true << false;
        QTest::newRow("10 characters") << QStringLiteral("abcdefghij") << true << true;
        QTest::newRow("tabs count") << QStringLiteral("\tab") << true << false;
    }

    void thresholds()
    {
        QFETCH(QString, text);
        QFETCH(bool, textCommands);
        QFETCH(bool, synonymize);
        const TextRules rules = textChangeRules(text);
        QCOMPARE(rules.enabled.contains(C::Find), textCommands);
        QCOMPARE(rules.enabled.contains(C::Replace), textCommands);
        QCOMPARE(rules.enabled.contains(C::ReadabilityScores), textCommands);
        // Find is checked in both sets, so for every row it sits in exactly one of them.
        QCOMPARE(rules.disabled.contains(C::Find), !textCommands);
        QCOMPARE(rules.setsDocumentChanged, textCommands);
        QCOMPARE(rules.enabled.contains(C::ByStep), synonymize);
        QCOMPARE(rules.enabled.contains(C::Automatic), synonymize);
        QCOMPARE(rules.enabled.contains(C::Delinker), synonymize);
        // hidesResume follows the 10-character threshold in reverse: below it the resume is
        // hidden.
        QCOMPARE(rules.hidesResume, !synonymize);
        // The rules never touch the edit commands.
        QVERIFY(!rules.enabled.contains(C::Undo) && !rules.disabled.contains(C::Undo));
        QVERIFY(!rules.enabled.contains(C::Cut) && !rules.disabled.contains(C::Cut));
    }

    void trimmedLengthCountsOnlyBlanks()
    {
        // Only blanks at the ends go: inner blanks still count, so '  a b  ' gives 3. CR and LF
        // are not trimmed, so '\r\nx\r\n' keeps all 5 characters.
        QCOMPARE(trimmedLength(u"  a b  "), 3);
        QCOMPARE(trimmedLength(u"     "), 0);
        QCOMPARE(trimmedLength(u"\r\nx\r\n"), 5);
    }

    void selection()
    {
        // Cut and Copy need a selection of at least one character; a length of 0 does not allow
        // them.
        QVERIFY(!selectionAllowsCutCopy(0));
        QVERIFY(selectionAllowsCutCopy(1));
        QCOMPARE(selectionCommands(), (CommandSet{C::Cut, C::Copy}));
    }

    void loadAndNewDisable()
    {
        // Load disables Find, the edit commands and the synonymize commands, but not Delinker. New
        // disables Paste but leaves FindNext and ByStep alone.
        const CommandSet load = commandsDisabledAtLoad();
        for (C c : {C::Find, C::FindNext, C::Paste, C::Undo, C::Redo, C::ByStep, C::ToolBarByAuto, C::Percent60})
            QVERIFY(load.contains(c));
        QVERIFY(!load.contains(C::Delinker));
        const CommandSet fresh = commandsDisabledByNew();
        QVERIFY(fresh.contains(C::Paste));
        QVERIFY(!fresh.contains(C::FindNext));
        QVERIFY(!fresh.contains(C::ByStep));
    }

    void implementedFlags()
    {
        // The implemented flag is global state: Find starts implemented and Automatic does not,
        // and Automatic is set back to false so other tests are unaffected.
        QVERIFY(isCommandImplemented(C::Find));
        QVERIFY(!isCommandImplemented(C::Automatic));
        setCommandImplemented(C::Automatic, true);
        QVERIFY(isCommandImplemented(C::Automatic));
        setCommandImplemented(C::Automatic, false);
        QVERIFY(!isCommandImplemented(C::Automatic));
    }

    void removeBoldLeavesOneBlankPerReplacement()
    {
        // The engine inserts synonyms in bold: "The large house" with large bold.
        RichDocument d;
        d.paragraphs = {para({{"The ", plain()}, {"large", bold()}, {" house", plain()}}),
                        para({{"Home", redBold()}, {" sweet  home", plain()}})};
        // removeBoldMarks works on the written RTF bytes, so the bold switches are gone before the
        // text is parsed again.
        const QByteArray source = removeBoldMarks(RtfWriter::write(d));
        // No '\b ' or '\b0' may remain, while control words that only begin with \b, such as the
        // colour table's \blue0, must survive.
        QVERIFY2(!source.contains("\\b ") && !source.contains("\\b0"), source.constData());
        QVERIFY2(source.contains("\\blue0"), source.constData());
        const RichDocument back = RtfReader::read(source);
        QVERIFY(!anyBold(back));
        // Removing a bold switch keeps the blank that ended it, which can sit next to a blank
        // already in the text. collapseDoubleBlanks turns each such pair back into one, and the
        // paragraphs are joined with CR LF.
        const QString text = collapseDoubleBlanks(back.plainText());
        QCOMPARE(text, QStringLiteral("The large house\r\nHome sweet home"));
    }

    // A single pass: each non-overlapping pair of blanks becomes one. Three blanks and four blanks
    // both give two, so the result can still hold a double blank.
    void doubleBlanks_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("two") << QStringLiteral("a  b") << QStringLiteral("a b");
        QTest::newRow("three") << QStringLiteral("a   b") << QStringLiteral("a  b");
        QTest::newRow("four") << QStringLiteral("a    b") << QStringLiteral("a  b");
        QTest::newRow("one") << QStringLiteral("a b") << QStringLiteral("a b");
    }

    void doubleBlanks()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(collapseDoubleBlanks(text), expected);
    }

    // Each row checks one edge of the byte-level removal. The control word goes but the blank
    // after it stays, so 'a \b big' becomes 'a  big'. '\b0' before '\par' leaves no stray 0. Words
    // that only start with b (\blue0, \box, \brdrs) are kept, and so is an escaped backslash
    // followed by b.
    void removeBoldOnSourceText_data()
    {
        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("off with blank") << QByteArray("a \\b big\\b0  c") << QByteArray("a  big  c");
        QTest::newRow("after a control word") << QByteArray("\\cf1\\b x\\cf0\\b0 y") << QByteArray("\\cf1 x\\cf0 y");
        QTest::newRow("no stray digit") << QByteArray("x\\b0\\par y") << QByteArray("x\\par y");
        QTest::newRow("colour table kept") << QByteArray("{\\colortbl ;\\red255\\green0\\blue0;}")
                                           << QByteArray("{\\colortbl ;\\red255\\green0\\blue0;}");
        QTest::newRow("escaped backslash") << QByteArray("\\\\b text") << QByteArray("\\\\b text");
        QTest::newRow("other words") << QByteArray("\\box\\brdrs x") << QByteArray("\\box\\brdrs x");
    }

    void removeBoldOnSourceText()
    {
        QFETCH(QByteArray, source);
        QFETCH(QByteArray, expected);
        QCOMPARE(removeBoldMarks(source), expected);
    }

    void removeTagsKeepsOtherFormatting()
    {
        CharFormat italic;
        italic.italic = true;
        RichDocument d;
        d.paragraphs = {para({{"a ", plain()}, {"pear", redBold()}, {" and ", plain()}, {"plum", italic},
                              {" big", bold()}})};
        // Tag removal runs in two passes with an RtfWriter round trip between them, so the second
        // pass sees the writer's own layout of the control words.
        QByteArray source = removeTagMarks(RtfWriter::write(d));
        source = RtfWriter::write(RtfReader::read(source));
        source = removeRemainingTagMarks(source);
        const RichDocument back = RtfReader::read(source);
        QCOMPARE(back.plainText(), QStringLiteral("a pear and plum big"));
        const QList<RichRun>& runs = back.paragraphs.at(0).runs();
        // The first run 'a ' must come back with neither bold nor a colour.
        QVERIFY(!runs.at(0).format.bold);
        QVERIFY(!runs.at(0).format.color.has_value());
        // The round trip may merge or split runs, so italic and bold are looked for by the text of
        // each run rather than by position.
        bool italicKept = false, boldKept = false;
        for (const RichRun& r : runs) {
            italicKept = italicKept || (r.text == QStringLiteral("plum") && r.format.italic);
            boldKept = boldKept || (r.text.contains(QStringLiteral("big")) && r.format.bold);
        }
        QVERIFY(italicKept);
        QVERIFY(boldKept);
    }

    // The first pass removes '\cf1\b ' and '\cf0\b0 ' each with the one blank after it: 'a \cf1\b
    // pear\cf0\b0  b' gives 'a pear b'. It leaves '\cf1\b' alone when another control word follows
    // directly. The second pass removes that case too. The closing pair is taken out whatever
    // colour opened it. \cf10 is never read as \cf1 followed by a digit.
    void removeTagsOnSourceText_data()
    {
        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<QByteArray>("first");
        QTest::addColumn<QByteArray>("second");
        QTest::newRow("marks") << QByteArray("a \\cf1\\b pear\\cf0\\b0  b") << QByteArray("a pear b")
                               << QByteArray("a pear b");
        QTest::newRow("mark without blank") << QByteArray("\\cf1\\b\\i x") << QByteArray("\\cf1\\b\\i x")
                                            << QByteArray("\\i x");
        QTest::newRow("other colour") << QByteArray("\\cf2\\b x\\cf0\\b0 y") << QByteArray("\\cf2\\b xy")
                                      << QByteArray("\\cf2\\b xy");
        QTest::newRow("cf10 is not cf1") << QByteArray("\\cf10\\b x") << QByteArray("\\cf10\\b x")
                                         << QByteArray("\\cf10\\b x");
    }

    void removeTagsOnSourceText()
    {
        QFETCH(QByteArray, source);
        QFETCH(QByteArray, first);
        QFETCH(QByteArray, second);
        QCOMPARE(removeTagMarks(source), first);
        // The second expected value is for both passes applied in order, not for
        // removeRemainingTagMarks alone.
        QCOMPARE(removeRemainingTagMarks(removeTagMarks(source)), second);
    }
};

QTEST_GUILESS_MAIN(TestEditorRules)
#include "test_editorrules.moc"
