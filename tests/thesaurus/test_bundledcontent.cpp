// The synonym databases the build made from the thesaurus data.

#include "shell/settings.h"
#include "synonyms/database.h"
#include "synonyms/synonymindex.h"
#include "synonyms/synonymschema.h"
#include "synonyms/thesaurus/bundleddatabases.h"
#include "common/cliprocess.h"
#include "common/testhome.h"

#include <QtTest>

namespace {

const QString EnglishFile = QStringLiteral(WV_BINARY_DIR "/data/synonyms.mdb");
const QString SpanishFile = QStringLiteral(WV_BINARY_DIR "/data/synonyms-spa.mdb");

// The non-empty slots of one grade (100, 80 or 60) of a head word.
QStringList gradeSynonyms(wv::Database& db, const QString& head, int grade)
{
    QStringList found;
    for (int slot = 1; slot <= 3; ++slot) {
        const QString t = QStringLiteral("Syns%1%2").arg(slot).arg(grade);
        const QString c = QStringLiteral("Syn%1%2").arg(slot).arg(grade);
        const QVariant value = db.scalar(QStringLiteral("SELECT %1.%2 FROM Words JOIN %1 ON %1.idWord = Words.idWord "
                                                        "WHERE Words.Words = ? COLLATE WVNOCASE").arg(t, c),
                                         {head});
        if (!value.isNull() && !wv::isNullMarker(value.toString()))
            found << value.toString();
    }
    return found;
}

int count(wv::Database& db, const QString& sql)
{
    return db.scalar(sql).toInt();
}

} // namespace

class TestBundledContent : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        for (const QString& file : {EnglishFile, SpanishFile})
            QVERIFY2(QFileInfo::exists(file), qPrintable(file + " is missing: build the target bundled-synonym-databases"));
    }

    void englishHasAboutHundredThousandHeadWords()
    {
        wvtest::TempHome home;
        wv::Database db(EnglishFile, wv::synonymDatabasePassword());
        // Words without a safe synonym have no entry; inflected forms have their own.
        const int heads = count(db, "SELECT COUNT(*) FROM Words");
        QVERIFY2(heads > 60000 && heads < 200000, qPrintable(QString::number(heads)));
        // Every head word has its row in all nine slot tables.
        for (const QString& table : wv::SynonymTables().mid(1))
            QCOMPARE(count(db, "SELECT COUNT(*) FROM " + table), heads);
        QVERIFY(count(db, "SELECT COUNT(*) FROM Words WHERE Words LIKE '% %'") > 10000);
    }

    void englishFindsHouse()
    {
        wvtest::TempHome home;
        wv::Database db(EnglishFile, wv::synonymDatabasePassword());
        // The building, not the household: nothing at 100 %, "home" at 80 %.
        QVERIFY(gradeSynonyms(db, "house", 100).isEmpty());
        const QStringList near = gradeSynonyms(db, "house", 80);
        QVERIFY2(near.contains("home"), qPrintable(near.join(", ")));
        for (int grade : {100, 80, 60})
            QVERIFY(!gradeSynonyms(db, "house", grade).contains("family"));
        // Inflected head words offer the same form.
        QVERIFY2(gradeSynonyms(db, "houses", 80).contains("homes"), qPrintable(gradeSynonyms(db, "houses", 80).join(", ")));
        QVERIFY2(gradeSynonyms(db, "bought", 100).contains("purchased"), qPrintable(gradeSynonyms(db, "bought", 100).join(", ")));
        // The database compares without regard to case, and "'" is stored as "´".
        QCOMPARE(gradeSynonyms(db, "House", 80), near);
        QVERIFY(count(db, "SELECT COUNT(*) FROM Words WHERE Words LIKE '%\u00B4%'") > 0);
        QCOMPARE(count(db, "SELECT COUNT(*) FROM Words WHERE Words LIKE '%''%'"), 0);
        QVERIFY2(gradeSynonyms(db, "take place", 100).contains("happen"), qPrintable(gradeSynonyms(db, "take place", 100).join(", ")));
    }

    // Offers that would change what is said stay out of the close grades;
    // the looser relations wait for the broadest.
    void closeGradesKeepTheSense_data()
    {
        QTest::addColumn<QString>("head");
        QTest::addColumn<QString>("synonym");
        QTest::addColumn<int>("from"); // first grade that may offer it, 0: none
        // A word that seldom has the sense: "home" as the household, "learn" as teach.
        QTest::newRow("families/homes") << "families" << "homes" << 60;
        QTest::newRow("families/households") << "families" << "households" << 80;
        QTest::newRow("teach/learn") << "teach" << "learn" << 60;
        // A verb's broader verb.
        QTest::newRow("build/create") << "build" << "create" << 60;
        // "build a future", "build peace": readers find "construct" stilted.
        QTest::newRow("build/construct") << "build" << "construct" << 0;
        QTest::newRow("believe/accept") << "believe" << "accept" << 60;
        // Numbers and units are exact.
        QTest::newRow("trillion/billion") << "trillion" << "billion" << 0;
        QTest::newRow("trillion/zillion") << "trillion" << "zillion" << 0;
        // An adjective's "see also", broadly.
        QTest::newRow("new/current") << "new" << "current" << 60;
        QTest::newRow("strong/powerful") << "strong" << "powerful" << 60;
        // Our own list of closest synonyms comes first.
        QTest::newRow("important/significant") << "important" << "significant" << 100;
        QTest::newRow("basic/fundamental") << "basic" << "fundamental" << 100;
        // ... and takes away offers of a sense the writer does not mean.
        QTest::newRow("receive/accept") << "receive" << "accept" << 0;
        QTest::newRow("fairly/jolly") << "fairly" << "jolly" << 0;
        // Common in writing though seldom in speech; but a word rare in both
        // stays out however the vectors rank it.
        QTest::newRow("help/assist") << "help" << "assist" << 100;
        QTest::newRow("formerly/erstwhile") << "formerly" << "erstwhile" << 0;
        QTest::newRow("especially/peculiarly") << "especially" << "peculiarly" << 0;
        // Another frequent sense, however close in use, stays broad.
        QTest::newRow("believe/think") << "believe" << "think" << 60;
        // Spellings the American word list lacks.
        QTest::newRow("recognize/recognise") << "recognize" << "recognise" << 0;
    }
    void closeGradesKeepTheSense()
    {
        QFETCH(QString, head);
        QFETCH(QString, synonym);
        QFETCH(int, from);
        wvtest::TempHome home;
        wv::Database db(EnglishFile, wv::synonymDatabasePassword());
        for (int grade : {100, 80, 60}) {
            const QStringList offered = gradeSynonyms(db, head, grade);
            QVERIFY2(offered.contains(synonym) == (from > 0 && grade == from),
                     qPrintable(QStringLiteral("%1 %: %2").arg(grade).arg(offered.join(", "))));
        }
    }

    // The plain run reads the slot tables without a sentence, so they hold
    // the class the word is mostly used in; adjective satellites and adverbs
    // count their uses like every other class.
    void slotsHoldTheCommonClass_data()
    {
        QTest::addColumn<QString>("head");
        QTest::addColumn<QString>("expected"); // offered at some grade
        QTest::addColumn<QString>("otherClass"); // never offered
        QTest::newRow("entire") << "entire" << "whole" << "stallion";
        QTest::newRow("still") << "still" << "nevertheless" << "photograph";
        QTest::newRow("final") << "final" << "last" << "match";
        QTest::newRow("keen") << "keen" << "sharp" << "lament";
    }
    void slotsHoldTheCommonClass()
    {
        QFETCH(QString, head);
        QFETCH(QString, expected);
        QFETCH(QString, otherClass);
        wvtest::TempHome home;
        wv::Database db(EnglishFile, wv::synonymDatabasePassword());
        QStringList all;
        for (int grade : {100, 80, 60})
            all += gradeSynonyms(db, head, grade);
        QVERIFY2(all.contains(expected) && !all.contains(otherClass), qPrintable(all.join(", ")));
    }

    void valuesRespectTheLimits_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("English") << EnglishFile;
        QTest::newRow("Spanish") << SpanishFile;
    }

    void valuesRespectTheLimits()
    {
        QFETCH(QString, file);
        wvtest::TempHome home;
        wv::Database db(file, wv::synonymDatabasePassword());
        QCOMPARE(count(db, "SELECT COUNT(*) FROM Words WHERE length(Words) > 15 OR Words = '' OR Words IS NULL"), 0);
        for (int i = 1; i <= 9; ++i) {
            const QString table = wv::SynonymTables().at(i);
            const QString column = wv::SynonymColumns().at(i);
            QCOMPARE(count(db, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE length(%2) > 20 OR %2 IS NULL").arg(table, column)), 0);
            // A slot never repeats its own head word.
            QCOMPARE(count(db, QStringLiteral("SELECT COUNT(*) FROM Words JOIN %1 ON %1.idWord = Words.idWord "
                                              "WHERE lower(%1.%2) = lower(Words.Words)").arg(table, column)), 0);
        }
        // No entry without a synonym.
        QCOMPARE(count(db, "SELECT COUNT(*) FROM Words JOIN Syns1100 USING (idWord) JOIN Syns180 USING (idWord) "
                           "JOIN Syns160 USING (idWord) WHERE Syn1100 = '<Null>' AND Syn180 = '<Null>' AND Syn160 = '<Null>'"), 0);
    }

    // Spanish 100 % holds our own synonyms of the exact form only; the
    // thesaurus's senses, in no order of use, wait for 80 % and 60 %.
    void spanishFindsCasa()
    {
        wvtest::TempHome home;
        wv::Database db(SpanishFile, wv::synonymDatabasePassword());
        const int heads = count(db, "SELECT COUNT(*) FROM Words");
        QVERIFY2(heads > 15000, qPrintable(QString::number(heads)));
        QVERIFY(gradeSynonyms(db, "casa", 100).isEmpty());
        const QStringList broader = gradeSynonyms(db, "casa", 80);
        QCOMPARE(broader.size(), 3);
        QVERIFY2(broader.contains(QStringLiteral("habitación")), qPrintable(broader.join(", ")));
        QVERIFY(!gradeSynonyms(db, "CASA", 80).isEmpty());
        QVERIFY(gradeSynonyms(db, "valor", 100).isEmpty()); // "agallas" is another sense
        QCOMPARE(gradeSynonyms(db, "utiliza", 100), QStringList{QStringLiteral("usa")});
        QCOMPARE(gradeSynonyms(db, "Utilizar", 100), QStringList{QStringLiteral("usar")});
    }

    void functionWordsAreBypassed_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("word");
        for (const char* word : {"a", "at", "in", "One", "I", "the", "an", "of", "not", "here", "Nobody", "percent", "great", "opportunity"})
            QTest::newRow(word) << EnglishFile << QString::fromLatin1(word);
        for (const char* word : {"de", "el", "La", "que", "y", "cerca", "muy"})
            QTest::newRow(word) << SpanishFile << QString::fromLatin1(word);
    }

    void functionWordsAreBypassed()
    {
        QFETCH(QString, file);
        QFETCH(QString, word);
        wvtest::TempHome home;
        wv::SynonymIndex index;
        index.load(file, wv::synonymDatabasePassword());
        QVERIFY(index.IsBypassed(word));
        QVERIFY(!index.IsBypassed(QStringLiteral("house")));
        QVERIFY(!index.IsBypassed(QStringLiteral("casa")));
    }

    void synonymizingLeavesFunctionWordsAlone()
    {
        wvtest::TempHome home;
        const QByteArray text = "I bought a big car at the end of one road.";
        // The function words stay, in order, whatever the random choices.
        const QRegularExpression kept(QStringLiteral("^I \\S.* a \\S.* at the \\S.* of one \\S.*\\.\\s*$"));
        for (int seed = 1; seed <= 5; ++seed) {
            const wvtest::CliRun r =
                wvtest::runCli(home, {"synonymize", "--db", EnglishFile, "--seed", QString::number(seed)}, text);
            QCOMPARE(r.code, 0);
            const QString& out = r.out;
            QVERIFY2(kept.match(out).hasMatch(), qPrintable(out));
            QVERIFY2(out.trimmed() != QString::fromLatin1(text), qPrintable(out)); // other words were replaced
        }
    }

    void firstStartCopiesTheBuiltDatabases()
    {
        wvtest::TempHome home;
        const wv::BundledInstallResult result = wv::installBundledDatabases();
        QVERIFY2(result.failures.isEmpty(), qPrintable(result.failures.join("; ")));
        QCOMPARE(result.copied.size(), 2);
        QCOMPARE(QFileInfo(wv::EnglishDatabasePath()).size(), QFileInfo(EnglishFile).size());
        wv::Database db(wv::SpanishDatabasePath(), wv::synonymDatabasePassword());
        QVERIFY(!gradeSynonyms(db, "casa", 80).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestBundledContent)
#include "test_bundledcontent.moc"
