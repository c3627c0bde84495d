// `wordvane-cli analyze`, run as a separate process: on a fixture database
// and on a fresh data folder with the bundled databases.

#include "analyzer/analyzerlists.h"
#include "common/cliprocess.h"
#include "common/synonymentries.h"
#include "common/testhome.h"
#include "shell/settings.h"
#include "synonyms/database.h"
#include "synonyms/synonymschema.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

using namespace wv;

namespace {

using Run = wvtest::CliBytes;

} // namespace

// Runs the analyze subcommand as a child process in a temporary home and checks its exit code and
// output.
class TestAnalyzeCli : public QObject {
    Q_OBJECT

    std::unique_ptr<wvtest::TempHome> m_home;
    // Path of the fixture database that init builds anew for every test slot.
    QString m_db;

    // Puts "analyze" before the given arguments and passes input along as the bytes the process
    // reads.
    Run cli(const QStringList& args, const QByteArray& input = {})
    {
        return wvtest::runCliBytes(*m_home, QStringList{QStringLiteral("analyze")} + args, input);
    }

private slots:
    // QtTest calls this before each slot, so every test gets a new home and a fixture with two
    // synonym entries and one entry in each analyzer list.
    void init()
    {
        m_home = std::make_unique<wvtest::TempHome>();
        m_db = m_home->file(QStringLiteral("fixture.mdb"));
        QVERIFY(wvtest::createSynonymFixture(m_db, {SynonymEntry{"cat", {"feline"}}, SynonymEntry{"running", {"racing"}}}, {},
                                             synonymDatabasePassword()));
        // Reopens the fixture with the same password to add the analyzer lists next to the
        // synonyms.
        Database db(m_db, synonymDatabasePassword());
        addAnalyzerEntries(db, AnalyzerKind::Contraction, {{"don't", {"do not"}}});
        addAnalyzerEntries(db, AnalyzerKind::Slang, {{"dude", {}}});
        addAnalyzerEntries(db, AnalyzerKind::Profane, {{"damn", {}}});
        addAnalyzerEntries(db, AnalyzerKind::Preposition, {{"to", {}}});
    }

    void jsonKeysAndFigures()
    {
        // "😀" is two UTF-16 units but one code point: the offsets after it count it once.
        const QByteArray text = QString::fromUtf8("😀 Don't run, dude. The cat is running to\r\nthe dudes. Damn cat.").toUtf8();
        // "--db" points the command at the fixture, so only its entries are matched.
        const Run r = cli({QStringLiteral("--json"), QStringLiteral("--db"), m_db}, text);
        QCOMPARE(r.code, 0);
        QJsonParseError error;
        const QJsonObject o = QJsonDocument::fromJson(r.out, &error).object();
        QVERIFY2(error.error == QJsonParseError::NoError, qPrintable(error.errorString()));
        const QStringList keys{"total_words", "unique_words", "non_repeated", "repeated_words", "unique_word_ratio", "frequency",
                               "average_word_length", "ari", "coleman_liau", "present_continuous", "contractions", "slang",
                               "profane", "prepositions", "words_without_synonyms"};
        QStringList sortedKeys = keys;
        sortedKeys.sort();
        // QJsonObject::keys() comes back sorted, so comparing against the sorted list checks the
        // exact key set: none missing and none extra.
        QCOMPARE(o.keys(), sortedKeys);
        QCOMPARE(o["total_words"].toInt(), 13); // a line break parts "to" and "the"
        QVERIFY(o["unique_word_ratio"].isDouble());
        // Most frequent first, ties in text order; "The" and "the" are one word.
        const QJsonArray frequency = o["frequency"].toArray();
        // "The" wins the tie with "cat" (two each) because it comes first in the text.
        QCOMPARE(frequency.at(0).toObject()["word"].toString(), QStringLiteral("The"));
        QCOMPARE(frequency.at(0).toObject()["count"].toInt(), 2);
        QCOMPARE(frequency.at(1).toObject()["word"].toString(), QStringLiteral("cat"));
        QCOMPARE(o["unique_words"].toInt(), 10);
        const QJsonObject contractions = o["contractions"].toObject();
        QCOMPARE(contractions["count"].toInt(), 1);
        const QJsonObject hit = contractions["hits"].toArray().first().toObject();
        QCOMPARE(hit["word"].toString(), QStringLiteral("don't"));
        // The emoji and the space take offsets 0 and 1, so "Don't" starts at 2; counted in UTF-16
        // units it would start at 3.
        QCOMPARE(hit["start"].toInt(), 2);
        QCOMPARE(hit["length"].toInt(), 5);
        // Only "dude" is in the slang list, but "dude." and "dudes." are both expected to count.
        QCOMPARE(o["slang"].toObject()["count"].toInt(), 2);
        // The list holds "damn" and the text "Damn", so the profane match ignores case.
        QCOMPARE(o["profane"].toObject()["count"].toInt(), 1);
        QCOMPARE(o["prepositions"].toObject()["count"].toInt(), 1);
        // Splitting on spaces keeps "to\r\nthe" as one token, which gives 12 tokens: 1 / 12 =
        // 0.0833, shown as 0.083.
        QCOMPARE(o["prepositions"].toObject()["index"].toDouble(), 0.083); // 1 of 12 space tokens
        const QJsonObject present = o["present_continuous"].toObject();
        QCOMPARE(present["count"].toInt(), 1);
        // "running" is the only -ing word expected here; the fixture's synonym list also holds it.
        QCOMPARE(present["words"].toArray().first().toString(), QStringLiteral("running"));
        const QJsonObject without = o["words_without_synonyms"].toObject();
        // "cat" has a synonym in the fixture, so it must not be reported in any case spelling.
        QVERIFY(without["count"].toInt() > 0);
        for (const QJsonValue v : without["words"].toArray())
            QVERIFY(v.toObject()["word"].toString().compare(QStringLiteral("cat"), Qt::CaseInsensitive) != 0);
    }

    void plainReport()
    {
        // Without "--json" the command prints a labelled text report with figures to two decimals.
        const Run r = cli({QStringLiteral("--db"), m_db}, "The cat sat. The dog ran.");
        QCOMPARE(r.code, 0);
        const QString out = QString::fromUtf8(r.out);
        QVERIFY(out.contains(QStringLiteral("Total Words: 6")));
        // Letters only: 18 letters in 6 words and 2 sentences give 4.71 × 3 + 0.5 × 3 − 21.43 =
        // −5.80.
        QVERIFY(out.contains(QStringLiteral("Average Read Index (ARI): -5.80")));
        QVERIFY(out.contains(QStringLiteral("Coleman Liau Index: 1.87")));
    }

    void emptyText()
    {
        // Empty input still exits 0 and reports zero figures instead of failing.
        const Run r = cli({QStringLiteral("--json"), QStringLiteral("--db"), m_db}, "");
        QCOMPARE(r.code, 0);
        const QJsonObject o = QJsonDocument::fromJson(r.out).object();
        QCOMPARE(o["total_words"].toInt(), 0);
        QCOMPARE(o["average_word_length"].toDouble(), 0.0);
        QCOMPARE(o["ari"].toDouble(), 0.0);
    }

    void freshDataFolder()
    {
        // No --db: the bundled databases are copied in first, their lists used.
        const Run r = cli({QStringLiteral("--json")}, "You don't say, dude. What the hell are you gonna do?");
        // The bundled databases are used because no "--db" is given.
        QCOMPARE(r.code, 0);
        const QJsonObject o = QJsonDocument::fromJson(r.out).object();
        QCOMPARE(o["contractions"].toObject()["count"].toInt(), 1);
        QCOMPARE(o["slang"].toObject()["count"].toInt(), 2);
        QCOMPARE(o["profane"].toObject()["count"].toInt(), 1);
        // The bundled synonym database is expected to have been copied into the temporary home.
        QVERIFY(QFileInfo::exists(m_home->file(QStringLiteral("synonyms.mdb"))));
        // The text has 11 words, so a count below 11 shows that the bundled synonyms matched at
        // least one of them.
        QVERIFY(o["words_without_synonyms"].toObject()["count"].toInt() < 11);
    }

    void errors()
    {
        // An unknown language value is a usage error and gives exit code 2.
        QCOMPARE(cli({QStringLiteral("--language"), QStringLiteral("klingon")}).code, 2);
        // A missing input file gives exit code 1.
        QCOMPARE(cli({m_home->file(QStringLiteral("missing.txt"))}).code, 1);
        // A missing database gives exit code 1 even when there is text to read.
        QCOMPARE(cli({QStringLiteral("--db"), m_home->file(QStringLiteral("none.mdb"))}, "x").code, 1);
        // "--help" exits 0 and prints usage that names the command and its "--json" option.
        const Run help = cli({QStringLiteral("--help")});
        QCOMPARE(help.code, 0);
        QVERIFY(help.out.contains("--json"));
        QVERIFY(help.out.contains("wordvane-cli analyze"));
    }
};

// No widgets are needed, so the test application runs without a GUI.
QTEST_GUILESS_MAIN(TestAnalyzeCli)
#include "test_analyzecli.moc"
