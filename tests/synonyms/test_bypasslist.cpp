// The bypass list rules.

#include "common/testhome.h"
#include "shell/settings.h"
#include "synonyms/bypasslist.h"
#include "synonyms/synonymdb.h"
#include "synonyms/synonymindex.h"

#include <QtTest>

using namespace wv;

// Each test function gets a fresh synonym database in its own temporary home, because QtTest calls
// init before and cleanup after every test slot.
class TestBypassList : public QObject {
    Q_OBJECT

    std::unique_ptr<wvtest::TempHome> m_home;
    std::unique_ptr<Database> m_db;

    // Gathers only the word text of each entry in the order bypassWords returns them, so a whole
    // list can be checked with one QCOMPARE.
    QStringList words() const
    {
        QStringList list;
        for (const BypassWord& b : bypassWords(*m_db))
            list << b.word;
        return list;
    }

private slots:
    // The path is registered with setSynonymDatabasePath before the file is opened, so both m_db
    // and the free IsBypassed calls work on this same file.
    void init()
    {
        m_home = std::make_unique<wvtest::TempHome>();
        const QString path = m_home->file("synonyms.mdb");
        createSynonymDatabase(path, synonymDatabasePassword());
        setSynonymDatabasePath(path);
        m_db = openSynonymDatabaseFile();
    }

    // Undoes init in reverse: first the shared connection, then this test's own handle, and last
    // the temporary home that holds the file.
    void cleanup()
    {
        CloseSynonymDatabase();
        m_db.reset();
        m_home.reset();
    }

    // Each row is a spelling that must clash with a word added earlier: a change of case, spaces
    // around the word, or an accented letter in upper case.
    void addRefusesDuplicatesIgnoringCase_data()
    {
        QTest::addColumn<QString>("second");
        QTest::newRow("case") << "ZEBRA";
        QTest::newRow("padded") << "  zebra ";
        QTest::newRow("accented case") << "ÁRBOL";
    }

    void addRefusesDuplicatesIgnoringCase()
    {
        QFETCH(QString, second);
        QCOMPARE(addBypassWord(*m_db, QStringLiteral("Zebra")), BypassEdit::Done);
        QCOMPARE(addBypassWord(*m_db, QStringLiteral("árbol")), BypassEdit::Done);
        // "ÁRBOL" clashes with "árbol", so case folding also covers accented letters; the padded
        // row shows that input is trimmed before it is compared.
        QCOMPARE(addBypassWord(*m_db, second), BypassEdit::AlreadyExists);
        QCOMPARE(words(), QStringList({"Zebra", "árbol"}));
        // A word made only of spaces trims to nothing and is refused as EmptyWord.
        QCOMPARE(addBypassWord(*m_db, QStringLiteral("   ")), BypassEdit::EmptyWord);
    }

    // Apostrophe words are stored and found like any other word.
    void apostropheWords()
    {
        qint64 id = 0;
        QCOMPARE(addBypassWord(*m_db, QStringLiteral(" don't "), &id), BypassEdit::Done);
        // The stored text has the acute accent ´ in place of the ASCII apostrophe and has lost its
        // surrounding spaces, yet bypassWords hands the word back with the ASCII apostrophe.
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT word FROM bypass WHERE wID = ?"), {id}).toString(), QStringLiteral("don´t"));
        QCOMPARE(words(), QStringList{"don't"});
        // Both marks are stored as the same character, so the acute spelling in upper case counts
        // as a duplicate.
        QCOMPARE(addBypassWord(*m_db, QStringLiteral("DON´T")), BypassEdit::AlreadyExists);
        QVERIFY(IsBypassed(QStringLiteral("Don't")));
        QVERIFY(IsBypassed(QStringLiteral("don´t")));
        // The rename keeps the row id, and the old spelling stops matching at once.
        QCOMPARE(renameBypassWord(*m_db, id, QStringLiteral("won't")), BypassEdit::Done);
        QVERIFY(IsBypassed(QStringLiteral("WON'T")));
        QVERIFY(!IsBypassed(QStringLiteral("don't")));
    }

    void renameRules()
    {
        qint64 a = 0, b = 0;
        addBypassWord(*m_db, QStringLiteral("alpha"), &a);
        addBypassWord(*m_db, QStringLiteral("beta"), &b);
        // Renaming onto another entry's word in any case is a duplicate, but changing only an
        // entry's own case succeeds.
        QCOMPARE(renameBypassWord(*m_db, a, QStringLiteral("BETA")), BypassEdit::AlreadyExists);
        QCOMPARE(renameBypassWord(*m_db, a, QStringLiteral("Alpha")), BypassEdit::Done); // its own case
        // No row has id 999, so the result is NotFound; a null QString counts as an empty word.
        QCOMPARE(renameBypassWord(*m_db, 999, QStringLiteral("gamma")), BypassEdit::NotFound);
        QCOMPARE(renameBypassWord(*m_db, b, QString()), BypassEdit::EmptyWord);
        QCOMPARE(words(), QStringList({"Alpha", "beta"}));
    }

    void deleteCheckedAndCurrent()
    {
        QList<qint64> ids;
        for (const char* w : {"one", "two", "three", "four", "five"}) {
            qint64 id = 0;
            addBypassWord(*m_db, w, &id);
            ids << id;
        }
        // three checked items plus the current one
        QCOMPARE(deleteBypassWords(*m_db, {ids[0], ids[2], ids[3], ids[4]}), 4);
        QCOMPARE(words(), QStringList{"two"});
        // removeBypassWord matches text regardless of case and returns the row count: 1 the first
        // time, 0 once the word is gone.
        QCOMPARE(removeBypassWord(*m_db, QStringLiteral("TWO")), 1);
        QVERIFY(words().isEmpty());
        QCOMPARE(removeBypassWord(*m_db, QStringLiteral("two")), 0);
    }

    void failuresCountAsNotBypassed()
    {
        // The path now names a file that does not exist and the shared connection is closed, so
        // IsBypassed has to reopen and fail; that failure must give false rather than throw.
        setSynonymDatabasePath(m_home->file("missing.mdb"));
        CloseSynonymDatabase();
        QVERIFY(!IsBypassed(QStringLiteral("anything")));
    }

    void indexSeesEdits()
    {
        // The index loads its own copy from the file, so edits made through m_db reach it only
        // after refreshIfChanged reports a change.
        SynonymIndex index;
        index.load(m_db->path(), synonymDatabasePassword());
        QVERIFY(!index.IsBypassed(QStringLiteral("o'clock")));
        addBypassWord(*m_db, QStringLiteral("o'clock"));
        QVERIFY(index.refreshIfChanged());
        QVERIFY(index.IsBypassed(QStringLiteral("O'CLOCK")));
        QCOMPARE(index.bypassCount(), 1);
    }
};

QTEST_GUILESS_MAIN(TestBypassList)
#include "test_bypasslist.moc"
