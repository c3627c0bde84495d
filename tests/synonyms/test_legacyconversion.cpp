// Conversion of the legacy single-table layout into the related tables.

#include "common/testhome.h"
#include "shell/progress.h"
#include "shell/settings.h"
#include "synonymfixture.h"
#include "synonyms/legacyconversion.h"
#include "synonyms/synonymdb.h"

#include <QtTest>

using namespace wv;

namespace {

// Each row is an id, a word and nine synonym slots. The rows mix "<Null>", "<null>", empty and
// null QString values, acute-accent and straight apostrophes, and an accented word, so the
// conversion must bring all of these to one form.
QList<QStringList> legacyRows()
{
    return {
        {"1", "big", "large", "huge", "<Null>", "great", "", "vast", "immense", QString(), "grand"},
        {"2", "don´t", "do not", "<null>", "<Null>", "avoid", "<Null>", "<Null>", "<Null>", "<Null>", "<Null>"},
        {"3", "Canción", "tonada", "it's", "<Null>", "cantar", "<Null>", "<Null>", "aire", "<Null>", "<Null>"},
    };
}

// Counts progress updates and cancels on request.
struct ProgressLog {
    // Counts every update call, including the one that cancels.
    int updates = 0;
    // Stays 0 unless some update reported a value above its positive maximum.
    qint64 maxPartial = 0;
    // Set to -1 to never cancel. Set to n, the nth update returns false, because the count is
    // raised before the comparison.
    int cancelAfter = -1;
};

// Every progress object created from now on reports into log. The lambda holds log by reference,
// so the factory must be cleared before log goes away, which cleanup does.
void installLoggingProgress(ProgressLog& log)
{
    installProgressFactory([&log](ProgressStyle, const QString&) {
        struct P : Progress {
            ProgressLog& log;
            explicit P(ProgressLog& l) : log(l) {}
            bool update(qint64 value, qint64 maximum, const QString&) override
            {
                ++log.updates;
                if (maximum > 0 && value > maximum)
                    log.maxPartial = value; // never allowed past the maximum
                // Returning false asks the running conversion to stop. With cancelAfter 5, updates
                // 1 to 4 return true and update 5 returns false.
                return log.cancelAfter < 0 || log.updates < log.cancelAfter;
            }
            void close() override {}
        };
        return std::make_unique<P>(log);
    });
}

} // namespace

class TestLegacyConversion : public QObject {
    Q_OBJECT

private slots:
    // Removes the logging factory so no later test reaches a ProgressLog that has already been
    // destroyed.
    void cleanup() { installProgressFactory({}); }

    void convertsAllRows()
    {
        wvtest::TempHome home;
        const QString path = home.file("synonyms.mdb");
        wvtest::createLegacyDatabase(path, synonymDatabasePassword(), legacyRows());
        Database db(path, synonymDatabasePassword());
        QCOMPARE(detectSynonymLayout(db), SynonymLayout::Legacy);
        ProgressLog log;
        installLoggingProgress(log);

        // Converts in place on the open connection and reports success with a closing message.
        QVERIFY(runLegacyConversion(db));
        QCOMPARE(home.ui().lastPrompt(), QStringLiteral("Your database has been updated."));
        QVERIFY(log.updates >= 20); // both bars moved
        QCOMPARE(log.maxPartial, qint64(0));

        QCOMPARE(detectSynonymLayout(db), SynonymLayout::Current);
        QVERIFY(!db.tableExists(QStringLiteral("Synonyms")));
        QVERIFY(db.tableExists(QStringLiteral("bypass")));
        QVERIFY(db.tableExists(QStringLiteral("analyzer_rep")));
        // Looking up "BIG" finds the lowercase "big", and the entry keeps its legacy id of 1.
        const auto big = lookupEntry(db, QStringLiteral("BIG"));
        QVERIFY(big);
        QCOMPARE(big->id, qint64(1));
        // "<Null>", the empty string and the null QString in the legacy row all read back as empty
        // slots.
        const std::array<QString, 9> expected{"large", "huge", "", "great", "", "vast", "immense", "", "grand"};
        QCOMPARE(big->entry.synonyms, expected);
        // empty and missing legacy values became the marker; apostrophes the stored form
        QCOMPARE(db.scalar(QStringLiteral("SELECT Syn280 FROM Syns280 WHERE idWord = 1")).toString(), NullMarker());
        QCOMPARE(db.scalar(QStringLiteral("SELECT Syn260 FROM Syns260 WHERE idWord = 1")).toString(), NullMarker());
        // "it's" in the third row is stored with the acute accent in place of the straight
        // apostrophe.
        QCOMPARE(db.scalar(QStringLiteral("SELECT Syn2100 FROM Syns2100 WHERE idWord = 3")).toString(), QStringLiteral("it´s"));
        // A lookup typed with a straight apostrophe still finds a grade-80 match for the row whose
        // word was stored as "don´t".
        QVERIFY(lookupGrade(db, QStringLiteral("don't"), 80));
    }

    void failurePartWayLeavesTheFileAsItWas()
    {
        wvtest::TempHome home;
        const QString path = home.file("synonyms.mdb");
        QList<QStringList> rows = legacyRows();
        // A second row with id 2 repeats an existing id, so the conversion fails part of the way
        // through.
        rows << QStringList{"2", "twice", "again", "<Null>", "<Null>", "<Null>", "<Null>", "<Null>", "<Null>", "<Null>", "<Null>"};
        wvtest::createLegacyDatabase(path, synonymDatabasePassword(), rows);
        const QByteArray before = wvtest::fileHash(path);
        {
            Database db(path, synonymDatabasePassword());
            QVERIFY(!runLegacyConversion(db));
            // The failure is reported as a critical message that says the file was left unchanged.
            const MessageRequest& msg = home.ui().messages().last();
            QVERIFY(msg.prompt.startsWith(QStringLiteral("Your database could not be updated:")));
            QVERIFY(msg.prompt.contains(QStringLiteral("left exactly as it was")));
            QVERIFY(msg.buttons & Mb::Critical);
            QCOMPARE(detectSynonymLayout(db), SynonymLayout::Legacy);
            QVERIFY(!db.tableExists(QStringLiteral("Words")));
        }
        // The hash is compared only after the inner scope has closed the connection, so any change
        // written on close would be caught too.
        QCOMPARE(wvtest::fileHash(path), before);
    }

    void cancelLeavesTheFileAsItWas()
    {
        wvtest::TempHome home;
        const QString path = home.file("synonyms.mdb");
        wvtest::createLegacyDatabase(path, synonymDatabasePassword(), legacyRows());
        const QByteArray before = wvtest::fileHash(path);
        ProgressLog log;
        // The fifth progress update cancels, partway through the conversion.
        log.cancelAfter = 5;
        installLoggingProgress(log);
        {
            Database db(path, synonymDatabasePassword());
            // Normalize returns the outcome as a value, and conversionMessage builds the user's
            // text from that result.
            const ConversionResult r = Normalize(db);
            QCOMPARE(r.outcome, ConversionOutcome::Cancelled);
            QVERIFY(conversionMessage(r).contains(QStringLiteral("left as it was")));
        }
        QCOMPARE(wvtest::fileHash(path), before);
    }

    void theQuestionComesFirst()
    {
        wvtest::TempHome home;
        const QString path = home.file("synonyms.mdb");
        wvtest::createLegacyDatabase(path, synonymDatabasePassword(), legacyRows());
        Database db(path, synonymDatabasePassword());
        // The scripted answer No means only the question is shown: exactly one message, and the
        // layout stays legacy.
        home.ui().setNextAnswer(Mb::No);
        QCOMPARE(askAndConvertLegacyDatabase(db), ConversionOutcome::Declined);
        QCOMPARE(home.ui().messages().size(), 1);
        const MessageRequest& question = home.ui().messages().first();
        QVERIFY(question.prompt.startsWith(QStringLiteral("Your database is outdated, you must update it now")));
        QVERIFY(question.prompt.contains(QStringLiteral("\r\nWould you like to run the updating process now?.")));
        QCOMPARE(question.buttons, Mb::YesNo | Mb::Exclamation);
        QCOMPARE(question.title, QStringLiteral("Wordvane database updater"));
        QCOMPARE(detectSynonymLayout(db), SynonymLayout::Legacy);
        // Answering Yes on the same connection then converts the file and shows the closing
        // message.
        home.ui().setNextAnswer(Mb::Yes);
        QCOMPARE(askAndConvertLegacyDatabase(db), ConversionOutcome::Converted);
        QCOMPARE(home.ui().lastPrompt(), QStringLiteral("Your database has been updated."));
    }

    void fileWithoutEitherLayoutIsUnknown()
    {
        wvtest::TempHome home;
        const QString path = home.file("other.mdb");
        {
            // Create mode makes a new file that holds only an unrelated table, with neither
            // layout's tables.
            Database db(path, synonymDatabasePassword(), Database::Mode::Create);
            db.execute(QStringLiteral("CREATE TABLE notes (a)"));
        }
        Database db(path, synonymDatabasePassword());
        QCOMPARE(detectSynonymLayout(db), SynonymLayout::Unknown);
    }
};

QTEST_GUILESS_MAIN(TestLegacyConversion)
#include "test_legacyconversion.moc"
