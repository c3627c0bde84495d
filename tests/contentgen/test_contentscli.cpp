// `wordvane-cli contents` and `mix` on a fresh data folder, run as a
// separate process: files, JSON names and figures, project content boxes.

#include "common/cliprocess.h"
#include "common/testhome.h"
#include "export/projectdatabase.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

using namespace wv;

namespace {

using Run = wvtest::CliRun;

// The source has three paragraphs of two sentences each, every one ending in CR LF.
const char* Source = "The old house stood near the river. Its garden was large and quiet.\r\n"
                     "Every morning the owner walked to the small village. He bought fresh bread there.\r\n"
                     "In the evening he read books by the fire. Life was simple and good.\r\n";

} // namespace

// init and cleanup give each slot a new data folder, so files and registered projects never carry
// over between slots.
class TestContentsCli : public QObject {
    Q_OBJECT

    std::unique_ptr<wvtest::TempHome> m_home;

    // runCli runs the command as a separate process against this slot's data folder.
    Run cli(const QStringList& args) { return wvtest::runCli(*m_home, args); }

    QString sourceFile()
    {
        // The file is rewritten on every call, and its path is returned even when the open fails.
        const QString path = m_home->file(QStringLiteral("source.txt"));
        QFile f(path);
        if (f.open(QIODevice::WriteOnly))
            f.write(Source);
        return path;
    }

private slots:
    void init() { m_home = std::make_unique<wvtest::TempHome>(); }
    void cleanup() { m_home.reset(); }

    void contentsIntoFolderWithJson()
    {
        const QString out = m_home->file(QStringLiteral("out"));
        Run r = cli({"contents", sourceFile(), "--count", "4", "-o", out, "--seed", "5", "--json"});
        QCOMPARE(r.code, 0);
        const QJsonObject json = QJsonDocument::fromJson(r.out.toUtf8()).object();
        const QJsonArray files = json["files"].toArray();
        QCOMPARE(files.size(), 4);
        QCOMPARE(files[3].toString(), QDir(out).filePath(QStringLiteral("Wordvane_4.txt")));
        QVERIFY(QFile::exists(files[0].toString()));
        // The seed is reported in JSON as a string.
        QCOMPARE(json["seed"].toString(), QStringLiteral("5"));
        const QJsonObject d = json["distinctness"].toObject();
        QVERIFY(d.contains(QStringLiteral("shared_between_documents")));
        QVERIFY(d.contains(QStringLiteral("shared_with_source")));
        QVERIFY(d["shared_with_source"].toDouble() < 100.0);
        // JSON keys are snake_case; the camelCase spelling must not appear.
        QVERIFY(!json.contains(QStringLiteral("sharedWithSource")));
        // The same seed gives the same documents.
        const QString again = m_home->file(QStringLiteral("again"));
        // A second run with seed 5 must write byte-identical files.
        QCOMPARE(cli({"contents", sourceFile(), "--count", "4", "-o", again, "--seed", "5"}).code, 0);
        for (int e = 1; e <= 4; ++e) {
            const QString name = QStringLiteral("Wordvane_%1.txt").arg(e);
            QFile a(QDir(out).filePath(name)), b(QDir(again).filePath(name));
            QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
            QCOMPARE(a.readAll(), b.readAll());
        }
    }

    // At 50 % the fitted documents of one set replace different words, so
    // they do not all come out alike.
    void contentsSetDiffers()
    {
        const QString out = m_home->file(QStringLiteral("set"));
        // --no-shuffle keeps paragraph order, so any difference between files comes only from the
        // replaced words.
        Run r = cli({"contents", sourceFile(), "--count", "20", "--percent", "50", "--no-shuffle", "-o", out, "--seed", "4",
                     "--json"});
        QCOMPARE(r.code, 0);
        const QJsonObject json = QJsonDocument::fromJson(r.out.toUtf8()).object();
        QVERIFY(json["replaced_words"].toInt() > 0);
        QSet<QByteArray> distinct;
        for (const QJsonValue& f : json["files"].toArray()) {
            QFile file(f.toString());
            QVERIFY(file.open(QIODevice::ReadOnly));
            distinct.insert(file.readAll());
        }
        QVERIFY2(distinct.size() >= 3, qPrintable(QString::number(distinct.size())));
    }

    void contentsUsageErrors_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("code");
        // Usage problems exit with 2, while a missing source file or an unknown project exits with
        // 1; a count of 101 is refused when mixing into a project.
        QTest::newRow("no count") << QStringList{"contents", "SOURCE"} << 2;
        QTest::newRow("both densities") << QStringList{"contents", "SOURCE", "--count", "2", "--percent", "50", "--every", "3"} << 2;
        QTest::newRow("percent out of range") << QStringList{"contents", "SOURCE", "--count", "2", "--percent", "150"} << 2;
        QTest::newRow("missing file") << QStringList{"contents", "nowhere.txt", "--count", "2"} << 1;
        QTest::newRow("mix without target") << QStringList{"mix", "SOURCE", "--count", "5"} << 2;
        QTest::newRow("mix 101 into a project") << QStringList{"mix", "SOURCE", "--count", "101", "--to-project", "x"} << 2;
    }
    void contentsUsageErrors()
    {
        QFETCH(QStringList, args);
        QFETCH(int, code);
        // "SOURCE" becomes a real file path, so each row fails only for the problem it names.
        args.replaceInStrings(QStringLiteral("SOURCE"), sourceFile());
        const Run r = cli(args);
        QCOMPARE(r.code, code);
        QVERIFY(!r.err.isEmpty());
    }

    void helpShowsOptions()
    {
        const Run r = cli({"contents", "--help"});
        QCOMPARE(r.code, 0);
        QVERIFY(r.out.contains(QStringLiteral("--to-project")));
        QVERIFY(r.out.contains(QStringLiteral("--every")));
        QVERIFY(cli({"mix", "--help"}).out.contains(QStringLiteral("--sequential")));
    }

    void contentsAndMixIntoProject()
    {
        const QString porch = m_home->file(QStringLiteral("porch.mdb"));
        // The project database is created and then registered, so that later commands can find
        // "New Project".
        QCOMPARE(cli({"project", "init", porch}).code, 0);
        QCOMPARE(cli({"project", "register", porch}).code, 0);
        Run r = cli({"contents", sourceFile(), "--count", "3", "--to-project", "New Project", "--json"});
        QCOMPARE(r.code, 0);
        QCOMPARE(QJsonDocument::fromJson(r.out.toUtf8()).object()["content_boxes_added"].toInt(), 3);
        r = cli({"mix", sourceFile(), "--count", "5", "--to-project", "New Project", "--json"});
        QCOMPARE(r.code, 0);
        // mix without --sequential reports the "random" method.
        QCOMPARE(QJsonDocument::fromJson(r.out.toUtf8()).object()["method"].toString(), QStringLiteral("random"));
        QVERIFY(DBOpen(porch));
        // The 8 boxes in "_default" are the three from contents plus the five from mix.
        QCOMPARE(DBRecordCount(QStringLiteral("content"), DBGetProject(QStringLiteral("_default")).Pid), 8);
        QVERIFY(DBClose());
        // An unknown project exits with 1, and the error names it.
        r = cli({"contents", sourceFile(), "--count", "2", "--to-project", "Nowhere"});
        QCOMPARE(r.code, 1);
        QVERIFY(r.err.contains(QStringLiteral("Nowhere")));
    }

    void mixIntoFolderSequentialSynonymized()
    {
        const QString out = m_home->file(QStringLiteral("mixed"));
        // --sequential is reported as the method, and mix names its files "Content_N.txt".
        const Run r = cli({"mix", sourceFile(), "--count", "5", "--sequential", "--synonymize", "-o", out, "--seed", "3", "--json"});
        QCOMPARE(r.code, 0);
        const QJsonObject json = QJsonDocument::fromJson(r.out.toUtf8()).object();
        QCOMPARE(json["method"].toString(), QStringLiteral("sequential"));
        QCOMPARE(json["files"].toArray().size(), 5);
        QVERIFY(QFile::exists(QDir(out).filePath(QStringLiteral("Content_5.txt"))));
    }
};

QTEST_GUILESS_MAIN(TestContentsCli)
#include "test_contentscli.moc"
