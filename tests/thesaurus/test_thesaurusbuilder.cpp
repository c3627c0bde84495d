// Building a synonym database file from thesaurus files, and the build tool.

#include "shell/settings.h"
#include "synonyms/bypasslist.h"
#include "synonyms/database.h"
#include "synonyms/thesaurus/mythesreader.h"
#include "synonyms/thesaurus/thesaurusbuilder.h"
#include "common/testhome.h"

#include <QtTest>

namespace {

// The fixture and tool paths come from build-time macros; Tool is the built command-line program,
// which the tool tests start as a separate process.
const QString EnglishFixture = QStringLiteral(WV_TEST_DATA "/th_en_fixture.dat");
const QString SpanishFixture = QStringLiteral(WV_TEST_DATA "/th_es_fixture.dat");
const QString Tool = QStringLiteral(WV_BINARY_DIR "/bin/wordvane-thesaurus");

// Reads one synonym slot of a head word: slot indexes SynonymTables and SynonymColumns at the same
// position, so the table and the column always come from one pair; the head is matched with
// WVNOCASE collation, which the "ICE CREAM" lookup below depends on.
QString slotValue(wv::Database& db, const QString& head, int slot)
{
    const QString table = wv::SynonymTables().at(slot);
    const QString column = wv::SynonymColumns().at(slot);
    // Table and column names are spliced in with arg, because SQL placeholders bind only values;
    // the head word itself goes through the ? parameter.
    return db.scalar(QStringLiteral("SELECT %1.%2 FROM Words JOIN %1 ON %1.idWord = Words.idWord "
                                    "WHERE Words.Words = ? COLLATE WVNOCASE").arg(table, column), {head})
        .toString();
}

// Runs the build tool with a list written to home's fileName and the given
// arguments around it (the list's path stands where "%list" does); the
// database goes to home's tool.mdb.
int runToolWithList(wvtest::TempHome& home, const QString& fileName, const QByteArray& list, QStringList args,
                    QByteArray* errors)
{
    const QString path = home.file(fileName);
    QFile f(path);
    // A failed open or a short write returns -1, which no test expects, so the calling comparison
    // fails.
    if (!f.open(QIODevice::WriteOnly) || f.write(list) != list.size())
        return -1;
    f.close();
    // Every argument containing "%list" gets the real path, so a caller can place the list
    // anywhere among its options.
    args.replaceInStrings(QStringLiteral("%list"), path);
    QProcess tool;
    // "-o" always comes first and points at home's tool.mdb, which the refusal tests check is
    // never created.
    tool.start(Tool, QStringList{"-o", home.file("tool.mdb")} + args);
    // A timeout returns -1 before stderr is read, leaving errors unchanged.
    if (!tool.waitForFinished(120000))
        return -1;
    *errors = tool.readAllStandardError();
    // The exit code is read only after the process has finished; tests expect 0 on success and 1
    // on refusal.
    return tool.exitCode();
}

// The English fixture with WordNet's side tables and the given list of our
// own synonyms.
int runToolWithCoreList(wvtest::TempHome& home, const QByteArray& list, QByteArray* errors)
{
    // The WordNet directory and the word list are absolute system paths, so the machine running
    // the test needs them installed.
    const QString lists = QStringLiteral(WV_SOURCE_DIR "/src/synonyms/thesaurus/");
    return runToolWithList(home, "core.txt", list,
                           {"--wordnet", "/usr/share/wordnet", "--word-list", "/usr/share/dict/american-english",
                            "--frequency", lists + "word-frequency-en.txt", "--core-synonyms", "%list", EnglishFixture},
                           errors);
}

// The Spanish fixture with the given list of safe synonyms.
int runToolWithSafeList(wvtest::TempHome& home, const QByteArray& list, QByteArray* errors)
{
    // The Spanish build gets no WordNet, word-list or frequency options, only the safe list and
    // the fixture.
    return runToolWithList(home, "safe.txt", list, {"--safe-synonyms", "%list", SpanishFixture}, errors);
}

} // namespace

// Each test builds in its own TempHome or QTemporaryDir, so no file carries over from one test to
// the next.
class TestThesaurusBuilder : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void readsFilesOnceInOrder()
    {
        QTemporaryDir dir;
        const QString link = dir.filePath("th_es_MX.dat");
        // The symlink gives the Spanish fixture a second name; the expected count of 3 + 5, not 3
        // + 3 + 5, shows that the reader skips a file it has already read, whatever it is called.
        QVERIFY(QFile::link(SpanishFixture, link));
        const auto entries = wv::readThesaurusFiles({SpanishFixture, link, EnglishFixture});
        // casa, alá, gastar from Spanish; the linked copy adds nothing; then English.
        QCOMPARE(entries.size(), size_t(3 + 5));
        QCOMPARE(entries.front().head, QStringLiteral("casa"));
        QCOMPARE(entries.back().head, QStringLiteral("café"));
    }

    void writesADatabaseTheProgramReads()
    {
        wvtest::TempHome home;
        const QString path = home.file("built.mdb");
        const auto entries = wv::readThesaurusFiles({EnglishFixture});
        wv::writeSynonymDatabase(entries, path, wv::synonymDatabasePassword());
        // A successful write leaves no file named path plus ".partial" behind.
        QVERIFY(!QFileInfo::exists(path + ".partial"));

        wv::Database db(path, wv::synonymDatabasePassword());
        // Each entry becomes exactly one row in Words.
        QCOMPARE(db.scalar("SELECT COUNT(*) FROM Words").toInt(), int(entries.size()));
        QCOMPARE(slotValue(db, "house", 1), QStringLiteral("family"));
        QCOMPARE(slotValue(db, "house", 7), QStringLiteral("dwelling"));
        // An empty slot reads back as NullMarker, not as an empty string.
        QCOMPARE(slotValue(db, "happy", 2), wv::NullMarker());
        // The apostrophe is stored as U+00B4 in head words and in synonyms alike.
        QCOMPARE(slotValue(db, "don\u00B4t", 1), QStringLiteral("do not"));
        QCOMPARE(slotValue(db, "don\u00B4t", 4), QStringLiteral("mustn\u00B4t"));
        // The lookup in upper case still finds the head; the synonym keeps its hyphen.
        QCOMPARE(slotValue(db, "ICE CREAM", 1), QStringLiteral("ice-cream"));
    }

    void writesTheBypassList()
    {
        wvtest::TempHome home;
        const QString list = home.file("bypass.txt");
        QFile file(list);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The raw bytes hold a comment line, a word padded with spaces, a blank line, "In" and
        // "in", an ASCII apostrophe and "él" in UTF-8; readWordList drops the comment and the
        // blank line and trims the spaces, but keeps both cases.
        file.write("# function words\n a \n\nIn\nin\ndon't\n\xc3\xa9l\n");
        file.close();
        const QStringList words = wv::readWordList(list);
        QCOMPARE(words, (QStringList{"a", "In", "in", "don't", QStringLiteral("\u00E9l")}));
        // A missing list throws ThesaurusError; it does not return an empty list.
        QVERIFY_THROWS_EXCEPTION(wv::ThesaurusError, wv::readWordList(home.file("missing.txt")));

        const QString path = home.file("built.mdb");
        wv::writeSynonymDatabase(wv::readThesaurusFiles({EnglishFixture}), path, wv::synonymDatabasePassword(), words);
        wv::Database db(path, wv::synonymDatabasePassword());
        // Stored like the bypass window stores them: once, apostrophe as "´".
        QStringList stored;
        for (const wv::BypassWord& w : wv::bypassWords(db))
            stored << w.word;
        // "in" is gone because the earlier "In" was stored first, and "don't" reads back with its
        // ASCII apostrophe even though the table holds the "´" form checked on the next lines.
        QCOMPARE(stored, (QStringList{"a", "In", "don't", QStringLiteral("\u00E9l")}));
        // The upper-case "IN" still finds the stored "In".
        QVERIFY(wv::findBypassWord(db, QStringLiteral("IN")) != 0);
        QCOMPARE(db.scalar("SELECT COUNT(*) FROM bypass WHERE word = ?", {QStringLiteral("don\u00B4t")}).toInt(), 1);
    }

    void replacesAnOlderFileOnlyWhenComplete()
    {
        wvtest::TempHome home;
        const QString path = home.file("built.mdb");
        wv::writeSynonymDatabase(wv::readThesaurusFiles({EnglishFixture}), path, wv::synonymDatabasePassword());
        // The second write replaces the first file, so the count is Spanish's 3, not English's 5.
        wv::writeSynonymDatabase(wv::readThesaurusFiles({SpanishFixture}), path, wv::synonymDatabasePassword());
        {
            wv::Database db(path, wv::synonymDatabasePassword());
            QCOMPARE(db.scalar("SELECT COUNT(*) FROM Words").toInt(), 3);
        }
        // A head word too long for the table makes the write fail: the older file stays.
        wv::SynonymEntry tooLong;
        tooLong.head = QStringLiteral("a head word far too long");
        tooLong.synonyms[0] = QStringLiteral("x");
        QVERIFY_THROWS_EXCEPTION(wv::DbError, wv::writeSynonymDatabase({tooLong}, path, wv::synonymDatabasePassword()));
        // Even after the thrown DbError, no partial file remains, and the file from the earlier
        // write can still be opened with its 3 rows.
        QVERIFY(!QFileInfo::exists(path + ".partial"));
        wv::Database db(path, wv::synonymDatabasePassword());
        QCOMPARE(db.scalar("SELECT COUNT(*) FROM Words").toInt(), 3);
    }

    void statsCountHeadWordsAndGrades()
    {
        // The stats come from the entries in memory; no database is written.
        const auto stats = wv::thesaurusStats(wv::readThesaurusFiles({EnglishFixture}));
        QCOMPARE(stats.headWords, 5);
        // Of the five heads, only "ice cream" has more than one word.
        QCOMPARE(stats.multiWordHeads, 1);
        // house 3/2/3, happy 1/2/1, ice cream 1/1/1, don't 1/1/0, café 1/1/0
        // (single words get no phrases: "put up", "coffee shop")
        QCOMPARE(stats.synonymsInGrade, (std::array<int, 3>{7, 7, 5}));
        // Summed per grade from the comment above: first 3+1+1+1+1=7, second 2+2+1+1+1=7, third
        // 3+1+1=5; only house, happy and ice cream have any third-grade synonym, so that grade
        // counts 3 entries.
        QCOMPARE(stats.entriesWithGrade, (std::array<int, 3>{5, 5, 3}));
    }

    void toolBuildsAFile()
    {
        wvtest::TempHome home;
        const QString path = home.file("tool.mdb");
        QProcess tool;
        tool.start(Tool, {"-o", path, SpanishFixture});
        QVERIFY(tool.waitForFinished(60000));
        QCOMPARE(tool.exitCode(), 0);
        // The tool reports its head-word count on stdout.
        QVERIFY(tool.readAllStandardOutput().contains("3 head words"));
        wv::Database db(path, wv::synonymDatabasePassword());
        QCOMPARE(slotValue(db, "casa", 1), QStringLiteral("vivienda"));
    }

    void toolReportsAMissingFile()
    {
        wvtest::TempHome home;
        const QString path = home.file("tool.mdb");
        QProcess tool;
        tool.start(Tool, {"-o", path, home.file("missing.dat")});
        QVERIFY(tool.waitForFinished(60000));
        // A missing input gives exit code 1 and a message naming the file, and the output file is
        // never created.
        QCOMPARE(tool.exitCode(), 1);
        QVERIFY(tool.readAllStandardError().contains("missing.dat"));
        QVERIFY(!QFileInfo::exists(path));
    }

    // Our own synonym list is checked as it is read: a slip in it stops the
    // build instead of offering a word WordNet cannot inflect.
    void toolRefusesABadCoreList_data()
    {
        QTest::addColumn<QByteArray>("list");
        QTest::addColumn<QByteArray>("message");
        QTest::newRow("no class") << QByteArray("# ours\nimportant: significant\n") << QByteArray("core.txt:2");
        QTest::newRow("unknown class") << QByteArray("important x: significant\n") << QByteArray("core.txt:1");
        QTest::newRow("unknown synonym") << QByteArray("important a: zzzqx\n") << QByteArray("zzzqx");
        QTest::newRow("wrong class") << QByteArray("important a: quickly\n") << QByteArray("quickly");
        QTest::newRow("misspelt head") << QByteArray("importnt a: significant\n") << QByteArray("importnt");
        QTest::newRow("listed twice") << QByteArray("important a: significant\nimportant a: vital\n")
                                      << QByteArray("core.txt:2");
        QTest::newRow("no synonym") << QByteArray("important a: ,\n") << QByteArray("core.txt:1");
        QTest::newRow("only a dash") << QByteArray("important a: -\n") << QByteArray("a removal is a dash");
        QTest::newRow("double dash") << QByteArray("important a: --vital\n") << QByteArray("a removal is a dash");
        QTest::newRow("given and taken") << QByteArray("important a: significant, -significant\n")
                                         << QByteArray("both given and taken away");
        QTest::newRow("removal matches nothing") << QByteArray("important a: significant, -zzzqx\n")
                                                 << QByteArray("\"-zzzqx\" is none of");
        // A multi-word synonym is refused, even a well-formed one.
        QTest::newRow("phrase") << QByteArray("help v: lend a hand\n") << QByteArray("single words only");
    }
    void toolRefusesABadCoreList()
    {
        QFETCH(QByteArray, list);
        QFETCH(QByteArray, message);
        wvtest::TempHome home;
        QByteArray err;
        // Each bad list must stop the build with exit code 1 before any database file exists.
        QCOMPARE(runToolWithCoreList(home, list, &err), 1);
        QVERIFY2(err.contains(message), err.constData());
        QVERIFY(!QFileInfo::exists(home.file("tool.mdb")));
    }

    void toolTakesACoreListWithCommentsAndCrLf()
    {
        wvtest::TempHome home;
        QByteArray err;
        // The list mixes CRLF endings, a blank line, capitals in "House" and "Home", and a
        // trailing "#" comment; all of them must be accepted.
        QVERIFY2(runToolWithCoreList(home, "# ours\r\n\r\nHouse n: Home, -building  # the dwelling\r\n", &err) == 0,
                 err.constData());
        wv::Database db(home.file("tool.mdb"), wv::synonymDatabasePassword());
        // The fixture's "house" takes the listed synonym first at 100 %.
        QCOMPARE(slotValue(db, "house", 1), QStringLiteral("home"));
        // "-building" takes WordNet's broader word away.
        for (int slot = 1; slot <= 9; ++slot)
            QVERIFY(slotValue(db, "house", slot) != QLatin1String("building"));
    }

    // Spanish: the thesaurus's senses come in no order of use, so 100 % holds
    // only our own synonyms of the exact form; the rest moves down a grade.
    void safeListTakesTheFirstGrade()
    {
        wvtest::TempHome home;
        QByteArray err;
        // "casas" has no thesaurus entry, so its line tests a form that exists only in the safe
        // list.
        QVERIFY2(runToolWithSafeList(home, "# ours\n\ncasa: hogar  # la vivienda\ncasas: hogares, viviendas\n", &err) == 0,
                 err.constData());
        wv::Database db(home.file("tool.mdb"), wv::synonymDatabasePassword());
        QCOMPARE(slotValue(db, "casa", 1), QStringLiteral("hogar"));
        // Only one safe synonym was given, so the rest of the first three slots stays empty.
        QCOMPARE(slotValue(db, "casa", 2), wv::NullMarker());
        // The thesaurus's first synonyms are 80 % now, its 80 % ones 60 %;
        // ours is not offered again ("hogar").
        QCOMPARE(slotValue(db, "casa", 4), QStringLiteral("vivienda"));
        QCOMPARE(slotValue(db, "casa", 5), QStringLiteral("morada"));
        for (int slot = 2; slot <= 9; ++slot)
            QVERIFY(slotValue(db, "casa", slot) != QLatin1String("hogar"));
        // "gastar" has no safe synonyms, so its first grade is empty, and its thesaurus synonyms
        // begin at slot 4.
        QCOMPARE(slotValue(db, "gastar", 1), wv::NullMarker());
        QCOMPARE(slotValue(db, "gastar", 4), QStringLiteral("consumir"));
        QVERIFY(slotValue(db, "gastar", 7) != wv::NullMarker());
        // A form the thesaurus lacks joins with our synonyms.
        QCOMPARE(slotValue(db, "casas", 1), QStringLiteral("hogares"));
        QCOMPARE(slotValue(db, "casas", 2), QStringLiteral("viviendas"));
        // The form exists only in the safe list, so nothing follows our two synonyms.
        QCOMPARE(slotValue(db, "casas", 4), wv::NullMarker());
    }

    void toolRefusesABadSafeList_data()
    {
        QTest::addColumn<QByteArray>("list");
        QTest::addColumn<QByteArray>("message");
        // Without a colon, the line number of the bad line is reported.
        QTest::newRow("no colon") << QByteArray("casa hogar\n") << QByteArray("safe.txt:1");
        QTest::newRow("phrase") << QByteArray("casa: hogar, casa grande\n") << QByteArray("casa grande");
        QTest::newRow("capitals") << QByteArray("\n\nCasa: hogar\n") << QByteArray("safe.txt:3");
        QTest::newRow("itself") << QByteArray("casa: casa\n") << QByteArray("safe.txt:1");
        QTest::newRow("listed twice") << QByteArray("casa: hogar\ncasa: vivienda\n") << QByteArray("safe.txt:2");
        // The safe list allows at most three synonyms per head, matching the three slots of the
        // first grade.
        QTest::newRow("four") << QByteArray("casa: hogar, vivienda, morada, domicilio\n") << QByteArray("at most three");
        QTest::newRow("no synonym") << QByteArray("casa:\n") << QByteArray("safe.txt:1: no synonym");
        QTest::newRow("offensive") << QByteArray("casa: hogar\nfastidiar: joder\n") << QByteArray("safe.txt:2");
    }
    void toolRefusesABadSafeList()
    {
        QFETCH(QByteArray, list);
        QFETCH(QByteArray, message);
        wvtest::TempHome home;
        QByteArray err;
        // Each bad safe list is held to the same rule as a core list: exit code 1, a message on
        // stderr, and no file.
        QCOMPARE(runToolWithSafeList(home, list, &err), 1);
        QVERIFY2(err.contains(message), err.constData());
        QVERIFY(!QFileInfo::exists(home.file("tool.mdb")));
    }
};

// QTEST_GUILESS_MAIN runs the tests without a GUI application; the moc include is needed because
// Q_OBJECT is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestThesaurusBuilder)
#include "test_thesaurusbuilder.moc"
