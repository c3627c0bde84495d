/*
 * Checks phrase generation. FucArmado hands each phrase built from the first count columns to a
 * sink in odometer order, with the last column changing fastest, and WritePhraseLines writes the
 * same phrases as newline-ended text in blocks. Output is compared with fixed cases and with
 * ruleOfThumb, which restates the cleaning of the blank token, space runs and dot pairs. Further
 * tests cover phrase counts with and without the cap, cancelling through the shared continue flag,
 * sink failure, and the separator and end-character settings. Those settings are global state that
 * cleanup() restores after every test.
 */
#include "phrasegen/phrasegen.h"
#include "shell/progress.h"

#include <QRandomGenerator>
#include <QTest>

using namespace wv;

namespace {

// Puts list i into column i and leaves the remaining columns untouched.
PhraseColumns makeColumns(const QList<QStringList>& lists)
{
    PhraseColumns c;
    for (qsizetype i = 0; i < lists.size(); ++i)
        c[size_t(i)] = lists[i];
    return c;
}

// Collects each phrase the sink is handed, decoded from UTF-8. The sink always returns true, so
// generation stops only at the end or on cancel; outcome, when given, receives the result.
QStringList run(const PhraseColumns& columns, int count, const QString& sep, const QString& end,
                GenerateOutcome* outcome = nullptr)
{
    QStringList out;
    GenerateOptions o;
    o.separator = sep;
    o.end = end;
    const GenerateOutcome r = FucArmado(columns, count, o, [&](std::string_view p) {
        out << QString::fromUtf8(p.data(), qsizetype(p.size()));
        return true;
    });
    if (outcome)
        *outcome = r;
    return out;
}

// The rule as users read it, one phrase at a time: join, the blank token
// becomes the separator and then runs of spaces shrink to one, every ".."
// becomes ". ", the end character follows.
QString ruleOfThumb(const QStringList& picked, const QString& sep, const QString& end)
{
    QString phrase = picked.join(sep);
    if (phrase.contains(QLatin1String("[-BLANK-]"))) {
        phrase.replace(QLatin1String("[-BLANK-]"), sep);
        // Collapsing repeats until no double space remains, and happens only when the phrase held
        // a blank token. Without one, "a  b" keeps its two spaces.
        while (phrase.contains(QLatin1String("  ")))
            phrase.replace(QLatin1String("  "), QLatin1String(" "));
    }
    // QString::replace scans left to right without rescanning inserted text, so "..." becomes ".
    // .". The end character is appended afterwards, so a pair it forms, as in "b." plus ".",
    // stays.
    return phrase.replace(QLatin1String(".."), QLatin1String(". ")) + end;
}

} // namespace

class TestPhraseGen : public QObject
{
    Q_OBJECT

private slots:
    // QTest runs cleanup after every test function. Tests here change the continue flag and the
    // global word separator and end character, and this puts back true, " " and "." for the next
    // one.
    void cleanup()
    {
        setContinueFlag(true);
        SetWordSeparator(QStringLiteral(" "));
        SetEndCharacter(QStringLiteral("."));
    }

    void generate_data()
    {
        QTest::addColumn<QList<QStringList>>("columns");
        QTest::addColumn<QString>("separator");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QStringList>("expected");

        // Two columns of two and three entries give six phrases, with the last column cycling
        // fastest. An empty end adds nothing.
        QTest::newRow("odometer order, comma, null end")
            << QList<QStringList>{{"a1", "a2"}, {"b1", "b2", "b3"}} << "," << ""
            << QStringList{"a1,b1", "a1,b2", "a1,b3", "a2,b1", "a2,b2", "a2,b3"};
        QTest::newRow("default separators")
            << QList<QStringList>{{"red", "blue"}, {"car"}} << " " << "."
            << QStringList{"red car.", "blue car."};
        QTest::newRow("end space appends one space")
            << QList<QStringList>{{"red"}, {"car"}} << " " << " " << QStringList{"red car "};
        QTest::newRow("blank with space separator")
            << QList<QStringList>{{"big"}, {"[-BLANK-]"}, {"dog"}} << " " << "." << QStringList{"big dog."};
        // The blank token is replaced by the separator, giving three dashes in a row. Only spaces
        // are collapsed.
        QTest::newRow("blank with dash separator keeps dashes")
            << QList<QStringList>{{"big"}, {"[-BLANK-]"}, {"dog"}} << "-" << "" << QStringList{"big---dog"};
        QTest::newRow("blank with underscore separator")
            << QList<QStringList>{{"big"}, {"[-BLANK-]"}, {"dog"}} << "_" << "" << QStringList{"big___dog"};
        // "[-BLANK-] dog" first becomes two spaces before dog, which collapse to one.
        QTest::newRow("blank first leaves one leading space")
            << QList<QStringList>{{"[-BLANK-]"}, {"dog"}} << " " << "" << QStringList{" dog"};
        // Both phrases start with "a  b", but only the one that picks the blank token is
        // collapsed. A blank at the end leaves a trailing space.
        QTest::newRow("doubled spaces inside entries collapse only with blank")
            << QList<QStringList>{{"a  b"}, {"[-BLANK-]", "c"}} << " " << ""
            << QStringList{"a b ", "a  b c"};
        // "end." joined by "." makes "end..go", and the pair becomes ". ".
        QTest::newRow("dot entry with dot separator")
            << QList<QStringList>{{"end."}, {"go"}} << "." << "" << QStringList{"end. go"};
        QTest::newRow("three dots")
            << QList<QStringList>{{"wait..."}, {"x"}} << " " << "" << QStringList{"wait. . x"};
        QTest::newRow("dot pair made by the end character is kept")
            << QList<QStringList>{{"a"}, {"b."}} << " " << "." << QStringList{"a b.."};
        QTest::newRow("non-latin text")
            << QList<QStringList>{{"niño", "año"}, {"café"}} << " " << ";" << QStringList{"niño café;", "año café;"};
    }

    void generate()
    {
        QFETCH(QList<QStringList>, columns);
        QFETCH(QString, separator);
        QFETCH(QString, end);
        QFETCH(QStringList, expected);
        // count is the number of columns, so every column takes part.
        QCOMPARE(run(makeColumns(columns), int(columns.size()), separator, end), expected);

        // The batch writer gives the same lines.
        GenerateOptions o;
        o.separator = separator;
        o.end = end;
        QByteArray written;
        QCOMPARE(WritePhraseLines(makeColumns(columns), int(columns.size()), o, [&](const char* d, size_t n) {
                     written.append(d, qsizetype(n));
                     return true;
                 }),
                 GenerateOutcome::Done);
        // Each phrase ends with a newline, including the last.
        QCOMPARE(QString::fromUtf8(written), expected.join(u'\n') + u'\n');
    }

    void batchWriterMatchesAcrossEdges()
    {
        // Tokens and dot pairs made across the join of the last column.
        const PhraseColumns columns = makeColumns({{"x[", "x.", "[-BLANK-]"}, {"BLANK-]b", ".y", "z", "..."}, {"end.", "[-BLANK-]", "w"}});
        for (const QString& sep : {QStringLiteral(" "), QStringLiteral("."), QStringLiteral("-")}) {
            GenerateOptions o;
            o.separator = sep;
            o.end = QStringLiteral(".");
            QStringList one;
            FucArmado(columns, 3, o, [&](std::string_view p) {
                one << QString::fromUtf8(p.data(), qsizetype(p.size()));
                return true;
            });
            QByteArray written;
            WritePhraseLines(columns, 3, o, [&](const char* d, size_t n) {
                written.append(d, qsizetype(n));
                return true;
            });
            // Each separator can join with the pieces to form new tokens or dot pairs. The batch
            // writer must clean them exactly as FucArmado does phrase by phrase.
            QCOMPARE(QString::fromUtf8(written), one.join(u'\n') + u'\n');
        }
        // "x[", the separator "-" and "BLANK-]b" make a token only when joined.
        QCOMPARE(CleanPhrase(QStringLiteral("x[-BLANK-]b"), QStringLiteral("-"), QString()), QStringLiteral("x-b"));
        // The blank becomes a space, leaving four spaces between x and y, which shrink to one.
        // Then ".." becomes ". " and ";" follows: "x y. z;".
        QCOMPARE(CleanPhrase(QStringLiteral("x [-BLANK-]  y..z"), QStringLiteral(" "), QStringLiteral(";")), QStringLiteral("x y. z;"));
    }

    void batchWriterFollowsTheRuleOnRandomColumns()
    {
        // Pieces that make tokens, dot pairs and space runs inside entries,
        // across the joins and across the separator.
        const QStringList pieces{"a", "b c", ".", "..", " ", "  ", "[-BLANK-]", "[", "[-", "BLANK-]", "-]", "]", "ñ", "x."};
        const QStringList separators{" ", ".", "-", "[", "]", "ñ"};
        const QStringList ends{".", "", " ", ";"};
        // A fixed seed makes the 400 rounds the same on every run, so any failure repeats.
        QRandomGenerator random(17);
        for (int round = 0; round < 400; ++round) {
            const int columnCount = 2 + random.bounded(3);
            QList<QStringList> lists;
            for (int i = 0; i < columnCount; ++i) {
                QStringList entries;
                const int entryCount = 1 + random.bounded(4);
                for (int e = 0; e < entryCount; ++e) {
                    QString entry;
                    const int parts = 1 + random.bounded(3);
                    for (int p = 0; p < parts; ++p)
                        entry += pieces[random.bounded(int(pieces.size()))];
                    entries << entry;
                }
                lists << entries;
            }
            GenerateOptions o;
            o.separator = separators[random.bounded(int(separators.size()))];
            o.end = ends[random.bounded(int(ends.size()))];

            QString expected;
            // at holds one index per column and is walked like an odometer, so the expected text
            // is built independently of the code under test.
            std::vector<qsizetype> at(size_t(columnCount), 0);
            for (;;) {
                QStringList picked;
                for (int i = 0; i < columnCount; ++i)
                    picked << lists[i][at[size_t(i)]];
                expected += ruleOfThumb(picked, o.separator, o.end) + u'\n';
                // Steps the last index; each column that reaches its size resets to 0 and carries
                // into the column to its left. With sizes {2, 3}, at {0, 2} becomes {1, 0}. k
                // drops below 0 only after every column has wrapped, which ends the walk.
                int k = columnCount - 1;
                while (k >= 0 && ++at[size_t(k)] == lists[k].size())
                    at[size_t(k--)] = 0;
                if (k < 0)
                    break;
            }
            QByteArray written;
            QCOMPARE(WritePhraseLines(makeColumns(lists), columnCount, o, [&](const char* d, size_t n) {
                         written.append(d, qsizetype(n));
                         return true;
                     }),
                     GenerateOutcome::Done);
            // Logs the random inputs before the comparison fails, since the seed alone does not
            // show them.
            if (QString::fromUtf8(written) != expected)
                qWarning() << "columns" << lists << "separator" << o.separator << "end" << o.end;
            QCOMPARE(QString::fromUtf8(written), expected);
        }
    }

    void batchWriterBlocksStayUntilTheNextCall()
    {
        // Several blocks, each of which a writer on another thread may still
        // read until its next call returns; the run ends with a call of size 0.
        QStringList many;
        for (int i = 0; i < 400; ++i)
            many << QStringLiteral("entry number %1").arg(i);
        // before and beforeBytes keep the previous block and a copy of its bytes. Returning false
        // when they differ stops the run and fails the Done comparison.
        const char* before = nullptr;
        QByteArray beforeBytes;
        QByteArray written;
        int calls = 0;
        size_t lastSize = 1;
        // Default options use a space separator and a "." end, as the last line checked below
        // shows.
        QCOMPARE(WritePhraseLines(makeColumns({many, many}), 2, GenerateOptions(), [&](const char* d, size_t n) {
                     if (before && QByteArray(before, beforeBytes.size()) != beforeBytes)
                         return false;
                     before = d;
                     beforeBytes = QByteArray(d, qsizetype(n));
                     written.append(d, qsizetype(n));
                     ++calls;
                     lastSize = n;
                     return true;
                 }),
                 GenerateOutcome::Done);
        // 400 × 400 = 160000 lines must take more than three calls, and the last call has size 0.
        QVERIFY(calls > 3);
        QCOMPARE(lastSize, size_t(0));
        QCOMPARE(written.count('\n'), 400 * 400);
        QVERIFY(written.endsWith("entry number 399 entry number 399.\n"));
    }

    void singleColumnMakesNothing()
    {
        GenerateOutcome outcome;
        // One column cannot form a phrase, which is reported as NotEnoughColumns rather than Done.
        QVERIFY(run(makeColumns({{"a", "b"}}), 1, " ", ".", &outcome).isEmpty());
        QCOMPARE(outcome, GenerateOutcome::NotEnoughColumns);
    }

    void emptiedMiddleColumnMakesNothing()
    {
        // Columns 0, 1 and 3 filled, column 2 emptied: three active columns,
        // drawn from 0 to 2.
        ColumnState s = ColumnState::fromColumns(makeColumns({{"a", "b"}, {"c"}, {}, {"d"}}));
        QCOMPARE(ActiveColumnCount(s), 3);
        GenerateOutcome outcome;
        // Column 2, inside the drawn range, is empty, so no combination exists, yet the run still
        // counts as Done.
        QVERIFY(run(s.columns, ActiveColumnCount(s), " ", ".", &outcome).isEmpty());
        QCOMPARE(outcome, GenerateOutcome::Done);
    }

    void cappedRecountStillRunsEverything()
    {
        QStringList twelve;
        for (int i = 0; i < 12; ++i)
            twelve << QString::number(i);
        ColumnState s = ColumnState::fromColumns(makeColumns({twelve, twelve, twelve, twelve, twelve}));
        // Five columns of twelve make 12^5 = 248832 phrases. CalcularMaxProg reports
        // PhraseCountCap with capped set, while RecountAfterTyping gives the full product.
        const CappedCount capped = CalcularMaxProg(s);
        QCOMPARE(capped.count, PhraseCountCap);
        QVERIFY(capped.capped);
        QCOMPARE(RecountAfterTyping(s), quint64(248832));

        quint64 made = 0;
        quint64 seen = 0;
        GenerateOptions o;
        o.showProgress = true;
        // The progress maximum takes the capped figure, yet made shows that generation goes past
        // it to every phrase, and the sink sees each one.
        o.progressMaximum = capped.count;
        QCOMPARE(FucArmado(s.columns, 5, o, [&](std::string_view) { ++seen; return true; }, &made),
                 GenerateOutcome::Done);
        QCOMPARE(made, quint64(248832));
        QCOMPARE(seen, made);
    }

    void recounts_data()
    {
        QTest::addColumn<QList<QStringList>>("columns");
        QTest::addColumn<QList<bool>>("enabled");
        QTest::addColumn<quint64>("typing");
        QTest::addColumn<quint64>("deletion");
        QTest::addColumn<quint64>("capped");

        // With no columns, both recounts give the empty product 1, while the capped count gives 0.
        QTest::newRow("nothing") << QList<QStringList>{} << QList<bool>{} << quint64(1) << quint64(1) << quint64(0);
        QTest::newRow("two by three") << QList<QStringList>{{"a", "b"}, {"c", "d", "e"}} << QList<bool>{true, true}
                                      << quint64(6) << quint64(6) << quint64(6);
        // A list left enabled but emptied: typing multiplies by 0.
        QTest::newRow("enabled empty column") << QList<QStringList>{{"a", "b"}, {}, {"c"}} << QList<bool>{true, true, true}
                                              << quint64(0) << quint64(2) << quint64(2);
        // Column 1 is disabled, which ends the run after column 0, so column 2's two entries are
        // not multiplied in: 2, not 4.
        QTest::newRow("gap stops the run") << QList<QStringList>{{"a", "b"}, {}, {"c", "d"}} << QList<bool>{true, false, true}
                                           << quint64(2) << quint64(2) << quint64(2);
    }

    void recounts()
    {
        QFETCH(QList<QStringList>, columns);
        QFETCH(QList<bool>, enabled);
        ColumnState s;
        s.columns = makeColumns(columns);
        for (qsizetype i = 0; i < enabled.size(); ++i)
            s.enabled[size_t(i)] = enabled[i];
        // QTEST compares against the data column of that name.
        QTEST(RecountAfterTyping(s), "typing");
        QTEST(RecountAfterDeletion(s), "deletion");
        QTEST(CalcularMaxProg(s).count, "capped");
    }

    void cancelKeepsPhrasesAndResetsFlag()
    {
        QStringList got;
        GenerateOptions o;
        // The sink clears the continue flag while handling the third of six phrases.
        const GenerateOutcome r = FucArmado(makeColumns({{"a", "b", "c"}, {"x", "y"}}), 2, o, [&](std::string_view p) {
            got << QString::fromUtf8(p.data(), qsizetype(p.size()));
            if (got.size() == 3)
                setContinueFlag(false);
            return true;
        });
        // Generation stops without a fourth call and reports Cancelled. It also sets the flag back
        // to true, so the next run makes both its phrases.
        QCOMPARE(r, GenerateOutcome::Cancelled);
        QCOMPARE(got.size(), 3);
        QVERIFY(continueFlag());
        QCOMPARE(run(makeColumns({{"a"}, {"x", "y"}}), 2, " ", "").size(), 2);
    }

    void sinkFailureStops()
    {
        int calls = 0;
        GenerateOptions o;
        // The sink returns true once, then false. That first false ends the run with Failed and no
        // third call.
        QCOMPARE(FucArmado(makeColumns({{"a", "b"}, {"x", "y"}}), 2, o, [&](std::string_view) { return ++calls < 2; }),
                 GenerateOutcome::Failed);
        QCOMPARE(calls, 2);
    }

    void separatorBoxes_data()
    {
        QTest::addColumn<int>("box");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("end");
        // Box 0 sets the word separator and box 1 the end character. "Space" means a space, "Null"
        // as an end means nothing, and typed text gives its first character. The other setting
        // keeps the value that cleanup restores.
        QTest::newRow("space word") << 0 << "Space" << " " << ".";
        QTest::newRow("at sign") << 0 << "@" << "@" << ".";
        QTest::newRow("typed text uses its first character") << 0 << "-x" << "-" << ".";
        QTest::newRow("null end") << 1 << "Null" << " " << "";
        QTest::newRow("space end") << 1 << "Space" << " " << " ";
        QTest::newRow("colon end") << 1 << ":" << " " << ":";
    }

    void separatorBoxes()
    {
        QFETCH(int, box);
        QFETCH(QString, shown);
        SetSeparators(box, shown);
        QTEST(WordSeparator(), "word");
        QTEST(EndCharacter(), "end");
    }

    void choicesAndDefaults()
    {
        // Box 0 offers eight choices. value() yields an empty string for an index out of range, so
        // a wrong default index fails the comparison.
        QCOMPARE(SeparatorChoices(0).size(), 8);
        QCOMPARE(SeparatorChoices(1).value(DefaultSeparatorChoice(1)), QStringLiteral("."));
        QCOMPARE(SeparatorChoices(0).value(DefaultSeparatorChoice(0)), QStringLiteral("Space"));
    }
};

QTEST_GUILESS_MAIN(TestPhraseGen)
#include "test_phrasegen.moc"
