/*
 * Tests the RTF writer and reader, the plain-text conversions and the edit lists through Qt Test
 * data-driven slots. Most rows build a RichDocument with the small helpers below, write it with
 * RtfWriter and read the bytes back with RtfReader, then compare either the whole model or its
 * plain text, in which paragraphs are joined with CR LF. Other rows feed handwritten, damaged or
 * saved RTF straight to the reader or to rtfToPlainText. The source-edit rows imitate byte-level
 * removal of bold and colour marks from written RTF before the bytes are read back. applyEdits is
 * checked on plain strings and on rich documents, and the two must agree on the text that results.
 */
#include "editor/documentedit.h"
#include "editor/rtfplaintext.h"
#include "editor/rtfreader.h"
#include "editor/rtfwriter.h"

#include <QtTest>

using namespace wv;

// Registers RichDocument with Qt's meta-type system so it can be a QTest data column and be
// fetched with QFETCH.
Q_DECLARE_METATYPE(wv::RichDocument)

namespace {

// Builds a format with only the font name and size set. Size is in half points, so the default 20
// is 10 pt, and the writer emits it as \fs20 (see writerUsesRichEditForms).
CharFormat fmt(const QString& font = QStringLiteral("Arial"), int halfPoints = 20)
{
    CharFormat f;
    f.fontName = font;
    f.halfPoints = halfPoints;
    return f;
}

CharFormat bold()
{
    CharFormat f = fmt();
    f.bold = true;
    return f;
}

// Colour is a 0xRRGGBB value: 0xFF0000 is written as \red255\green0\blue0 and referenced as \cf1,
// the first entry after the empty default slot.
CharFormat redBold()
{
    CharFormat f = bold();
    f.color = 0xFF0000;
    return f;
}

// Appends the runs in order through RichParagraph::append and sets the alignment; an empty list
// gives an empty paragraph.
RichParagraph para(std::initializer_list<RichRun> runs, ParagraphAlignment a = ParagraphAlignment::Left)
{
    RichParagraph p;
    p.alignment = a;
    for (const RichRun& r : runs)
        p.append(r.text, r.format);
    return p;
}

RichDocument doc(std::initializer_list<RichParagraph> paragraphs)
{
    RichDocument d;
    d.paragraphs = paragraphs;
    return d;
}

// Which characters of the plain text are bold, as a string of 'b' and '.'.
QString boldMap(const RichDocument& d)
{
    QString map;
    for (const RichParagraph& p : d.paragraphs) {
        // The two dots stand for the CR LF that plainText puts between paragraphs, so each
        // position in the map lines up with the same position in plainText; bold "ab" followed by
        // a plain paragraph "c" gives "bb...".
        if (!map.isEmpty())
            map += QLatin1String("..");
        for (const RichRun& r : p.runs())
            map += QString(r.text.size(), r.format.bold ? u'b' : u'.');
    }
    return map;
}

// Deletes every occurrence of each needle, in list order, from a copy of the bytes. The order
// matters: taking out "\b" before "\b0 " would leave "0 " behind as text.
QByteArray removeAll(QByteArray source, std::initializer_list<const char*> needles)
{
    for (const char* n : needles)
        source.replace(n, "");
    return source;
}

} // namespace

// Each private slot is a Qt Test function; a slot named X_data fills the table that X runs once
// per row, and X reads the row's columns with QFETCH.
class TestRtf : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void roundTripKeepsTheModel_data()
    {
        QTest::addColumn<RichDocument>("model");
        // 31 half points is a size with no whole point value, and black sets colour 0x000000,
        // which must come back as a set colour and not as the absent default.
        CharFormat all = fmt(QStringLiteral("Times New Roman"), 31);
        all.italic = all.underline = all.strike = true;
        all.color = 0x00FF80;
        CharFormat black = fmt();
        black.color = 0x000000;
        QTest::newRow("empty") << RichDocument();
        QTest::newRow("one empty paragraph") << doc({para({})});
        QTest::newRow("plain") << doc({para({{QStringLiteral("one"), fmt()}})});
        QTest::newRow("trailing empty line")
            << doc({para({{QStringLiteral("one"), fmt()}}), para({})});
        QTest::newRow("bold in the middle")
            << doc({para({{QStringLiteral("a "), fmt()}, {QStringLiteral("big"), bold()}, {QStringLiteral(" house"), fmt()}})});
        QTest::newRow("every attribute")
            << doc({para({{QStringLiteral("x"), all}, {QStringLiteral("y"), redBold()}, {QStringLiteral("z"), black}})});
        QTest::newRow("alignments")
            << doc({para({{QStringLiteral("l"), fmt()}}), para({{QStringLiteral("c"), fmt()}}, ParagraphAlignment::Center),
                    para({}, ParagraphAlignment::Right), para({{QStringLiteral("j"), fmt()}}, ParagraphAlignment::Justify),
                    para({{QStringLiteral("l"), fmt()}})});
        // The text holds a literal \b0, braces and a backslash that need escaping, a tab,
        // characters inside and outside code page 1252, one beyond the 16-bit range, and a
        // semicolon like the one that ends font-table entries.
        QTest::newRow("special characters")
            << doc({para({{QStringLiteral("\\b0 {x} \\\\ \t caf\u00e9 \u20ac \u0159 \U0001F600 ;"), fmt()}})});
        // Font names with braces, an accented letter and non-Latin characters must survive the
        // font table; the second run also uses the odd size of 9 half points.
        QTest::newRow("fonts with odd names")
            << doc({para({{QStringLiteral("a"), fmt(QStringLiteral("Caf\u00e9 {Sans}"))},
                          {QStringLiteral("b"), fmt(QStringLiteral("\u5b8b\u4f53"), 9)}})});
        // "0 apples" right after bold text makes the writer end bold with \b0 just before a digit,
        // so the delimiting blank must be written or the digit would be read as part of the
        // number.
        QTest::newRow("leading digit after control word")
            << doc({para({{QStringLiteral("x"), bold()}, {QStringLiteral("0 apples"), fmt()}})});
    }

    void roundTripKeepsTheModel()
    {
        QFETCH(RichDocument, model);
        // The written bytes must pass the sniffer, and reading them must give an equal model. The
        // plain texts are compared first so that a text difference shows plainly, and the RTF is
        // printed when the models differ.
        const QByteArray rtf = RtfWriter::write(model);
        QVERIFY(RtfReader::looksLikeRtf(rtf));
        const RichDocument back = RtfReader::read(rtf);
        QCOMPARE(back.plainText(), model.plainText());
        QVERIFY2(back == model, rtf.constData());
    }

    void writerUsesRichEditForms()
    {
        const RichDocument d = doc({para({{QStringLiteral("a "), fmt()}, {QStringLiteral("big"), bold()},
                                          {QStringLiteral(" and "), fmt()}, {QStringLiteral("red"), redBold()},
                                          {QStringLiteral(" end"), fmt()}})});
        const QByteArray rtf = RtfWriter::write(d);
        // The colour table's leading ';' is the empty default entry, so red becomes \cf1 and \cf0
        // returns to the default. Colour is switched before bold, both on and off, which gives the
        // "\cf1\b " and "\cf0\b0 " sequences the Remove Tags edit looks for. The double blank in
        // "\b0  and" is the control word's delimiter followed by the text's own space.
        QVERIFY2(rtf.startsWith("{\\rtf1\\ansi\\ansicpg1252\\deff0"), rtf.constData());
        QVERIFY2(rtf.contains("{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}}"), rtf.constData());
        QVERIFY2(rtf.contains("{\\colortbl ;\\red255\\green0\\blue0;}"), rtf.constData());
        QVERIFY2(rtf.contains("\\viewkind4\\uc1\\pard\\f0\\fs20 a \\b big\\b0  and \\cf1\\b red\\cf0\\b0  end\\par"),
                 rtf.constData());
        // The output ends with the closing brace of the document group, blanks aside.
        QVERIFY(rtf.trimmed().endsWith('}'));
    }

    void writerEscapesNonAscii()
    {
        const RichDocument d = doc({para({{QStringLiteral("\u00e9\u20ac\u0159\U0001F600"), fmt()}})});
        const QByteArray rtf = RtfWriter::write(d);
        QVERIFY2(rtf.contains("\\'e9\\'80\\u345?\\u-10179?\\u-8704?"), rtf.constData());
    }

    // The editor edits the RTF source as text: Remove Bold makes "\b0 " a blank
    // and deletes every "\b"; Restore deletes "\b ", "\b0 " and then "\b";
    // Remove Tags deletes "\cf1\b ", "\cf0\b0 " and then "\cf1\b". What is left
    // must still read as the document, without the marks.
    void sourceEdits_data()
    {
        QTest::addColumn<RichDocument>("model");
        QTest::addColumn<QString>("removeBold");
        QTest::addColumn<QString>("restore");
        QTest::addColumn<QString>("removeTags");
        CharFormat italic = fmt();
        italic.italic = true;
        CharFormat red = fmt();
        red.color = 0xFF0000;
        CharFormat italicRedBold = redBold();
        italicRedBold.italic = true;
        // With Remove Bold, "The \b large\b0  house" loses "\b" but keeps its delimiting blank as
        // text, and "\b0 " becomes a blank, so the bold word gains an extra space on each side. A
        // paragraph that starts bold, such as "2024", gains no blank at its start.
        QTest::newRow("bold words")
            << doc({para({{QStringLiteral("The "), fmt()}, {QStringLiteral("large"), bold()}, {QStringLiteral(" house"), fmt()}}),
                    para({{QStringLiteral("Home"), bold()}, {QStringLiteral(" sweet "), fmt()}, {QStringLiteral("home"), bold()}}),
                    para({{QStringLiteral("2024"), bold()}})})
            << QStringLiteral("The  large  house\r\nHome  sweet  home\r\n2024")
            << QStringLiteral("The large house\r\nHome sweet home\r\n2024")
            << QStringLiteral("The large house\r\nHome sweet home\r\n2024");
        QTest::newRow("all bold")
            << doc({para({{QStringLiteral("1 bold line"), bold()}}), para({{QStringLiteral(" two"), bold()}})})
            << QStringLiteral("1 bold line\r\n two") << QStringLiteral("1 bold line\r\n two")
            << QStringLiteral("1 bold line\r\n two");
        // The red bold runs put colour and bold marks side by side. The literal " \b0 " in the
        // last run is text, and it must come through all the edits unchanged.
        QTest::newRow("red bold marks")
            << doc({para({{QStringLiteral("a "), fmt()}, {QStringLiteral("pear"), redBold()}, {QStringLiteral(" and "), fmt()},
                          {QStringLiteral("plum"), italicRedBold}, {QStringLiteral(" x"), italic}}),
                    para({{QStringLiteral("Fig"), redBold()}, {QStringLiteral(" tree"), red}, {QStringLiteral(" \\b0 "), fmt()}})})
            << QStringLiteral("a pear and plum x\r\nFig  tree \\b0 ")
            << QString() // Restore puts plain text back before it edits the source: it never meets marks
            << QStringLiteral("a pear and plum x\r\nFig tree \\b0 ");
    }

    void sourceEdits()
    {
        QFETCH(RichDocument, model);
        QFETCH(QString, removeBold);
        QFETCH(QString, restore);
        QFETCH(QString, removeTags);
        const QByteArray rtf = RtfWriter::write(model);

        QByteArray bolder = rtf;
        bolder.replace("\\b0 ", " ");
        // Removing every "\b" also cuts it out of "\blue" in the colour table, leaving a table
        // like the one in the "damaged colour table" row. The reader must still give the text and
        // no bold.
        const RichDocument rb = RtfReader::read(removeAll(bolder, {"\\b"}));
        // On failure the message shows the text that was read and the RTF as written.
        QVERIFY2(rb.plainText() == removeBold, qPrintable(rb.plainText() + u'\n' + QString::fromLatin1(rtf)));
        QVERIFY(!boldMap(rb).contains(u'b'));

        // A null expected string, unlike an empty one, marks a row where this edit is not checked.
        if (!restore.isNull()) {
            // Restore removes whole "\b " and "\b0 " marks first, so no blank or "0 " is left
            // behind, and only then any bare "\b" that is still there.
            const RichDocument rs = RtfReader::read(removeAll(removeAll(rtf, {"\\b ", "\\b0 "}), {"\\b"}));
            QVERIFY2(rs.plainText() == restore, qPrintable(rs.plainText() + u'\n' + QString::fromLatin1(rtf)));
            QVERIFY(!boldMap(rs).contains(u'b'));
        }

        // Remove Tags takes the longer marks with their delimiter first, then any "\cf1\b" that is
        // not followed by a blank.
        const RichDocument rt = RtfReader::read(removeAll(removeAll(rtf, {"\\cf1\\b ", "\\cf0\\b0 "}), {"\\cf1\\b"}));
        QVERIFY2(rt.plainText() == removeTags, qPrintable(rt.plainText() + u'\n' + QString::fromLatin1(rtf)));
    }

    void removeTagsKeepsOtherFormatting()
    {
        CharFormat italic = fmt();
        italic.italic = true;
        const RichDocument d = doc({para({{QStringLiteral("a "), fmt()}, {QStringLiteral("pear"), redBold()},
                                          {QStringLiteral(" and "), fmt()}, {QStringLiteral("plum"), italic}})});
        // After the edit, "pear" loses both colour and bold, so "a pear and " reads as a single
        // plain run and "plum" stays italic: two runs in all.
        const QByteArray rtf = removeAll(removeAll(RtfWriter::write(d), {"\\cf1\\b ", "\\cf0\\b0 "}), {"\\cf1\\b"});
        const RichDocument back = RtfReader::read(rtf);
        QCOMPARE(back.plainText(), QStringLiteral("a pear and plum"));
        QCOMPARE(back.paragraphs.at(0).runs().size(), 2);
        QVERIFY(!back.paragraphs.at(0).runs().at(0).format.bold);
        QVERIFY(!back.paragraphs.at(0).runs().at(0).format.color.has_value());
        QVERIFY(back.paragraphs.at(0).runs().at(1).format.italic);
    }

    void readsWhatWordProcessorsWrite_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("text");
        QTest::newRow("wordpad") << QStringLiteral("wordpad.rtf")
                                 << QStringLiteral("Hello bold and italic and underline.\r\nRed text\r\nCentered\r\n"
                                                   "\u00b7\tBullet one\r\nStruck");
        QTest::newRow("libreoffice") << QStringLiteral("libreoffice.rtf")
                                     << QStringLiteral("The quick brown caf\u00e9 jumps.\r\nRed centred\r\n\u00a1Ol\u00e9! \u2014 \u201cquoted\u201d");
        QTest::newRow("word") << QStringLiteral("word.rtf")
                              << QStringLiteral("Intro link end.\r\nA1\tB1\r\nA2\tB2\r\n\tB3\r\nAfter \u00e9t\u00e9");
        QTest::newRow("cyrillic and japanese") << QStringLiteral("codepages.rtf")
                                               << QStringLiteral("\u043f\u0440\u0438\u0432\u0435\u0442 \u3042\u3044 caf\u00e9");
    }

    void readsWhatWordProcessorsWrite()
    {
        QFETCH(QString, file);
        QFETCH(QString, text);
        // WV_TEST_DATA is a string macro naming the folder of the sample files, joined to the file
        // name with '/'.
        QFile f(QStringLiteral(WV_TEST_DATA "/") + file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray rtf = f.readAll();
        QVERIFY(RtfReader::looksLikeRtf(rtf));
        // rtfToPlainText joins paragraphs with CR LF; per the expected texts, a bullet comes out
        // as '·' followed by a tab, and table cells come out as lines split by tabs.
        QCOMPARE(rtfToPlainText(rtf), text);
    }

    // libreoffice-resaved.rtf is what LibreOffice Writer 7.4 saved after
    // opening the writer's RTF of this document: both directions keep every
    // run's bold, italic, underline, strike, colour, font and size, each
    // paragraph's alignment and the characters outside code page 1252.
    void wordProcessorKeepsWhatTheWriterWrote()
    {
        // 24 half points is 12 pt; the large run's 32 is 16 pt.
        const CharFormat plain = fmt(QStringLiteral("Liberation Serif"), 24);
        CharFormat strong = plain;
        strong.bold = true;
        CharFormat struck = strong;
        struck.color = 0xFF0000;
        struck.strike = true;
        CharFormat large = plain;
        large.italic = true;
        large.underline = true;
        large.halfPoints = 32;
        const RichDocument original = doc({
            para({{QStringLiteral("Centred title in "), plain}, {QStringLiteral("bold"), strong}},
                 ParagraphAlignment::Center),
            para({{QStringLiteral("Right aligned "), plain}, {QStringLiteral("red struck"), struck},
                  {QStringLiteral(" and "), plain}, {QStringLiteral("big italic underlined"), large}},
                 ParagraphAlignment::Right),
            para({{QStringLiteral("Accents: caf\u00e9, ni\u00f1o, Stra\u00dfe, \u201cquotes\u201d \u2014 dash; "
                                  "emoji \U0001F600"),
                   plain}},
                 ParagraphAlignment::Justify),
            para({{QStringLiteral("Left again, normal text."), plain}}),
        });
        // The writer's own round trip is checked first; the saved sample must then read as the
        // same model, with its runs and alignments.
        QCOMPARE(RtfReader::read(RtfWriter::write(original)), original);
        QFile f(QStringLiteral(WV_TEST_DATA "/libreoffice-resaved.rtf"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(RtfReader::read(f.readAll()), original);
    }

    void wordpadFormattingIsRead()
    {
        QFile f(QStringLiteral(WV_TEST_DATA "/wordpad.rtf"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const RichDocument d = RtfReader::read(f.readAll());
        QCOMPARE(d.paragraphs.size(), 5);
        // Run indices follow the sample: 0 is "Hello " at 22 half points (11 pt), 1 is "bold", 3
        // is italic, 5 is underlined and 6 is the plain text after it; paragraph 3, the bullet
        // line, reads as left aligned.
        const auto& runs = d.paragraphs.at(0).runs();
        QCOMPARE(runs.at(0).text, QStringLiteral("Hello "));
        QCOMPARE(runs.at(0).format.fontName, QStringLiteral("Calibri"));
        QCOMPARE(runs.at(0).format.halfPoints, 22);
        QCOMPARE(runs.at(1).text, QStringLiteral("bold"));
        QVERIFY(runs.at(1).format.bold);
        QVERIFY(runs.at(3).format.italic);
        QVERIFY(runs.at(5).format.underline);
        QVERIFY(!runs.at(6).format.underline);
        QCOMPARE(d.paragraphs.at(1).runs().at(0).format.color, std::optional<quint32>(0xFF0000));
        QCOMPARE(d.paragraphs.at(2).alignment, ParagraphAlignment::Center);
        QCOMPARE(d.paragraphs.at(3).alignment, ParagraphAlignment::Left);
        QVERIFY(d.paragraphs.at(4).runs().at(0).format.strike);
    }

    void groupsRestoreFormatting()
    {
        // The runs come out as a to g. The group sets bold, font 1 and colour 1 for b; the nested
        // \i adds italic only for c; d is back to b's format; and e after the group matches a. \b
        // outside any group makes f bold, and \plain resets g to the defaults: font 0, no bold and
        // 24 half points, the size used when no \fs is given.
        const RichDocument d = RtfReader::read(
            "{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f1 Courier New;}}{\\colortbl;\\red0\\green0\\blue255;}"
            "a{\\b\\f1\\cf1 b{\\i c}d}e\\b f\\plain g}");
        QCOMPARE(d.plainText(), QStringLiteral("abcdefg"));
        const auto& runs = d.paragraphs.at(0).runs();
        QCOMPARE(runs.size(), 7);
        QCOMPARE(runs.at(1).format.fontName, QStringLiteral("Courier New"));
        QCOMPARE(runs.at(1).format.color, std::optional<quint32>(0x0000FF));
        QVERIFY(runs.at(1).format.bold && !runs.at(1).format.italic);
        QVERIFY(runs.at(2).format.italic && runs.at(2).format.bold);
        QCOMPARE(runs.at(3).format, runs.at(1).format);
        QCOMPARE(runs.at(4).format, runs.at(0).format);
        QCOMPARE(runs.at(0).format.fontName, QStringLiteral("Arial"));
        QVERIFY(runs.at(5).format.bold);
        QCOMPARE(runs.at(6).format, runs.at(0).format);
        QCOMPARE(runs.at(6).format.halfPoints, 24);
    }

    void decodesEscapes_data()
    {
        QTest::addColumn<QByteArray>("rtf");
        QTest::addColumn<QString>("text");
        QTest::newRow("hex in 1252") << QByteArray("{\\rtf1\\ansi caf\\'e9 \\'80}") << QStringLiteral("caf\u00e9 \u20ac");
        QTest::newRow("unicode with fallback") << QByteArray("{\\rtf1 caf\\u233?s}") << QStringLiteral("caf\u00e9s");
        QTest::newRow("unicode with hex fallback") << QByteArray("{\\rtf1 caf\\u233\\'e9s}") << QStringLiteral("caf\u00e9s");
        QTest::newRow("uc0") << QByteArray("{\\rtf1\\uc0 caf\\u233 s}") << QStringLiteral("caf\u00e9s");
        QTest::newRow("uc2") << QByteArray("{\\rtf1\\uc2 \\u12354\\'82\\'a0x}") << QStringLiteral("\u3042x");
        // The skip count of 3 covers only 'a' before the group closes; the closing brace ends the
        // skip, so "bc" is kept.
        QTest::newRow("fallback ends at group end") << QByteArray("{\\rtf1\\uc3 {\\u233 a}bc}") << QStringLiteral("\u00e9bc");
        // Negative values are signed 16-bit: −3913 + 65536 = 61623 = U+F0B7.
        QTest::newRow("negative unicode") << QByteArray("{\\rtf1 \\u-3913?}") << QStringLiteral("\uf0b7");
        QTest::newRow("surrogate pair") << QByteArray("{\\rtf1 \\u-10179?\\u-8704?}") << QStringLiteral("\U0001F600");
        // A high surrogate that is not followed by its low half becomes U+FFFD.
        QTest::newRow("lone surrogate") << QByteArray("{\\rtf1 a\\u-10179?b}") << QStringLiteral("a\ufffdb");
        QTest::newRow("code page 1251") << QByteArray("{\\rtf1\\ansi\\ansicpg1251 \\'ef\\'f0}") << QStringLiteral("\u043f\u0440");
        // \~ is a no-break space, \- an optional hyphen that vanishes, \_ a non-breaking hyphen
        // read as '-', and \line a break written as CR LF.
        QTest::newRow("symbols") << QByteArray("{\\rtf1 a\\~b\\-c\\_d\\emdash\\lquote x\\rquote\\tab e\\line f}")
                                 << QStringLiteral("a\u00a0bc-d\u2014\u2018x\u2019\te\r\nf");
        QTest::newRow("escaped braces") << QByteArray("{\\rtf1 \\{x\\} \\\\y}") << QStringLiteral("{x} \\y");
        // \v hides text inside its group, and outside a group it hides text until \v0.
        QTest::newRow("hidden text") << QByteArray("{\\rtf1 a{\\v secret}b\\v c\\v0 d}") << QStringLiteral("abd");
        // \bin4 takes the four bytes "}{}x" after the delimiting blank as data, so the braces
        // among them don't change nesting; the next '}' closes the blob group.
        QTest::newRow("binary data skipped") << QByteArray("{\\rtf1 a{\\*\\blob\\bin4 }{}x}b}") << QStringLiteral("ab");
        QTest::newRow("binary in text") << QByteArray("{\\rtf1 a\\bin3 xyzb}") << QStringLiteral("ab");
        QTest::newRow("ignorable unknown") << QByteArray("{\\rtf1 a{\\*\\unknownthing zz}b}") << QStringLiteral("ab");
        // Destinations that hold no body text are skipped whole, nested groups included.
        QTest::newRow("known destinations") << QByteArray("{\\rtf1{\\info{\\title T}}{\\header H}{\\footer F}{\\stylesheet{\\s0 Normal;}}{\\pict\\pngblip 89504e47}{\\object{\\result R}}a}")
                                            << QStringLiteral("a");
        // Only the \fldrslt text of a field is kept; the instruction is dropped.
        QTest::newRow("field result") << QByteArray("{\\rtf1 {\\field{\\*\\fldinst HYPERLINK \"x\"}{\\fldrslt here}} now}")
                                      << QStringLiteral("here now");
        // A raw CR LF in the source is ignored, but a backslash before a line end reads as a
        // paragraph break.
        QTest::newRow("line breaks in source") << QByteArray("{\\rtf1 a\r\nb\\\r\nc}") << QStringLiteral("ab\r\nc");
        // A final \par closes the last paragraph without opening an empty one, while \par\par
        // leaves an empty last line.
        QTest::newRow("trailing par is the paragraph end") << QByteArray("{\\rtf1 a\\par b\\par}") << QStringLiteral("a\r\nb");
        QTest::newRow("empty last line") << QByteArray("{\\rtf1 a\\par\\par}") << QStringLiteral("a\r\n");
        // \page right after \par adds no second break, and \sect breaks like \par.
        QTest::newRow("page and section breaks") << QByteArray("{\\rtf1 a\\par\\page b\\sect c}") << QStringLiteral("a\r\nb\r\nc");
        QTest::newRow("damaged colour table") << QByteArray("{\\rtf1{\\colortbl ;\\red255\\green0lue0;}\\cf1 x}") << QStringLiteral("x");
    }

    void decodesEscapes()
    {
        QFETCH(QByteArray, rtf);
        QFETCH(QString, text);
        QCOMPARE(rtfToPlainText(rtf), text);
    }

    void malformedInputGivesSensibleText_data()
    {
        QTest::addColumn<QByteArray>("rtf");
        QTest::addColumn<QString>("text");
        // An unclosed document still gives its text. In the next row, braces before the header are
        // ignored and text after the document group ends is dropped.
        QTest::newRow("no closing brace") << QByteArray("{\\rtf1 {\\b bold text") << QStringLiteral("bold text");
        QTest::newRow("extra closing braces") << QByteArray("}}{\\rtf1 a}}}b") << QStringLiteral("a");
        // A hex escape cut short by the end of the input is dropped; one with non-hex digits loses
        // only the \' and keeps the letters.
        QTest::newRow("truncated hex") << QByteArray("{\\rtf1 a\\'e") << QStringLiteral("a");
        QTest::newRow("bad hex") << QByteArray("{\\rtf1 a\\'zzb}") << QStringLiteral("azzb");
        QTest::newRow("backslash at end") << QByteArray("{\\rtf1 a\\") << QStringLiteral("a");
        QTest::newRow("huge numbers") << QByteArray("{\\rtf1\\uc99999999999 \\fs99999999999999999999 a\\u99999999999 b\\cf-99999999999 c}")
                                      << QStringLiteral("a\ufffd");
        QTest::newRow("huge unicode") << QByteArray("{\\rtf1\\uc0 \\u99999999 b}") << QStringLiteral("\ufffdb");
        // A \bin length beyond the input skips to the end; a negative one skips nothing.
        QTest::newRow("huge binary length") << QByteArray("{\\rtf1 a\\bin99999999999999 xyz}") << QStringLiteral("a");
        QTest::newRow("negative binary length") << QByteArray("{\\rtf1 a\\bin-5 xyz}") << QStringLiteral("axyz");
        // A 5000-letter control word is dropped whole, together with its delimiter.
        QTest::newRow("long control word") << QByteArray("{\\rtf1 \\") + QByteArray(5000, 'x') + QByteArray(" a}")
                                           << QStringLiteral("a");
        // 100000 nested groups must be read without exhausting the stack, and the text inside them
        // is kept.
        QTest::newRow("deep nesting") << QByteArray("{\\rtf1 a") + QByteArray(100000, '{') + QByteArray("x")
                                             + QByteArray(100000, '}') + QByteArray("b}")
                                      << QStringLiteral("axb");
        // An unclosed font table swallows the rest of the input, which gives empty text.
        QTest::newRow("unclosed font table") << QByteArray("{\\rtf1{\\fonttbl{\\f0 Arial;}") << QString();
        // Entries without the closing ';' still define their fonts well enough for the \f1 text to
        // be read.
        QTest::newRow("font table without semicolons") << QByteArray("{\\rtf1{\\fonttbl{\\f0 Arial}{\\f1 Times}}\\f1 a}")
                                                       << QStringLiteral("a");
        // Without a header the bytes are still parsed as RTF: braces group and vanish.
        QTest::newRow("no rtf header") << QByteArray("plain {text} here") << QStringLiteral("plain text here");
        // Control bytes below 0x20, raw or given as \'01, are dropped, while 0x7f is kept.
        QTest::newRow("control characters") << QByteArray("{\\rtf1 a\x01\x02\x7f\\'01b}") << QStringLiteral("a\x7f" "b");
        // The explicit length of 11 keeps the NUL byte, which would otherwise end the literal; the
        // reader drops it.
        QTest::newRow("nul bytes") << QByteArray("{\\rtf1 a\0b}", 11) << QStringLiteral("ab");
        QTest::newRow("empty") << QByteArray() << QString();
    }

    void malformedInputGivesSensibleText()
    {
        QFETCH(QByteArray, rtf);
        QFETCH(QString, text);
        const RichDocument d = RtfReader::read(rtf);
        QCOMPARE(d.plainText(), text);
        // Whatever was read writes and reads back the same.
        QCOMPARE(RtfReader::read(RtfWriter::write(d)).plainText(), text);
    }

    // However deep the groups, their text is read; beyond the deepest kept
    // state the groups share it, and what they set ends with the last of them.
    void deepNestingKeepsTextAndFormats_data()
    {
        QTest::addColumn<int>("depth"); // groups inside the document group
        // Depths 297 to 300 straddle the check at 299 below; 5000 goes far past it.
        QTest::addRow("297") << 297;
        QTest::addRow("298") << 298;
        QTest::addRow("299") << 299;
        QTest::addRow("300") << 300;
        QTest::addRow("5000") << 5000;
    }

    void deepNestingKeepsTextAndFormats()
    {
        QFETCH(int, depth);
        // Inside the deep groups come bold x, italic y in its own group, an ignorable destination
        // and z; after them come " b " and an italic c two groups down. The map ".bbb...." means
        // bold covers exactly x, y and z and ends when the deep groups close.
        const QByteArray rtf = "{\\rtf1 a" + QByteArray(depth, '{') + "\\b x{\\i y}{\\*\\foo hidden}z" + QByteArray(depth, '}')
            + " b {{\\i c}}}";
        const RichDocument d = RtfReader::read(rtf);
        QCOMPARE(d.plainText(), QStringLiteral("axyz b c"));
        QCOMPARE(boldMap(d), QStringLiteral(".bbb...."));
        QStringList italic;
        for (const RichRun& r : d.paragraphs.at(0).runs()) {
            if (r.format.italic)
                italic << r.text;
        }
        // The two italic runs are the inner one and "c".
        QCOMPARE(italic.size(), 2);
        QCOMPARE(italic.last(), QStringLiteral("c"));
        if (depth < 299)
            QCOMPARE(italic.first(), QStringLiteral("y"));
        else // beyond the limit an inner group's italics last until the overflow ends
            QVERIFY(italic.first().startsWith(u'y'));
    }

    void fontTableResolvesCodePagesAndDefaults()
    {
        // \deff1 makes font 1 the font before any \f, so "x" uses it. \fcharset204 gives font 0 a
        // Cyrillic code page, so \'ef reads as п under \f0 and as ï under \f1, which has no
        // charset. The panose and falt groups inside the entry are not part of the name.
        const RichDocument d = RtfReader::read(
            "{\\rtf1\\ansi\\deff1{\\fonttbl{\\f0\\fcharset204 Arial Cyr;}{\\f1\\froman{\\*\\panose 02020603}Times New Roman{\\*\\falt TNR};}}"
            "x\\f0 \\'ef\\f1 \\'ef}");
        QCOMPARE(d.plainText(), QStringLiteral("x\u043f\u00ef"));
        const auto& runs = d.paragraphs.at(0).runs();
        QCOMPARE(runs.at(0).format.fontName, QStringLiteral("Times New Roman"));
        QCOMPARE(runs.at(1).format.fontName, QStringLiteral("Arial Cyr"));
    }

    void fontNamesAreTidied()
    {
        const RichDocument d = RtfReader::read(
            "{\\rtf1{\\fonttbl{\\f0 Odd\\'09  Name ;}{\\f1 \\u23435?\\u20307?;}}\\f0 a\\f1 b}");
        QCOMPARE(d.paragraphs.at(0).runs().at(0).format.fontName, QStringLiteral("Odd Name"));
        QCOMPARE(d.paragraphs.at(0).runs().at(1).format.fontName, QStringLiteral("\u5b8b\u4f53"));
    }

    void alignmentBelongsToTheParagraphEnd()
    {
        // Each paragraph takes the alignment in force at its end: \qc carries over from the first
        // paragraph until \qr, \pard resets to left, and the last paragraph, ended by the document
        // and not by \par, keeps the \qj from its group although that group closed first.
        const RichDocument d = RtfReader::read("{\\rtf1\\pard\\qc a\\par b\\qr\\par\\pard c\\par{\\qj d}}");
        QCOMPARE(d.paragraphs.size(), 4);
        QCOMPARE(d.paragraphs.at(0).alignment, ParagraphAlignment::Center);
        QCOMPARE(d.paragraphs.at(1).alignment, ParagraphAlignment::Right);
        QCOMPARE(d.paragraphs.at(2).alignment, ParagraphAlignment::Left);
        QCOMPARE(d.paragraphs.at(3).alignment, ParagraphAlignment::Justify);
    }

    void looksLikeRtf_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<bool>("rtf");
        QTest::newRow("rtf") << QByteArray("{\\rtf1 x}") << true;
        // A UTF-8 byte order mark and blanks before "{\rtf" are skipped; "short" is too brief to
        // hold the whole "{\rtf".
        QTest::newRow("blanks and bom") << QByteArray("\xEF\xBB\xBF \r\n{\\rtf1}") << true;
        QTest::newRow("text") << QByteArray("hello {\\rtf1}") << false;
        QTest::newRow("short") << QByteArray("{\\rt") << false;
    }

    void looksLikeRtf()
    {
        QFETCH(QByteArray, data);
        QFETCH(bool, rtf);
        QCOMPARE(RtfReader::looksLikeRtf(data), rtf);
    }

    void documentTextOfFiles_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        // RTF bytes come out as plain text with CR LF between paragraphs. UTF-8 keeps its bare LF,
        // and the last row, which is not valid UTF-8, is read as windows-1252.
        QTest::newRow("rtf") << QByteArray("{\\rtf1 caf\\'e9\\par x}") << QStringLiteral("caf\u00e9\r\nx");
        QTest::newRow("utf-8") << QByteArray("caf\xc3\xa9\nx") << QStringLiteral("caf\u00e9\nx");
        QTest::newRow("windows-1252") << QByteArray("caf\xe9 \x80") << QStringLiteral("caf\u00e9 \u20ac");
    }

    void documentTextOfFiles()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QCOMPARE(documentText(bytes), text);
    }

    void plainTextModelSplitsLines()
    {
        // CR LF, LF and a lone CR each end one line, and the final break leaves an empty fifth
        // paragraph; plainText writes every break back as CR LF.
        const RichDocument d = RichDocument::fromPlainText(QStringLiteral("a\r\nb\nc\rd\r\n"));
        QCOMPARE(d.paragraphs.size(), 5);
        QCOMPARE(d.plainText(), QStringLiteral("a\r\nb\r\nc\r\nd\r\n"));
    }

    void editListsApplyToText_data()
    {
        QTest::addColumn<QList<DocumentEdit>>("edits");
        QTest::addColumn<QString>("result");
        // Each edit is a position, a length, the new text and a fourth field left empty here.
        // Positions index the 14-character "one\r\ntwo three", where CR LF counts as two.
        QTest::newRow("none") << QList<DocumentEdit>{} << QStringLiteral("one\r\ntwo three");
        // All offsets refer to the original text: 9+5 covers "three", 0+3 "one" and 5+3 "two", so
        // the order of the list does not matter.
        QTest::newRow("out of order")
            << QList<DocumentEdit>{{9, 5, QStringLiteral("3"), {}}, {0, 3, QStringLiteral("1"), {}}, {5, 3, QStringLiteral("2"), {}}}
            << QStringLiteral("1\r\n2 3");
        // Both insertions at 3 land before the CR LF, in list order.
        QTest::newRow("insertions at one place keep their order")
            << QList<DocumentEdit>{{3, 0, QStringLiteral("a"), {}}, {3, 0, QStringLiteral("b"), {}}} << QStringLiteral("oneab\r\ntwo three");
        // Replacing the CR LF at 3 with "\n-\r" gives two CR LF breaks around '-'.
        QTest::newRow("line breaks become CR LF")
            << QList<DocumentEdit>{{3, 2, QStringLiteral("\n-\r"), {}}} << QStringLiteral("one\r\n-\r\ntwo three");
        // 0+4 and 3+1 both cover position 3, so the whole list is left unapplied, not only the
        // later edit.
        QTest::newRow("overlap is refused")
            << QList<DocumentEdit>{{0, 4, QStringLiteral("x"), {}}, {3, 1, QStringLiteral("y"), {}}} << QStringLiteral("one\r\ntwo three");
        // 14 is the end of the text, but 14+2 runs past it.
        QTest::newRow("beyond the end is refused")
            << QList<DocumentEdit>{{14, 2, QStringLiteral("x"), {}}} << QStringLiteral("one\r\ntwo three");
    }

    void editListsApplyToText()
    {
        QFETCH(QList<DocumentEdit>, edits);
        QFETCH(QString, result);
        QCOMPARE(applyEdits(QStringLiteral("one\r\ntwo three"), edits), result);
    }

    void editListsApplyToRichDocuments_data()
    {
        const CharFormat times = fmt(QStringLiteral("Times New Roman"), 28);
        CharFormat italic = times;
        italic.italic = true;
        CharFormat italicBold = italic;
        italicBold.bold = true;
        CharFormat timesBold = times;
        timesBold.bold = true;
        // "The big house" centred in Times 14 pt, "is old." with "old" in italics.
        const RichDocument source = doc({para({{"The big house", times}}, ParagraphAlignment::Center),
                                         para({{"is ", times}, {"old", italic}, {".", times}})});
        QTest::addColumn<RichDocument>("source");
        QTest::addColumn<QList<DocumentEdit>>("edits");
        QTest::addColumn<RichDocument>("result");
        QTest::newRow("nothing to do") << source << QList<DocumentEdit>{} << source;
        // true adds bold to the format of the text being replaced: "large" becomes Times bold, and
        // "aged" keeps the italics and gains bold.
        QTest::newRow("replacements take the replaced text's format, bold added")
            << source << QList<DocumentEdit>{{4, 3, "large", true}, {18, 3, "aged", true}}
            << doc({para({{"The ", times}, {"large", timesBold}, {" house", times}}, ParagraphAlignment::Center),
                    para({{"is ", times}, {"aged", italicBold}, {".", times}})});
        QTest::newRow("no bold given: the format as it was")
            << source << QList<DocumentEdit>{{8, 5, "home", {}}}
            << doc({para({{"The big home", times}}, ParagraphAlignment::Center), para({{"is ", times}, {"old", italic}, {".", times}})});
        // Inserting at 21, right after "old", extends the italic run.
        QTest::newRow("insertion takes the format before it")
            << source << QList<DocumentEdit>{{21, 0, "er", {}}}
            << doc({para({{"The big house", times}}, ParagraphAlignment::Center), para({{"is ", times}, {"older", italic}, {".", times}})});
        // At 15, the start of the second paragraph, nothing comes before it in that paragraph, so
        // "now " takes the format of "is " plus bold.
        QTest::newRow("insertion at a paragraph start takes the next format")
            << source << QList<DocumentEdit>{{15, 0, "now ", true}}
            << doc({para({{"The big house", times}}, ParagraphAlignment::Center), para({{"now ", timesBold}, {"is ", times}, {"old", italic}, {".", times}})});
        // Replacing the blank at 7 with a line break splits the first paragraph, and the new
        // paragraph copies its centring.
        QTest::newRow("a line break splits the paragraph, both halves centred")
            << source << QList<DocumentEdit>{{7, 1, "\n", {}}}
            << doc({para({{"The big", times}}, ParagraphAlignment::Center), para({{"house", times}}, ParagraphAlignment::Center),
                    para({{"is ", times}, {"old", italic}, {".", times}})});
        // 8+10 covers "house", the CR LF and "is ", so the two paragraphs merge and keep the first
        // one's centring.
        QTest::newRow("a replacement over a paragraph end joins the two")
            << source << QList<DocumentEdit>{{8, 10, "was", {}}}
            << doc({para({{"The big was", times}, {"old", italic}, {".", times}}, ParagraphAlignment::Center)});
        // The insertion at 22, the very end, joins the last run, '.'.
        QTest::newRow("edits at both ends")
            << source << QList<DocumentEdit>{{22, 0, "!", {}}, {0, 3, "A", {}}}
            << doc({para({{"A big house", times}}, ParagraphAlignment::Center), para({{"is ", times}, {"old", italic}, {".!", times}})});
        // 20+5 runs past the end at 22, so the document stays as it was.
        QTest::newRow("edits that do not fit are refused")
            << source << QList<DocumentEdit>{{20, 5, "x", {}}} << source;
    }

    void editListsApplyToRichDocuments()
    {
        QFETCH(RichDocument, source);
        QFETCH(QList<DocumentEdit>, edits);
        QFETCH(RichDocument, result);
        RichDocument d = source;
        // The expected return is true when the document changed or the list was empty, and false
        // for a refused list, where the document must stay unchanged.
        QCOMPARE(applyEdits(d, edits), result != source || edits.isEmpty());
        QCOMPARE(d, result);
        // The plain text follows the plain-text edit.
        QCOMPARE(d.plainText(), applyEdits(source.plainText(), edits));
    }
};

// Runs the test class with a core application and no GUI.
QTEST_GUILESS_MAIN(TestRtf)
#include "test_rtf.moc"
