// The analyzer's arithmetic on small texts, the list searches against a
// fixture database, and the one-pass searches against the plain scans they
// stand for.

#include "analyzer/analyzerlists.h"
#include "analyzer/langanalyzer.h"
#include "common/synonymentries.h"
#include "common/testhome.h"
#include "engine/tokenizer.h"
#include "shell/settings.h"
#include "synonyms/database.h"
#include "synonyms/synonymindex.h"
#include "synonyms/synonymschema.h"

#include <QRandomGenerator>
#include <QtTest>

using namespace wv;

// Registers AnalyzerKind with Qt's meta-type system, so that it can serve as a column type in the
// data tables below (addColumn<AnalyzerKind> and QFETCH in search).
Q_DECLARE_METATYPE(AnalyzerKind)

namespace {

// The search as a plain scan: each list word through the whole text.
// Letters that make a list word part of a longer word: ASCII and accented.
bool inWord(QChar c)
{
    // A character at 0x80 or above binds only when Qt classes it as a letter. So ñ in "España" or
    // í in "día" joins a match to its neighbour, while punctuation such as « or a typographic
    // apostrophe does not.
    return IsAsciiLetter(c) || (c.unicode() >= 0x80 && c.isLetter());
}

// Hits come out list word by list word, with each word's hits in text order. A word listed twice
// is scanned twice, so its hits appear twice. With "two dudes" and "dude", p is 4; the space
// before and the trailing s both pass, which gives {dude, 4, 4}.
QList<AnalyzerHit> scanSearch(const QString& text, const QStringList& words, AnalyzerKind kind)
{
    QList<AnalyzerHit> hits;
    for (const QString& w : words) {
        // An empty word would be found by indexOf at every position, so it is skipped and yields
        // no hits.
        if (w.isEmpty())
            continue;
        qsizetype p = text.indexOf(w, 0, Qt::CaseInsensitive);
        while (p >= 0) {
            const bool beforeOk = p == 0 || !inWord(text[p - 1]);
            const qsizetype end = p + w.size();
            const QChar after = end < text.size() ? text[end] : QChar();
            // The word may run on into a single e or s and still count, so "dudes" and "gonnae"
            // match "dude" and "gonna" while "dudex" does not. A null QChar marks the end of the
            // text.
            const bool afterOk = after.isNull() || !inWord(after) || after.toLower() == u'e' || after.toLower() == u's';
            // mid clips at the end of the text, so a word in the last one or two characters never
            // has CR LF after it. This flag matters only for Preposition.
            const bool lineEnd = text.mid(end, 2) == QLatin1String("\r\n");
            // A Preposition counts only right before a line break. "to" in "Speak to\r\nme"
            // passes; the same word at the end of the text or before a space does not.
            if (beforeOk && afterOk && (kind != AnalyzerKind::Preposition || lineEnd))
                hits.append({w, p, w.size()});
            // The next search starts one character on, not after the match, so overlapping
            // occurrences are each tested.
            p = text.indexOf(w, p + 1, Qt::CaseInsensitive);
        }
    }
    return hits;
}

// The frequency count as a plain scan: every distinct token counted through the text.
QList<WordCount> scanFrequencies(const QString& text)
{
    // Reference for CountWordFrequencies. It makes one row per distinct token, in order of first
    // appearance, holding the first spelling seen and the whole-word count of that token over the
    // text. For "The cat and the dog the" the first row is {The, 3}.
    QList<WordCount> words;
    for (const QString& token : LineTokens(text)) {
        // Empty tokens, left by two spaces in a row, give no row.
        if (token.isEmpty())
            continue;
        // A token already seen in any letter case adds nothing, which is why each row keeps its
        // first spelling.
        if (std::any_of(words.cbegin(), words.cend(), [&](const WordCount& w) { return w.word.compare(token, Qt::CaseInsensitive) == 0; }))
            continue;
        words.append({token, CountWholeWord(text, token)});
    }
    return words;
}

// The seed makes every text repeatable, so a failing comparison can be rerun. The vocabulary mixes
// list words with near misses (a suffix s or x, a leading x, case variants, "to" and "up" with and
// without CR LF, double spaces, stray punctuation) so that every boundary rule in scanSearch gets
// exercised.
QString randomText(quint32 seed, int words)
{
    static const QStringList vocabulary{"dude", "Dudes", "dudex", "xdude", "don't", "DON'T", "dont", "to", "to\r\n",
                                        "up\r\n", "the", "cat", "gonna", "gonnas", "in", "in.", ",", "a", "A", "b",
                                        "for sure", "for", "sure", "  ", "\r\n"};
    QRandomGenerator rng(seed);
    QString text;
    for (int i = 0; i < words; ++i) {
        text += vocabulary[rng.bounded(int(vocabulary.size()))];
        // About one word in four gets no following space and is glued to the next, making forms
        // such as "dudeto" or "inthe".
        text += rng.bounded(4) == 0 ? QString() : QStringLiteral(" ");
    }
    return text;
}

} // namespace

// Qt Test runs each private slot as a test. A slot named x_data fills the row table that QFETCH
// reads in slot x, which then runs once per row.
class TestLangAnalyzer : public QObject {
    Q_OBJECT

private slots:
    void tokens_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("spaceTokens");
        QTest::addColumn<int>("lineTokens");
        QTest::newRow("empty") << "" << 0 << 0;
        QTest::newRow("one word") << "word" << 1 << 1;
        // Splitting on each space leaves an empty token between the two spaces, so both counts are
        // 3.
        QTest::newRow("two spaces make an empty token") << "a  b" << 3 << 3;
        // A space token runs across CR LF ("a\r\nb" and "c"), while line tokens also split there
        // ("a", "b", "c").
        QTest::newRow("line break inside a space token") << "a\r\nb c" << 2 << 3;
        QTest::newRow("trailing space") << "a " << 2 << 2;
    }
    void tokens()
    {
        QFETCH(QString, text);
        QFETCH(int, spaceTokens);
        QFETCH(int, lineTokens);
        // The list forms and the count forms must agree on every row.
        QCOMPARE(SpaceTokens(text).size(), spaceTokens);
        QCOMPARE(spaceTokenCount(text), spaceTokens);
        QCOMPARE(LineTokens(text).size(), lineTokens);
        QCOMPARE(lineTokenCount(text), lineTokens);
    }

    void cleanText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("clean");
        // The comma, the ! and the full stop go and the apostrophe stays, while the line break
        // leaves the gap after "stop" two spaces wide.
        QTest::newRow("punctuation and line break") << "Don't, stop!\r\nNow." << "Don't stop  Now";
        // Non-ASCII letters are dropped, not replaced, so "café" becomes "caf".
        QTest::newRow("accented letters go") << QString::fromUtf8("café Ñandú") << "caf and";
        // The tab is removed with no space in its place, which joins "a" and "b".
        QTest::newRow("tab and digits") << "a\tb 42" << "ab 42";
        QTest::newRow("division sign stays") << QString::fromUtf8("6 ÷ 2") << QString::fromUtf8("6 ÷ 2");
        // Curly quotes and the typographic apostrophe are all removed, unlike the ASCII apostrophe
        // in the first row.
        QTest::newRow("typographic quotes go") << QString::fromUtf8("“don’t”") << "dont";
    }
    void cleanText()
    {
        QFETCH(QString, text);
        QFETCH(QString, clean);
        QCOMPARE(CleanAnalyzerText(text), clean);
    }

    void wholeWords_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("word");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("first");
        // first is a 1-based start, or 0 when nothing is found. In "a word WORD" the first whole
        // match begins at index 2 and is reported as 3; in "swords word" it begins at index 7 and
        // is reported as 8.
        QTest::newRow("the word alone") << "word" << "word" << 1 << 1;
        // Only spaces and the ends of the text bound a word here, so this row and the CR LF row
        // both give no match.
        QTest::newRow("followed by a comma") << "word," << "word" << 0 << 0;
        QTest::newRow("case ignored") << "a word WORD" << "Word" << 2 << 3;
        QTest::newRow("inside a longer word") << "swords word" << "word" << 1 << 8;
        QTest::newRow("line break bounds nothing") << "word\r\nword" << "word" << 0 << 0;
        QTest::newRow("several words") << "to be or not to be" << "to be" << 2 << 1;
        QTest::newRow("empty word") << "a b" << "" << 0 << 0;
    }
    void wholeWords()
    {
        QFETCH(QString, text);
        QFETCH(QString, word);
        QFETCH(int, count);
        QFETCH(int, first);
        QCOMPARE(CountWholeWord(text, word), count);
        QCOMPARE(FindWholeWord(1, text, word, true), first);
    }

    void frequencies()
    {
        const QString text = QStringLiteral("The cat and the dog the");
        const WordFrequencies f = CountWordFrequencies(CleanAnalyzerText(text));
        QVERIFY(f.completed);
        // All three case variants of "the" fall under the first spelling, "The".
        const QList<WordCount> expected{{"The", 3}, {"cat", 1}, {"and", 1}, {"dog", 1}};
        QCOMPARE(f.words, expected);
        // Working from these rows: totalWords is 6 and there are 4 unique words. cat, and and dog
        // occur once each (3 nonRepeated) and The occurs more than once (1 repeated).
        const FrequencyFigures figures = frequencyFigures(text, f.words);
        QCOMPARE(figures.totalWords, 6);
        QCOMPARE(figures.uniqueWords, 4);
        QCOMPARE(figures.nonRepeated, 3);
        QCOMPARE(figures.repeated, 1);
        // 4 unique words out of 6 is 0.666..., rounded to two places as 0.67.
        QCOMPARE(figures.uniqueWordRatio, 0.67);
        // After sorting by count, "The" with 3 leads.
        QCOMPARE(byFrequency(f.words).first().word, QStringLiteral("The"));
        QCOMPARE(byFrequency(f.words).at(1).word, QStringLiteral("cat")); // ties keep text order
    }

    void frequenciesSkipEmptyTokens()
    {
        const QString text = QStringLiteral("a  b");
        // Cleaning and trimming leave two words, but totalWords is counted on the raw "a  b",
        // whose empty token between the spaces makes 3, as in the tokens rows.
        const WordFrequencies f = CountWordFrequencies(CleanAnalyzerText(text).trimmed());
        QCOMPARE(f.words.size(), 2);
        QCOMPARE(frequencyFigures(text, f.words).totalWords, 3);
    }

    void frequenciesAsThePlainCount()
    {
        // Twenty seeded texts of 300 words each are compared twice: once raw, with punctuation and
        // CR LF, and once cleaned and trimmed.
        for (quint32 seed = 1; seed <= 20; ++seed) {
            const QString text = randomText(seed, 300);
            QCOMPARE(CountWordFrequencies(text).words, scanFrequencies(text));
            const QString clean = CleanAnalyzerText(text).trimmed();
            QCOMPARE(CountWordFrequencies(clean).words, scanFrequencies(clean));
        }
    }

    void frequencyCancel()
    {
        QString text;
        // 500 distinct tokens give the count work for the callback to interrupt.
        for (int i = 0; i < 500; ++i)
            text += QStringLiteral("w%1 ").arg(i);
        // A callback returning false must stop the count and leave completed false.
        const WordFrequencies f = CountWordFrequencies(text, [](qint64, qint64, const QString&) { return false; });
        QVERIFY(!f.completed);
    }

    void readability_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<float>("average");
        QTest::addColumn<float>("ari");
        QTest::addColumn<float>("colemanLiau");
        QTest::newRow("empty") << "" << 0.0f << 0.0f << 0.0f;
        // The average is 10 letters over 2 words, with the comma not counted. With no full stop
        // both indices are expected to be 0.
        QTest::newRow("no full stop") << "Hello, world" << 5.0f << 0.0f << 0.0f;
        // W 6, C 18, S 2: ARI 0.5*3 + 4.71*3 - 21.43, CL 5.89*3 - 0.3*2/600 - 15.8.
        QTest::newRow("two sentences") << "The cat sat. The dog ran." << 3.0f << -5.8f << 1.869f;
        // W 3 (a line break is a token boundary), C 16, S 1.
        QTest::newRow("line break") << "Readers.\r\nlike short" << 5.33f << float(0.5 * 3 + 4.71 * 16 / 3 - 21.43)
                                    << float(5.89 * 16 / 3 - 0.3 / 300 - 15.8);
    }
    void readability()
    {
        QFETCH(QString, text);
        QFETCH(float, average);
        QFETCH(float, ari);
        QFETCH(float, colemanLiau);
        // QCOMPARE on floats allows Qt's relative fuzz. The indices get an absolute 1e-4 and print
        // the actual value when they are off.
        QCOMPARE(AverageWordLength(text), average);
        QVERIFY2(qAbs(AutomatedReadabilityIndex(text) - ari) < 1e-4, qPrintable(QString::number(AutomatedReadabilityIndex(text))));
        QVERIFY2(qAbs(ColemanLiauIndex(text) - colemanLiau) < 1e-4, qPrintable(QString::number(ColemanLiauIndex(text))));
        // readabilityFigures gives all three figures from one call, and they must equal the single
        // functions.
        const ReadabilityFigures all = readabilityFigures(text);
        QCOMPARE(all.averageWordLength, AverageWordLength(text));
        QCOMPARE(all.ari, AutomatedReadabilityIndex(text));
        QCOMPARE(all.colemanLiau, ColemanLiauIndex(text));
    }

    void letterCountIsTheLookupLength()
    {
        const QStringList tokens{"word", "end.", "a,b", "(x)", "don't", "..", "", "a..b", "x\r\ny", QString::fromUtf8("«ñ»"), "a\t\tb"};
        for (const QString& token : tokens) {
            // For every token, including the empty one, CR LF, guillemets and tabs, the letter
            // count is exactly the length of what NormalizeForLookup keeps after trimming.
            const QString normalized = NormalizeForLookup(token).trimmed();
            QCOMPARE(letterCount(QStringList{token}), qint64(normalized.size()));
        }
    }

    void roundsHalvesToEven_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<double>("rounded");
        // Halfway values go to the even last digit (0.125 to 0.12, 2.5 to 2, 3.5 to 4), and other
        // values round normally (0.6667 to 0.67).
        QTest::newRow("0.125") << 0.125 << 2 << 0.12;
        QTest::newRow("0.135") << 0.135 << 2 << 0.14;
        QTest::newRow("2.5") << 2.5 << 0 << 2.0;
        QTest::newRow("3.5") << 3.5 << 0 << 4.0;
        QTest::newRow("-1.0005") << -1.0005 << 3 << -1.0;
        QTest::newRow("not a half") << 0.6667 << 2 << 0.67;
    }
    void roundsHalvesToEven()
    {
        QFETCH(double, value);
        QFETCH(int, decimals);
        QFETCH(double, rounded);
        QCOMPARE(roundHalfEven(value, decimals), rounded);
    }

    void ingWords()
    {
        // The text has six tokens and four count, so the index is 4 / 6 = 0.67 and the percent is
        // 66.67.
        const PresentContinuous p = presentContinuous(QStringLiteral("Running and Fleming sing king things"));
        // "things" ends in "ings" rather than "ing" and is not found.
        QCOMPARE(FindIngWords(QStringLiteral("Running and Fleming sing king things")),
                 (QStringList{"Running", "Fleming", "sing", "king"}));
        QCOMPARE(p.count, 4); // Fleming and sing counted
        QCOMPARE(p.shown, (QStringList{"Running", "king"})); // but not listed
        QCOMPARE(formatFixed(p.index, 2), QStringLiteral("0.67"));
        QCOMPARE(formatFixed(p.percent, 2), QStringLiteral("66.67"));
        QCOMPARE(presentContinuous(QString()).count, 0);
    }

    void search_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("words");
        QTest::addColumn<AnalyzerKind>("kind");
        QTest::addColumn<QList<qsizetype>>("starts");
        const auto slang = AnalyzerKind::Slang;
        QTest::newRow("contraction at the start") << "Don't go" << QStringList{"don't"} << AnalyzerKind::Contraction << QList<qsizetype>{0};
        // A typographic apostrophe in the text matches the ASCII apostrophe of the list word.
        QTest::newRow("typographic apostrophe") << QString::fromUtf8("I don’t") << QStringList{"don't"} << AnalyzerKind::Contraction
                                                << QList<qsizetype>{2};
        // Starts here are 0-based (4 in "two dudes"), unlike the 1-based results of FindWholeWord.
        QTest::newRow("followed by s") << "two dudes" << QStringList{"dude"} << slang << QList<qsizetype>{4};
        QTest::newRow("followed by e") << "gonnae" << QStringList{"gonna"} << slang << QList<qsizetype>{0};
        QTest::newRow("followed by another letter") << "dudex" << QStringList{"dude"} << slang << QList<qsizetype>{};
        QTest::newRow("preceded by a letter") << "xdude" << QStringList{"dude"} << slang << QList<qsizetype>{};
        // The parenthesis and the full stop bound the word, so "dude" is found at 1.
        QTest::newRow("punctuation bounds") << "(dude)." << QStringList{"dude"} << slang << QList<qsizetype>{1};
        // A list word may span a space.
        QTest::newRow("several words") << "oh for sure" << QStringList{"for sure"} << slang << QList<qsizetype>{3};
        QTest::newRow("preposition before a line break") << "Speak to\r\nme" << QStringList{"to"} << AnalyzerKind::Preposition
                                                         << QList<qsizetype>{6};
        QTest::newRow("preposition at the end") << "Speak to" << QStringList{"to"} << AnalyzerKind::Preposition << QList<qsizetype>{};
        QTest::newRow("preposition inside a line") << "Go to bed" << QStringList{"to"} << AnalyzerKind::Preposition << QList<qsizetype>{};
        // Hits come list word by list word: "b" at 2 first, then "a" at 0 and 4.
        QTest::newRow("word by word, then by position") << "a b a" << QStringList{"b", "a"} << slang << QList<qsizetype>{2, 0, 4};
        // The "a" at index 5 follows ñ, a letter, so there is no hit even though CR LF follows.
        QTest::newRow("accented letter before") << QString::fromUtf8("España\r\n") << QStringList{"a"} << AnalyzerKind::Preposition
                                                << QList<qsizetype>{};
        // The prefix "acompa" runs into ñ, which binds like an ASCII letter.
        QTest::newRow("accented letter after") << QString::fromUtf8("acompañante") << QStringList{"acompa"} << slang
                                               << QList<qsizetype>{};
        // The "a" at index 2 follows í and is rejected. The lone "a" at 4 comes before CR LF and
        // is the one hit.
        QTest::newRow("accented letters around a word") << QString::fromUtf8("día a\r\n") << QStringList{"a"}
                                                        << AnalyzerKind::Preposition << QList<qsizetype>{4};
        // None, which the row calls kind 4, gives no hits even when the word is present.
        QTest::newRow("kind 4 finds nothing") << "dude" << QStringList{"dude"} << AnalyzerKind::None << QList<qsizetype>{};
        QTest::newRow("empty list") << "dude" << QStringList{} << slang << QList<qsizetype>{};
    }
    void search()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, words);
        QFETCH(AnalyzerKind, kind);
        QFETCH(QList<qsizetype>, starts);
        const AnalyzerSearchResult r = searchAnalyzerWords(text, words, kind);
        QList<qsizetype> found;
        for (const AnalyzerHit& h : r.hits)
            found << h.start;
        QCOMPARE(found, starts);
        // The count must equal the number of hits.
        QCOMPARE(r.count, starts.size());
        if (!r.hits.isEmpty())
            QCOMPARE(r.hits.first().length, r.hits.first().word.size());
        // With no hits, the index and the percent must be exactly zero.
        if (r.count == 0) {
            QCOMPARE(r.index, 0.0f);
            QCOMPARE(r.percent, 0.0f);
        }
    }

    void searchFigures()
    {
        // "Dude said dude" has 3 tokens and 2 hits regardless of case, so the index is 2 / 3 =
        // 0.667 and the percent is 66.667.
        const AnalyzerSearchResult r = searchAnalyzerWords(QStringLiteral("Dude said dude"), {"dude"}, AnalyzerKind::Slang);
        QCOMPARE(r.count, 2);
        QCOMPARE(formatFixed(r.index, 3), QStringLiteral("0.667"));
        QCOMPARE(formatFixed(r.percent, 3), QStringLiteral("66.667"));
        // The search also leaves its hits and token count behind, and lastAnalyzerSearch returns
        // them.
        QCOMPARE(lastAnalyzerSearch().hits, r.hits);
        QCOMPARE(lastAnalyzerSearch().tokenCount, 3);
        // hitsOfWord matches the word regardless of case.
        QCOMPARE(hitsOfWord(r, QStringLiteral("DUDE")), 2);
        // Kind 4 leaves the last search alone.
        searchAnalyzerWords(QStringLiteral("x"), {"x"}, AnalyzerKind::None);
        // These are still the two hits of the Slang search above.
        QCOMPARE(lastAnalyzerSearch().hits.size(), 2);
    }

    void searchAsThePlainScan()
    {
        // "a" is listed twice, so both searches must report each of its hits twice. "for sure"
        // spans a space.
        const QStringList words{"dude", "don't", "to", "up", "gonna", "in", "a", "for sure", "the", "a"};
        for (quint32 seed = 1; seed <= 30; ++seed) {
            const QString text = randomText(seed, 200);
            // Over thirty seeded texts of 200 words, the one-pass search must equal scanSearch for
            // Slang and Preposition, hit for hit and in the same order.
            for (AnalyzerKind kind : {AnalyzerKind::Slang, AnalyzerKind::Preposition}) {
                const AnalyzerSearchResult r = searchAnalyzerWords(text, words, kind);
                QCOMPARE(r.hits, scanSearch(text, words, kind));
            }
            // All four lists in one pass: the same as one search each.
            const std::array<QStringList, 4> lists{QStringList{"a", "the"}, QStringList{"don't"}, words, QStringList{"to", "up", "in"}};
            // searchAllAnalyzerLists takes one list per kind, with the array index cast to
            // AnalyzerKind. Its hits must agree with scanSearch, and its index with a separate
            // searchAnalyzerWords.
            const std::array<AnalyzerSearchResult, 4> all = searchAllAnalyzerLists(text, lists);
            for (int k = 0; k < 4; ++k) {
                QCOMPARE(all[size_t(k)].hits, scanSearch(text, lists[size_t(k)], AnalyzerKind(k)));
                QCOMPARE(all[size_t(k)].index, searchAnalyzerWords(text, lists[size_t(k)], AnalyzerKind(k)).index);
            }
        }
    }

    void searchCancel()
    {
        const AnalyzerSearchResult r
            = searchAnalyzerWords(QStringLiteral("dude dude"), {"dude"}, AnalyzerKind::Slang, [](qint64, qint64, const QString&) { return false; });
        // A cancelled search reports no count and no hits, even though both words would match.
        QCOMPARE(r.count, 0);
        QVERIFY(r.hits.isEmpty());
    }

    void caretWord_data()
    {
        QTest::addColumn<int>("caret");
        QTest::addColumn<QString>("word");
        QTest::addColumn<int>("start");
        QTest::newRow("inside") << 6 << "damn" << 4;
        // A caret at 8 sits just after the n at 7 and still picks "damn". At 4 the character
        // before the caret is the unmarked space at 3, so no word is found.
        QTest::newRow("just after") << 8 << "damn" << 4;
        QTest::newRow("just before") << 4 << "" << 0;
        QTest::newRow("start of text") << 0 << "" << 0;
        // At 15 the word runs back only to 14; the marked CR LF at 12 and 13 is not joined to it.
        QTest::newRow("next line does not reach back") << 15 << "ok" << 14;
    }
    void caretWord()
    {
        QFETCH(int, caret);
        QFETCH(QString, word);
        QFETCH(int, start);
        // "say damn now\r\nok": "damn" profane, "ok" and the line break before it slang.
        const QString text = QStringLiteral("say damn now\r\nok");
        // kindAt gives wordUnderCaret the list mark of each index. "damn" spans 4 to 7 and is
        // Profane; CR LF at 12 and 13 and "ok" at 14 and 15 are Slang; every other index has no
        // mark.
        const auto kindAt = [](qsizetype i) -> std::optional<AnalyzerKind> {
            if (i >= 4 && i < 8)
                return AnalyzerKind::Profane;
            if (i >= 12)
                return AnalyzerKind::Slang;
            return std::nullopt;
        };
        const CaretWord w = wordUnderCaret(text, caret, kindAt);
        QCOMPARE(w.word, word);
        // start and kind are checked only when a word is expected.
        if (!word.isEmpty()) {
            QCOMPARE(w.start, start);
            QCOMPARE(w.kind, word == u"damn" ? AnalyzerKind::Profane : AnalyzerKind::Slang);
        }
    }

    void listsInTheDatabase()
    {
        // The database is built fresh in a temporary home folder, and the same password opens it
        // again on the next line.
        wvtest::TempHome home;
        const QString path = home.file(QStringLiteral("lists.mdb"));
        createSynonymDatabase(path, QStringLiteral("pw"));
        Database db(path, QStringLiteral("pw"));
        // "it's" has two replacements and "y'all" has none.
        addAnalyzerEntries(db, AnalyzerKind::Contraction, {{"don't", {"do not"}}, {"it's", {"it is", "it has"}}, {"y'all", {}}});
        addAnalyzerEntries(db, AnalyzerKind::Slang, {{"dude", {}}, {"gonna", {}}});
        // The stored form carries an acute accent ´ where the list read back on the next line has
        // an ASCII apostrophe.
        QCOMPARE(readStoredAnalyzerList(db, AnalyzerKind::Contraction).first(), QString::fromUtf8("don´t"));
        QCOMPARE(readAnalyzerList(db, AnalyzerKind::Contraction), (QStringList{"don't", "it's", "y'all"}));
        QCOMPARE(readAnalyzerList(db, AnalyzerKind::Slang), (QStringList{"dude", "gonna"}));
        QVERIFY(readAnalyzerList(db, AnalyzerKind::Profane).isEmpty());
        // Lookup ignores case and returns the replacements in the order they were added.
        QCOMPARE(ContractionReplacements(db, QStringLiteral("IT'S")), (QStringList{"it is", "it has"}));
        // An entry with no replacements, a slang word, and a string full of quotes all find
        // nothing.
        QVERIFY(ContractionReplacements(db, QStringLiteral("y'all")).isEmpty());
        QVERIFY(ContractionReplacements(db, QStringLiteral("dude")).isEmpty()); // slang, not a contraction
        QVERIFY(ContractionReplacements(db, QStringLiteral("x' OR '1'='1")).isEmpty());
        // readAnalyzerLists reads every list at once, and replacementsOf answers from it
        // regardless of case.
        const AnalyzerLists lists = readAnalyzerLists(db);
        QCOMPARE(lists.list(AnalyzerKind::Slang), (QStringList{"dude", "gonna"}));
        QCOMPARE(lists.replacementsOf(QStringLiteral("Don't")), QStringList{"do not"});
        const AnalyzerSearchResult r = searchAnalyzerWords(QStringLiteral("Don't go, it's late"), lists.list(AnalyzerKind::Contraction),
                                                           AnalyzerKind::Contraction);
        QCOMPARE(r.count, 2);
        // "it's" begins at index 10 of "Don't go, it's late" and is 4 long.
        QCOMPARE(r.hits.at(1), (AnalyzerHit{"it's", 10, 4}));
    }

    void missingListTable()
    {
        wvtest::TempHome home;
        const QString path = home.file(QStringLiteral("bare.mdb"));
        { Database db(path, QStringLiteral("pw"), Database::Mode::Create); db.execute(QStringLiteral("CREATE TABLE t (x)")); }
        Database db(path, QStringLiteral("pw"));
        // A missing list table surfaces as DbError, not as an empty list.
        QVERIFY_THROWS_EXCEPTION(DbError, readAnalyzerList(db, AnalyzerKind::Slang));
    }

    void bundledLists()
    {
        const QString path = QStringLiteral(WV_BINARY_DIR "/data/synonyms.mdb");
        // The test is skipped, not failed, when the build has not produced the bundled database.
        if (!QFileInfo::exists(path))
            QSKIP("the bundled database is not built");
        Database db(path, synonymDatabasePassword());
        const AnalyzerLists lists = readAnalyzerLists(db);
        for (AnalyzerKind kind : {AnalyzerKind::Profane, AnalyzerKind::Contraction, AnalyzerKind::Slang, AnalyzerKind::Preposition})
            QVERIFY(lists.list(kind).size() >= 40);
        QVERIFY(readStoredAnalyzerList(db, AnalyzerKind::Contraction).contains(QString::fromUtf8("don´t")));
        QCOMPARE(lists.replacementsOf(QStringLiteral("won't")), QStringList{"will not"});
        // Every contraction has its expansion.
        for (const QString& c : lists.list(AnalyzerKind::Contraction))
            QVERIFY2(!lists.replacementsOf(c).isEmpty(), qPrintable(c));
        // Plain words a writer uses every day are in no list.
        const QString plain = QStringLiteral("Assess the spice of the cozy thrust; the famous psychedelic classics are cool.");
        for (AnalyzerKind kind : {AnalyzerKind::Profane, AnalyzerKind::Slang})
            QCOMPARE(searchAnalyzerWords(plain, lists.list(kind), kind).count, 0);
        Database spanish(QStringLiteral(WV_BINARY_DIR "/data/synonyms-spa.mdb"), synonymDatabasePassword());
        const AnalyzerLists es = readAnalyzerLists(spanish);
        // Contraction is not among the kinds checked for Spanish.
        for (AnalyzerKind kind : {AnalyzerKind::Profane, AnalyzerKind::Slang, AnalyzerKind::Preposition})
            QVERIFY(!es.list(kind).isEmpty());
        QCOMPARE(searchAnalyzerWords(QStringLiteral("Vimos dos pelis el finde."), es.list(AnalyzerKind::Slang), AnalyzerKind::Slang).count, 2);
        // "de" right before CR LF is the one hit. "Con" is not followed by a line break.
        QCOMPARE(searchAnalyzerWords(QStringLiteral("¿Con quién hablabas de\r\nayer?"), es.list(AnalyzerKind::Preposition),
                                     AnalyzerKind::Preposition).count,
                 1);
        // Words that end a Spanish line every day are no prepositions there.
        const QString lineEnds = QStringLiteral("Vivo en España\r\nBuen día\r\nEl autobús no para\r\nAbre el sobre\r\n"
                                                "Dile que entre\r\nEs muy bajo\r\nEl profesor de la escuela.");
        // The last line ends in a full stop, not CR LF.
        QCOMPARE(searchAnalyzerWords(lineEnds, es.list(AnalyzerKind::Preposition), AnalyzerKind::Preposition).count, 0);
        QCOMPARE(searchAnalyzerWords(lineEnds, es.list(AnalyzerKind::Slang), AnalyzerKind::Slang).count, 0);
        // Everyday Spanish is in neither list.
        const QString plainEs = QStringLiteral("La ganancia neta del tío fue buena; compró pasta, lana y sobres para la vía.");
        for (AnalyzerKind kind : {AnalyzerKind::Profane, AnalyzerKind::Slang})
            QCOMPARE(searchAnalyzerWords(plainEs, es.list(kind), kind).count, 0);
    }

    void withoutSynonyms()
    {
        wvtest::TempHome home;
        const QString path = home.file(QStringLiteral("synonyms.mdb"));
        // Only "cat" and "dog" have synonyms in this fixture.
        QVERIFY(wvtest::createSynonymFixture(path, {SynonymEntry{"cat", {"feline"}}, SynonymEntry{"dog", {"hound"}}}, {},
                                             synonymDatabasePassword()));
        SynonymIndex index;
        index.load(path, synonymDatabasePassword());
        const QString text = QStringLiteral("The cat, the Dog and zyx.");
        // "cat" and "Dog" are dropped, the latter despite its capital. The rest come back in text
        // order, as spelled, with the full stop gone from "zyx.".
        const QStringList found = wordsWithoutSynonyms(text, index);
        QCOMPARE(found, (QStringList{"The", "the", "and", "zyx"}));
        const NoSynonymFigures f = noSynonymFigures(text, found);
        QCOMPARE(f.count, 4);
        QCOMPARE(f.complexityIndex, roundHalfEven(25.0 / 4, 2));
        // "The" and "the" merge under the first spelling, as in the frequency rows.
        const QList<WordCount> rows{{"The", 2}, {"and", 1}, {"zyx", 1}};
        QCOMPARE(f.words, rows);
        // noSynonymFiguresOf does both steps in one call and returns an optional, which is present
        // here.
        const std::optional<NoSynonymFigures> direct = noSynonymFiguresOf(text, index);
        QVERIFY(direct);
        QCOMPARE(direct->count, f.count);
        QCOMPARE(direct->complexityIndex, f.complexityIndex);
        QCOMPARE(direct->words, f.words);
        // Over ten seeded texts, the one-step figures must match the two-step ones.
        for (quint32 seed = 1; seed <= 10; ++seed) {
            const QString random = randomText(seed, 300);
            const NoSynonymFigures viaList = noSynonymFigures(random, wordsWithoutSynonyms(random, index));
            QCOMPARE(noSynonymFiguresOf(random, index)->words, viaList.words);
            QCOMPARE(noSynonymFiguresOf(random, index)->count, viaList.count);
        }
        bool cancelled = false;
        // A callback returning false ends with an empty list and sets *cancelled.
        QVERIFY(wordsWithoutSynonyms(text, index, [](qint64, qint64, const QString&) { return false; }, &cancelled).isEmpty());
        QVERIFY(cancelled);
    }

    void editorCommands()
    {
        // The message shows a whole number. The second text has 4 space tokens with 3 + 3 + 6 + 3
        // = 15 letters, which is 3.75, shown as 4.
        QCOMPARE(averageWordLengthMessage(QString()), QStringLiteral("Average word lenght is 0"));
        // CR LF stays inside a space token: "sat.\r\nThe" has 6 letters.
        QCOMPARE(averageWordLengthMessage(QStringLiteral("The cat sat.\r\nThe dog")), QStringLiteral("Average word lenght is 4"));
        // Text without a full stop is reported through hasFullStop.
        QVERIFY(!editorReadability(QStringLiteral("No stop here")).hasFullStop);
        const EditorReadability r = editorReadability(QStringLiteral("The cat sat. The dog ran."));
        QVERIFY(r.hasFullStop);
        // These are the same figures as the "two sentences" readability row, with ARI to one place
        // and Coleman-Liau to three.
        QCOMPARE(readabilityText(r), QStringLiteral("Your Automated Readability Index is -5.8 and your Coleman-Liau index is 1.869."));
    }
};

// QTEST_GUILESS_MAIN builds a QCoreApplication, so these tests need no window system.
QTEST_GUILESS_MAIN(TestLangAnalyzer)
#include "test_langanalyzer.moc"
