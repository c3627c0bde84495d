/*
 * Tests the tokenizer helpers against fixed tables and against literalTokenize and
 * literalNormalize, which apply the documented replacements one at a time. The random tests feed
 * text from randomText to both the library function and the step-by-step version, and require
 * equal results for every generated string. Other tests check that token spans index the original
 * text, that CleanTokens strips punctuation and reports progress per token, and which characters
 * IsWordChar and IsWholeWordAt treat as part of a word.
 */
#include "engine/tokenizer.h"

#include <QRandomGenerator>
#include <QtTest>

namespace {

// Removes only plain blanks from both ends, unlike QString::trimmed, which would also drop tabs
// and line breaks that this test expects to see handled elsewhere.
QString vbTrim(QString text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && text[start] == u' ')
        ++start;
    // The end > start guard makes an all-blank string come out empty instead of passing start.
    while (end > start && text[end - 1] == u' ')
        --end;
    return text.mid(start, end - start);
}

QString collapseBlanks(QString text)
{
    // One replace pass only halves each run, so four blanks become two; the loop repeats until no
    // pair is left.
    while (text.contains(QStringLiteral("  ")))
        text.replace(QStringLiteral("  "), QStringLiteral(" "));
    return text;
}

// The documented steps, one replacement after another, as a yardstick for
// the single-pass versions.
QStringList literalTokenize(QString text, bool html, bool punctuation)
{
    // Line breaks become blanks first, so "one\r\ntwo" gives a run of two blanks that
    // collapseBlanks later merges into one separator.
    text.replace(u'\n', u' ').replace(u'\r', u' ');
    if (html)
        text.replace(QStringLiteral(">"), QStringLiteral("> ")).replace(QStringLiteral("<"), QStringLiteral("< "));
    if (punctuation) {
        // Each mark keeps its place and gets a blank after it, so "Dog,cat" becomes "Dog, cat" and
        // the comma stays on the first token.
        text.replace(QStringLiteral(","), QStringLiteral(", "));
        text.replace(QStringLiteral(";"), QStringLiteral("; "));
        text.replace(QStringLiteral("."), QStringLiteral(". "));
    }
    text = vbTrim(collapseBlanks(text));
    // Splitting an empty QString returns one empty element, so the empty case is answered with an
    // empty list instead.
    return text.isEmpty() ? QStringList() : text.split(u' ');
}

QString literalNormalize(QString text)
{
    // The groups are applied in this order, each entry replaced by a blank, before the apostrophe
    // step and the later list.
    const QStringList steps[] = {
        {QString(QChar(0))},
        {".", ";", ",", "|", ":"},
        {"\""},
        {"/", "\\", " \" "},
        {"*", "?", QStringLiteral(u"\u00BF"), "!", QStringLiteral(u"\u00A1"), "$", "[", "]", "{", "=", "%", "$", "+"},
        {"<", ">", "&"},
    };
    for (const QStringList& step : steps)
        for (const QString& s : step)
            text.replace(s, QStringLiteral(" "));
    // Apostrophes become acute accents (U+00B4) instead of blanks, so contractions such as "don't"
    // stay one word.
    text.replace(u'\'', QChar(0x00B4));
    const QStringList later{")", "(", "%", QStringLiteral(u"\u00AB"), QStringLiteral(u"\u00BB"), "_", "\r", "\n", "\t"};
    for (const QString& s : later)
        text.replace(s, QStringLiteral(" "));
    // Blank runs are merged but nothing is trimmed, so "(house)" normalises to " house ".
    return collapseBlanks(text);
}

QString randomText(QRandomGenerator& rng, int length)
{
    // Vowels and blanks are repeated to make them more frequent, and the set mixes characters the
    // helpers replace or split on with ones they keep, such as hyphen, hash, digits and accented
    // letters.
    static const QString alphabet = QStringLiteral(
        u"aaaaeeeiioouu bcdfgh   ABC\r\n\r\n\t.,;:|\"/\\*?\u017C\u00BF!\u00A1$[]{}=%+<>&'\u00B4)(\u00AB\u00BB_-#@~^09\u00C7\u00E9\u00A6");
    QString text;
    for (int i = 0; i < length; ++i)
        text += alphabet[rng.bounded(int(alphabet.size()))];
    return text;
}

} // namespace

class TestTokenizer : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void tokenizeDocument_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("html");
        QTest::addColumn<QStringList>("tokens");
        // Only blanks and line breaks separate tokens. Punctuation stays attached and a tab stays
        // inside its token.
        QTest::newRow("empty") << "" << false << QStringList();
        QTest::newRow("only blanks and breaks") << "  \r\n  " << false << QStringList();
        QTest::newRow("one word, upper bound 0") << "word" << false << QStringList{"word"};
        QTest::newRow("two lines") << "one\r\ntwo" << false << QStringList{"one", "two"};
        QTest::newRow("blank runs and ends") << "  lead   middle  trail " << false
                                             << QStringList{"lead", "middle", "trail"};
        QTest::newRow("punctuation stays") << "house, house. (house)" << false
                                           << QStringList{"house,", "house.", "(house)"};
        QTest::newRow("tab is no blank") << "a\tb c" << false << QStringList{"a\tb", "c"};
        // With the HTML flag, a blank is placed after each "<" and ">", so tag brackets break
        // tokens. Without the flag the whole markup is one token.
        QTest::newRow("tags apart in HTML") << "<b>word</b>" << true << QStringList{"<", "b>", "word<", "/b>"};
        QTest::newRow("tags whole in text") << "<b>word</b>" << false << QStringList{"<b>word</b>"};
        QTest::newRow("HTML lines") << "<p>Hi there</p>\r\n<p>x</p>" << true
                                    << QStringList{"<", "p>", "Hi", "there<", "/p>", "<", "p>", "x<", "/p>"};
        QTest::newRow("lone LF and CR") << "a\nb\rc" << false << QStringList{"a", "b", "c"};
    }

    void tokenizeDocument()
    {
        QFETCH(QString, text);
        QFETCH(bool, html);
        QFETCH(QStringList, tokens);
        QCOMPARE(wv::TokenizeDocument(text, html), tokens);
    }

    // The step-by-step tokenizer also breaks after commas, semicolons and full stops, in both
    // modes.
    void stepByStepTokensBreakAfterPunctuation()
    {
        QCOMPARE(wv::TokenizeStepByStep(u"Dog,cat;bird.End", false),
                 (QStringList{"Dog,", "cat;", "bird.", "End"}));
        QCOMPARE(wv::TokenizeStepByStep(u"<i>a,b</i>", true), (QStringList{"<", "i>", "a,", "b<", "/i>"}));
    }

    // A fixed seed makes each run produce the same 300 strings of 0 to 119 characters.
    // TokenizeDocument is checked against the definition without the punctuation step, and
    // TokenizeStepByStep against the definition with it.
    void tokenizersMatchTheStepwiseDefinition()
    {
        QRandomGenerator rng(20240607);
        for (int round = 0; round < 300; ++round) {
            const QString text = randomText(rng, rng.bounded(0, 120));
            for (bool html : {false, true}) {
                QCOMPARE(wv::TokenizeDocument(text, html), literalTokenize(text, html, false));
                QCOMPARE(wv::TokenizeStepByStep(text, html), literalTokenize(text, html, true));
            }
        }
    }

    // For each random string, every span must cut exactly its token out of the unchanged text, so
    // the offsets count line breaks and collapsed blanks as they stand.
    void tokenSpansPointAtTheTokens()
    {
        QRandomGenerator rng(77);
        for (int round = 0; round < 200; ++round) {
            const QString text = randomText(rng, rng.bounded(0, 120));
            for (bool html : {false, true}) {
                const QStringList tokens = wv::TokenizeDocument(text, html);
                const std::vector<wv::TokenSpan> spans = wv::DocumentTokenSpans(text, html);
                QCOMPARE(qsizetype(spans.size()), tokens.size());
                for (size_t i = 0; i < spans.size(); ++i)
                    QCOMPARE(text.sliced(spans[i].offset, spans[i].length), tokens[qsizetype(i)]);
            }
        }
        // "ice" starts at 1 with length 3, and CR LF fills 4 and 5, so "cream," starts at 6 with
        // length 6. The trailing blank yields no span.
        const std::vector<wv::TokenSpan> spans = wv::DocumentTokenSpans(u" ice\r\ncream, ", false);
        QCOMPARE(spans, (std::vector<wv::TokenSpan>{{1, 3}, {6, 6}}));
    }

    void normalizeForLookup_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("lookup");
        QTest::newRow("apostrophe to acute") << "don't" << QStringLiteral(u"don\u00B4t");
        QTest::newRow("acute stays") << QStringLiteral(u"don\u00B4t") << QStringLiteral(u"don\u00B4t");
        QTest::newRow("comma") << "house," << "house ";
        QTest::newRow("full stop") << "house." << "house ";
        QTest::newRow("brackets") << "(house)" << " house ";
        QTest::newRow("hyphen stays") << "e-mail" << "e-mail";
        QTest::newRow("closing brace stays") << "a}b" << "a}b";
        QTest::newRow("opening brace is a blank") << "a{b" << "a b";
        QTest::newRow("kept characters") << "#tag @me ~x ^y 42" << "#tag @me ~x ^y 42";
        QTest::newRow("doubled blanks") << "ice   cream" << "ice cream";
        QTest::newRow("line break") << "one\r\ntwo" << "one two";
        QTest::newRow("tab") << "a\tb" << "a b";
        QTest::newRow("quotes") << "say \"hi\" now" << "say hi now";
        // The opening marks of Spanish questions and exclamations; "ż" is a letter.
        QTest::newRow("inverted question mark") << QStringLiteral(u"\u00BFqu\u00E9?") << QStringLiteral(u" qu\u00E9 ");
        QTest::newRow("inverted exclamation mark") << QStringLiteral(u"\u00A1Hola!") << " Hola ";
        QTest::newRow("z with dot above stays") << QStringLiteral(u"\u017Caba") << QStringLiteral(u"\u017Caba");
        QTest::newRow("guillemets") << QStringLiteral(u"\u00ABhola\u00BB") << " hola ";
        QTest::newRow("underscore") << "snake_case" << "snake case";
        // "%", "+" and "=" each become a blank, giving "50  1 x", and the double blank collapses
        // to "50 1 x".
        QTest::newRow("sums") << "50%+1=x" << "50 1 x";
        // "/" becomes a blank first, then "<", ">" and "&", giving " b a b  b ". Collapsing leaves
        // " b a b b ".
        QTest::newRow("markup") << "<b>a&b</b>" << " b a b b ";
        QTest::newRow("NUL") << QString(QChar(0)) + "x" << " x";
        QTest::newRow("case kept") << "New York" << "New York";
        QTest::newRow("empty") << "" << "";
    }

    void normalizeForLookup()
    {
        QFETCH(QString, text);
        QFETCH(QString, lookup);
        QCOMPARE(wv::NormalizeForLookup(text), lookup);
        // Each table row is also checked against the step-by-step definition, so the table and the
        // definition cannot drift apart.
        QCOMPARE(wv::NormalizeForLookup(text), literalNormalize(text));
    }

    void punctuatedTokensNormaliseToTheWord()
    {
        // trimmed() is needed because removed marks at the edges leave blanks behind, for example
        // " house ".
        for (const QString token : {"house", "house,", "house.", "(house)", "\"house\"", "house?!", "\u00BFhouse?", "\u00A1house!"})
            QCOMPARE(wv::NormalizeForLookup(token).trimmed(), QStringLiteral("house"));
    }

    void normalizeMatchesTheStepwiseDefinition()
    {
        QRandomGenerator rng(77);
        for (int round = 0; round < 500; ++round) {
            const QString text = randomText(rng, rng.bounded(0, 60));
            QCOMPARE(wv::NormalizeForLookup(text), literalNormalize(text));
        }
    }

    // RestoreApostrophes turns the acute accents produced by normalisation back into apostrophes,
    // so "it's" survives a round trip.
    void apostrophesGoBackIntoTheText()
    {
        QCOMPARE(wv::RestoreApostrophes(QStringLiteral(u"don\u00B4t won\u00B4t")), QStringLiteral("don't won't"));
        QCOMPARE(wv::RestoreApostrophes(wv::NormalizeForLookup("it's")), QStringLiteral("it's"));
    }

    void cleanTokens()
    {
        // The expected list shows characters being removed rather than replaced by blanks ("a.b;c"
        // gives "abc"). Hyphens, apostrophes, braces, "é" and "ż" are kept, while "Ç" is dropped.
        // A token with nothing left ("*") stays as an empty string, so positions still match the
        // input.
        const QStringList tokens{"house,", "(big)", QStringLiteral(u"\u00BFqu\u00E9?"), "a.b;c", QStringLiteral(u"\u00C7a"),
                                 "x_y", "<b>", "e-mail", "don't", "{x}", "a|b", QStringLiteral(u"\u017Ca"),
                                 "1+1=2", "$5%", "&amp", "[x]!", "*", QStringLiteral(u"\u00A1Hola!")};
        const QStringList cleaned{"house", "big", QStringLiteral(u"qu\u00E9"), "abc", "a",
                                  "xy", "b", "e-mail", "don't", "{x}", "ab", QStringLiteral(u"\u017Ca"),
                                  "112", "5", "amp", "x", "", "Hola"};
        QList<std::pair<qsizetype, qsizetype>> reports;
        // The callback gets the index of each token and the last index, here from (0, 17) to (17,
        // 17) for 18 tokens.
        const QStringList result = wv::CleanTokens(tokens, [&](qsizetype i, qsizetype upper) { reports.append({i, upper}); });
        QCOMPARE(result, cleaned);
        QCOMPARE(reports.size(), tokens.size());
        QCOMPARE(reports.first(), (std::pair<qsizetype, qsizetype>(0, tokens.size() - 1)));
        QCOMPARE(reports.last(), (std::pair<qsizetype, qsizetype>(tokens.size() - 1, tokens.size() - 1)));
        QCOMPARE(wv::CleanTokens({}), QStringList());
    }

    void isWordChar_data()
    {
        QTest::addColumn<QChar>("c");
        QTest::addColumn<bool>("word");
        // Only ASCII letters and U+00A6 count as word characters here; accented letters, digits,
        // apostrophes and other signs do not.
        QTest::newRow("A") << QChar(u'A') << true;
        QTest::newRow("Z") << QChar(u'Z') << true;
        QTest::newRow("a") << QChar(u'a') << true;
        QTest::newRow("z") << QChar(u'z') << true;
        QTest::newRow("broken bar") << QChar(0x00A6) << true;
        QTest::newRow("e acute") << QChar(0x00E9) << false;
        QTest::newRow("digit") << QChar(u'0') << false;
        QTest::newRow("apostrophe") << QChar(u'\'') << false;
        QTest::newRow("acute accent") << QChar(0x00B4) << false;
        QTest::newRow("underscore") << QChar(u'_') << false;
        QTest::newRow("at sign") << QChar(u'@') << false;
        QTest::newRow("left bracket") << QChar(u'[') << false;
        QTest::newRow("backtick") << QChar(u'`') << false;
        QTest::newRow("left brace") << QChar(u'{') << false;
        QTest::newRow("blank") << QChar(u' ') << false;
    }

    void isWordChar()
    {
        QFETCH(QChar, c);
        QFETCH(bool, word);
        QCOMPARE(wv::IsWordChar(c), word);
    }

    void isWholeWordAt_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("offset");
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("whole");
        // Both neighbours must fail IsWordChar: at 5, "dog" is followed by "s" and is rejected,
        // while at 14 it is followed by "." and accepted.
        QTest::newRow("text start") << "Dog, dogs and dog." << 0 << 3 << true;
        QTest::newRow("inside longer word") << "Dog, dogs and dog." << 5 << 3 << false;
        QTest::newRow("before full stop") << "Dog, dogs and dog." << 14 << 3 << true;
        QTest::newRow("word end") << "hotdog" << 3 << 3 << false;
        // "é" is not a word character, so "dog" still counts as whole before it, and the same
        // holds for the digit in "dog2".
        QTest::newRow("accented neighbour") << QStringLiteral(u"dog\u00E9") << 0 << 3 << true;
        QTest::newRow("placeholder neighbour") << QStringLiteral(u"\u00A6dog") << 1 << 3 << false;
        QTest::newRow("digit neighbour") << "dog2" << 0 << 3 << true;
        // A span running past the end, or starting before 0, is never a whole word.
        QTest::newRow("past the end") << "dog" << 1 << 3 << false;
        QTest::newRow("negative") << "dog" << -1 << 3 << false;
    }

    void isWholeWordAt()
    {
        QFETCH(QString, text);
        QFETCH(int, offset);
        QFETCH(int, length);
        QFETCH(bool, whole);
        QCOMPARE(wv::IsWholeWordAt(text, offset, length), whole);
    }
};

QTEST_GUILESS_MAIN(TestTokenizer)
#include "test_tokenizer.moc"
