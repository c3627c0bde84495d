// Spreadsheet import: the four readers on small sheets made here (and the
// .xls made by data/make-xls-fixture.py), their refusals of damaged,
// protected and oversized files, and the import itself: ids, proper case,
// "<Null>", the repeated-words report, all rows or none, and the entries
// counting as the user's own at once.

#include "common/testhome.h"
#include "fuzzchecks.h"
#include "synonymfixture.h"
#include "shell/settings.h"
#include "synonyms/database.h"
#include "synonyms/maintenance.h"
#include "synonyms/spreadsheetimport.h"
#include "synonyms/synonymdb.h"
#include "synonyms/synonymindex.h"

#include <QFile>
#include <QtTest>

using namespace wv;

namespace {

QList<QStringList> texts(const QList<SheetRow>& rows)
{
    QList<QStringList> out;
    for (const SheetRow& row : rows) {
        QStringList cells(row.begin(), row.end());
        while (!cells.isEmpty() && cells.last().isEmpty())
            cells.removeLast();
        out << cells;
    }
    return out;
}

QStringList storedRow(Database& db, qint64 id)
{
    QStringList row;
    for (int i = 0; i <= SlotCount; ++i)
        row << db.scalar(QStringLiteral("SELECT %1 FROM %2 WHERE idWord = ?").arg(SynonymColumns()[i], SynonymTables()[i]), {id}).toString();
    return row;
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}

SheetRow sheetRow(const QStringList& cells)
{
    SheetRow row;
    for (int i = 0; i < cells.size() && i < SheetColumns; ++i)
        row[size_t(i)] = cells[i];
    return row;
}

QList<SheetRow> sheetRows(const QList<QStringList>& rows)
{
    QList<SheetRow> out;
    for (const QStringList& r : rows)
        out << sheetRow(r);
    return out;
}

const QList<QStringList> Sample{
    {"big", "large", "huge", "", "great"},
    {"  NEW YORK ", "big apple"},
    {"small", "little", "", "", "", "", "", "", "", "tiny"},
    {"o'clock", "hour"},
    {"seven", "7"},
};

} // namespace

class TestSpreadsheetImport : public QObject {
    Q_OBJECT

    std::unique_ptr<wvtest::TempHome> m_home;
    QString database() const { return EnglishDatabasePath(); }

private slots:
    void init()
    {
        m_home = std::make_unique<wvtest::TempHome>();
        createSynonymDatabase(database(), synonymDatabasePassword());
        setSynonymDatabasePath(database());
    }
    void cleanup() { m_home.reset(); }

    // ------------------------------------------------------------ readers

    void readsEveryFormat_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("format");
        QByteArray csv;
        for (const QStringList& row : Sample)
            csv += row.join(u',').toUtf8() + "\r\n";
        csv += "\r\nafter,the,end\r\n";
        QFile xls(QStringLiteral(WV_TEST_DATA "/synonyms.xls"));
        QVERIFY(xls.open(QIODevice::ReadOnly));
        QList<QStringList> withTail = Sample;
        withTail << QStringList{} << QStringList{"after"};
        QTest::newRow("xlsx") << "s.xlsx" << wvfuzz::xlsxOf(withTail) << int(SpreadsheetFormat::Xlsx);
        QTest::newRow("ods") << "s.ods" << wvfuzz::odsOf(withTail) << int(SpreadsheetFormat::Ods);
        QTest::newRow("xls") << "s.xls" << xls.readAll() << int(SpreadsheetFormat::Xls);
        QTest::newRow("csv") << "s.csv" << csv << int(SpreadsheetFormat::Csv);
        // The content decides, not the name.
        QTest::newRow("xlsx named xls") << "s.xls" << wvfuzz::xlsxOf(Sample) << int(SpreadsheetFormat::Xlsx);
    }

    void readsEveryFormat()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(int, format);
        const QString path = m_home->file(name);
        writeFile(path, bytes);
        const SheetData data = readSpreadsheetFile(path);
        QCOMPARE(int(data.format), format);
        QList<QStringList> expected = Sample;
        expected[1][0] = QStringLiteral("NEW YORK"); // cells are trimmed
        QCOMPARE(texts(data.rows), expected);
    }

    void csvDialects_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QList<QStringList>>("rows");
        QTest::newRow("semicolon") << QByteArray("big;large;huge\nsmall;little\n") << QList<QStringList>{{"big", "large", "huge"}, {"small", "little"}};
        QTest::newRow("tab") << QByteArray("big\tlarge, wide\n") << QList<QStringList>{{"big", "large, wide"}};
        QTest::newRow("quotes") << QByteArray("\"a, b\",\"say \"\"hi\"\"\",\"two\nlines\"\r\nc,d")
                                << QList<QStringList>{{"a, b", "say \"hi\"", "two\nlines"}, {"c", "d"}};
        QTest::newRow("bom") << QByteArray("\xEF\xBB\xBF" "año,ejercicio\n") << QList<QStringList>{{"año", "ejercicio"}};
        QTest::newRow("windows-1252") << QByteArray("a\xF1o,ejercicio\n") << QList<QStringList>{{"año", "ejercicio"}};
        QTest::newRow("empty A ends") << QByteArray("a,b\n,c\nd,e\n") << QList<QStringList>{{"a", "b"}};
        QTest::newRow("empty") << QByteArray() << QList<QStringList>{};
    }

    void csvDialects()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QList<QStringList>, rows);
        QCOMPARE(texts(readCsv(bytes)), rows);
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("kind");
        const QByteArray xlsx = wvfuzz::xlsxOf(Sample);
        QTest::newRow("cut zip") << "cut.xlsx" << xlsx.left(xlsx.size() / 2) << int(SpreadsheetError::Kind::Damaged);
        QTest::newRow("zip without workbook")
            << "other.xlsx" << wvfuzz::zipArchive({{"readme.txt", "hello"}}) << int(SpreadsheetError::Kind::Damaged);
        QTest::newRow("broken xml")
            << "bad.xlsx" << wvfuzz::zipArchive({{"xl/workbook.xml", "<workbook><sheets><sheet r:id=\"rId1\"/></sheets></workbook>"},
                                                 {"xl/worksheets/sheet1.xml", "<worksheet><sheetData><row><c><v>1</v></c></row>"}})
            << int(SpreadsheetError::Kind::Damaged);
        QTest::newRow("protected xlsx")
            << "locked.xlsx"
            << QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(600, '\0')
                   + QByteArray("E\0n\0c\0r\0y\0p\0t\0e\0d\0P\0a\0c\0k\0a\0g\0e\0", 32)
            << int(SpreadsheetError::Kind::Encrypted);
        QTest::newRow("protected ods")
            << "locked.ods"
            << wvfuzz::zipArchive({{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"},
                                   {"content.xml", "x"},
                                   {"META-INF/manifest.xml", "<manifest><file-entry><encryption-data/></file-entry></manifest>"}})
            << int(SpreadsheetError::Kind::Encrypted);
        QTest::newRow("broken xls") << "bad.xls" << QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(100, 'x')
                                    << int(SpreadsheetError::Kind::Damaged);
        QTest::newRow("document") << "notes.doc" << QByteArray("just some text") << int(SpreadsheetError::Kind::Unsupported);
        QByteArray rows;
        for (int i = 0; i <= MaxSpreadsheetRows; ++i)
            rows += "w,x\n";
        QTest::newRow("too many rows") << "many.csv" << rows << int(SpreadsheetError::Kind::TooLarge);
    }

    void refusals()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(int, kind);
        const QString path = m_home->file(name);
        writeFile(path, bytes);
        try {
            readSpreadsheetFile(path);
            QFAIL("read");
        } catch (const SpreadsheetError& e) {
            QCOMPARE(int(e.kind()), kind);
            QVERIFY2(e.message().contains(name), qPrintable(e.message()));
        }
    }

    void oversizedFileIsNotRead()
    {
        const QString path = m_home->file(QStringLiteral("huge.xlsx"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QVERIFY(f.resize(MaxSpreadsheetFileBytes + 1)); // sparse: nothing is written
        f.close();
        try {
            readSpreadsheetFile(path);
            QFAIL("read");
        } catch (const SpreadsheetError& e) {
            QCOMPARE(e.kind(), SpreadsheetError::Kind::TooLarge);
        }
    }

    // A part announcing little but unpacking to much is stopped at the limit.
    void zipBombIsStopped()
    {
        QByteArray sheet = "<worksheet><sheetData>";
        sheet += QByteArray(MaxSpreadsheetPartBytes + 1024, ' ');
        sheet += "</sheetData></worksheet>";
        const QByteArray bytes = wvfuzz::zipArchive({{"xl/worksheets/sheet1.xml", sheet}}, true);
        sheet.clear();
        QVERIFY(bytes.size() < MaxSpreadsheetFileBytes);
        try {
            readXlsx(bytes);
            QFAIL("read");
        } catch (const SpreadsheetError& e) {
            QCOMPARE(e.kind(), SpreadsheetError::Kind::TooLarge);
        }
    }

    // ------------------------------------------------------------ import

    void importsRowsWithIds()
    {
        {
            Database db(database(), synonymDatabasePassword());
            addSynonymEntries(db, {SynonymEntry{"tall", {"high"}}});
        }
        const std::optional<ImportResult> r = importSheetRows(database(), sheetRows(Sample));
        QVERIFY(r);
        QCOMPARE(r->outcome, ImportOutcome::Imported);
        QCOMPARE(r->imported, 5);
        QVERIFY(r->repeated.isEmpty());
        QCOMPARE(r->rows[0].base, 1);
        QCOMPARE(r->rows[0].id, 2);
        QCOMPARE(r->rows[4].id, 6);
        Database db(database(), synonymDatabasePassword());
        QCOMPARE(storedRow(db, 2), (QStringList{"big", "large", "huge", "<Null>", "great", "<Null>", "<Null>", "<Null>", "<Null>", "<Null>"}));
        // Head words in lower case, as the database keeps them; synonyms as written.
        QCOMPARE(storedRow(db, 3)[0], QStringLiteral("new york"));
        QCOMPARE(storedRow(db, 3)[1], QStringLiteral("big apple"));
        QCOMPARE(storedRow(db, 4)[9], QStringLiteral("tiny"));
        // An apostrophe is no trouble, stored like every other.
        QCOMPARE(storedRow(db, 5)[0], QStringLiteral("o´clock"));
        QCOMPARE(storedRow(db, 6)[1], QStringLiteral("7"));
        // The user's own entries, and in the index at once.
        QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM user_entries WHERE idWord BETWEEN 2 AND 6")).toInt(), 5);
        SynonymIndex& index = currentSynonymIndex();
        const std::optional<SynonymMatch> m = index.lookupGrade(QStringLiteral("big"), 100);
        QVERIFY(m);
        QCOMPARE(m->entry.synonyms[0], QStringLiteral("large"));
        QVERIFY(index.isUserEntry(m->id));
        QVERIFY(index.lookupEntry(QStringLiteral("o'clock")));
    }

    // The report names the words in proper case: big and NEW YORK as Big and New York.
    void repeatedWordsAreReported()
    {
        {
            Database db(database(), synonymDatabasePassword());
            addSynonymEntries(db, {SynonymEntry{"big", {"large"}}});
        }
        const QList<SheetRow> rows = sheetRows({{"BIG", "vast"}, {"house", "home"}, {" NEW YORK", "big apple"}, {"House", "abode"}, {"new york"}});
        const std::optional<ImportResult> r = importSheetRows(database(), rows);
        QVERIFY(r);
        QCOMPARE(r->outcome, ImportOutcome::Imported);
        QCOMPARE(r->imported, 2);
        QCOMPARE(r->rows[0].base, 0);
        QCOMPARE(r->rows[0].id, 0);
        QCOMPARE(r->rows[1].base, 1);
        QCOMPARE(r->rows[2].id, 3);
        QCOMPARE(r->repeated.size(), 3);
        const QString report = repeatedWordsReport(r->repeated);
        QCOMPARE(report, QStringLiteral("List repeated synonyms\r\n1- Big | Register Number:1\r\n2- House | Register Number:4\r\n"
                                        "3- New York | Register Number:5\r\n"));
        QVERIFY(writeRepeatedWordsReport(RepeatedWordsReportPath(), r->repeated));
        QFile file(RepeatedWordsReportPath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(file.readAll()), report);
        // Row 1 was repeated: none of its synonyms went anywhere.
        Database db(database(), synonymDatabasePassword());
        QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM Syns1100 WHERE Syn1100 = 'vast'")).toInt(), 0);
        QCOMPARE(storedRow(db, 1)[1], QStringLiteral("large"));
        QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM Words")).toInt(), 3);
    }

    void allRepeatedChangesNothing()
    {
        {
            Database db(database(), synonymDatabasePassword());
            addSynonymEntries(db, {SynonymEntry{"big", {"large"}}, SynonymEntry{"small", {"little"}}});
        }
        const QByteArray before = wvtest::fileHash(database());
        const std::optional<ImportResult> r = importSheetRows(database(), sheetRows({{"Big", "x"}, {"SMALL"}}));
        QVERIFY(r);
        QCOMPARE(r->outcome, ImportOutcome::AllRepeated);
        QCOMPARE(r->repeated.size(), 2);
        QCOMPARE(wvtest::fileHash(database()), before);
        QCOMPARE(importSheetRows(database(), {})->outcome, ImportOutcome::NoRows);
    }

    // One value too long, far down the sheet: nothing at all is imported.
    void tooLongValueImportsNothing_data()
    {
        QTest::addColumn<QStringList>("bad");
        QTest::addColumn<QString>("where");
        QTest::newRow("head word") << QStringList{"extraordinarily long"} << QStringLiteral("Row 3, column A");
        QTest::newRow("synonym") << QStringList{"word", "", "", "a synonym far too long for it"} << QStringLiteral("Row 3, column D");
    }

    void tooLongValueImportsNothing()
    {
        QFETCH(QStringList, bad);
        QFETCH(QString, where);
        const QByteArray before = wvtest::fileHash(database());
        try {
            importSheetRows(database(), sheetRows({{"big", "large"}, {"small", "little"}, bad}));
            QFAIL("imported");
        } catch (const ImportError& e) {
            QVERIFY2(e.message().startsWith(where), qPrintable(e.message()));
        }
        QCOMPARE(wvtest::fileHash(database()), before);
    }

    void cancelledImportChangesNothing()
    {
        QList<QStringList> many;
        for (int i = 0; i < 300; ++i)
            many << QStringList{QStringLiteral("word%1").arg(i), QStringLiteral("syn")};
        const QByteArray before = wvtest::fileHash(database());
        QVERIFY(!importSheetRows(database(), sheetRows(many), [](qint64 done, qint64) { return done < 128; }));
        QCOMPARE(wvtest::fileHash(database()), before);
    }

    void notASynonymDatabase()
    {
        const QString other = m_home->file(QStringLiteral("other.mdb"));
        {
            Database db(other, synonymDatabasePassword(), Database::Mode::Create);
            db.execute(QStringLiteral("CREATE TABLE t (x)"));
        }
        QVERIFY_THROWS_EXCEPTION(ImportError, importSheetRows(other, sheetRows({{"big"}})));
    }

    // "Delete all" leaves no entry marked as the user's own.
    void deleteAllClearsUserEntries()
    {
        QVERIFY(importSheetRows(database(), sheetRows({{"big", "large"}})));
        clearSynonymDatabase(database());
        Database db(database(), synonymDatabasePassword());
        QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM user_entries")).toInt(), 0);
        QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM Words")).toInt(), 1);
        QVERIFY(!currentSynonymIndex().isUserEntry(1));
    }
};

QTEST_GUILESS_MAIN(TestSpreadsheetImport)
#include "test_spreadsheetimport.moc"
