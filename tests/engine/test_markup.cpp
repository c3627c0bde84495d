/*
 * Tests two ways of telling whether an offset lies in markup, the per-offset search wv::IsMarkupAt
 * and the prebuilt wv::MarkupIndex, first on fixed cases and then for agreement on random HTML.
 * Two further tests edit the text after the index is built. Edits outside markup that bring in no
 * "<" or ">" must leave its answers valid once offsets are shifted. Edits that do bring in markup
 * are reported through inserted() in original-text coordinates, so the index keeps in step without
 * a rebuild.
 */
#include "engine/markup.h"

#include <QRandomGenerator>
#include <QtTest>

namespace {

// Each "big" here, counted case-insensitively from zero, sits in a different context;
// markupInAPage_data numbers them in that order.
const QString Page = QStringLiteral(
    "big <html><HEAD><title>Big house</title><style type=\"text/css\">p.big{}</style></HEAD>"
    "<body><p class=\"big\">The big dog</p><script src=\"x\">var big = 1;</script> big<br>big end"
    "<header>big</header></body></html>");

qsizetype nthIndexOf(const QString& text, const QString& needle, int n)
{
    // Each search starts one past the previous hit, so n = 0 gives the first match and n = 2 the
    // third.
    qsizetype at = -1;
    for (int i = 0; i <= n; ++i)
        at = text.indexOf(needle, at + 1, Qt::CaseInsensitive);
    return at;
}

QString randomHtml(QRandomGenerator& rng, int length)
{
    // Lone brackets, mixed-case tag names, "<header>" and "<styles" share prefixes with the block
    // tags, so the search must match whole names without regard to case.
    static const QStringList pieces{"<title>", "</title>", "<TITLE>", "<head>", "</Head>", "<style", "</style>",
                                    "<script", "</SCRIPT>", "<p>", "</p>", "<", ">", "word", " ", "a", "\r\n",
                                    "<header>", "<styles", "big"};
    QString text;
    // The last piece may overshoot the requested length by up to its own size.
    while (text.size() < length)
        text += pieces[rng.bounded(int(pieces.size()))];
    return text;
}

} // namespace

class TestMarkup : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void isOutsideBlock_data()
    {
        QTest::addColumn<int>("openPos");
        QTest::addColumn<int>("closePos");
        QTest::addColumn<bool>("outside");
        // The arguments are the offsets of the last opening and closing tag, 0 for none; the text
        // counts as outside unless an opening comes after the last closing.
        QTest::newRow("neither") << 0 << 0 << true;
        QTest::newRow("opened only") << 5 << 0 << false;
        QTest::newRow("closed after opening") << 5 << 20 << true;
        QTest::newRow("reopened after closing") << 30 << 20 << false;
        QTest::newRow("stray closing") << 0 << 7 << true;
    }

    void isOutsideBlock()
    {
        QFETCH(int, openPos);
        QFETCH(int, closePos);
        QFETCH(bool, outside);
        QCOMPARE(wv::IsOutsideBlock(openPos, closePos), outside);
    }

    void markupInAPage_data()
    {
        QTest::addColumn<int>("occurrence");
        QTest::addColumn<bool>("markup");
        // the occurrences of "big" in Page, ignoring case
        QTest::newRow("before any tag") << 0 << false;
        QTest::newRow("title") << 1 << true;
        QTest::newRow("style block") << 2 << true;
        QTest::newRow("inside a tag") << 3 << true;
        QTest::newRow("paragraph") << 4 << false;
        QTest::newRow("script block") << 5 << true;
        QTest::newRow("after the script") << 6 << false;
        QTest::newRow("after a tag") << 7 << false;
        QTest::newRow("header is no head") << 8 << false;
    }

    void markupInAPage()
    {
        QFETCH(int, occurrence);
        QFETCH(bool, markup);
        const qsizetype at = nthIndexOf(Page, QStringLiteral("big"), occurrence);
        QVERIFY(at >= 0);
        QCOMPARE(wv::IsMarkupAt(Page, at), markup);
        QCOMPARE(wv::MarkupIndex(Page).isMarkup(at), markup);
    }

    void markupCases_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("offset");
        QTest::addColumn<bool>("markup");
        QTest::newRow("start of text") << "<b>x</b>" << 0 << false;
        QTest::newRow("tag name") << "<b>x</b>" << 1 << true;
        QTest::newRow("right after a tag") << "<b>x</b>" << 3 << false;
        // Offset 12 falls inside "and"; an unclosed title keeps everything after it as markup.
        QTest::newRow("unclosed title") << "<title>word and more" << 12 << true;
        QTest::newRow("title reopened") << "<title>a</title>b<title>c" << 24 << true;
        QTest::newRow("between titles") << "<title>a</title>b<title>c" << 16 << false;
        // A bare "<" opens a tag even in prose, so offset 4 after "a < " counts as markup, while a
        // bare ">" opens nothing.
        QTest::newRow("less-than sign in text") << "a < b" << 4 << true;
        QTest::newRow("greater-than sign in text") << "a > b" << 4 << false;
        QTest::newRow("plain text") << "no markup here" << 5 << false;
        // An offset beyond the text, here 10 in a 3-character string, is answered with false.
        QTest::newRow("past the end") << "<i>" << 10 << false;
    }

    void markupCases()
    {
        QFETCH(QString, text);
        QFETCH(int, offset);
        QFETCH(bool, markup);
        QCOMPARE(wv::IsMarkupAt(text, offset), markup);
        QCOMPARE(wv::MarkupIndex(text).isMarkup(offset), markup);
    }

    void indexAgreesWithTheBackwardSearch()
    {
        QRandomGenerator rng(4711);
        for (int round = 0; round < 60; ++round) {
            const QString text = randomHtml(rng, 200);
            const wv::MarkupIndex index(text);
            // The loop includes the offset equal to the length, one past the last character.
            for (qsizetype at = 0; at <= text.size(); ++at)
                QVERIFY2(index.isMarkup(at) == wv::IsMarkupAt(text, at), qPrintable(QString::number(at) + ": " + text));
        }
    }

    // An engine replaces text outside markup by text without "<" and ">" and
    // goes on asking the index in the coordinates of the original text.
    void answersSurviveEditsOutsideMarkup()
    {
        QRandomGenerator rng(99);
        int edits = 0;
        for (int round = 0; round < 300; ++round) {
            const QString original = randomHtml(rng, 120);
            const wv::MarkupIndex index(original);
            const qsizetype length = rng.bounded(0, 6);
            QList<qsizetype> outside;
            for (qsizetype at = 0; at + length <= original.size(); ++at) {
                // Only stretches whose removal cannot change markup are candidates, so the edit
                // below stays outside markup.
                if (!index.isMarkup(at) && !wv::MarkupIndex::canChangeMarkup(QStringView(original).sliced(at, length)))
                    outside.append(at);
            }
            if (outside.isEmpty())
                continue;
            const qsizetype at = outside[rng.bounded(int(outside.size()))];
            // The replacement is 0 to 7 copies of 'x', which holds no bracket.
            const QString inserted = QString(rng.bounded(0, 8), u'x');
            QVERIFY(!wv::MarkupIndex::canChangeMarkup(inserted));
            QString edited = original;
            edited.replace(at, length, inserted);
            const qsizetype delta = inserted.size() - length;
            // Offsets up to and including the edit point keep their original coordinates.
            for (qsizetype q = 0; q <= at; ++q)
                QCOMPARE(wv::IsMarkupAt(edited, q), index.isMarkup(q));
            // Offsets from the end of the replaced stretch move by delta; replacing 3 characters
            // with 5 'x' puts original offset q at q + 2.
            for (qsizetype q = at + length; q <= original.size(); ++q)
                QCOMPARE(wv::IsMarkupAt(edited, q + delta), index.isMarkup(q));
            ++edits;
        }
        // Guards against rounds that found no editable spot and so checked nothing.
        QVERIFY(edits > 50);
    }

    // A walk forward that puts in text holding "<", ">" and block texts (as a
    // synonym "kitty>" does) keeps the index in step with the edited text,
    // without building it again.
    void insertedMarkupChangesLaterAnswers()
    {
        static const QStringList insertions{"kitty>", "x<y", "<", ">", "a<title>b", "</title>", "<scr", "</head>",
                                            "plain", "<style", "y</", ""};
        QRandomGenerator rng(2027);
        int checked = 0;
        for (int round = 0; round < 300; ++round) {
            const QString original = randomHtml(rng, 160);
            wv::MarkupIndex index(original);
            QString edited = original;
            qsizetype delta = 0; // edited offset - original offset behind the last edit
            qsizetype at = 0;
            // The walk runs in original coordinates; delta maps each one into the edited text.
            while (at < original.size()) {
                const qsizetype length = std::min<qsizetype>(rng.bounded(1, 5), original.size() - at);
                const QStringView stretch = QStringView(original).sliced(at, length);
                // Markup offsets and stretches that could change markup are stepped over one
                // character at a time.
                if (index.isMarkup(at) || wv::MarkupIndex::canChangeMarkup(stretch)) {
                    ++at;
                    continue;
                }
                // Before this edit the index, already told of earlier edits, must agree with the
                // edited text at the mapped offset.
                QCOMPARE(index.isMarkup(at), wv::IsMarkupAt(edited, at + delta));
                const QString text = insertions[rng.bounded(int(insertions.size()))];
                edited.replace(at + delta, length, text);
                // The index takes the original offset, the new text and the original text after
                // the replaced stretch, which is what it needs to work out later answers.
                index.inserted(at, text, QStringView(original).sliced(at + length));
                delta += text.size() - length;
                at += length;
                for (qsizetype q = at; q <= original.size(); ++q) {
                    QVERIFY2(index.isMarkup(q) == wv::IsMarkupAt(edited, q + delta),
                             qPrintable(QString::number(q) + ": " + edited));
                    ++checked;
                }
                // A random gap spreads the edits out, so some later edits land after text earlier
                // insertions turned into markup.
                at += rng.bounded(0, 12);
            }
        }
        // Ensures the comparisons actually ran rather than every stretch being skipped.
        QVERIFY(checked > 10000);
    }

    void insertedMarkupIsNoticed()
    {
        QVERIFY(wv::MarkupIndex::canChangeMarkup(u"a<b"));
        QVERIFY(wv::MarkupIndex::canChangeMarkup(u"b>"));
        QVERIFY(!wv::MarkupIndex::canChangeMarkup(u"home"));
    }
};

QTEST_GUILESS_MAIN(TestMarkup)
#include "test_markup.moc"
