// Lookups of the synonym database: the statements' meaning, and the
// in-memory index giving exactly the same answers.

#include "common/synonymentries.h"
#include "common/testhome.h"
#include "shell/settings.h"
#include "synonymfixture.h"
#include "synonyms/synonymdb.h"
#include "synonyms/synonymindex.h"

#include <QFile>
#include <QtTest>

using namespace wv;

namespace {
using wvtest::describe;
} // namespace

class TestSynonymLookup : public QObject {
    Q_OBJECT

    std::unique_ptr<wvtest::TempHome> m_home;
    QString m_path;
    std::unique_ptr<Database> m_db;

private slots:
    void init()
    {
        m_home = std::make_unique<wvtest::TempHome>();
        m_path = m_home->file("synonyms.mdb");
        wvtest::createFixtureDatabase(m_path, synonymDatabasePassword());
        m_db = std::make_unique<Database>(m_path, synonymDatabasePassword());
    }

    void cleanup()
    {
        CloseSynonymDatabase();
        m_db.reset();
        m_home.reset();
    }

    void schemaHasTheRelationChains()
    {
        QCOMPARE(detectSynonymLayout(*m_db), SynonymLayout::Current);
        QCOMPARE(m_db->relationCount(), 9);
        Statement fk(*m_db, QStringLiteral("PRAGMA foreign_key_list(Syns280)"));
        QVERIFY(fk.step());
        QCOMPARE(fk.text(QStringLiteral("table")), QStringLiteral("Syns180"));
        QCOMPARE(GradeTableList(80), QStringList({"Syns180", "Syns280", "Syns380", "Syns1100", "Syns2100", "Syns3100", "Words"}));
        QVERIFY(GradeTableList(70).isEmpty());
    }

    void gradeLookup_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<int>("grade");
        QTest::addColumn<qint64>("id"); // 0: not found
        QTest::newRow("lower") << "big" << 100 << qint64(1);
        QTest::newRow("capitalised: lowest id") << "Big" << 60 << qint64(1);
        QTest::newRow("accent upper") << "CANCIÓN" << 100 << qint64(2);
        QTest::newRow("accent lower of upper") << "éxito" << 80 << qint64(12);
        QTest::newRow("apostrophe") << "don't" << 100 << qint64(4);
        QTest::newRow("stored form") << "DON´T" << 100 << qint64(4);
        QTest::newRow("typographic apostrophe") << QStringLiteral(u"don\u2019t") << 100 << qint64(4);
        QTest::newRow("decomposed accent") << QStringLiteral(u"cancio\u0301n") << 100 << qint64(2);
        QTest::newRow("decomposed capital accent") << QStringLiteral(u"E\u0301XITO") << 80 << qint64(12);
        QTest::newRow("other accent is another word") << QStringLiteral(u"cancio\u0300n") << 100 << qint64(0);
        QTest::newRow("padded head") << "padded" << 100 << qint64(9);
        QTest::newRow("missing 100 row") << "small" << 100 << qint64(0);
        QTest::newRow("missing 100 row at 60") << "small" << 60 << qint64(0);
        QTest::newRow("missing 60 row at 80") << "tiny" << 80 << qint64(7);
        QTest::newRow("missing 60 row at 60") << "tiny" << 60 << qint64(0);
        QTest::newRow("a synonym is no head") << "huge" << 100 << qint64(0);
        QTest::newRow("multi-word") << "LOOK AFTER" << 100 << qint64(10);
        QTest::newRow("unknown grade") << "big" << 70 << qint64(0);
    }

    void gradeLookup()
    {
        QFETCH(QString, word);
        QFETCH(int, grade);
        QFETCH(qint64, id);
        const auto m = lookupGrade(*m_db, word, grade);
        QCOMPARE(m ? m->id : 0, id);
    }

    void markersAreEmptySlots()
    {
        const auto m = lookupGrade(*m_db, QStringLiteral("big"), 60);
        QVERIFY(m);
        QCOMPARE(m->entry.head, QStringLiteral("big"));
        // "<Null>", "<null>", "<NULL>" all read as empty; padding is trimmed
        const std::array<QString, 9> expected{"large", "huge", "", "great", "", "vast", "Immense", "", "grand"};
        QCOMPARE(m->entry.synonyms, expected);
        const auto g100 = lookupGrade(*m_db, QStringLiteral("big"), 100);
        QCOMPARE(g100->entry.synonyms[0], QStringLiteral("large"));
        QVERIFY(g100->entry.synonyms[3].isEmpty()); // not joined at 100 %
    }

    void reverseLookup_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<int>("grade");
        QTest::addColumn<qint64>("id");
        QTest::newRow("head") << "LARGE" << 100 << qint64(1); // slot of 1 comes before head of 8
        QTest::newRow("slot 100") << "huge" << 100 << qint64(1);
        QTest::newRow("80 slot not searched at 100") << "vast" << 100 << qint64(8);
        QTest::newRow("80 slot at 80") << "vast" << 80 << qint64(1);
        QTest::newRow("60 slot only at 60") << "immense" << 80 << qint64(0);
        QTest::newRow("60 slot at 60") << "IMMENSE" << 60 << qint64(1);
        QTest::newRow("missing row hides the entry") << "little" << 60 << qint64(0);
        QTest::newRow("accent") << "MELODÍA" << 100 << qint64(2);
        QTest::newRow("decomposed accent") << QStringLiteral(u"melodi\u0301a") << 100 << qint64(2);
        QTest::newRow("orphan slot row") << "orphan" << 100 << qint64(0);
        QTest::newRow("marker word") << "<null>" << 100 << qint64(1);
    }

    void reverseLookup()
    {
        QFETCH(QString, word);
        QFETCH(int, grade);
        QFETCH(qint64, id);
        const auto m = lookupReverse(*m_db, word, grade);
        QCOMPARE(m ? m->id : 0, id);
    }

    void entryLookupNeedsAllNineRows()
    {
        QCOMPARE(lookupEntry(*m_db, QStringLiteral("Tiny")).has_value(), false);
        const auto m = lookupEntry(*m_db, QStringLiteral("ÁRBOL"));
        QVERIFY(m);
        QCOMPARE(m->entry.synonyms[3], QStringLiteral("Arbusto"));
    }

    // The index answers every question exactly as the statements do.
    void indexMatchesStatements()
    {
        SynonymIndex index;
        index.load(m_path, synonymDatabasePassword());
        QCOMPARE(index.entryCount(), int(wvtest::fixtureEntries().size()));
        int found = 0;
        for (const QString& w : wvtest::fixtureProbeWords()) {
            for (int grade : {100, 80, 60}) {
                const auto sqlGrade = lookupGrade(*m_db, w, grade);
                QCOMPARE(describe(index.lookupGrade(w, grade)), describe(sqlGrade));
                QCOMPARE(describe(index.lookupReverse(w, grade)), describe(lookupReverse(*m_db, w, grade)));
                found += sqlGrade.has_value();
            }
            QCOMPARE(describe(index.lookupEntry(w)), describe(lookupEntry(*m_db, w)));
        }
        QVERIFY(found > 20); // the probes do hit entries
    }

    void indexRefreshesAfterAnotherConnectionWrites()
    {
        SynonymIndex index;
        index.load(m_path, synonymDatabasePassword());
        QVERIFY(!index.refreshIfChanged());
        QVERIFY(!index.lookupGrade(QStringLiteral("fresh"), 100));
        addSynonymEntries(*m_db, {{QStringLiteral("Fresh"), {QStringLiteral("new")}}});
        QVERIFY(index.refreshIfChanged());
        const auto m = index.lookupGrade(QStringLiteral("FRESH"), 100);
        QVERIFY(m);
        QCOMPARE(m->entry.synonyms[0], QStringLiteral("new"));
        QCOMPARE(describe(m), describe(lookupGrade(*m_db, QStringLiteral("fresh"), 100)));
        QVERIFY(!index.refreshIfChanged());
    }

    void indexReloadsAReplacedFile()
    {
        SynonymIndex index;
        index.load(m_path, synonymDatabasePassword());
        const QString other = m_home->file("other.mdb");
        createSynonymDatabase(other, synonymDatabasePassword());
        {
            Database db(other, synonymDatabasePassword());
            addSynonymEntries(db, {{QStringLiteral("replaced"), {QStringLiteral("swapped")}}});
        }
        m_db.reset();
        QVERIFY(QFile::remove(m_path));
        QVERIFY(QFile::rename(other, m_path));
        QVERIFY(index.refreshIfChanged());
        QCOMPARE(index.entryCount(), 1);
        QVERIFY(index.lookupGrade(QStringLiteral("replaced"), 100));
        QVERIFY(!index.lookupGrade(QStringLiteral("big"), 100));
    }

    // "Immense" and "Arbusto" stand among the synonyms only with a capital;
    // "big" and "vast" also in lower case.
    void headWordsAsTheSynonymsWriteThem_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("written");
        QTest::newRow("capital only") << "immense" << "Immense";
        QTest::newRow("capital only, accents") << "arbusto" << "Arbusto";
        QTest::newRow("also in lower case") << "big" << "big";
        QTest::newRow("lower case only") << "vast" << "vast";
        QTest::newRow("capitals of its own") << "Canción" << "Canción";
        QTest::newRow("nowhere among the synonyms") << "zebra" << "zebra";
        QTest::newRow("head word only") << "look after" << "look after";
    }

    void headWordsAsTheSynonymsWriteThem()
    {
        QFETCH(QString, word);
        QFETCH(QString, written);
        SynonymIndex index;
        index.load(m_path, synonymDatabasePassword());
        QCOMPARE(index.writtenForm(word), written);
    }

    void indexKnowsTheBypassList()
    {
        SynonymIndex index;
        index.load(m_path, synonymDatabasePassword());
        QVERIFY(index.IsBypassed(QStringLiteral("THE")));
        QVERIFY(index.IsBypassed(QStringLiteral("ñandú")));
        QVERIFY(index.IsBypassed(QStringLiteral("o'clock")));
        QVERIFY(!index.IsBypassed(QStringLiteral("them")));
    }

    void indexKeyIsTheFoldedKey_data()
    {
        QTest::addColumn<QString>("word");
        const QStringList words{
            "house", "House", "HOUSE", "  house ", "\thouse\r\n", "ice cream", " Ice  Cream ", "o'clock", "O'CLOCK",
            "don\u00B4t", "'", " ' ", "", "   ", "<Null>", "[a-z]@{|}~`^_", "Z", "a1-B2", "\x1C" "Unit\x1F", "\vx\f",
            // not ASCII: the full rule
            "caf\u00E9", "CAF\u00C9", " \u00D1and\u00FA ", "stra\u00DFe", "STRASSE", "\u00A0word\u00A0",
            "\u0130stanbul", "\u00B5", "Mi\u00DFvergn\u00FCgen's", "\u039F\u03A3", "word\u2019s",
            "cancio\u0301n", "A\u030A", "don\u2019t",
        };
        for (const QString& w : words)
            QTest::newRow(qPrintable(QStringLiteral("[%1]").arg(w))) << w;
    }

    // The index folds ASCII by itself; its keys must be the database's.
    void indexKeyIsTheFoldedKey()
    {
        QFETCH(QString, word);
        QCOMPARE(indexKey(word), foldedKey(word));
    }

    void currentIndexFollowsTheDatabasePath()
    {
        setSynonymDatabasePath(m_path);
        QCOMPARE(currentSynonymIndex().entryCount(), int(wvtest::fixtureEntries().size()));
        const QString other = m_home->file("synonyms-spa.mdb");
        createSynonymDatabase(other, synonymDatabasePassword());
        setSynonymDatabasePath(other);
        QCOMPARE(currentSynonymIndex().entryCount(), 0);
        QCOMPARE(currentSynonymIndex().path(), other);
    }

    void sharedConnection()
    {
        setSynonymDatabasePath(m_path);
        QVERIFY(!IsSynonymDatabaseOpen());
        Database& db = GetSynonymDatabase();
        QVERIFY(IsSynonymDatabaseOpen());
        QCOMPARE(&GetSynonymDatabase(), &db);
        QCOMPARE(db.path(), m_path);
        CloseSynonymDatabase();
        QVERIFY(!IsSynonymDatabaseOpen());
    }

    void addWord()
    {
        SynonymEntry e{QStringLiteral("won't"), {QStringLiteral("will not")}};
        qint64 id = 0;
        QCOMPARE(addSynonymWord(*m_db, e, &id), AddWordResult::Added);
        QCOMPARE(id, qint64(100)); // above every id in use, the orphan slot row's 99 included
        for (int i = 1; i <= 9; ++i) {
            const QString stored = m_db->scalar(QStringLiteral("SELECT %1 FROM %2 WHERE idWord = 100")
                                                    .arg(SynonymColumns()[i], SynonymTables()[i]))
                                       .toString();
            QCOMPARE(stored, i == 1 ? QStringLiteral("will not") : NullMarker());
        }
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT Words FROM Words WHERE idWord = 100")).toString(), QStringLiteral("won´t"));
        QCOMPARE(addSynonymWord(*m_db, {QStringLiteral("WON'T"), {QStringLiteral("x")}}), AddWordResult::AlreadyExists);
        QCOMPARE(addSynonymWord(*m_db, {QStringLiteral("Canción"), {QStringLiteral("x")}}), AddWordResult::AlreadyExists);
        QCOMPARE(addSynonymWord(*m_db, {QStringLiteral("lonely"), {QStringLiteral("<null>")}}), AddWordResult::NoSynonyms);
        QCOMPARE(addSynonymWord(*m_db, {QStringLiteral("  "), {QStringLiteral("x")}}), AddWordResult::EmptyWord);
        QVERIFY_THROWS_EXCEPTION(DbError, addSynonymWord(*m_db, {QStringLiteral("sixteen-letters!"), {QStringLiteral("x")}}));
        QVERIFY(!lookupGrade(*m_db, QStringLiteral("sixteen-letters!"), 100));
    }

    void updateWord()
    {
        SynonymEntry e{QStringLiteral("Small"), {QStringLiteral("little"), QStringLiteral("wee")}};
        QCOMPARE(updateSynonymWord(*m_db, QStringLiteral("SMALL"), e), UpdateWordResult::Updated);
        // the missing 100 % row is back, so the grade lookup finds it now
        const auto m = lookupGrade(*m_db, QStringLiteral("small"), 100);
        QVERIFY(m);
        QCOMPARE(m->entry.head, QStringLiteral("Small"));
        QCOMPARE(m->entry.synonyms[1], QStringLiteral("wee"));
        QCOMPARE(updateSynonymWord(*m_db, QStringLiteral("small"), {QStringLiteral("tiny"), {}}), UpdateWordResult::AlreadyExists);
        QCOMPARE(updateSynonymWord(*m_db, QStringLiteral("nothing"), e), UpdateWordResult::NotFound);
    }

    void bulkInsertIsAllOrNothing()
    {
        std::vector<SynonymEntry> entries{{QStringLiteral("alpha"), {QStringLiteral("first")}},
                                          {QStringLiteral("beta"), {QStringLiteral("a synonym far too long")}}};
        QVERIFY_THROWS_EXCEPTION(DbError, addSynonymEntries(*m_db, entries));
        QVERIFY(!lookupGrade(*m_db, QStringLiteral("alpha"), 100));
        entries.pop_back();
        QCOMPARE(addSynonymEntries(*m_db, entries), 1);
        QCOMPARE(lookupGrade(*m_db, QStringLiteral("alpha"), 100)->id, qint64(100));
    }

    void countsAndDeleteAll()
    {
        const SynonymCounts c = countSynonyms(*m_db);
        QCOMPARE(c.headWords, qint64(12));
        QCOMPARE(c.grade100, qint64(18)); // filled 100 % slots (the orphan row counts too)
        deleteAllSynonyms(*m_db);
        const SynonymCounts after = countSynonyms(*m_db);
        QCOMPARE(after.headWords, qint64(12));
        QCOMPARE(after.grade100 + after.grade80 + after.grade60, qint64(0));
    }
};

QTEST_GUILESS_MAIN(TestSynonymLookup)
#include "test_synonymlookup.moc"
