/*
 * Exercises the phrase-file layer: DelimitedFieldReader splits text into fields ended by commas or
 * line ends, writePhraseFile and readPhraseFile turn PhraseColumns into rows and back, and
 * readSeedGrid reads the same rows but keeps every cell in its position. Each test builds its
 * files under a wvtest::TempHome. Reading is checked for round trips, for empty fields, for files
 * that are cut short or end loosely, for Windows-1252 bytes, and for files longer than one read
 * chunk.
 */
#include "common/testhome.h"
#include "phrasegen/phrasefile.h"

#include <QFile>
#include <QTest>

using namespace wv;

namespace {

// Writes raw bytes so tests can feed in files the writer would never produce. QVERIFY returns from
// this helper only, so a failed open skips the write and records the failure, but the calling test
// goes on.
void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A file that cannot be opened gives an empty array, which then fails the byte comparison instead
// of aborting the test.
QByteArray readBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Drains the reader until next() returns an empty result, collecting every field of text in order.
QStringList fields(const QString& text)
{
    DelimitedFieldReader reader;
    reader.setText(text);
    QStringList out;
    while (auto f = reader.next())
        out << *f;
    return out;
}

} // namespace

class TestPhraseFile : public QObject
{
    Q_OBJECT

private slots:
    void fieldRule_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("expected");
        // A line end closes a field just as a comma does. A comma followed by the end of text adds
        // no further field, while a comma followed by a line end adds an empty one (next row).
        QTest::newRow("comma and line end") << "a,b\r\nc," << QStringList{"a", "b", "c"};
        QTest::newRow("empty after last comma") << "a,\r\n" << QStringList{"a", ""};
        // Spaces and tabs before a field are skipped, but blanks before a comma stay part of the
        // field.
        QTest::newRow("leading blanks skipped") << "  a,\tb,\r\n" << QStringList{"a", "b", ""};
        QTest::newRow("trailing blanks kept") << "a  ,b" << QStringList{"a  ", "b"};
        // Quotes protect commas and blanks, and anything between a closing quote and the next
        // comma is discarded.
        QTest::newRow("quoted keeps commas") << "\"x, y\",z\r\n" << QStringList{"x, y", "z"};
        QTest::newRow("after closing quote dropped") << "\"x\"junk,z" << QStringList{"x", "z"};
        QTest::newRow("quoted blanks") << "\"   \",a" << QStringList{"   ", "a"};
        QTest::newRow("LF only") << "a\nb\n" << QStringList{"a", "b"};
        QTest::newRow("nothing") << "" << QStringList{};
    }
    void fieldRule()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, expected);
        QCOMPARE(fields(text), expected);
    }

    // Commas inside entries survive as code 254 and come back; a shorter
    // column leaves empty fields.
    void writesTheDocumentedLinesAndReadsThemBack()
    {
        wvtest::TempHome home;
        PhraseColumns columns;
        columns[0] = {"a", "b", "c,d"};
        columns[1] = {"x", "y"};
        const QString path = home.file("two.pgf");
        QVERIFY(writePhraseFile(path, columns));

        // Every row has one field per column, each followed by a comma, and ends in CRLF. There
        // are as many rows as the longest column has entries, so column 1's missing third entry
        // becomes an empty field. The comma inside "c,d" is written as PhraseCommaStandIn in
        // UTF-8.
        const QByteArray expected = QByteArray("a,x,,,,,,,,,\r\n") + "b,y,,,,,,,,,\r\n"
                                    + "c" + QString(PhraseCommaStandIn).toUtf8() + "d,,,,,,,,,,\r\n";
        QCOMPARE(readBytes(path), expected);

        PhraseColumns back;
        QVERIFY(readPhraseFile(path, back));
        // Reading turns PhraseCommaStandIn back into a comma and drops the empty field, so the
        // columns compare equal.
        QCOMPARE(back, columns);
    }

    void blankTokenAndSpacesRoundTrip()
    {
        wvtest::TempHome home;
        PhraseColumns columns;
        // Only columns 2 and 9 are filled. BlankToken, inner spaces and non-ASCII text must all
        // survive unchanged.
        columns[2] = {"big dog", QString::fromUtf16(BlankToken), "año"};
        columns[9] = {"end", "end"};
        const QString path = home.file("blank.pgf");
        QVERIFY(writePhraseFile(path, columns));
        PhraseColumns back;
        QVERIFY(readPhraseFile(path, back));
        QCOMPARE(back, columns);
    }

    // Empty fields never make entries, so each column comes back compact.
    void emptyFieldsSkippedByTheWindowReaderKeptByTheGrid()
    {
        wvtest::TempHome home;
        const QString path = home.file("gaps.pgf");
        // Row 1 starts with an empty field, row 2 has column 1 empty and a value in the last
        // column (index 9).
        writeBytes(path, ",x,,,,,,,,,\r\nb,,,,,,,,,q,\r\nc,z,,,,,,,,,\r\n");
        PhraseColumns columns;
        QVERIFY(readPhraseFile(path, columns));
        QCOMPARE(columns[0], QStringList({"b", "c"}));
        QCOMPARE(columns[1], QStringList({"x", "z"}));
        QCOMPARE(columns[9], QStringList({"q"}));

        // readSeedGrid keeps all three rows with their empty cells in place. columnLength counts
        // from the top up to the first empty cell: 0 for column 0, which starts empty, and 1 for
        // column 1 ("x", then an empty cell).
        SeedGrid grid;
        QVERIFY(readSeedGrid(path, grid));
        QCOMPARE(grid.rows.size(), 3);
        QCOMPARE(grid.rows[0][0], QString());
        QCOMPARE(grid.columnLength(0), 0);
        QCOMPARE(grid.columnLength(1), 1);
    }

    void seedGridKeepsCode254()
    {
        wvtest::TempHome home;
        const QString path = home.file("comma.pgf");
        PhraseColumns columns;
        columns[0] = {"a,b", "c"};
        columns[1] = {"x", "y"};
        QVERIFY(writePhraseFile(path, columns));
        SeedGrid grid;
        QVERIFY(readSeedGrid(path, grid));
        // Unlike readPhraseFile, the grid leaves PhraseCommaStandIn in the cell rather than
        // restoring the comma.
        QCOMPARE(grid.rows[0][0], QString("a") + PhraseCommaStandIn + "b");
    }

    void seedFigures_data()
    {
        QTest::addColumn<QList<int>>("lengths");
        QTest::addColumn<int>("k");
        QTest::addColumn<quint64>("maxPhrases");
        // The rows agree with k being the number of columns longer than one entry and maxPhrases
        // being the product of the first k column lengths. For example, {1, 3, 3} gives k = 2 and
        // 1 × 3 = 3, {4, 1} gives k = 1 and 4, and k = 0 gives the empty product 1.
        QTest::newRow("1, 3, 3 entries") << QList<int>{1, 3, 3} << 2 << quint64(3);
        QTest::newRow("3 and 5") << QList<int>{3, 5} << 2 << quint64(15);
        QTest::newRow("one long column") << QList<int>{4, 1} << 1 << quint64(4);
        QTest::newRow("nothing long") << QList<int>{1, 1} << 0 << quint64(1);
    }
    void seedFigures()
    {
        QFETCH(QList<int>, lengths);
        QFETCH(int, k);
        QFETCH(quint64, maxPhrases);
        SeedGrid grid;
        int rows = 0;
        for (int n : lengths)
            rows = std::max(rows, n);
        // Rows span the longest column. Each filled cell gets a distinct value such as w12 for
        // column 1, row 2.
        grid.rows.resize(rows);
        for (int c = 0; c < lengths.size(); ++c) {
            for (int r = 0; r < lengths[c]; ++r)
                grid.rows[r][c] = QStringLiteral("w%1%2").arg(c).arg(r);
        }
        QCOMPARE(grid.seedColumnCount(), k);
        QCOMPARE(grid.maxPhrases(), maxPhrases);
    }

    void fileEndingInsideARowFailsAndKeepsWhatWasRead()
    {
        wvtest::TempHome home;
        const QString path = home.file("cut.pgf");
        // The second row stops after two commas with no line end, so it is incomplete.
        writeBytes(path, "a,x,,,,,,,,,\r\nb,y,,");
        PhraseColumns columns;
        QString error;
        QVERIFY(!readPhraseFile(path, columns, &error));
        QVERIFY(!error.isEmpty());
        // The failure still keeps the complete first row: "a" in column 0, with the partial "b"
        // dropped. The grid likewise holds only that one row.
        QCOMPARE(columns[0], QStringList({"a"}));
        SeedGrid grid;
        QVERIFY(!readSeedGrid(path, grid));
        QCOMPARE(grid.rows.size(), 1);
    }

    // A lost final line end and trailing blank lines do not spoil a file.
    void lenientAtTheEnd()
    {
        wvtest::TempHome home;
        const QString path = home.file("end.pgf");
        writeBytes(path, "a,x,,,,,,,,,\r\nb,y,,,,,,,,,\r\n\r\n");
        PhraseColumns columns;
        QVERIFY(readPhraseFile(path, columns));
        QCOMPARE(columns[1], QStringList({"x", "y"}));
        // Same content with the final CRLF missing: the last row still counts.
        writeBytes(path, "a,x,,,,,,,,,\r\nb,y,,,,,,,,,");
        PhraseColumns again;
        QVERIFY(readPhraseFile(path, again));
        QCOMPARE(again[0], QStringList({"a", "b"}));
    }

    void windows1252FileIsDecoded()
    {
        wvtest::TempHome home;
        const QString path = home.file("old.pgf");
        // The literal is split after \xfe so that b is not taken as another hex digit. The file is
        // decoded as Windows-1252, and byte 254 comes back as a comma, as PhraseCommaStandIn does.
        writeBytes(path, "ni\xf1o,caf\xe9,,,,,,,,,\r\na\xfe" "b,x,,,,,,,,,\r\n");
        PhraseColumns columns;
        QVERIFY(readPhraseFile(path, columns));
        QCOMPARE(columns[0], QStringList({QString::fromUtf8("niño"), "a,b"}));
        QCOMPARE(columns[1], QStringList({QString::fromUtf8("café"), "x"}));
    }

    // Longer than one read chunk, so fields cross chunk boundaries.
    void largeFileStreamsAndRewinds()
    {
        wvtest::TempHome home;
        const QString path = home.file("big.txt");
        QByteArray bytes;
        // Each line is one field with no comma, so there are exactly 20000 fields, each holding a
        // multibyte character.
        for (int i = 0; i < 20000; ++i)
            bytes += "phrase número " + QByteArray::number(i) + ".\r\n";
        writeBytes(path, bytes);
        DelimitedFieldReader reader;
        QVERIFY(reader.open(path));
        // The second pass proves that rewind() restarts from the first field, with the same count
        // and last value. Rewind is also checked after the final pass.
        for (int pass = 0; pass < 2; ++pass) {
            int count = 0;
            QString last;
            while (auto f = reader.next()) {
                last = *f;
                ++count;
            }
            QCOMPARE(count, 20000);
            QCOMPARE(last, QString::fromUtf8("phrase número 19999."));
            QVERIFY(reader.rewind());
        }
    }

    void missingFileFails()
    {
        wvtest::TempHome home;
        PhraseColumns columns;
        QString error;
        // A file that cannot be opened makes reading fail with a message in error.
        QVERIFY(!readPhraseFile(home.file("none.pgf"), columns, &error));
        QVERIFY(!error.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestPhraseFile)
#include "test_phrasefile.moc"
