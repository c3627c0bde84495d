// The paragraph generator's run without windows: temporary lists, subsets,
// column and row mixing, file names, content rows of a project.

#include "common/seedfiles.h"
#include "common/testhome.h"
#include "export/projectdatabase.h"
#include "paragen/phrasemix.h"
#include "shell/folderopener.h"
#include "shell/progress.h"
#include "shell/settings.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace wv;

namespace {

using wvtest::fileLines;
using wvtest::writeNumberedSeed;
using wvtest::writeSeed;

// Every update reports cancellation once `after` updates have passed.
struct CancelAfter {
    int after;
    ProgressFactory previous;
    // Installs a progress factory whose progress objects share one countdown. The first `n`
    // updates pass; each later update clears the global continue flag and reports that the run
    // should stop.
    explicit CancelAfter(int n) : after(n)
    {
        // The counter is shared, so it counts updates across every progress object made during the
        // run, not per object.
        auto left = std::make_shared<int>(n);
        previous = installProgressFactory([left](ProgressStyle, const QString&) -> std::unique_ptr<Progress> {
            struct P final : Progress {
                std::shared_ptr<int> left;
                bool update(qint64, qint64, const QString&) override
                {
                    if (*left <= 0) {
                        setContinueFlag(false);
                        return false;
                    }
                    --*left;
                    return true;
                }
                void close() override {}
            };
            auto p = std::make_unique<P>();
            p->left = left;
            return p;
        });
    }
    // Puts the previous factory back, so later tests see normal progress.
    ~CancelAfter() { installProgressFactory(previous); }
};

} // namespace

// Runs PhraseFileMix and its helpers directly, with no dialogs. It checks the working files, the
// output files, the results, the recorded messages and the folders the run asks to open.
class TestPhraseMix : public QObject {
    Q_OBJECT

    std::unique_ptr<wvtest::TempHome> m_home;
    // The seed folder with a trailing slash, so seed names are appended as they are.
    QString m_seeds;

    // Intervals default to empty for tests that do not set any.
    MixSettings settingsFor(const QStringList& names, bool noRepetition, QList<quint64> intervals = {})
    {
        MixSettings s;
        for (const QString& name : names)
            s.seedPaths.append(m_seeds + name);
        s.seedIntervals = intervals;
        s.noRepetition = noRepetition;
        return s;
    }
    // Working files and column output files land in PhrasesMixFolder, so they are checked through
    // this path.
    QString mix(const QString& name) const { return PhrasesMixFolder() + u'/' + name; }

private slots:
    void init()
    {
        m_home = std::make_unique<wvtest::TempHome>();
        m_seeds = m_home->file(QStringLiteral("seeds/"));
        QVERIFY(QDir().mkpath(m_seeds));
        SetEndCharacter(QStringLiteral("."));
        // A test may end with the flag cleared, so each test starts with it set.
        setContinueFlag(true);
        // requestedFolders records the folders a run asks to open, and it starts each test empty.
        clearRequestedFolders();
        writeNumberedSeed(m_seeds + QStringLiteral("A.pgf"), QStringLiteral("a"), 3);
        writeNumberedSeed(m_seeds + QStringLiteral("B.pgf"), QStringLiteral("b"), 5);
    }
    void cleanup()
    {
        // Some tests change the end character, so it is reset before the next test.
        SetEndCharacter(QStringLiteral("."));
        m_home.reset();
    }

    void summariesGiveKAndM()
    {
        QList<SeedSummary> rows;
        QVERIFY(LoadSeedSummaries({m_seeds + "A.pgf", m_seeds + "B.pgf"}, rows));
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[0].name, QStringLiteral("A.pgf"));
        QCOMPARE(rows[0].seedColumns, 2);
        QCOMPARE(rows[0].maxPhrases, quint64(3));
        QCOMPARE(rows[1].maxPhrases, quint64(5));
    }

    void columnExcludingRepetition()
    {
        PhraseFileMix run(settingsFor({"A.pgf", "B.pgf"}, true));
        const MixResult r = run.run(MixMethod::Column);
        QVERIFY2(r.ok, qPrintable(r.error));
        // Without repetition there are min(3, 5) = 3 rows. Rows 1 and 2 go to the two files in
        // turn. Row 3 would start a round that cannot fill both files, and it is not written.
        QCOMPARE(fileLines(mix("Mix_0_A.Txt")), (QStringList{"a 1.", "b 1."}));
        QCOMPARE(fileLines(mix("Mix_1_B.Txt")), (QStringList{"a 2.", "b 2."}));
        QCOMPARE(r.outputs, (QStringList{mix("Mix_0_A.Txt"), mix("Mix_1_B.Txt")}));
        // Subsets and temporary lists are gone; the report names the files.
        QVERIFY(r.leftBehind.isEmpty());
        QVERIFY(!QFile::exists(mix("A.Sbt")) && !QFile::exists(mix("A.tmp")));
        QCOMPARE(m_home->ui().lastPrompt(), QStringLiteral("The next mixed files were generated:\r\nMix_0_A.Txt\r\nMix_1_B.Txt"));
        // A successful run asks for the mix folder to be opened once.
        QCOMPARE(requestedFolders(), QStringList{PhrasesMixFolder()});
        // subsetSize is 0 once the run is over.
        QCOMPARE(run.subsetSize(), qint64(0));
    }

    void columnAllowingRepetitionRestartsShortSubset()
    {
        PhraseFileMix run(settingsFor({"A.pgf", "B.pgf"}, false));
        QVERIFY(run.run(MixMethod::Column).ok);
        // With repetition there are 5 rows. A restarts after "a 3.", so row 4 holds "a 1." and "b
        // 4.". Row 5 is not written.
        QCOMPARE(fileLines(mix("Mix_0_A.Txt")), (QStringList{"a 1.", "b 1.", "a 3.", "b 3."}));
        QCOMPARE(fileLines(mix("Mix_1_B.Txt")), (QStringList{"a 2.", "b 2.", "a 1.", "b 4."}));
    }

    void secondColumnRunCountsNames()
    {
        QVERIFY(PhraseFileMix(settingsFor({"A.pgf", "B.pgf"}, true)).run(MixMethod::Column).ok);
        QVERIFY(PhraseFileMix(settingsFor({"A.pgf", "B.pgf"}, true)).run(MixMethod::Column).ok);
        // A second run does not overwrite: it inserts "  (1)", with two spaces, after the index.
        QVERIFY(QFile::exists(mix("Mix_0  (1)_A.Txt")));
        QVERIFY(QFile::exists(mix("Mix_1  (1)_B.Txt")));
        // The report still lists the base names.
        QCOMPARE(m_home->ui().lastPrompt(), QStringLiteral("The next mixed files were generated:\r\nMix_0_A.Txt\r\nMix_1_B.Txt"));
        PhraseFileMix third(settingsFor({"A.pgf", "B.pgf"}, true));
        QCOMPARE(third.MixFileName(0, QStringLiteral("A.pgf")), QStringLiteral("Mix_0  (2)_A.Txt"));
        // Each lowercase "pgf" in the seed name is replaced by "Txt", so "x.pgf.pgf" becomes
        // "x.Txt.Txt".
        QCOMPARE(third.MixFileName(5, QStringLiteral("x.pgf.pgf")), QStringLiteral("Mix_5_x.Txt.Txt"));
    }

    void intervalKeepsEveryNth_data()
    {
        QTest::addColumn<quint64>("interval");
        QTest::addColumn<QStringList>("kept");
        // An interval n keeps the first phrase and every nth after it. For 10 phrases and 3 this
        // is 1, 4, 7 and 10.
        QTest::newRow("1 keeps all") << quint64(1)
                                     << QStringList{"t 1.", "t 2.", "t 3.", "t 4.", "t 5.", "t 6.", "t 7.", "t 8.", "t 9.", "t 10."};
        QTest::newRow("3 over 10") << quint64(3) << QStringList{"t 1.", "t 4.", "t 7.", "t 10."};
        QTest::newRow("4 over 10") << quint64(4) << QStringList{"t 1.", "t 5.", "t 9."};
    }
    void intervalKeepsEveryNth()
    {
        QFETCH(quint64, interval);
        QFETCH(QStringList, kept);
        writeNumberedSeed(m_seeds + "T.pgf", "t", 10);
        PhraseFileMix run(settingsFor({"T.pgf", "A.pgf"}, true, {interval, 1}));
        // BuildSubset writes the subset file, returns its line count and removes the temporary
        // list.
        QCOMPARE(run.BuildSubset(0), qint64(kept.size()));
        QCOMPARE(fileLines(mix("T.Sbt")), kept);
        QVERIFY(!QFile::exists(mix("T.tmp")));
        // The second file sets the smallest size, or the largest with repetition.
        QCOMPARE(run.BuildSubset(1), qMin<qint64>(kept.size(), 3));
    }

    void onlyColumnsOfTwoEntriesCount()
    {
        // Columns of 1, 3 and 3 entries: k = 2, column 2 ignored.
        writeSeed(m_seeds + "K.pgf", {{"one", "p", "z1"}, {"", "q", "z2"}, {"", "r", "z3"}});
        PhraseFileMix run(settingsFor({"K.pgf", "A.pgf"}, true));
        // Column 0's single entry combines with each of column 1's three, giving 1 × 3 = 3
        // phrases.
        QCOMPARE(run.BuildSubset(0), qint64(3));
        QCOMPARE(fileLines(mix("K.Sbt")), (QStringList{"one p.", "one q.", "one r."}));
    }

    void seedWithoutPhrasesStopsTheRun()
    {
        // Only one column with two or more entries.
        writeSeed(m_seeds + "S.pgf", {{"a", "b"}, {"c", ""}});
        PhraseFileMix run(settingsFor({"A.pgf", "S.pgf", "B.pgf"}, true));
        const MixResult r = run.run(MixMethod::Column);
        QVERIFY(!r.ok);
        // The result names the seed that gave no phrase and flags that case. No folder is opened.
        QVERIFY(r.noPhrases);
        QCOMPARE(r.failedName, QStringLiteral("S.pgf"));
        QCOMPARE(m_home->ui().lastPrompt(),
                 QStringLiteral("Phrase Generator couldn't generate any phrase with\r\nthe [S.pgf]. This file may be "
                                "spoiled or corrupted."));
        // A's subset stays behind and is named; no output was written.
        QCOMPARE(r.leftBehind, QStringList{mix("A.Sbt")});
        QVERIFY(!QFile::exists(mix("Mix_0_A.Txt")));
        QVERIFY(requestedFolders().isEmpty());
    }

    void truncatedSeedFails()
    {
        QFile f(m_seeds + "C.pgf");
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("a,b,c,\r\n");
        f.close();
        PhraseFileMix run(settingsFor({"A.pgf", "C.pgf"}, true));
        const MixResult r = run.run(MixMethod::Row);
        QVERIFY(!r.ok);
        // A truncated seed fails the row run too. LoadSeedSummaries reports the same file through
        // its optional out argument.
        QCOMPARE(r.failedName, QStringLiteral("C.pgf"));
        QVERIFY(!r.error.isEmpty());
        QList<SeedSummary> rows;
        QString failed;
        QVERIFY(!LoadSeedSummaries({m_seeds + "A.pgf", m_seeds + "C.pgf"}, rows, &failed));
        QCOMPARE(failed, QStringLiteral("C.pgf"));
    }

    void blankCellsVanish_data()
    {
        QTest::addColumn<QString>("phrase");
        QTest::addColumn<QString>("clean");
        // Each "[-BLANK-]" is dropped along with its space, and the end character is added to what
        // is left.
        QTest::newRow("two blanks inside") << "a [-BLANK-] [-BLANK-] b" << "a b.";
        QTest::newRow("leading blank") << "[-BLANK-] x y" << "x y.";
        QTest::newRow("trailing blank") << "x [-BLANK-]" << "x.";
        QTest::newRow("none") << "plain words" << "plain words.";
    }
    void blankCellsVanish()
    {
        QFETCH(QString, phrase);
        QFETCH(QString, clean);
        QCOMPARE(PhraseFileMix::cleanSeedPhrase(phrase), clean);
    }

    void blankCellsInASeed()
    {
        // Columns of 2, 2 and 2 entries give 2 × 2 × 2 = 8 phrases. The first column varies
        // slowest, and blanks vanish from the phrases.
        writeSeed(m_seeds + "N.pgf", {{"[-BLANK-]", "x", "[-BLANK-]"}, {"a", "y", "b"}});
        PhraseFileMix run(settingsFor({"N.pgf", "A.pgf"}, true));
        QCOMPARE(run.BuildSubset(0), qint64(8));
        QCOMPARE(fileLines(mix("N.Sbt")),
                 (QStringList{"x.", "x b.", "y.", "y b.", "a x.", "a x b.", "a y.", "a y b."}));
    }

    void commaEndCharacterSplitsItems()
    {
        SetEndCharacter(QStringLiteral(","));
        PhraseFileMix run(settingsFor({"A.pgf", "B.pgf"}, true));
        // Each phrase becomes two items when read back: the words and an empty one.
        QCOMPARE(run.BuildSubset(0), qint64(6));
        QCOMPARE(fileLines(mix("A.Sbt")), (QStringList{"a 1", "", "a 2", "", "a 3", ""}));
    }

    void commasComeBackInOutput()
    {
        writeSeed(m_seeds + "Q.pgf", {{QStringLiteral("red%1 blue").arg(PhraseCommaStandIn), "p"}, {"green", "q"}});
        QVERIFY(PhraseFileMix(settingsFor({"Q.pgf", "A.pgf"}, true)).run(MixMethod::Column).ok);
        QCOMPARE(fileLines(mix("Mix_0_Q.Txt")), (QStringList{"red, blue p.", "a 1."}));
    }

    void rowAsTextFiles()
    {
        PhraseFileMix run(settingsFor({"A.pgf", "B.pgf"}, true));
        const MixResult r = run.run(MixMethod::Row);
        QVERIFY2(r.ok, qPrintable(r.error));
        // Row output goes to text files, one box per file, in a folder whose generated name holds
        // no colon or slash.
        QCOMPARE(r.boxes, 1); // 3 / 2
        const QString folder = mix(PhraseFileMix::rowOutputFolderName());
        QCOMPARE(r.outputFolder, folder);
        QVERIFY(!folder.contains(u':') && !QFileInfo(folder).fileName().contains(u'/'));
        QCOMPARE(fileLines(folder + "/Content_N_1.txt"), QStringList{"a 1. b 1."});
        QVERIFY(!QFile::exists(folder + "/Content_N_2.txt"));
        // The report names the folder by its last part only.
        QCOMPARE(m_home->ui().lastPrompt(), QStringLiteral("1 contents boxes were generated as .txt Files.\r\nIn Folder ")
                                                + QFileInfo(folder).fileName());
        QCOMPARE(requestedFolders(), QStringList{PhrasesMixFolder()});
    }

    void rowAllowingRepetitionSkipsExhaustedSubset()
    {
        // S.pgf has 2 phrases and L.pgf has 6, so with repetition there are 6 / 2 = 3 boxes. Box 3
        // holds only L's phrase.
        writeNumberedSeed(m_seeds + "S.pgf", "s", 2);
        writeNumberedSeed(m_seeds + "L.pgf", "l", 6);
        PhraseFileMix run(settingsFor({"S.pgf", "L.pgf"}, false));
        const MixResult r = run.run(MixMethod::Row);
        QVERIFY(r.ok);
        QCOMPARE(r.boxes, 3);
        const QString folder = r.outputFolder;
        QCOMPARE(fileLines(folder + "/Content_N_1.txt"), QStringList{"s 1. l 1."});
        QCOMPARE(fileLines(folder + "/Content_N_2.txt"), QStringList{"s 2. l 2."});
        QCOMPARE(fileLines(folder + "/Content_N_3.txt"), QStringList{"l 3."});
        QVERIFY(requestedFolders().isEmpty());
    }

    void rowDelimiterInTextFilesLeavesNoMarks()
    {
        writeNumberedSeed(m_seeds + "C.pgf", "c", 3);
        MixSettings s = settingsFor({"A.pgf", "B.pgf", "C.pgf"}, true);
        // In text files the delimiter adds no "<p>" marks.
        s.delimiterPosition = 1;
        const MixResult r = PhraseFileMix(s).run(MixMethod::Row);
        QVERIFY(r.ok);
        QCOMPARE(fileLines(r.outputFolder + "/Content_N_1.txt"), QStringList{"a 1. b 1. c 1."});
    }

    void rowIntoProject()
    {
        const QString porch = m_home->file("porch.mdb");
        createProjectDatabase(porch);
        qint64 pid = 0;
        {
            QVERIFY(DBOpen(porch));
            pid = addProject(*ProjectDatabase(), QStringLiteral("Garden"));
        }
        writeNumberedSeed(m_seeds + "C.pgf", "c", 4);

        // Delimiter 1 of three files: the second phrase closes a paragraph.
        MixSettings s = settingsFor({"A.pgf", "B.pgf", "C.pgf"}, false);
        s.toProject = true;
        s.targetProjectId = pid;
        s.delimiterPosition = 1;
        MixResult r = PhraseFileMix(s).run(MixMethod::Row);
        QVERIFY2(r.ok, qPrintable(r.error));
        QCOMPARE(r.boxes, 1); // largest 5 / 3
        QCOMPARE(DBRecordCount(QStringLiteral("content"), pid), qint64(1));
        auto rs = DBOpenRecordset(QStringLiteral("SELECT Content FROM content WHERE Pid = ?"), {pid});
        QVERIFY(rs);
        QCOMPARE(rs->text(QStringLiteral("Content")), QStringLiteral(" a 1.. b 1.. <p> c 1.. <p>"));
        DBCloseRecordset(rs);
        QCOMPARE(m_home->ui().lastPrompt(), QStringLiteral("1 contents boxes were generated in Portalis Project."));

        // Delimiter n: no phrase gets it.
        s.delimiterPosition = 3;
        s.noRepetition = true;
        r = PhraseFileMix(s).run(MixMethod::Row);
        QVERIFY(r.ok);
        rs = DBOpenRecordset(QStringLiteral("SELECT Content FROM content WHERE Pid = ? ORDER BY Cid DESC"), {pid});
        QVERIFY(rs);
        QCOMPARE(rs->text(QStringLiteral("Content")), QStringLiteral(" a 1.. b 1.. c 1.. <p>"));
        DBCloseRecordset(rs);
        DBClose();
    }

    void cancelWhileListingLeavesFilesNamed()
    {
        // Two progress updates pass, and the third stops the run while A is still being listed.
        CancelAfter cancel(2);
        PhraseFileMix run(settingsFor({"A.pgf", "B.pgf"}, true));
        const MixResult r = run.run(MixMethod::Column);
        QVERIFY(!r.ok);
        QVERIFY(r.cancelled);
        QCOMPARE(r.failedName, QStringLiteral("A.pgf"));
        QCOMPARE(r.leftBehind, QStringList{mix("A.tmp")});
        // The half-written list is kept and named, holding the two phrases listed before the stop.
        QCOMPARE(fileLines(mix("A.tmp")), (QStringList{"a 1.", "a 2."}));
        // The flag is set again for the next run.
        QVERIFY(continueFlag());
    }

    void namesWithoutPgfAndClashes()
    {
        QCOMPARE(DerivedMixName(QStringLiteral("A.pgf"), QStringLiteral("tmp")), QStringLiteral("A.tmp"));
        // Every "pgf" in the name is replaced, not just the extension. "UPPER.PGF" has no
        // lowercase match, so the new extension is appended.
        QCOMPARE(DerivedMixName(QStringLiteral("pgfile.pgf"), QStringLiteral("Sbt")), QStringLiteral("Sbtile.Sbt"));
        QCOMPARE(DerivedMixName(QStringLiteral("UPPER.PGF"), QStringLiteral("Sbt")), QStringLiteral("UPPER.PGF.Sbt"));

        QVERIFY(QFile::copy(m_seeds + "A.pgf", m_seeds + "UP.PGF"));
        const MixResult ok = PhraseFileMix(settingsFor({"UP.PGF", "B.pgf"}, true)).run(MixMethod::Column);
        QVERIFY2(ok.ok, qPrintable(ok.error));
        QCOMPARE(fileLines(mix("Mix_0_UP.PGF.Txt")), (QStringList{"a 1.", "b 1."}));
        // A seed with an uppercase extension is mixed, and the seed file itself is left in place.
        QVERIFY(QFile::exists(m_seeds + "UP.PGF"));

        // The same name twice would share working files.
        QVERIFY(QDir().mkpath(m_seeds + "other"));
        QVERIFY(QFile::copy(m_seeds + "A.pgf", m_seeds + "other/A.pgf"));
        MixSettings s = settingsFor({"A.pgf", "other/A.pgf"}, true);
        // Two seeds with the same name from different folders are refused before any working file
        // is made.
        const MixResult twice = PhraseFileMix(s).run(MixMethod::Column);
        QVERIFY(!twice.ok);
        QVERIFY(twice.error.contains(QStringLiteral("Two phrase files")));

        // A working file may never replace a seed: the mix folder holds "A.tmp" as a seed.
        const QString folder = m_home->file("work");
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(QFile::copy(m_seeds + "A.pgf", folder + "/A.tmp"));
        QVERIFY(QFile::copy(m_seeds + "A.pgf", folder + "/A.pgf"));
        MixSettings t;
        t.seedPaths = {folder + "/A.pgf", folder + "/A.tmp"};
        // The second argument sets the mix folder. A.pgf's working list would be named A.tmp,
        // which is a seed here, so the run is refused and that seed keeps its contents.
        const MixResult clash = PhraseFileMix(t, folder).run(MixMethod::Column);
        QVERIFY(!clash.ok);
        QVERIFY(QFileInfo(folder + "/A.tmp").size() > 0);
    }

    // "A.pgf" and "A" would both list into "A.tmp" and "A.Sbt"; the second
    // seed gets numbered working files, the first keeps the usual names.
    void seedsWithAndWithoutPgfKeepTheirOwnLists()
    {
        // A seed named "A" with no extension, holding the phrases "b 1." to "b 5.".
        writeNumberedSeed(m_seeds + QStringLiteral("A"), QStringLiteral("b"), 5);
        PhraseFileMix run(settingsFor({"A.pgf", "A"}, true));
        QStringList created;
        // Each time a progress object is made, the mix folder is listed, capturing working files
        // that the end of the run removes.
        const ProgressFactory previous = installProgressFactory([&](ProgressStyle, const QString&) -> std::unique_ptr<Progress> {
            for (const QString& name : QDir(PhrasesMixFolder()).entryList(QDir::Files))
                if (!created.contains(name))
                    created.append(name);
            struct Silent final : Progress {
                bool update(qint64, qint64, const QString&) override { return true; }
                void close() override {}
            };
            return std::make_unique<Silent>();
        });
        const MixResult r = run.run(MixMethod::Column);
        installProgressFactory(previous);
        QVERIFY2(r.ok, qPrintable(r.error));
        QCOMPARE(fileLines(mix("Mix_0_A.Txt")), (QStringList{"a 1.", "b 1."}));
        QCOMPARE(fileLines(mix("Mix_1_A.Txt")), (QStringList{"a 2.", "b 2."}));
        QVERIFY2(created.contains(QStringLiteral("A.Sbt")) && created.contains(QStringLiteral("A (2).Sbt")),
                 qPrintable(created.join(u',')));
        QVERIFY(r.leftBehind.isEmpty());
        QVERIFY(!QFile::exists(mix("A (2).Sbt")) && !QFile::exists(mix("A (2).tmp")));
    }

    void countFigures()
    {
        // SelectedPhrases divides in integer arithmetic: 10 / 3 = 3. LinesPerFile is the smallest
        // maximum without repetition and the largest with it.
        QCOMPARE(SelectedPhrases(10, 3), quint64(3));
        QCOMPARE(LinesPerFile({40, 25, 90}, true), quint64(25));
        QCOMPARE(LinesPerFile({40, 25, 90}, false), quint64(90));
        // ContentBoxCount divides LinesPerFile by the number of files: 25 / 3 = 8, 90 / 3 = 30 and
        // 2 / 3 = 0.
        QCOMPARE(ContentBoxCount({40, 25, 90}, true), quint64(8));
        QCOMPARE(ContentBoxCount({40, 25, 90}, false), quint64(30));
        QCOMPARE(ContentBoxCount({2, 2, 2}, true), quint64(0));
    }
};

// No widgets are needed, so no GUI application is created.
QTEST_GUILESS_MAIN(TestPhraseMix)
#include "test_phrasemix.moc"
