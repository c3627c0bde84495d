// `wordvane-cli db`: outputs and exit codes, run as a separate process.

#include "common/cliprocess.h"
#include "common/testhome.h"
#include "shell/settings.h"
#include "synonymfixture.h"
#include "synonyms/bypasslist.h"
#include "synonyms/maintenance.h"
#include "synonyms/synonymdb.h"

#include <QDate>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

using namespace wv;

namespace {

using Run = wvtest::CliRun;

} // namespace

// Each test runs the real command-line program as a child process in a fresh temporary home, with
// the fixture database placed at the English database path; every argument list gets "db" put in
// front.
class TestDbCli : public QObject {
    Q_OBJECT

    std::unique_ptr<wvtest::TempHome> m_home;

    Run cli(const QStringList& args) { return wvtest::runCli(*m_home, QStringList{"db"} + args); }

    // Parses stdout as one JSON object; output that is not valid JSON gives an empty object, so
    // the key checks that follow fail.
    QJsonObject json(const Run& r)
    {
        return QJsonDocument::fromJson(r.out.toUtf8()).object();
    }

private slots:
    void init()
    {
        m_home = std::make_unique<wvtest::TempHome>();
        // The fixture goes where the program looks by default, so any command without --db uses
        // it.
        wvtest::createFixtureDatabase(EnglishDatabasePath(), synonymDatabasePassword());
    }

    void cleanup() { m_home.reset(); }

    void info()
    {
        const Run r = cli({"info", "--json"});
        QCOMPARE(r.code, 0);
        const QJsonObject o = json(r);
        QCOMPARE(o["file"].toString(), EnglishDatabasePath());
        QCOMPARE(o["language"].toString(), QStringLiteral("English"));
        // Counts as the fixture holds them; JSON keys use snake_case, and the camelCase spelling
        // must not appear.
        QCOMPARE(o["head_words"].toInt(), 12);
        QCOMPARE(o["synonyms"].toObject()["100"].toInt(), 18);
        QCOMPARE(o["bypass_words"].toInt(), 3);
        QVERIFY(!o.contains(QStringLiteral("headWords")));
        const Run text = cli({"info"});
        QCOMPARE(text.code, 0);
        QVERIFY(text.out.contains(QStringLiteral("Head words: 12")));
    }

    void lookup_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("output");
        // Each row gives the arguments, the exit code and the exact stdout: the stored head word,
        // then each grade's three slots joined with ", ", empty slots included; code 0 means
        // found, 1 not found, 2 a usage error with no stdout.
        QTest::newRow("entry") << QStringList{"lookup", "BIG"} << 0
                               << "Found: big\n100 %: large, huge, \n80 %: great, , vast\n60 %: Immense, , grand\n";
        QTest::newRow("grade 100") << QStringList{"lookup", "Canción", "--grade", "100"} << 0
                                   << "Found: Canción\n100 %: tonada, melodía, \n";
        QTest::newRow("apostrophe") << QStringList{"lookup", "DON'T", "--grade", "80"} << 0
                                    << "Found: don't\n100 %: do not, , \n80 %: avoid, , \n";
        // With --extra-strong, looking up "vast" reports the entry "large", because "vast" is
        // among that entry's synonyms.
        QTest::newRow("extra strong") << QStringList{"lookup", "vast", "--grade", "100", "--extra-strong"} << 0
                                      << "Found: large\n100 %: big, vast, \n";
        QTest::newRow("missing row") << QStringList{"lookup", "small", "--grade", "100"} << 1 << "Not found: small\n";
        // 70 is none of the grades 100, 80 or 60, so it is a usage error with exit 2 and nothing
        // on stdout.
        QTest::newRow("bad grade") << QStringList{"lookup", "big", "--grade", "70"} << 2 << "";
        QTest::newRow("no word") << QStringList{"lookup"} << 2 << "";
    }

    void lookup()
    {
        QFETCH(QStringList, args);
        QFETCH(int, code);
        QFETCH(QString, output);
        const Run r = cli(args);
        QCOMPARE(r.code, code);
        QCOMPARE(r.out, output);
    }

    void lookupJson()
    {
        // --grade 80 limits the synonyms object to the keys 100 and 80, and an empty slot comes
        // out as JSON null rather than an empty string.
        const Run r = cli({"lookup", "tiny", "--grade", "80", "--json"});
        QCOMPARE(r.code, 0);
        const QJsonObject o = json(r);
        QCOMPARE(o["found"].toBool(), true);
        QCOMPARE(o["id"].toInt(), 7);
        QCOMPARE(o["synonyms"].toObject()["80"].toArray()[0].toString(), QStringLiteral("wee"));
        QVERIFY(o["synonyms"].toObject()["100"].toArray()[1].isNull());
        QVERIFY(!o["synonyms"].toObject().contains(QStringLiteral("60")));
        // On a miss, found is false, grade is null because no --grade was given, and extra_strong
        // shows that the flag was not set.
        const Run none = cli({"lookup", "nothing", "--json"});
        QCOMPARE(none.code, 1);
        QCOMPARE(json(none)["found"].toBool(), false);
        QVERIFY(json(none)["grade"].isNull());
        QCOMPARE(json(none)["extra_strong"].toBool(), false);
    }

    void add()
    {
        // Comma-separated values fill a grade's slots in order: "refuse" goes to the second 100 %
        // slot, and "resist" to the first 60 % slot, which is index 6.
        Run r = cli({"add", "Won't", "--syn100", "will not,refuse", "--syn60", "resist"});
        QCOMPARE(r.code, 0);
        QCOMPARE(r.out, QStringLiteral("Added record.\n"));
        Database db(EnglishDatabasePath(), synonymDatabasePassword());
        const auto m = lookupEntry(db, QStringLiteral("won't"));
        QVERIFY(m);
        QCOMPARE(m->entry.synonyms[1], QStringLiteral("refuse"));
        QCOMPARE(m->entry.synonyms[6], QStringLiteral("resist"));
        // A grade given no values still gets its row, holding the NullMarker text rather than SQL
        // NULL.
        QCOMPARE(db.scalar(QStringLiteral("SELECT Syn180 FROM Syns180 WHERE idWord = ?"), {m->id}).toString(), NullMarker());

        // The duplicate check ignores case and exits 1; a head word with no synonyms at all is not
        // added either.
        r = cli({"add", "WON'T", "--syn100", "x"});
        QCOMPARE(r.code, 1);
        QVERIFY(r.err.contains(QStringLiteral("The word already exists in the database")));
        r = cli({"add", "lonely"});
        QCOMPARE(r.code, 1);
        QVERIFY(r.err.contains(QStringLiteral("not added record.")));
        // Four values overflow the three slots of one grade, so this is a usage error with exit 2;
        // a head word longer than 15 characters exits 4.
        r = cli({"add", "many", "--syn80", "a,b,c,d"});
        QCOMPARE(r.code, 2);
        r = cli({"add", "a-very-long-head-word", "--syn100", "x"});
        QCOMPARE(r.code, 4);
        QVERIFY(r.err.contains(QStringLiteral("longer than 15")));
    }

    // update: the grades given are replaced, the others kept; the same
    // journal as the window; the index snapshot beside the file follows.
    void update()
    {
        // Only the 80 % grade is replaced: two new values and an empty third slot, while the 100 %
        // and 60 % values stay as they were.
        Run r = cli({"update", "BIG", "--syn80", "vast,immense", "--json"});
        QCOMPARE(r.code, 0);
        const QJsonObject o = json(r);
        QCOMPARE(o["result"].toString(), QStringLiteral("updated"));
        // Six is the number of non-empty values across all slots after the update.
        QCOMPARE(o["new_synonyms"].toArray().size(), 6); // large huge vast immense Immense grand
        QCOMPARE(o["journal_written"].toBool(), true);
        QVERIFY(!o.contains(QStringLiteral("newSynonyms")));
        {
            Database db(EnglishDatabasePath(), synonymDatabasePassword());
            const auto m = lookupEntry(db, QStringLiteral("big"));
            QVERIFY(m);
            QCOMPARE(m->entry.head, QStringLiteral("big"));
            QCOMPARE(m->entry.synonyms[0], QStringLiteral("large")); // 100 % kept
            QCOMPARE(m->entry.synonyms[3], QStringLiteral("vast"));
            QCOMPARE(m->entry.synonyms[4], QStringLiteral("immense"));
            QCOMPARE(m->entry.synonyms[5], QString()); // left over: "<Null>"
            QCOMPARE(m->entry.synonyms[6], QStringLiteral("Immense")); // 60 % kept
        }
        QFile journal(AdditionsJournalPath());
        QVERIFY2(journal.open(QIODevice::ReadOnly), qPrintable(journal.fileName()));
        // The journal line starts with 0 and the head word, then lists each slot in quotes, with
        // "<Null>" for an empty one.
        QVERIFY(journal.readAll().startsWith("0;\"big\";\"large\";\"huge\";\"<Null>\";\"vast\";\"immense\";\"<Null>\""));

        // Updating an unknown word exits 1, giving no grade at all is a usage error, and a synonym
        // over 20 characters exits 4.
        r = cli({"update", "nothing", "--syn100", "x"});
        QCOMPARE(r.code, 1);
        QVERIFY(r.err.contains(QStringLiteral("The register has not been modified.")));
        QCOMPARE(cli({"update", "big"}).code, 2); // nothing to write
        r = cli({"update", "big", "--syn100", "a-synonym-far-too-long-to-store"});
        QCOMPARE(r.code, 4);
        QVERIFY(r.err.contains(QStringLiteral("longer than 20")));
    }

    // clear: a dated backup first, one a day; without --yes nothing happens.
    void clearAndBackup()
    {
        // clear without --yes refuses with exit 2 and names the flag it needs.
        Run r = cli({"clear"});
        QCOMPARE(r.code, 2);
        QVERIFY(r.err.contains(QStringLiteral("--yes")));
        r = cli({"clear", "--yes", "--json"});
        QCOMPARE(r.code, 0);
        const QString backup = json(r)["backup"].toString();
        // The backup is named with today's date in MM-dd-yyyy form and placed under DBBackups in
        // the home folder.
        QCOMPARE(backup, m_home->path() + QStringLiteral("DBBackups/synonyms_%1.mdb").arg(QDate::currentDate().toString("MM-dd-yyyy")));
        QVERIFY(QFile::exists(backup));
        {
            Database db(EnglishDatabasePath(), synonymDatabasePassword());
            // Clearing empties the slot tables but keeps all 12 head words, while the backup still
            // holds the old entries.
            QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM Syns1100")).toInt(), 0);
            QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM Words")).toInt(), 12);
            Database saved(backup, synonymDatabasePassword());
            QVERIFY(lookupEntry(saved, QStringLiteral("big")));
        }
        QCOMPARE(cli({"add", "again", "--syn100", "anew"}).code, 0);
        // Today's backup already exists, so a second clear on the same day exits 1 and leaves the
        // new entry in place.
        r = cli({"clear", "--yes"});
        QCOMPARE(r.code, 1);
        QVERIFY(r.err.contains(QStringLiteral("nothing was deleted")));
        {
            Database db(EnglishDatabasePath(), synonymDatabasePassword());
            QVERIFY(lookupEntry(db, QStringLiteral("again")));
        }

        const QString copy = m_home->file("copy.mdb");
        // backup makes a byte-for-byte copy, overwrites an existing target, refuses to copy the
        // file onto itself (exit 4), and treats a missing target as a usage error.
        r = cli({"backup", copy});
        QCOMPARE(r.code, 0);
        QCOMPARE(wvtest::fileHash(copy), wvtest::fileHash(EnglishDatabasePath()));
        QCOMPARE(cli({"backup", copy, "--json"}).code, 0); // replaced
        QCOMPARE(cli({"backup", EnglishDatabasePath()}).code, 4); // not over itself
        QCOMPARE(cli({"backup"}).code, 2);
    }

    void create()
    {
        const QString path = m_home->file("new.mdb");
        // create writes a file in the current layout and refuses with exit 1 when the path already
        // exists.
        Run r = cli({"create", path});
        QCOMPARE(r.code, 0);
        Database db(path, synonymDatabasePassword());
        QCOMPARE(detectSynonymLayout(db), SynonymLayout::Current);
        r = cli({"create", path});
        QCOMPARE(r.code, 1);
        QVERIFY(r.err.contains(QStringLiteral("already exists")));
    }

    void bypass()
    {
        Run r = cli({"bypass", "list"});
        QCOMPARE(r.code, 0);
        QCOMPARE(r.out, QStringLiteral("o'clock\nthe\nÑandú\n"));
        r = cli({"bypass", "add", "It's"});
        QCOMPARE(r.code, 0);
        QCOMPARE(r.out, QStringLiteral("Word successfuly added\n"));
        // The duplicate check ignores case, and the message quotes the word as it was typed.
        r = cli({"bypass", "add", "THE"});
        QCOMPARE(r.code, 1);
        QVERIFY(r.err.contains(QStringLiteral("The word 'THE' already exists in the list.")));
        // "ñandú" matches the stored "Ñandú"; the second removal finds nothing and exits 1.
        r = cli({"bypass", "remove", "ñandú"});
        QCOMPARE(r.code, 0);
        r = cli({"bypass", "remove", "ñandú"});
        QCOMPARE(r.code, 1);
        r = cli({"bypass", "list", "--json"});
        QStringList words;
        for (const QJsonValue& v : json(r)["words"].toArray())
            words << v.toObject()["word"].toString();
        QCOMPARE(words, QStringList({"It's", "o'clock", "the"}));
        QCOMPARE(cli({"bypass", "rename"}).code, 2);
    }

    void selectsTheDatabase()
    {
        const QString missing = m_home->file("missing.mdb");
        // Exit 3 means the database could not be used, and the message names the missing path.
        Run r = cli({"info", "--db", missing});
        QCOMPARE(r.code, 3);
        QVERIFY(r.err.contains(QStringLiteral("Synonyms database not found: ") + missing));
        // the Spanish file is the bundled one, put in place by the first command
        r = cli({"info", "--language", "SPANISH", "--json"});
        QCOMPARE(r.code, 0);
        QCOMPARE(json(r)["language"].toString(), QStringLiteral("Spanish"));
        QVERIFY(json(r)["head_words"].toInt() > 1000);
        // a file of neither language has no language
        const QString other = m_home->file("other.mdb");
        // A valid synonym file at neither language's path is reported with a null language.
        createSynonymDatabase(other, synonymDatabasePassword());
        r = cli({"info", "--db", other, "--json"});
        QCOMPARE(r.code, 0);
        QVERIFY(json(r)["language"].isNull());
        QCOMPARE(json(r)["head_words"].toInt(), 0);
        // the stored language chooses the default file
        writeAppSetting(QString::fromLatin1(LanguageValueName), QStringLiteral("spanish"));
        QCOMPARE(json(cli({"info", "--json"}))["file"].toString(), SpanishDatabasePath());
        QCOMPARE(cli({"info", "--language", "french"}).code, 2);
    }

    // A new user's first commands: the bundled databases are put in place
    // before any of them looks for its file.
    void everySubcommandOnAFreshDataFolder_data()
    {
        // Each row is a subcommand and some text its stdout must contain.
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("output");
        QTest::newRow("info") << QStringList{"info"} << "Head words: ";
        QTest::newRow("info json") << QStringList{"info", "--json"} << "\"head_words\": ";
        QTest::newRow("lookup") << QStringList{"lookup", "house"} << "Found: house\n100 %: ";
        QTest::newRow("lookup grade") << QStringList{"lookup", "house", "--grade", "100", "--json"} << "\"found\": true";
        QTest::newRow("add") << QStringList{"add", "zyzzyva", "--syn100", "weevil"} << "Added record.";
        QTest::newRow("update") << QStringList{"update", "house", "--syn60", "dwelling"} << "Updated registry.";
        QTest::newRow("clear") << QStringList{"clear", "--yes"} << "Database is now clean!";
        QTest::newRow("backup") << QStringList{"backup", "copy.mdb"} << "Copied ";
        QTest::newRow("bypass list") << QStringList{"bypass", "list"} << "\nthe\n";
        QTest::newRow("bypass add") << QStringList{"bypass", "add", "zyzzyva"} << "Word successfuly added";
        QTest::newRow("bypass remove") << QStringList{"bypass", "remove", "the"} << "Word successfuly deleted";
        QTest::newRow("create") << QStringList{"create", "new.mdb"} << "Created ";
        QTest::newRow("spanish") << QStringList{"info", "--language", "spanish"} << "Language: Spanish";
    }

    void everySubcommandOnAFreshDataFolder()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, output);
        // Replaces the home made by init with an empty one, so the English file does not exist
        // yet; the relative paths given to create and backup are moved into the new home.
        m_home.reset();
        m_home = std::make_unique<wvtest::TempHome>();
        QVERIFY(!QFile::exists(EnglishDatabasePath()));
        if (args.value(0) == u"create" || args.value(0) == u"backup")
            args[1] = m_home->file(args[1]);
        const Run r = cli(args);
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QVERIFY2(r.out.contains(output), qPrintable(r.out));
        // After any single subcommand, both bundled files are in place.
        QVERIFY(QFile::exists(EnglishDatabasePath()));
        QVERIFY(QFile::exists(SpanishDatabasePath()));
    }

    void subcommandHelp_data()
    {
        // Each row holds the arguments, the start of the usage text, strings the help must show,
        // and options of other subcommands it must not show.
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("usage");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("hidden");
        QTest::newRow("db") << QStringList{"--help"} << "Usage: wordvane-cli db [options] subcommand"
                            << QStringList{"--json", "--syn100", "info | lookup WORD"} << QStringList{};
        QTest::newRow("info") << QStringList{"info", "--help"} << "Usage: wordvane-cli db info [options]\n"
                              << QStringList{"--json", "--db <file>", "counts"} << QStringList{"--syn100", "--grade"};
        QTest::newRow("lookup") << QStringList{"lookup", "-h"} << "Usage: wordvane-cli db lookup [options] WORD"
                                << QStringList{"--grade", "--extra-strong"} << QStringList{"--syn60"};
        QTest::newRow("add") << QStringList{"add", "--help"} << "Usage: wordvane-cli db add [options] WORD"
                             << QStringList{"--syn100", "--syn80", "--syn60", "--json"} << QStringList{"--grade", "--yes"};
        QTest::newRow("update") << QStringList{"update", "--help"} << "Usage: wordvane-cli db update [options] WORD"
                                << QStringList{"--syn100", "--json", "keeps its synonyms"} << QStringList{"--yes", "--grade"};
        QTest::newRow("clear") << QStringList{"clear", "--help"} << "Usage: wordvane-cli db clear [options]\n"
                               << QStringList{"--yes", "DBBackups"} << QStringList{"--syn100"};
        QTest::newRow("backup") << QStringList{"backup", "--help"} << "Usage: wordvane-cli db backup [options] FILE"
                                << QStringList{"replaced"} << QStringList{"--yes", "--syn60"};
        QTest::newRow("bypass") << QStringList{"bypass", "--help"}
                                << "Usage: wordvane-cli db bypass [options] list | add WORD | remove WORD"
                                << QStringList{"--json"} << QStringList{"--syn100"};
        QTest::newRow("create") << QStringList{"create", "--help"} << "Usage: wordvane-cli db create [options] FILE"
                                << QStringList{"--help"} << QStringList{"--db", "--json"};
    }

    void subcommandHelp()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, usage);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, hidden);
        const Run r = cli(args);
        QCOMPARE(r.code, 0);
        QVERIFY2(r.out.startsWith(usage), qPrintable(r.out));
        for (const QString& s : shown)
            QVERIFY2(r.out.contains(s), qPrintable(s + QStringLiteral(" missing from\n") + r.out));
        // No help text may list --help-all or give away the build directory path.
        for (const QString& s : hidden + QStringList{"--help-all", WV_BINARY_DIR})
            QVERIFY2(!r.out.contains(s), qPrintable(s + QStringLiteral(" shown in\n") + r.out));
    }

    void unreadableFiles_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        // Every kind of bad file must make the program exit 3 with its own message.
        QTest::newRow("missing") << "missing" << "Synonyms database not found";
        QTest::newRow("password") << "password" << "Not a valid password.";
        QTest::newRow("text") << "text" << "is not a database";
        QTest::newRow("other tables") << "other" << "is not a synonym database";
        QTest::newRow("legacy") << "legacy" << "old single-table layout";
    }

    void unreadableFiles()
    {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        // For the "missing" kind nothing is written, so odd.mdb does not exist.
        const QString path = m_home->file("odd.mdb");
        if (kind == QLatin1String("password")) {
            createSynonymDatabase(path, QStringLiteral("another password"));
        } else if (kind == QLatin1String("text")) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("word;synonym\r\nbig;large\r\n");
        } else if (kind == QLatin1String("other")) {
            Database db(path, synonymDatabasePassword(), Database::Mode::Create);
            db.execute(QStringLiteral("CREATE TABLE notes (a)"));
        } else if (kind == QLatin1String("legacy")) {
            // A legacy file holding one short row: id, head word and a single value.
            wvtest::createLegacyDatabase(path, synonymDatabasePassword(), {{"1", "big", "large"}});
        }
        const Run r = cli({"lookup", "big", "--db", path});
        QCOMPARE(r.code, 3);
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        // No error text may contain the database password, and stdout stays empty.
        QVERIFY(!r.err.contains(synonymDatabasePassword()));
        QVERIFY(r.out.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestDbCli)
#include "test_dbcli.moc"
