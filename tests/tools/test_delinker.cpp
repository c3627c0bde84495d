// The delinker's passes on small pages, the Descripter, and the settings
// file: written in its fixed order, read back by line order, its faulty
// lines refused with a message while the others still apply.

#include "common/testhome.h"
#include "shell/services.h"
#include "tools/delinker.h"
#include "tools/delinkerconfig.h"

#include <QtTest>

using namespace wv;

// Lets DelinkerSettings be a QTest data column, so passes_data can hand whole settings to passes()
// through QFETCH.
Q_DECLARE_METATYPE(wv::DelinkerSettings)

namespace {

// Builds default settings with only the text-link group set. A null "to" leaves the default
// redirect address in place; an empty but non-null string would replace it.
DelinkerSettings textLinks(TextLinkMode mode, bool redirect = false, const QString& to = QString())
{
    DelinkerSettings s;
    s.textLinks = mode;
    s.redirectTextLinks = redirect;
    if (!to.isNull())
        s.textRedirect = to;
    return s;
}

// Same as textLinks, for the image-link group.
DelinkerSettings imageLinks(ImageLinkMode mode, bool redirect = false, const QString& to = QString())
{
    DelinkerSettings s;
    s.imageLinks = mode;
    s.redirectImageLinks = redirect;
    if (!to.isNull())
        s.imageRedirect = to;
    return s;
}

// The value goes into imageText only for Supress and into imagePath only for Replace; for any
// other mode it is ignored.
DelinkerSettings images(ImageMode mode, const QString& value = QString())
{
    DelinkerSettings s;
    s.images = mode;
    if (mode == ImageMode::Supress && !value.isNull())
        s.imageText = value;
    if (mode == ImageMode::Replace && !value.isNull())
        s.imagePath = value;
    return s;
}

// One paragraph holding a text link, the case the text-link pass handles.
const QString kTextLink = QStringLiteral("<p>See <a href=\"http://a.example/x\">the page</a> now.</p>");
// An anchor whose only content is an image. The image-link pass handles it and the text-link pass
// leaves it alone.
const QString kImageLink = QStringLiteral("<a href=\"http://b.example/\"><img src=\"pic.gif\"></a>");

// Removed markup becomes this many spaces, so the page keeps its length and every later offset
// stays where it was.
QString blanks(const QString& s)
{
    return QString(s.size(), u' ');
}

} // namespace

class TestDelinker : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each row gives a page, the settings, and the text runDelinker must return for them.
    void passes_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<DelinkerSettings>("settings");
        QTest::addColumn<QString>("expected");

        const QString both = kTextLink + QStringLiteral("\r\n") + kImageLink;
        // Default settings choose no pass, so the page comes back unchanged.
        QTest::newRow("nothing chosen") << both << DelinkerSettings() << both;
        // NoLink changes only the href, and only when redirect is on. The next row shows that
        // without redirect it does nothing.
        QTest::newRow("nolink with redirect")
            << kTextLink << textLinks(TextLinkMode::NoLink, true, QStringLiteral("https://r.example/"))
            << "<p>See <a href=\"https://r.example/\">the page</a> now.</p>";
        QTest::newRow("nolink without redirect") << kTextLink << textLinks(TextLinkMode::NoLink) << kTextLink;
        // rel is added after the existing attributes. The image link after the CR LF is left for
        // the image-link pass.
        QTest::newRow("nofollow") << both << textLinks(TextLinkMode::Nofollow)
                                  << "<p>See <a href=\"http://a.example/x\" rel=\"nofollow\">the page</a> now.</p>\r\n" + kImageLink;
        QTest::newRow("nofollow already there")
            << "<a href=\"x\" rel=\"nofollow\">t</a>" << textLinks(TextLinkMode::Nofollow)
            << "<a href=\"x\" rel=\"nofollow\">t</a>";
        // When a rel already exists, "nofollow" is appended after a space rather than added as a
        // second rel attribute.
        QTest::newRow("nofollow joins another rel")
            << "<a rel=\"noopener\" href=\"x\">t</a>" << textLinks(TextLinkMode::Nofollow)
            << "<a rel=\"noopener nofollow\" href=\"x\">t</a>";
        // The single-quoted href keeps its quotes when redirected, while the added rel uses double
        // quotes.
        QTest::newRow("nofollow with redirect")
            << "<a href='x'>t</a>" << textLinks(TextLinkMode::Nofollow, true, QStringLiteral("y"))
            << "<a href='y' rel=\"nofollow\">t</a>";
        // Only the opening and closing tags are blanked, and the anchor text stays in its place.
        QTest::newRow("delinked anchor keeps the text")
            << kTextLink << textLinks(TextLinkMode::DelinkedAnchor)
            << "<p>See " + blanks("<a href=\"http://a.example/x\">") + "the page" + blanks("</a>") + " now.</p>";
        QTest::newRow("complete delinking")
            << kTextLink << textLinks(TextLinkMode::CompleteAnchor)
            << "<p>See " + blanks("<a href=\"http://a.example/x\">the page</a>") + " now.</p>";
        // The CR LF inside the tag is blanked too, two spaces for its two characters.
        QTest::newRow("anchor across lines")
            << "<a\r\n href=\"x\">t</a>" << textLinks(TextLinkMode::CompleteAnchor) << blanks("<a\r\n href=\"x\">t</a>");
        QTest::newRow("text-link pass leaves image links") << kImageLink << textLinks(TextLinkMode::CompleteAnchor)
                                                           << kImageLink;
        QTest::newRow("javascript")
            << kTextLink << textLinks(TextLinkMode::Javascript)
            << "<p>See <span style=\"cursor:pointer; cursor:hand; textdecoration:none; color:blue;\" "
               "onClick=\"window.location='http://a.example/x';\">the page</span> now.</p>";
        // A single quote in the address is written as %27, so it stays inside the window.location
        // string.
        QTest::newRow("javascript address cannot end the string")
            << "<a href=\"x';alert(1);'\">t</a>" << textLinks(TextLinkMode::Javascript)
            << "<span style=\"cursor:pointer; cursor:hand; textdecoration:none; color:blue;\" "
               "onClick=\"window.location='x%27;alert(1);%27';\">t</span>";
        // Only <a> anchors are changed; the <area> before the anchor keeps its href.
        QTest::newRow("area is no anchor") << "<area href=\"x\"><a href=\"y\">t</a>"
                                           << textLinks(TextLinkMode::CompleteAnchor)
                                           << "<area href=\"x\">" + blanks("<a href=\"y\">t</a>");
        // Each span is longer than the anchor it replaces, so the second edit must land on the
        // shifted text. scriptSpanFor gives the opening span for the redirect "z".
        QTest::newRow("several links shift")
            << "<a href=\"1\">a</a> <a href=\"2\">b</a>" << textLinks(TextLinkMode::Javascript, true, QStringLiteral("z"))
            << QString(scriptSpanFor(QStringLiteral("z")) + "a</span> " + scriptSpanFor(QStringLiteral("z")) + "b</span>");
        // A double quote in the redirect address is written as %22, so the href value stays
        // closed.
        QTest::newRow("redirect with a quote")
            << "<a href=\"x\">t</a>" << textLinks(TextLinkMode::NoLink, true, QStringLiteral("a\"b"))
            << "<a href=\"a%22b\">t</a>";

        QTest::newRow("image link nofollow") << both << imageLinks(ImageLinkMode::Nofollow)
                                             << kTextLink + "\r\n<a href=\"http://b.example/\" rel=\"nofollow\"><img src=\"pic.gif\"></a>";
        // The anchor tags around the image are blanked, and the img tag stays.
        QTest::newRow("delinked images") << kImageLink << imageLinks(ImageLinkMode::DelinkedImages)
                                         << blanks("<a href=\"http://b.example/\">") + "<img src=\"pic.gif\">" + blanks("</a>");
        // The whole image link, img included, becomes spaces, and the text link is left as it was.
        QTest::newRow("complete images") << both << imageLinks(ImageLinkMode::CompleteImages)
                                         << kTextLink + "\r\n" + blanks(kImageLink);
        QTest::newRow("image link redirect")
            << both << imageLinks(ImageLinkMode::NoLink, true, QStringLiteral("r"))
            << kTextLink + "\r\n<a href=\"r\"><img src=\"pic.gif\"></a>";
        // Supress swaps each img tag for the image text trimmed of blanks. " Click " is written as
        // "Click", so the page becomes "a Click b Click". Tag and attribute names match in any
        // case, and unquoted values are handled too.
        QTest::newRow("images replaced by text")
            << "a <img src=\"x.gif\" alt=\"\"> b <IMG SRC=y.gif>" << images(ImageMode::Supress, QStringLiteral(" Click "))
            << "a Click b Click";
        // Replace swaps only the src value, and it writes the unquoted SRC value with quotes.
        QTest::newRow("images replaced by another")
            << "a <img src=\"x.gif\" alt=\"\"> b <IMG SRC=y.gif>" << images(ImageMode::Replace, QStringLiteral("n.gif"))
            << "a <img src=\"n.gif\" alt=\"\"> b <IMG SRC=\"n.gif\">";
        // With CompleteImages the image pass does not run. The blanked link takes its img with it,
        // and the free-standing img stays although Supress was chosen.
        DelinkerSettings complete = imageLinks(ImageLinkMode::CompleteImages);
        complete.images = ImageMode::Supress;
        QTest::newRow("complete images keeps images original") << kImageLink + " <img src=\"q\">" << complete
                                                               << blanks(kImageLink) + " <img src=\"q\">";
        // All three passes together: the image inside the delinked image link becomes the default
        // image text "Wordvane", with blanks for the anchor tags on either side.
        DelinkerSettings all = textLinks(TextLinkMode::DelinkedAnchor);
        all.imageLinks = ImageLinkMode::DelinkedImages;
        all.images = ImageMode::Supress;
        QTest::newRow("all three passes") << both << all
                                          << "<p>See " + blanks("<a href=\"http://a.example/x\">") + "the page" + blanks("</a>")
                                                 + " now.</p>\r\n" + blanks("<a href=\"http://b.example/\">") + "Wordvane"
                                                 + blanks("</a>");
    }

    // Each DelinkPass carries its edits against the text left by the pass before it. Applying them
    // in turn to the page must therefore rebuild r.text, and any pass reporting an error fails the
    // row.
    void passes()
    {
        QFETCH(QString, page);
        QFETCH(DelinkerSettings, settings);
        QFETCH(QString, expected);
        const DelinkResult r = runDelinker(page, settings);
        QCOMPARE(r.text, expected);
        // The passes' edits, applied in turn, give the same text.
        QString applied = page;
        for (const DelinkPass& pass : r.passes) {
            QVERIFY(pass.error.isEmpty());
            applied = applyDelinkEdits(applied, pass.edits);
        }
        QCOMPARE(applied, expected);
    }

    // A path of blanks counts as missing, and then no pass runs at all. The text-link choice is
    // ignored too, and the page comes back unchanged.
    void missingImagePathRunsNothing()
    {
        DelinkerSettings s = images(ImageMode::Replace, QStringLiteral("  "));
        s.textLinks = TextLinkMode::CompleteAnchor;
        QVERIFY(missingImage(s));
        QCOMPARE(missingImageMessage(), QStringLiteral("you must enter image"));
        QCOMPARE(runDelinker(kTextLink, s).text, kTextLink);
    }

    // The Descripter blanks each block from the start tag through the end tag inclusive, matching
    // tags in any case, and a start tag with no end tag after it changes nothing. With "|" as both
    // tags, "a|b|c|d" first blanks "|b|". The search then goes on after that block, and the one
    // "|" left has no end. An empty start tag changes nothing.
    void descripter_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("expected");
        QTest::newRow("blocks") << "a <!-- x --> b <!--y--> c" << "<!--" << "-->" << "a " + blanks("<!-- x -->") + " b " + blanks("<!--y-->") + " c";
        QTest::newRow("any case") << "<DIV>x</Div>z" << "<div>" << "</div>" << blanks("<DIV>x</Div>") + "z";
        QTest::newRow("never there") << "plain text" << "<x>" << "</x>" << "plain text";
        QTest::newRow("no end") << "a <x> b" << "<x>" << "</x>" << "a <x> b";
        QTest::newRow("same tag") << "a|b|c|d" << "|" << "|" << "a" + blanks("|b|") + "c|d";
        QTest::newRow("empty start") << "a b" << "" << "b" << "a b";
    }

    void descripter()
    {
        QFETCH(QString, text);
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(QString, expected);
        QCOMPARE(runDescripter(text, start, end).text, expected);
    }

    // Both tags empty is a problem. With only a start tag, the message names the end tag, and with
    // both tags set there is no problem.
    void descripterRefusesEmptyTags()
    {
        DelinkerSettings s;
        QVERIFY(!descripterTagsProblem(s).isEmpty());
        s.startTag = QStringLiteral("<a>");
        QVERIFY(descripterTagsProblem(s).contains(QLatin1String("end tag")));
        s.endTag = QStringLiteral("</a>");
        QVERIFY(descripterTagsProblem(s).isEmpty());
    }

    // The file has one line per radio button: five text-link options, five image-link options and
    // three image options, each True or False. Check boxes are written as =1 or =0, text values
    // follow "=" directly, and every line ends in CR LF. The image redirect address is written
    // although its check box is off, and reading the text back gives equal settings with no
    // problem.
    void configWrittenInItsOrder()
    {
        DelinkerSettings s;
        s.textLinks = TextLinkMode::Javascript;
        s.redirectTextLinks = true;
        s.textRedirect = QStringLiteral("http://t.example/");
        s.imageLinks = ImageLinkMode::DelinkedImages;
        s.imageRedirect = QStringLiteral("http://i.example/");
        s.images = ImageMode::Supress;
        s.startTag = QStringLiteral("<!--");
        s.endTag = QStringLiteral("-->");
        const QString expected = QStringLiteral(
            "OptLink(0).value = False\r\nOptLink(1).value = False\r\nOptLink(2).value = False\r\n"
            "OptLink(3).value = False\r\nOptLink(4).value = True\r\nchkurltext.value =1\r\n"
            "txturl_text.text =http://t.example/\r\nOptLinkimage(0).value = False\r\n"
            "OptLinkimage(1).value = False\r\nOptLinkimage(2).value = True\r\nOptLinkimage(3).value = False\r\n"
            "OptLinkimage(4).value = False\r\nchkurlimage.Value =0\r\ntxturl_image.text =http://i.example/\r\n"
            "OptImages(0).value = False\r\nOptImages(1).value = True\r\nOptImages(2).value = False\r\n"
            "txtstart.text =<!--\r\ntxtend.text =-->\r\n");
        QCOMPARE(writeDelinkerConfig(s), expected);
        const DelinkerConfigRead back = readDelinkerConfig(expected);
        QVERIFY(back.problems.isEmpty());
        QCOMPARE(back.settings, s);
    }

    // Option lines apply to members 0, 1, 2 ... in the order they come; the
    // index written in the line is not read.
    void configReadByLineOrder()
    {
        // Traced by position, the first OptLink line is member 0 (False) and the second is member
        // 1 ("falso", false). The third is member 2 ("VERDADERO", true), giving DelinkedAnchor. Of
        // the OptImages lines, "0" is member 0 (false) and "-1" is member 1 (true), giving
        // Supress. Key names match in any case, values are trimmed, an "=" inside a value stays,
        // and the unknown line is ignored without a problem.
        const QString text = QStringLiteral("txtend.text = </p> \r\n"
                                            "OptLink(4).value = False\r\n"
                                            "OptLink(0).value = falso\r\n"
                                            "OptLink(1).value = VERDADERO\r\n"
                                            "some other line\r\n"
                                            "OptImages(2).value = 0\r\n"
                                            "OptImages(0).value = -1\r\n"
                                            "CHKURLIMAGE.value =1\r\n"
                                            "txturl_image.text = http://x.example/?a=b \r\n");
        const DelinkerConfigRead read = readDelinkerConfig(text);
        QVERIFY2(read.problems.isEmpty(), qPrintable(read.problems.join(u'\n')));
        QCOMPARE(read.settings.textLinks, TextLinkMode::DelinkedAnchor);
        QCOMPARE(read.settings.images, ImageMode::Supress);
        QCOMPARE(read.settings.endTag, QStringLiteral("</p>"));
        QVERIFY(read.settings.redirectImageLinks);
        QCOMPARE(read.settings.imageRedirect, QStringLiteral("http://x.example/?a=b"));
    }

    // textLinks is the mode expected after reading. A refused line still takes its position. In
    // "not a Boolean", the refused first line is member 0 and the True line is member 1, giving 1.
    // In "sixth option", the sixth line is refused, so the True at member 3 stands.
    void configFaultyLinesRefused_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("problem");
        QTest::addColumn<int>("textLinks");
        QTest::newRow("not a Boolean") << "OptLink(0).value = maybe\r\nOptLink(1).value = True" << "neither True nor False" << 1;
        QTest::newRow("empty value") << "OptLink(0).value =\r\nOptLink(1).value = False\r\nOptLink(2).value = True"
                                     << "neither True nor False" << 2;
        QTest::newRow("sixth option") << "OptLink(0).value = 0\r\nOptLink(1).value = 0\r\nOptLink(2).value = 0\r\n"
                                         "OptLink(3).value = True\r\nOptLink(4).value = 0\r\nOptLink(5).value = True"
                                      << "only 5 options" << 3;
        QTest::newRow("check box not a number") << "chkurltext.value =yes\r\nOptLink(0).value = False\r\nOptLink(1).value = True"
                                                << "not 0 or 1" << 1;
    }

    // Each case yields exactly one problem, which states the reason and names the settings file.
    // The lines after the faulty one still set textLinks.
    void configFaultyLinesRefused()
    {
        QFETCH(QString, text);
        QFETCH(QString, problem);
        QFETCH(int, textLinks);
        const DelinkerConfigRead read = readDelinkerConfig(text);
        QCOMPARE(read.problems.size(), 1);
        QVERIFY2(read.problems.first().contains(problem), qPrintable(read.problems.first()));
        QVERIFY(read.problems.first().contains(QLatin1String("delinker_config.txt")));
        QCOMPARE(int(read.settings.textLinks), textLinks);
    }

    // A value holding a key's name is still the value of its own line.
    void configKeyInAValue()
    {
        // "optlink" inside the value belongs to this line's address and is not read as an option
        // line.
        const DelinkerConfigRead read = readDelinkerConfig(QStringLiteral("txturl_text.text =http://x/?p=optlink\r\n"));
        QVERIFY(read.problems.isEmpty());
        QCOMPARE(read.settings.textRedirect, QStringLiteral("http://x/?p=optlink"));
        // No option line was read, so the text-link choice keeps its default.
        QCOMPARE(read.settings.textLinks, TextLinkMode::NoLink);
    }

    // A fresh home has no settings file, so loading gives the defaults. Saving writes the file
    // into that home. Its bytes start with the text-link options, where Nofollow makes member 1
    // True, and end with the empty end tag and its CR LF. Loading then returns what was saved.
    void configFileRoundTrip()
    {
        wvtest::TempHome home;
        QCOMPARE(loadDelinkerConfig().settings, DelinkerSettings());
        DelinkerSettings s;
        s.textLinks = TextLinkMode::Nofollow;
        s.imageLinks = ImageLinkMode::CompleteImages;
        s.startTag = QStringLiteral("<b>");
        QVERIFY(saveDelinkerConfig(s));
        QCOMPARE(delinkerConfigPath(), home.file(QStringLiteral("delinker_config.txt")));
        const QByteArray bytes = ReadFileBytes(delinkerConfigPath());
        QVERIFY(bytes.startsWith("OptLink(0).value = False\r\nOptLink(1).value = True\r\n"));
        QVERIFY(bytes.endsWith("txtend.text =\r\n"));
        QCOMPARE(loadDelinkerConfig().settings, s);
    }

    // Image-link mode words carry an "-img" suffix, so "javascript" alone is no ImageLinkMode word
    // and parseModeWord refuses it.
    void modeWords()
    {
        QCOMPARE(modeWord(TextLinkMode::DelinkedAnchor), QStringLiteral("delinked anchor"));
        QCOMPARE(modeWord(ImageLinkMode::CompleteImages), QStringLiteral("complete images-img"));
        QCOMPARE(modeWord(ImageMode::Supress), QStringLiteral("supress"));
        ImageLinkMode m{};
        QVERIFY(parseModeWord(QStringLiteral("javascript-img"), m));
        QCOMPARE(m, ImageLinkMode::Javascript);
        QVERIFY(!parseModeWord(QStringLiteral("javascript"), m));
    }
};

// Runs under a non-GUI application, since the functions tested here open no window.
QTEST_GUILESS_MAIN(TestDelinker)
#include "test_delinker.moc"
