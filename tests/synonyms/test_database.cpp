// The database layer: opening, errors, comparisons, recordsets, transactions.

#include "common/testhome.h"
#include "synonyms/database.h"
#include "synonyms/synonymschema.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>
#include <sqlcipher/sqlite3.h>

using namespace wv;

// Each test builds its own files under a TempHome; Password is the key used to create and open
// every encrypted file here.
class TestDatabase : public QObject {
    Q_OBJECT

private:
    static constexpr auto Password = "s3cret-pass";

    // Writes an encrypted file with four rows picked for the comparison tests: a capitalised
    // accented word, a lower-case accented word, a word with a trailing space, and one spelt with
    // the acute accent ´ as its apostrophe.
    QString makeDatabase(const wvtest::TempHome& home, const QString& name = QStringLiteral("t.mdb"))
    {
        const QString path = home.file(name);
        Database db(path, Password, Database::Mode::Create);
        db.execute(QStringLiteral("CREATE TABLE items (id INTEGER PRIMARY KEY, name TEXT)"));
        db.execute(QStringLiteral("INSERT INTO items (id, name) VALUES (1, 'Canción'), (2, 'árbol'), (3, 'plain '), (4, 'don´t')"));
        return path;
    }

    // Runs f and returns the number of the DbError it throws, or 0 if it returns normally;
    // exceptions of any other type pass through.
    static int errorNumber(const std::function<void()>& f)
    {
        try {
            f();
        } catch (const DbError& e) {
            return e.number();
        }
        return 0;
    }

private slots:
    void wrongPasswordIs3031()
    {
        wvtest::TempHome home;
        const QString path = makeDatabase(home);
        try {
            // Opening with the wrong key must give a fixed message that never repeats the password
            // it was given.
            Database db(path, QStringLiteral("not-the-password"));
            QFAIL("opened with a wrong password");
        } catch (const DbError& e) {
            QCOMPARE(e.number(), DbErr::WrongPassword);
            QCOMPARE(e.message(), QStringLiteral("Not a valid password."));
            QVERIFY(!e.message().contains(Password));
        }
    }

    void missingFile()
    {
        wvtest::TempHome home;
        // Opening without Mode::Create must fail with FileNotFound and must not leave an empty
        // file behind.
        QCOMPARE(errorNumber([&] { Database db(home.file("none.mdb"), Password); }), DbErr::FileNotFound);
        QVERIFY(!QFile::exists(home.file("none.mdb")));
    }

    void foreignFiles_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("number");
        // Three inputs that are not SQLCipher files: repeated plain text, the bytes of the jet
        // row, and a three-byte file; the first two must be UnrecognizedFormat and only the tiny
        // file Corrupt.
        QTest::newRow("text") << QByteArray("Hello, this is a plain text file and not a database at all.\n").repeated(40)
                              << DbErr::UnrecognizedFormat;
        QTest::newRow("jet") << QByteArray("\x00\x01\x00\x00Standard Jet DB\x00", 20) + QByteArray(2028, '\x07')
                             << DbErr::UnrecognizedFormat;
        QTest::newRow("tiny") << QByteArray("\x13\x99\xfe", 3) << DbErr::Corrupt;
    }

    void foreignFiles()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, number);
        wvtest::TempHome home;
        QFile f(home.file("foreign.mdb"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        QCOMPARE(errorNumber([&] { Database db(home.file("foreign.mdb"), Password); }), number);
    }

    void unencryptedSqliteFile()
    {
        wvtest::TempHome home;
        const QString path = home.file("plain.db");
        {
            Database db(path, QString(), Database::Mode::Create); // an empty key: no encryption
            db.execute(QStringLiteral("CREATE TABLE t (a)"));
        }
        // Opening that plain file with a key must be refused as UnrecognizedFormat, and the
        // message must say the file is unencrypted.
        try {
            Database db(path, Password);
            QFAIL("opened a plain file");
        } catch (const DbError& e) {
            QCOMPARE(e.number(), DbErr::UnrecognizedFormat);
            QVERIFY(e.message().contains(QStringLiteral("unencrypted")));
        }
    }

    void truncatedFile()
    {
        wvtest::TempHome home;
        const QString path = home.file("big.mdb");
        createSynonymDatabase(path, Password);
        {
            Database db(path, Password);
            // 3000 entries make the file larger than 20000 bytes, so the half that is kept still
            // leaves a sizable part of a real database to open.
            std::vector<SynonymEntry> entries;
            for (int i = 0; i < 3000; ++i)
                entries.push_back({QStringLiteral("word%1").arg(i), {QStringLiteral("syn%1").arg(i)}});
            addSynonymEntries(db, entries);
        }
        QFile f(path);
        QVERIFY(f.size() > 20000);
        QVERIFY(f.resize(f.size() / 2 + 100));
        // Either the open or the first full read fails, always with a DbError.
        const int number = errorNumber([&] {
            Database db(path, Password);
            // Counting rows in Syns360 reads that table to its end, so if the open succeeds, the
            // read that reaches the cut-off part must raise the error.
            db.scalar(QStringLiteral("SELECT count(*) FROM Syns360 WHERE Syn360 <> ''"));
        });
        QVERIFY2(number == DbErr::Corrupt || number == DbErr::UnrecognizedFormat, qPrintable(QString::number(number)));
    }

    void missingTableAndColumn()
    {
        wvtest::TempHome home;
        Database db(makeDatabase(home), Password);
        // An unknown column is reported as TooFewParameters, and asking a statement for a column
        // it did not select gives ItemNotFound.
        QCOMPARE(errorNumber([&] { db.scalar(QStringLiteral("SELECT * FROM nowhere")); }), DbErr::NoSuchTable);
        QCOMPARE(errorNumber([&] { db.scalar(QStringLiteral("SELECT nothing FROM items")); }), DbErr::TooFewParameters);
        Statement st(db, QStringLiteral("SELECT id FROM items"));
        QVERIFY(st.step());
        QCOMPARE(errorNumber([&] { st.value(QStringLiteral("name")); }), DbErr::ItemNotFound);
    }

    // Each row pairs a probe with the id it must match under WVNOCASE, or 0 for no match: case,
    // padding and apostrophe forms fold together, but dropping an accent does not.
    void comparisonIgnoresCaseAndAccentsCase_data()
    {
        QTest::addColumn<QString>("probe");
        QTest::addColumn<qint64>("id");
        QTest::newRow("Canción") << "Canción" << qint64(1);
        QTest::newRow("CANCIÓN") << "CANCIÓN" << qint64(1);
        QTest::newRow("canción") << "canción" << qint64(1);
        QTest::newRow("ÁRBOL") << "ÁRBOL" << qint64(2);
        QTest::newRow("Árbol") << "Árbol" << qint64(2);
        QTest::newRow("padded") << "  PLAIN" << qint64(3);
        QTest::newRow("apostrophe") << "Don't" << qint64(4);
        QTest::newRow("acute") << "DON´T" << qint64(4);
        // U+2019 is the typographic apostrophe and U+0301 a combining acute accent; both must fold
        // to the same key as the stored text.
        QTest::newRow("typographic apostrophe") << QStringLiteral(u"don\u2019t") << qint64(4);
        QTest::newRow("decomposed accent") << QStringLiteral(u"CANCIO\u0301N") << qint64(1);
        QTest::newRow("accent is not a case") << "arbol" << qint64(0);
        QTest::newRow("cancion") << "cancion" << qint64(0);
    }

    void comparisonIgnoresCaseAndAccentsCase()
    {
        QFETCH(QString, probe);
        QFETCH(qint64, id);
        wvtest::TempHome home;
        Database db(makeDatabase(home), Password);
        // When no row matches, scalar gives a null value, and toLongLong turns it into the 0 that
        // the data rows expect.
        QCOMPARE(db.scalar(QStringLiteral("SELECT id FROM items WHERE name = ? COLLATE WVNOCASE"), {probe}).toLongLong(), id);
        // foldedKey must agree with the SQL collation: the keys are equal exactly when the row
        // matched, and for id 0 no row is found and the keys must differ.
        QCOMPARE(foldedKey(probe) == foldedKey(db.scalar(QStringLiteral("SELECT name FROM items WHERE id = ?"), {id}).toString()),
                 id != 0);
    }

    void collationOrdersLikeFoldedKeys()
    {
        wvtest::TempHome home;
        Database db(makeDatabase(home), Password);
        db.execute(QStringLiteral("INSERT INTO items (id, name) VALUES (5, 'Zebra'), (6, 'apple'), (7, 'Éclair'), (8, 'BANANA')"));
        // Sorting by id as well fixes the order of names that fold to equal keys, which is why a
        // stable_sort of the fetched list is a fair reference.
        Statement st(db, QStringLiteral("SELECT name FROM items ORDER BY name COLLATE WVNOCASE, id"));
        QStringList names;
        while (st.step())
            names << st.text(0);
        QStringList expected = names;
        std::stable_sort(expected.begin(), expected.end(),
                         [](const QString& a, const QString& b) { return foldedKey(a) < foldedKey(b); });
        QCOMPARE(names, expected);
        // In plain byte order "BANANA", "Canción" and "Zebra" would come before "apple", so
        // "apple" in first place shows that case is ignored when ordering.
        QCOMPARE(names.first(), QStringLiteral("apple"));
    }

    void statementsBindByIndexAndName()
    {
        wvtest::TempHome home;
        Database db(makeDatabase(home), Password);
        // Named parameters bind with or without the leading colon; the value full of quotes and a
        // semicolon is stored as plain data, so the table survives and the text reads back
        // unchanged.
        Statement insert(db, QStringLiteral("INSERT INTO items (id, name) VALUES (:id, :name)"));
        insert.bind(QStringLiteral("id"), 10);
        insert.bind(QStringLiteral(":name"), QStringLiteral("it's ' \"quoted\"; DROP TABLE items"));
        QCOMPARE(insert.execute(), 1);
        // Column names in the query, in text(), in integer() and in tableExists are all matched
        // regardless of case.
        Statement read(db, QStringLiteral("SELECT ID, Name FROM items WHERE id = ?"));
        read.bind(1, 10);
        QVERIFY(read.step());
        QCOMPARE(read.text(QStringLiteral("NAME")), QStringLiteral("it's ' \"quoted\"; DROP TABLE items"));
        QCOMPARE(read.integer(QStringLiteral("id")), qint64(10));
        QVERIFY(!read.step());
        QVERIFY(db.tableExists(QStringLiteral("ITEMS")));
    }

    void recordsetCountsExactly()
    {
        wvtest::TempHome home;
        Database db(makeDatabase(home), Password);
        // recordCount is exact straight after opening (3 rows have an id above 1), and the current
        // row starts on the first of them.
        Recordset rs(db, QStringLiteral("SELECT * FROM items WHERE id > ? ORDER BY id"), {1});
        QCOMPARE(rs.recordCount(), 3);
        QVERIFY(!rs.eof());
        QCOMPARE(rs.text(QStringLiteral("Name")), QStringLiteral("árbol"));
        // moveLast lands on id 4, and one moveNext past it sets eof.
        rs.moveLast();
        QCOMPARE(rs.value(QStringLiteral("ID")).toLongLong(), qint64(4));
        rs.moveNext();
        QVERIFY(rs.eof());
        Recordset none(db, QStringLiteral("SELECT * FROM items WHERE id > 100"));
        // An empty result is at eof and bof at the same time, with a count of 0.
        QVERIFY(none.eof() && none.bof());
        QCOMPARE(none.recordCount(), 0);
    }

    void transactionRollsBackUnlessCommitted()
    {
        wvtest::TempHome home;
        Database db(makeDatabase(home), Password);
        {
            // Leaving this scope without commit rolls the delete back, so all 4 rows are there
            // again.
            Transaction tx(db);
            QCOMPARE(db.execute(QStringLiteral("DELETE FROM items")), 4);
        }
        QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM items")).toInt(), 4);
        {
            Transaction tx(db);
            db.execute(QStringLiteral("DELETE FROM items WHERE id = 1"));
            // rowsAffected repeats the change count of the last execute.
            QCOMPARE(db.rowsAffected(), 1);
            tx.commit();
        }
        QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM items")).toInt(), 3);
    }

    // A commit refused while another connection reads throws, and leaves the
    // connection out of the transaction: its write lock is not kept.
    void refusedCommitRollsBack()
    {
        wvtest::TempHome home;
        const QString path = makeDatabase(home);
        // Two connections share one file; a waits only 50 ms for a lock, so its commit gives up
        // quickly while the reader holds its read.
        Database a(path, Password);
        Database reader(path, Password);
        a.setBusyTimeout(50);
        reader.execute(QStringLiteral("BEGIN"));
        // This read inside BEGIN is what takes the reader's shared lock; a deferred BEGIN alone
        // takes none.
        QCOMPARE(reader.scalar(QStringLiteral("SELECT count(*) FROM items")).toInt(), 4);
        {
            Transaction tx(a);
            a.execute(QStringLiteral("INSERT INTO items (id, name) VALUES (40, 'x')"));
            bool thrown = false;
            try {
                tx.commit();
            } catch (const DbError& e) {
                thrown = true;
                QCOMPARE(e.number(), DbErr::Locked);
            }
            QVERIFY(thrown);
            // sqlite3_get_autocommit is nonzero only when no transaction is open, so the failed
            // commit has already ended the transaction.
            QVERIFY(sqlite3_get_autocommit(a.handle()));
            tx.rollback(); // a caller's clean-up after the failure does not throw
        }
        reader.execute(QStringLiteral("COMMIT"));
        // Once the reader commits, the insert of id 40 turns out to be gone, so the count is still
        // 4.
        QCOMPARE(a.scalar(QStringLiteral("SELECT count(*) FROM items")).toInt(), 4);
        // The connection takes the next transaction at once.
        Transaction next(a);
        a.execute(QStringLiteral("INSERT INTO items (id, name) VALUES (41, 'y')"));
        next.commit();
        QCOMPARE(reader.scalar(QStringLiteral("SELECT count(*) FROM items")).toInt(), 5);
    }

    void secondConnectionSeesCommits()
    {
        wvtest::TempHome home;
        const QString path = makeDatabase(home);
        Database a(path, Password);
        Database b(path, Password);
        // b's dataVersion must change after another connection commits, which lets a reader notice
        // outside changes without reading the tables again.
        const qint64 before = b.dataVersion();
        a.execute(QStringLiteral("INSERT INTO items (id, name) VALUES (20, 'x')"));
        QVERIFY(b.dataVersion() != before);
        QCOMPARE(b.scalar(QStringLiteral("SELECT name FROM items WHERE id = 20")).toString(), QStringLiteral("x"));
    }

    // A writer waits for another connection's lock; when the wait is over it
    // fails with a clear "in use" error, and works once the lock is gone.
    void lockedDatabase()
    {
        wvtest::TempHome home;
        const QString path = makeDatabase(home);
        Database a(path, Password);
        Database b(path, Password);
        // Only b waits, and for only 50 ms, so its insert fails quickly instead of blocking behind
        // a's open transaction.
        b.setBusyTimeout(50);
        {
            Transaction tx(a);
            a.execute(QStringLiteral("INSERT INTO items (id, name) VALUES (30, 'a')"));
            try {
                b.execute(QStringLiteral("INSERT INTO items (id, name) VALUES (31, 'b')"));
                QFAIL("wrote through another connection's lock");
            } catch (const DbError& e) {
                QCOMPARE(e.number(), DbErr::Locked);
                QVERIFY(e.message().contains(QStringLiteral("in use")));
            }
            tx.commit();
        }
        // After a commits, b's retry succeeds: the 4 original rows plus ids 30 and 31 make 6.
        QCOMPARE(b.execute(QStringLiteral("INSERT INTO items (id, name) VALUES (31, 'b')")), 1);
        QCOMPARE(a.scalar(QStringLiteral("SELECT count(*) FROM items")).toInt(), 6);
    }

    void propertiesAndRelations()
    {
        wvtest::TempHome home;
        const QString path = home.file("syn.mdb");
        createSynonymDatabase(path, Password);
        Database db(path, Password);
        // A newly created synonym database has nine relations; a property that was never set is
        // null, and property names ignore case, so the second setProperty replaces the first.
        QCOMPARE(db.relationCount(), 9);
        QVERIFY(db.property(QStringLiteral("Version")).isNull());
        db.setProperty(QStringLiteral("Version"), QStringLiteral("6.0"));
        db.setProperty(QStringLiteral("VERSION"), QStringLiteral("6.1"));
        QCOMPARE(db.property(QStringLiteral("version")).toString(), QStringLiteral("6.1"));
        // columnExists ignores case in both the table name and the column name.
        QVERIFY(db.columnExists(QStringLiteral("syns180"), QStringLiteral("SYN180")));
        QVERIFY(!db.columnExists(QStringLiteral("syns180"), QStringLiteral("Syn1100")));
    }

    // The file must stay readable by the ordinary sqlcipher shell.
    void plainShellReadsTheFile()
    {
        // Uses the sqlcipher command-line shell found on PATH; the test is skipped where the shell
        // is missing.
        const QString shell = QStandardPaths::findExecutable(QStringLiteral("sqlcipher"));
        if (shell.isEmpty())
            QSKIP("the sqlcipher shell is not installed");
        wvtest::TempHome home;
        const QString path = home.file("syn.mdb");
        createSynonymDatabase(path, Password);
        {
            Database db(path, Password);
            addSynonymEntries(db, {{QStringLiteral("Canción"), {QStringLiteral("tonada")}}});
        }
        QProcess p;
        p.start(shell, {path});
        QVERIFY(p.waitForStarted());
        // The script sets the key, reads back the head word and its synonym, and inserts a bypass
        // row from outside the program.
        p.write(QByteArray("PRAGMA key = '") + Password + "';\n"
                "SELECT Words FROM Words;\nSELECT Syn1100 FROM Syns1100;\n"
                "INSERT INTO bypass (word) VALUES ('shell');\nSELECT count(*) FROM bypass;\n.quit\n");
        p.closeWriteChannel();
        QVERIFY(p.waitForFinished(30000));
        // Lines are trimmed and blank ones dropped, so only the three query results are left to
        // compare.
        const QString out = QString::fromUtf8(p.readAllStandardOutput());
        QStringList lines = out.split(u'\n', Qt::SkipEmptyParts);
        for (QString& line : lines)
            line = line.trimmed();
        lines.removeAll(QStringLiteral("ok")); // what some versions answer to the key
        QCOMPARE(lines, (QStringList{QStringLiteral("Canción"), QStringLiteral("tonada"), QStringLiteral("1")}));
        // And what the shell wrote is ours to read.
        Database db(path, Password);
        QCOMPARE(db.scalar(QStringLiteral("SELECT word FROM bypass")).toString(), QStringLiteral("shell"));
    }
};

QTEST_GUILESS_MAIN(TestDatabase)
#include "test_database.moc"
