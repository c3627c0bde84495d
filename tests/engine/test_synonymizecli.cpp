// `wordvane-cli synonymize` and `demo`, run as separate processes on a small
// synonym database made here.

#include "common/synonymentries.h"
#include "common/cliprocess.h"
#include "common/testhome.h"
#include "editor/rtfreader.h"
#include "engine/sentencefit.h"
#include "shell/settings.h"
#include "synonyms/bypasslist.h"
#include "synonyms/database.h"
#include "synonyms/synonymschema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

using namespace wv;

namespace {

// The result of one CLI process: its exit code, its standard output as raw bytes, and its standard
// error decoded from UTF-8. The code starts at -1 until a run fills it in.
struct Run {
    int code = -1;
    QByteArray out;
    QString err;
};

using wvtest::entry;

// Builds a synonym database at the path from the given entries, with "keep" passed in the extra
// list. The pattern rows show that such a word stays unreplaced but still takes its place in the
// count.
void createDatabase(const QString& path, const std::vector<SynonymEntry>& entries)
{
    QVERIFY(wvtest::createSynonymFixture(path, entries, {QStringLiteral("keep")}, synonymDatabasePassword()));
}

// The fixture words cover distinct cases. "ice cream" is a two-word key for the word-pair rows,
// "rapid" has two synonyms for the seed test, "keep" is on the list given to createDatabase, and
// the synonym of "quote" holds a double quote and a backslash for the JSON escaping test.
const std::vector<SynonymEntry> English{
    entry("apple", {"pear"}),
    entry("big", {"large"}),
    entry("house", {"home"}),
    entry("ice cream", {"gelato"}),
    entry("rapid", {"quick", "fast"}),
    entry("keep", {"retain"}),
    entry("quote", {"say \"hi\\"}),
};

} // namespace

// Runs the wordvane-cli program as a child process for each case, inside a temporary home that is
// rebuilt for every test function, and checks its exit code, output bytes and error text.
class TestSynonymizeCli : public QObject {
    Q_OBJECT

    std::unique_ptr<wvtest::TempHome> m_home;
    // Path of the fixture database inside the current temporary home; init builds it anew before
    // each test.
    QString m_db;

    // Puts the subcommand (synonymize unless given) in front of the arguments and runs the program
    // in the temporary home, feeding the input bytes on standard input. Standard error is turned
    // into a QString so tests can search it for messages.
    Run cli(const QStringList& args, const QByteArray& input = {}, const QString& command = QStringLiteral("synonymize"))
    {
        const wvtest::CliBytes r = wvtest::runCliBytes(*m_home, QStringList{command} + args, input);
        return {r.code, r.out, QString::fromUtf8(r.err)};
    }

    // Returns an empty path if the file cannot be opened or is written short. Callers hand the
    // result straight to the CLI, so such a failure would surface as a CLI error rather than here.
    QString writeFile(const QString& name, const QByteArray& bytes)
    {
        const QString path = m_home->file(name);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            return {};
        return path;
    }

    // Yields an empty array when the file cannot be opened, so an output that was never written
    // compares unequal to any expected non-empty text.
    QByteArray readFile(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private slots:
    // A new temporary home per test keeps files and stored settings from one test out of the next;
    // the fixture database is then built inside it.
    void init()
    {
        m_home = std::make_unique<wvtest::TempHome>();
        m_db = m_home->file(QStringLiteral("fixture.mdb"));
        createDatabase(m_db, English);
        // The plain run unless a test asks for the fit.
        writeFitSettings(FitSettings{false, false});
    }

    // Dropping the pointer destroys the temporary home before the next init makes a new one.
    void cleanup() { m_home.reset(); }

    // Every LF on standard input comes out as CR LF, and standard error stays empty when some word
    // was replaced.
    void standardInToStandardOut()
    {
        const Run r = cli({"--db", m_db, "--seed", "3"}, "I ate an apple\nin a big house.\n");
        QCOMPARE(r.code, 0);
        QCOMPARE(r.out, QByteArray("I ate a pear\r\nin a large home.\r\n"));
        QVERIFY(r.err.isEmpty());
    }

    // Only the replaced words change, and the line ends become CR LF: a
    // vertical tab, the line and paragraph separators, a noncharacter, a
    // form feed and the other characters stay as they were.
    void textOutsideTheReplacementsIsKept_data()
    {
        // Each row gives an input text and the exact text the CLI must produce from it.
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("output");
        QTest::newRow("vertical tab") << QStringLiteral("a big \v house\vbig") << QStringLiteral("a large \v house\vbig");
        QTest::newRow("line separator") << QStringLiteral(u"a big \u2028 house\u2028big")
                                        << QStringLiteral(u"a large \u2028 house\u2028big");
        QTest::newRow("paragraph separator") << QStringLiteral(u"a big \u2029 house here")
                                             << QStringLiteral(u"a large \u2029 home here");
        QTest::newRow("noncharacters") << QStringLiteral(u"\uFDD0 big \uFDD1 house \uFFFE")
                                       << QStringLiteral(u"\uFDD0 large \uFDD1 home \uFFFE");
        QTest::newRow("form feed") << QStringLiteral("big\f house\f end") << QStringLiteral("large\f home\f end");
        // A lone LF and a lone CR each become one CR LF, and an existing CR LF pair stays a single
        // pair rather than doubling.
        QTest::newRow("lone LF and CR") << QStringLiteral("big\nhouse\rapple\r\n")
                                        << QStringLiteral("large\r\nhome\r\npear\r\n");
    }

    // Each row is run twice with seed 1, once file to file and once through standard input and
    // output, and both runs must give the same expected text.
    void textOutsideTheReplacementsIsKept()
    {
        QFETCH(QString, input);
        QFETCH(QString, output);
        const QString in = writeFile(QStringLiteral("odd.txt"), input.toUtf8());
        const QString out = m_home->file(QStringLiteral("odd-out.txt"));
        const Run r = cli({"--db", m_db, "--seed", "1", in, "-o", out});
        QCOMPARE(r.code, 0);
        QCOMPARE(QString::fromUtf8(readFile(out)), output);
        const Run piped = cli({"--db", m_db, "--seed", "1"}, input.toUtf8());
        QCOMPARE(piped.code, 0);
        QCOMPARE(QString::fromUtf8(piped.out), output);
    }

    void patternsAndOptions_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QByteArray>("output");
        // With "1/2" the first word of every two is replaced. Four "big"s become large, big,
        // large, big.
        QTest::newRow("1 of 2") << QStringList{"--pattern", "1/2"} << QByteArray("big big big big")
                                << QByteArray("large big large big");
        // With "3/7" the first three of every seven are replaced. Of eight words, words 1 to 3
        // change, 4 to 7 stay, and word 8 opens the next group of seven and changes.
        QTest::newRow("3 of 7") << QStringList{"--pattern", "3/7"} << QByteArray("big big big big big big big big")
                                << QByteArray("large large large big big big big large");
        // "keep" takes the first slot of the 1/2 pattern even though it is not replaced. The first
        // "big" then falls on the kept slot, and only the last word becomes "large".
        QTest::newRow("bypassed word counts") << QStringList{"--pattern", "1/2"} << QByteArray("keep big big")
                                              << QByteArray("keep big large");
        QTest::newRow("word pairs") << QStringList{} << QByteArray("ice cream please") << QByteArray("gelato please");
        QTest::newRow("no word pairs") << QStringList{"--no-word-pairs"} << QByteArray("ice cream please")
                                       << QByteArray("ice cream please");
        // With --extra-strong, "large" and "home" are turned back into the headwords "big" and
        // "house", so the lookup also runs from synonym to headword.
        QTest::newRow("extra strong") << QStringList{"--extra-strong"} << QByteArray("a large home")
                                      << QByteArray("a big house");
        // Under --html, the attribute value "big" is left alone and only the element text is
        // replaced.
        QTest::newRow("html forced") << QStringList{"--html"} << QByteArray("<p class=\"big\">big house</p>")
                                     << QByteArray("<p class=\"big\">large home</p>");
        QTest::newRow("grade 60 widens to 100") << QStringList{"--grade", "60"} << QByteArray("big big big")
                                                << QByteArray("large large large");
    }

    void patternsAndOptions()
    {
        QFETCH(QStringList, args);
        QFETCH(QByteArray, input);
        QFETCH(QByteArray, output);
        const Run r = cli(QStringList{"--db", m_db} + args, input);
        QCOMPARE(r.code, 0);
        QCOMPARE(r.out, output);
    }

    // Forty copies of "rapid" give the two synonyms many chances to both appear. Two runs with
    // seed 42 must match byte for byte, and the output must use both "quick" and "fast".
    void sameSeedSameOutput()
    {
        QByteArray text;
        for (int i = 0; i < 40; ++i)
            text += "rapid ";
        const Run a = cli({"--db", m_db, "--seed", "42"}, text);
        const Run b = cli({"--db", m_db, "--seed", "42"}, text);
        QCOMPARE(a.code, 0);
        QCOMPARE(a.out, b.out);
        QVERIFY(a.out.contains("quick") && a.out.contains("fast"));
    }

    // With -o the text goes to the file and standard output stays empty, while --report writes its
    // summary to standard error. "An apple a day keeps the big doctor away" has 9 words. 2 of them
    // are replaced, and 2/9 is about 22.2, shown as 22 %.
    void fileToFileAndReports()
    {
        const QString in = writeFile("doc.txt", "An apple a day\r\nkeeps the big doctor away");
        const QString out = m_home->file("out.txt");
        const QString json = m_home->file("report.json");
        const Run r = cli({in, "-o", out, "--db", m_db, "--report", "--report-json", json});
        QCOMPARE(r.code, 0);
        QVERIFY(r.out.isEmpty());
        const QByteArray text = readFile(out);
        QCOMPARE(text, QByteArray("A pear a day\r\nkeeps the large doctor away"));
        QVERIFY(r.err.contains("Total words: 9"));
        QVERIFY(r.err.contains("Total replaced words: 2"));
        QVERIFY(r.err.contains("Replaced percentage: 22 %"));
        QVERIFY(r.err.contains("apple\tpear"));
        QVERIFY(r.err.contains("Time of replace: "));

        // The JSON report repeats the counts and lists each replacement with its word, synonym and
        // offset. "pear" starts at offset 2 of "A pear a day".
        const QJsonObject o = QJsonDocument::fromJson(readFile(json)).object();
        QCOMPARE(o["total_words"].toInt(), 9);
        QCOMPARE(o["replaced_words"].toInt(), 2);
        QCOMPARE(o["replaced_percentage"].toInt(), 22);
        QVERIFY(o["seconds"].isDouble());
        const QJsonArray list = o["replacements"].toArray();
        QCOMPARE(list.size(), 2);
        QCOMPARE(list[0].toObject()["word"].toString(), QStringLiteral("apple"));
        QCOMPARE(list[0].toObject()["synonym"].toString(), QStringLiteral("pear"));
        QCOMPARE(list[0].toObject()["offset"].toInt(), 2);
        QCOMPARE(list[1].toObject()["synonym"].toString(), QStringLiteral("large"));
        // The output is all ASCII, so the byte index of "large" equals its code-point offset, with
        // the CR LF counted as two in both.
        QCOMPARE(list[1].toObject()["offset"].toInt(), int(text.indexOf("large")));
    }

    // Offsets count code points of the output as written: CR LF is two, a
    // character beyond the BMP one.
    void jsonOffsetsCountCodePointsOfTheOutput_data()
    {
        QTest::addColumn<QByteArray>("input");
        // An empty output column means plain-text files; ".rtf" switches both the input and output
        // names to RTF.
        QTest::addColumn<QString>("output"); // plain text ("" to skip), or ".rtf" for RTF output
        QTest::newRow("plain text") << QByteArray("\xF0\x9F\x98\x80 big\nan \xF0\x9D\x92\x9C big") << QString();
        QTest::newRow("rtf") << QByteArray("{\\rtf1\\ansi \\u-10179?\\u-8704? big\\par an \\u-10187?\\u-9060? big}")
                             << QStringLiteral(".rtf");
    }

    void jsonOffsetsCountCodePointsOfTheOutput()
    {
        QFETCH(QByteArray, input);
        QFETCH(QString, output);
        const QString json = m_home->file("o.json");
        const QString in = writeFile(output.isEmpty() ? "in.txt" : "in.rtf", input);
        const QString out = m_home->file(output.isEmpty() ? "out.txt" : "out.rtf");
        QCOMPARE(cli({in, "-o", out, "--db", m_db, "--report-json", json}).code, 0);
        const QString written = output.isEmpty() ? QString::fromUtf8(readFile(out)) : RtfReader::read(readFile(out)).plainText();
        // Counting code points, the first character is offset 0, the space 1, and "large" starts
        // at 2. Then come CR at 7, LF at 8, "an " at 9 to 11, the second wide character at 12, a
        // space at 13, and "large" at 14. Counted in UTF-16 units, the offsets would have been 3
        // and 16.
        QCOMPARE(written, QStringLiteral("\U0001F600 large\r\nan \U0001D49C large"));
        const QList<uint> codePoints = written.toUcs4();
        const QJsonArray list = QJsonDocument::fromJson(readFile(json)).object()["replacements"].toArray();
        QCOMPARE(list.size(), 2);
        QCOMPARE(list[0].toObject()["offset"].toInt(), 2);
        QCOMPARE(list[1].toObject()["offset"].toInt(), 14);
        for (const QJsonValue& v : list) {
            const int at = v.toObject()["offset"].toInt();
            // The code points from toUcs4 are read as char32_t so that five code points can be
            // taken at each reported offset; each slice must spell "large".
            QCOMPARE(QString::fromUcs4(reinterpret_cast<const char32_t*>(codePoints.constData()) + at, 5), QStringLiteral("large"));
        }
        // The help text must state the same counting rule the offsets follow. simplified() joins
        // any wrapped help lines before the search.
        QVERIFY(cli({"--help"}).out.simplified().contains("Unicode code points from 0, a line break (CR LF) counting two"));
    }

    // A synonym holding a quote and a backslash goes raw to standard output, while the JSON file
    // must still parse and give back the same string. The report carries a non-empty seed even
    // though no --seed was passed.
    void jsonReportEscapesText()
    {
        const QString json = m_home->file("q.json");
        const Run r = cli({"--db", m_db, "--report-json", json}, "a quote here");
        QCOMPARE(r.code, 0);
        QCOMPARE(r.out, QByteArray("a say \"hi\\ here"));
        QJsonParseError parseError;
        const QJsonObject o = QJsonDocument::fromJson(readFile(json), &parseError).object();
        QCOMPARE(parseError.error, QJsonParseError::NoError);
        const QJsonObject replacement = o["replacements"].toArray()[0].toObject();
        QCOMPARE(replacement["synonym"].toString(), QStringLiteral("say \"hi\\"));
        QCOMPARE(replacement["offset"].toInt(), 2);
        QCOMPARE(o["seed"].toString().isEmpty(), false);
    }

    // The .html extension alone selects HTML handling without --html. Text inside the title
    // element is left as it is, and only the body text is replaced.
    void webFileByExtension()
    {
        const QString in = writeFile("page.html", "<html><head><title>big house</title></head><body>big house</body></html>");
        const Run r = cli({in, "--db", m_db});
        QCOMPARE(r.code, 0);
        QCOMPARE(r.out, QByteArray("<html><head><title>big house</title></head><body>large home</body></html>"));
    }

    // An RTF source written to standard output comes out as plain text, with its paragraph break
    // as CR LF. Written to an .rtf file, it stays RTF and the replaced words are bold. "old" has
    // no synonym, so its italic run holds no bold text.
    void rtfInRtfOut()
    {
        const QString in = writeFile("doc.rtf", "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 The big house\\par is \\i old\\i0 .}");
        const Run plain = cli({in, "--db", m_db});
        QCOMPARE(plain.code, 0);
        QCOMPARE(plain.out, QByteArray("The large home\r\nis old."));

        const QString out = m_home->file("out.rtf");
        QCOMPARE(cli({in, "-o", out, "--db", m_db}).code, 0);
        const QByteArray rtf = readFile(out);
        QVERIFY(RtfReader::looksLikeRtf(rtf));
        const RichDocument doc = RtfReader::read(rtf);
        QCOMPARE(doc.plainText(), QStringLiteral("The large home\r\nis old."));
        QStringList bold;
        for (const RichParagraph& p : doc.paragraphs)
            for (const RichRun& run : p.runs())
                if (run.format.bold)
                    bold << run.text;
        QCOMPARE(bold, (QStringList{"large", "home"}));
    }

    // Every format of an RTF source survives; only the synonyms change (and are bold).
    void rtfOutputKeepsTheSourceFormats()
    {
        // Two paragraphs with different alignment, fonts and sizes, and an italic span with a
        // replaceable word inside it, so each format can be checked around a synonym.
        const QString in = writeFile("styled.rtf",
                                     "{\\rtf1\\ansi{\\fonttbl{\\f0 Times New Roman;}{\\f1 Courier New;}}"
                                     "\\pard\\qc\\f0\\fs28 The big house\\par"
                                     "\\pard\\f1\\fs20 is \\i old and big\\i0 .\\par}");
        const QString out = m_home->file("styled-out.rtf");
        // --literal keeps the fit out of this run, so the result depends only on direct
        // replacement.
        QCOMPARE(cli({in, "-o", out, "--db", m_db, "--literal"}).code, 0);
        const RichDocument source = RtfReader::read(readFile(in));
        const RichDocument result = RtfReader::read(readFile(out));
        QCOMPARE(result.plainText(), QStringLiteral("The large home\r\nis old and large."));
        QCOMPARE(result.paragraphs.size(), source.paragraphs.size());
        QCOMPARE(result.paragraphs[0].alignment, ParagraphAlignment::Center);
        QCOMPARE(result.paragraphs[1].alignment, ParagraphAlignment::Left);
        QStringList runs;
        for (const RichParagraph& p : result.paragraphs) {
            for (const RichRun& r : p.runs()) {
                runs << QStringLiteral("%1|%2|%3|%4%5").arg(r.text, r.format.fontName).arg(r.format.halfPoints)
                            .arg(r.format.bold ? "b" : "").arg(r.format.italic ? "i" : "");
            }
        }
        // Each run is listed as text, font, half-points, then "b" and/or "i". The synonyms take
        // the font and size around them, and bold is added on top of italic ("bi") rather than
        // replacing it.
        QCOMPARE(runs, (QStringList{"The |Times New Roman|28|", "large|Times New Roman|28|b", " |Times New Roman|28|",
                                    "home|Times New Roman|28|b", "is |Courier New|20|", "old and |Courier New|20|i",
                                    "large|Courier New|20|bi", ".|Courier New|20|"}));
    }

    // A fresh data folder fits synonyms and leaves names alone; --literal is
    // the plain run, and the switches override what the settings remember.
    void fitSwitches_data()
    {
        QTest::addColumn<bool>("stored");
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QByteArray>("expected");
        // In the plain result, "there" becomes "at that place", "Fulton" becomes "Robert fulton",
        // and "house" becomes "Fulton home". The fitted result is the input unchanged.
        const QByteArray plain("They met at that place in the Robert fulton Fulton home.");
        const QByteArray fitted("They met there in the Fulton house.");
        QTest::newRow("fresh folder: fit on") << false << QStringList{} << fitted;
        QTest::newRow("--literal") << false << QStringList{"--literal"} << plain;
        QTest::newRow("stored off") << true << QStringList{} << plain;
        QTest::newRow("stored off, --fit --leave-names") << true << QStringList{"--fit", "--leave-names"} << fitted;
        QTest::newRow("--no-fit --replace-names") << false << QStringList{"--no-fit", "--replace-names"} << plain;
    }

    void fitSwitches()
    {
        QFETCH(bool, stored);
        QFETCH(QStringList, args);
        QFETCH(QByteArray, expected);
        const QString db = m_home->file(QStringLiteral("names.mdb"));
        // "house" -> "Fulton home" would bring a name in; "there" and
        // "Fulton" are a small word and a name.
        createDatabase(db, {entry("there", {"at that place"}), entry("fulton", {"robert fulton"}),
                            entry("house", {"Fulton home"})});
        // Deleting both stored values makes the CLI meet a fresh data folder, where the fit is on.
        // Otherwise the values written by init, both off, remain in effect.
        if (!stored) {
            DeleteSetting(RegistryRoot::CurrentUser, SettingsKey(), QString::fromLatin1(FitSynonymsValueName));
            DeleteSetting(RegistryRoot::CurrentUser, SettingsKey(), QString::fromLatin1(LeaveNamesAloneValueName));
        }
        const Run r = cli(QStringList{"--db", db, "--seed", "5"} + args, "They met there in the Fulton house.");
        QCOMPARE(r.code, 0);
        QCOMPARE(r.out, expected);
    }

    // With no --db, the database comes from the language. The stored default finds the English
    // database, and --language spanish finds the Spanish one. The demo prints the result text with
    // a plain LF, then the report on standard output. "one big day" has exactly the minimum of
    // three words.
    void defaultDatabaseOfTheStoredLanguage()
    {
        createDatabase(EnglishDatabasePath(), {entry("big", {"large"})});
        createDatabase(SpanishDatabasePath(), {entry("big", {"grande"})});
        QCOMPARE(cli({}, "big big big").out, QByteArray("large large large"));
        QCOMPARE(cli({"--language", "spanish"}, "big big big").out, QByteArray("grande grande grande"));
        const Run demo = cli({writeFile("d.txt", "one big day")}, {}, QStringLiteral("demo"));
        QCOMPARE(demo.code, 0);
        QVERIFY(demo.out.startsWith("one large day\n"));
        QVERIFY(demo.out.contains("Total replaced words: 1"));
    }

    // A database named by --db is read as the stored language's; with
    // --language too, the text is read as that language (no English tagger
    // or model judging Spanish words).
    void languageOfADatabaseNamedByPath()
    {
        // A real Spanish database from the build tree, so the tagger and the model have Spanish
        // words to judge.
        const QString db = QStringLiteral(WV_BINARY_DIR "/data/synonyms-spa.mdb");
        const QByteArray text = "Para obtener la lista, debe utilizar el programa.";
        const Run spanish = cli({"--db", db, "--language", "spanish", "--fit", "--seed", "3"}, text);
        QCOMPARE(spanish.code, 0);
        QCOMPARE(spanish.out, QByteArray("Para conseguir la lista, debe usar el programa."));
        // Read as English (the stored language), the Spanish words are
        // unknown to the tagger and the model and stay.
        const Run english = cli({"--db", db, "--fit", "--seed", "3"}, text);
        QCOMPARE(english.code, 0);
        QVERIFY2(english.out.contains("obtener"), english.out.constData());
        // An unknown language is a usage error, exit code 2, and the message repeats the bad name.
        const Run bad = cli({"--db", db, "--language", "klingon"}, text);
        QCOMPARE(bad.code, 2);
        QVERIFY(bad.err.contains("klingon"));
        // A usage error before any file is read or folder made.
        const QString folder = m_home->file("out");
        // The language is rejected before the missing input is noticed or the output folder is
        // made, so the folder must not exist afterwards.
        const Run early = cli({"--language", "klingon", "--output-dir", folder, m_home->file("missing.txt")});
        QCOMPARE(early.code, 2);
        QVERIFY(!QFileInfo::exists(folder));
    }

    void failures_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        // Failures while running (a missing file, a missing database, too few words) exit with 1;
        // bad options exit with 2.
        QTest::newRow("missing file") << QStringList{"/no/such/file.txt"} << QByteArray() << 1 << "no such file";
        QTest::newRow("missing database") << QStringList{"--db", "/no/such.mdb"} << QByteArray("big big big") << 1
                                          << "Synonyms database not found";
        QTest::newRow("bad grade") << QStringList{"--grade", "90"} << QByteArray("big big big") << 2 << "--grade";
        QTest::newRow("bad pattern") << QStringList{"--pattern", "5/2"} << QByteArray("big big big") << 2
                                     << "Invalid values!";
        QTest::newRow("bad seed") << QStringList{"--seed", "x"} << QByteArray("big big big") << 2 << "--seed";
        QTest::newRow("bad language") << QStringList{"--language", "french"} << QByteArray("big big big") << 2
                                      << "--language";
        QTest::newRow("two words") << QStringList{} << QByteArray("big house") << 1
                                   << "You must enter at least 3 words.";
        QTest::newRow("two files") << QStringList{"a", "b"} << QByteArray() << 2 << "name one document";
    }

    void failures()
    {
        QFETCH(QStringList, args);
        QFETCH(QByteArray, input);
        QFETCH(int, code);
        QFETCH(QString, message);
        // The fixture database is added only when the row names neither a database nor a language,
        // so the missing-database and bad-language rows are tested as written.
        if (!args.contains("--db") && !args.contains("--language"))
            args << "--db" << m_db;
        const Run r = cli(args, input);
        QCOMPARE(r.code, code);
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        // No row may print anything on standard output once it has failed.
        QVERIFY(r.out.isEmpty());
    }

    // Several documents in one call: each result under its own name in the
    // folder, one JSON report per document, nothing on standard output.
    void batchWritesOneResultPerDocument()
    {
        // The three documents are plain text, RTF and HTML, the last one in a subfolder. Each
        // result lands in the output folder under its base name alone.
        const QString a = writeFile("a.txt", "An apple a day");
        const QString b = writeFile("b.rtf", "{\\rtf1\\ansi The big house\\par stands.}");
        QDir(m_home->path()).mkdir(QStringLiteral("web"));
        const QString c = writeFile("web/c.html", "<p class=\"big\">big house</p>");
        const QString folder = m_home->file("out");
        const QString json = m_home->file("batch.json");
        const Run r = cli({a, b, c, "--output-dir", folder, "--db", m_db, "--seed", "7", "--report-json", json});
        QCOMPARE(r.code, 0);
        QVERIFY(r.out.isEmpty());
        // Standard error is not a terminal here, so it must stay empty.
        QVERIFY2(r.err.isEmpty(), qPrintable(r.err)); // not a terminal: no progress bar
        QCOMPARE(readFile(folder + "/a.txt"), QByteArray("A pear a day"));
        const QByteArray rtf = readFile(folder + "/b.rtf");
        QVERIFY(RtfReader::looksLikeRtf(rtf));
        QCOMPARE(RtfReader::read(rtf).plainText(), QStringLiteral("The large home\r\nstands."));
        QCOMPARE(readFile(folder + "/c.html"), QByteArray("<p class=\"big\">large home</p>"));
        // Exactly three files are written: one per document, and nothing else.
        QCOMPARE(QDir(folder).entryList(QDir::Files).size(), 3);

        // the same as one call per document
        for (const QString& in : {a, b}) {
            const QString single = m_home->file("single-" + QFileInfo(in).fileName());
            QCOMPARE(cli({in, "-o", single, "--db", m_db, "--seed", "7"}).code, 0);
            QCOMPARE(readFile(single), readFile(folder + "/" + QFileInfo(in).fileName()));
        }

        QJsonParseError parseError;
        const QJsonArray reports = QJsonDocument::fromJson(readFile(json), &parseError).array();
        QCOMPARE(parseError.error, QJsonParseError::NoError);
        // One report object per document, in the order the documents were named. Each gives its
        // input path, the absolute output path, the counts and the seed as a string. "An apple a
        // day" has 4 words, of which 1 is replaced.
        QCOMPARE(reports.size(), 3);
        const QJsonObject first = reports[0].toObject();
        QCOMPARE(first["file"].toString(), a);
        QCOMPARE(first["output"].toString(), QDir(folder).absoluteFilePath("a.txt"));
        QCOMPARE(first["total_words"].toInt(), 4);
        QCOMPARE(first["replaced_words"].toInt(), 1);
        QCOMPARE(first["replacements"].toArray()[0].toObject()["synonym"].toString(), QStringLiteral("pear"));
        QCOMPARE(first["seed"].toString(), QStringLiteral("7"));
        QCOMPARE(reports[1].toObject()["replaced_words"].toInt(), 2);
        QCOMPARE(reports[2].toObject()["file"].toString(), c);
        QCOMPARE(reports[2].toObject()["replacements"].toArray().size(), 2);
    }

    // A document that cannot be done is told about and listed with its
    // error; the others are still written, and the exit code says so.
    void batchGoesOnPastAFailedDocument()
    {
        const QString good = writeFile("good.txt", "a big house");
        const QString shortText = writeFile("short.txt", "big house");
        const QString missing = m_home->file("missing.txt");
        const QString folder = m_home->file("out");
        const QString json = m_home->file("batch.json");
        // The too-short document, the missing one and the good one are given in that order. The
        // exit code is 1 because some document failed, while the good one is still written.
        const Run r = cli({shortText, missing, good, "--output-dir", folder, "--db", m_db, "--report-json", json});
        QCOMPARE(r.code, 1);
        QVERIFY(r.err.contains(QStringLiteral("short.txt: You must enter at least 3 words.")));
        QVERIFY(r.err.contains(QStringLiteral("no such file: ") + missing));
        QCOMPARE(readFile(folder + "/good.txt"), QByteArray("a large home"));
        QVERIFY(!QFile::exists(folder + "/short.txt"));
        const QJsonArray reports = QJsonDocument::fromJson(readFile(json)).array();
        QCOMPARE(reports.size(), 3);
        // Failed documents keep their place in the report array with a null output, and the
        // too-short one carries its error text. The successful one has no "error" key at all.
        QVERIFY(reports[0].toObject()["output"].isNull());
        QVERIFY(reports[0].toObject()["error"].toString().contains(QStringLiteral("at least 3 words")));
        QVERIFY(reports[1].toObject()["output"].isNull());
        QCOMPARE(reports[2].toObject()["replaced_words"].toInt(), 2);
        QVERIFY(!reports[2].toObject().contains(QStringLiteral("error")));
    }

    void batchRefusals_data()
    {
        // Each row lists the documents, extra options and the expected refusal message; every
        // refusal exits with 2.
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QStringList>("extra");
        QTest::addColumn<QString>("message");
        QTest::newRow("no documents") << QStringList{} << QStringList{} << "name the documents";
        QTest::newRow("two of one name") << QStringList{"one/doc.txt", "two/doc.txt"} << QStringList{} << "two documents are named doc.txt";
        QTest::newRow("over itself") << QStringList{"doc.txt"} << QStringList{"--output-dir", "."} << "would overwrite it";
        QTest::newRow("standard input") << QStringList{"-"} << QStringList{} << "not standard input";
        QTest::newRow("both outputs") << QStringList{"doc.txt"} << QStringList{"-o", "x.txt"} << "either --output or --output-dir";
    }

    void batchRefusals()
    {
        QFETCH(QStringList, files);
        QFETCH(QStringList, extra);
        QFETCH(QString, message);
        QDir home(m_home->path());
        home.mkpath(QStringLiteral("one"));
        home.mkpath(QStringLiteral("two"));
        QStringList args;
        // "-" is passed as standard input. Every other name is written as a three-word file so
        // that only the batch rules can refuse it.
        for (const QString& f : files)
            args << (f == u"-" ? f : writeFile(f, "a big house"));
        // Rows without their own --output-dir get a separate folder. Otherwise the "." is replaced
        // by the temporary home, which is the folder of doc.txt itself, so its output would
        // overwrite it.
        if (!extra.contains("--output-dir"))
            args << "--output-dir" << m_home->file("out");
        else
            extra.last() = m_home->path();
        const Run r = cli(args + extra + QStringList{"--db", m_db});
        QCOMPARE(r.code, 2);
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        // After a refusal, doc.txt, where it exists, still holds its original text.
        if (QFile::exists(m_home->file("doc.txt")))
            QCOMPARE(readFile(m_home->file("doc.txt")), QByteArray("a big house"));
    }

    // The usage line names the subcommand, lists --output-dir, hides --help-all and shows no
    // build-tree path. The demo takes at most one file.
    void helpNamesTheProgram()
    {
        const Run r = cli({"--help"});
        QCOMPARE(r.code, 0);
        QVERIFY2(r.out.startsWith("Usage: wordvane-cli synonymize [options] [file...]\n"), r.out.constData());
        QVERIFY(r.out.contains("--output-dir <folder>"));
        QVERIFY(!r.out.contains("--help-all"));
        QVERIFY(!r.out.contains(WV_BINARY_DIR));
        const Run demo = cli({"-h"}, {}, QStringLiteral("demo"));
        QVERIFY2(demo.out.startsWith("Usage: wordvane-cli demo [options] [file]\n"), demo.out.constData());
    }

    // Without a document the demo shows itself on the sample delivered with
    // the program, on a fresh data folder.
    void demoRunsOnTheSampleDocument()
    {
        // Run with no document on a fresh data folder, the demo prints its report on the sample
        // and leaves the English database in place.
        const Run r = cli({}, {}, QStringLiteral("demo"));
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QVERIFY(r.out.contains("Total words: "));
        QVERIFY(r.out.contains("Word:\tReplaced by::"));
        QVERIFY(QFile::exists(EnglishDatabasePath()));
    }

    // When nothing is replaced, the text is echoed unchanged with exit code 0, and the notice goes
    // to standard error only.
    void nothingReplacedIsTold()
    {
        const Run r = cli({"--db", m_db}, "nothing to see here");
        QCOMPARE(r.code, 0);
        QCOMPARE(r.out, QByteArray("nothing to see here"));
        QVERIFY(r.err.contains("No words to replace were found."));
    }
};

// Runs the tests with a non-GUI application object, since every check drives a child process.
QTEST_GUILESS_MAIN(TestSynonymizeCli)
#include "test_synonymizecli.moc"
