// `wordvane-cli insert` and `wordvane-cli delink`, run as separate processes
// on a fresh data folder.

#include "common/cliprocess.h"
#include "common/testhome.h"
#include "shell/services.h"

#include <QtTest>

namespace {

using Run = wvtest::CliBytes;

} // namespace

// Runs the insert and delink subcommands as child processes, each test getting a fresh temporary
// home that init creates and cleanup drops. The file helper writes input bytes into that home, and
// its returned path is passed on the command line. cli returns the exit code, standard output and
// standard error as raw bytes. Successful runs are checked against exact output bytes, and refused
// runs against their exit code plus a fragment of the error text.
class TestTextToolsCli : public QObject {
    Q_OBJECT

    Run cli(const QStringList& args) { return wvtest::runCliBytes(*m_home, args); }

    // Returns an empty string instead of a path when the file cannot be opened; bytes are written
    // unchanged, so CRLF line endings in the inputs are exactly as given.
    QString file(const QString& name, const QByteArray& bytes)
    {
        QFile f(m_home->file(name));
        if (!f.open(QIODevice::WriteOnly))
            return {};
        f.write(bytes);
        return f.fileName();
    }

private Q_SLOTS:
    void init() { m_home = std::make_unique<wvtest::TempHome>(); }
    void cleanup() { m_home.reset(); }

    void insert_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QByteArray>("expected");
        // With every 2 on five words, the item follows words two and four, so a fifth word that
        // ends a short group gets no insertion.
        QTest::newRow("word") << QStringList{"--word", "INS", "--every", "2"} << QByteArray("one two INS three four INS five");
        QTest::newRow("numbers") << QStringList{"--numbers", "--every", "2", "--start", "1"}
                                 << QByteArray("one two (1) three four (2) five");
        QTest::newRow("numbered lines") << QStringList{"--numbers", "--lines", "--every", "2", "--start", "1"}
                                        << QByteArray("1\tone two\r\n2\tthree four\r\n3\tfive\r\n");
    }

    void insert()
    {
        QFETCH(QStringList, args);
        QFETCH(QByteArray, expected);
        const QString doc = file(QStringLiteral("doc.txt"), "one two three four five");
        const Run r = cli(QStringList{"insert", doc} + args);
        QCOMPARE(r.code, 0);
        QCOMPARE(r.out, expected);
    }

    void insertFromFilesWithSeed()
    {
        const QString doc = file(QStringLiteral("doc.txt"), "a b c d e f g h");
        const QString words = file(QStringLiteral("words.txt"), "red\r\ngreen\r\nblue\r\nyellow\r\nviolet\r\n");
        // A fixed seed must make two runs byte-identical; with every 1, eight source words plus
        // eight inserted words split on spaces into 16 parts.
        const QStringList args = {"insert", doc, "--words", words, "--every", "1", "--random", "--seed", "42"};
        const Run first = cli(args);
        QCOMPARE(first.code, 0);
        QCOMPARE(cli(args).out, first.out);
        QCOMPARE(first.out.split(' ').size(), 16);
        const QString out = m_home->file(QStringLiteral("out.txt"));
        const QString phrases = file(QStringLiteral("phrases.txt"), "A phrase from the file.\r\nAnother one here.\r\n");
        const QString paragraphs = file(QStringLiteral("paras.txt"), "First one.\r\nSecond one.");
        QCOMPARE(cli({"insert", paragraphs, "--phrases", phrases, "--every", "1", "-o", out}).code, 0);
        // Each phrase is inserted after its paragraph, and the final phrase is followed by a space
        // rather than a line break.
        QCOMPARE(wv::ReadTextFile(out), QStringLiteral("First one.\r\nA phrase from the file.\r\nSecond one.\r\nAnother one here. "));
    }

    void insertRefuses_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        QTest::newRow("no source") << QStringList{"--every", "2"} << 2 << "give one of --word";
        QTest::newRow("two sources") << QStringList{"--word", "x", "--numbers", "--every", "2"} << 2 << "give one of --word";
        QTest::newRow("every 0") << QStringList{"--word", "x", "--every", "0"} << 2 << "--every takes";
        // A 29-byte file is refused with exit code 1, while the usage errors in the rows above
        // exit with 2.
        QTest::newRow("short file") << QStringList{"--words", "SHORT", "--every", "1"} << 1 << "is empty or too short to be used.";
    }

    void insertRefuses()
    {
        QFETCH(QStringList, args);
        QFETCH(int, code);
        QFETCH(QString, message);
        const QString doc = file(QStringLiteral("doc.txt"), "one two three");
        // The SHORT placeholder in a row is replaced by the real path of that short file before
        // the run.
        args.replaceInStrings(QStringLiteral("SHORT"), file(QStringLiteral("short.txt"), QByteArray(29, 'a')));
        const Run r = cli(QStringList{"insert", doc} + args);
        QCOMPARE(r.code, code);
        QVERIFY2(QString::fromUtf8(r.err).contains(message), r.err.constData());
        QVERIFY(r.out.isEmpty());
    }

    void delink()
    {
        const QString page = file(QStringLiteral("page.html"),
                                  "<p><a href=\"http://a.example/\">text</a> <a href=\"x\"><img src=\"p.gif\"></a><!-- c --></p>");
        Run r = cli({"delink", page, "--text-links", "nofollow", "--image-links", "complete", "--descripter", "<!--", "-->"});
        QCOMPARE(r.code, 0);
        // The nofollow link keeps its markup with rel added, while the 33-byte image link and the
        // 10-byte comment between the given markers become spaces of equal length, so the page
        // keeps its size.
        QCOMPARE(r.out, QByteArray("<p><a href=\"http://a.example/\" rel=\"nofollow\">text</a> ") + QByteArray(33, ' ')
                     + QByteArray(10, ' ') + "</p>");
        // Here every href takes the redirect URL and the img src takes the image path, while the
        // comment is left in place.
        r = cli({"delink", page, "--redirect", "https://r.example/", "--images", "replace", "--image-path", "n.gif"});
        QCOMPARE(r.code, 0);
        QCOMPARE(r.out, QByteArray("<p><a href=\"https://r.example/\">text</a> <a href=\"https://r.example/\"><img src=\"n.gif\"></a><!-- c --></p>"));
        r = cli({"delink", page, "--text-links", "sideways"});
        QCOMPARE(r.code, 2);
        // An empty start marker is a usage error with exit code 2.
        r = cli({"delink", page, "--descripter", "", "-->"});
        QCOMPARE(r.code, 2);
        QVERIFY(r.err.contains("start tag"));
    }

    void delinkWithTheSavedSettings()
    {
        QVERIFY(wv::WriteTextFile(m_home->file(QStringLiteral("delinker_config.txt")),
                                  QStringLiteral("OptLink(0).value = False\r\nOptLink(1).value = False\r\nOptLink(2).value = True\r\nOptImages(0).value = x")));
        const QString page = file(QStringLiteral("page.htm"), "<a href=\"y\">t</a>");
        const Run r = cli({"delink", page, "--config"});
        QCOMPARE(r.code, 0);
        // The 12-byte opening tag and 4-byte closing tag become spaces around the text; the
        // OptImages value x only triggers a warning on stderr, and the exit code is still 0.
        QCOMPARE(r.out, QByteArray(12, ' ') + "t" + QByteArray(4, ' '));
        QVERIFY(r.err.contains("neither True nor False"));
    }

    void help()
    {
        for (const char* command : {"insert", "delink"}) {
            const Run r = cli({QString::fromLatin1(command), "--help"});
            QCOMPARE(r.code, 0);
            // Help goes to standard output with exit code 0 and begins with the usage line naming
            // the subcommand.
            QVERIFY(r.out.startsWith("Usage: wordvane-cli " + QByteArray(command)));
        }
    }

private:
    std::unique_ptr<wvtest::TempHome> m_home;
};

QTEST_GUILESS_MAIN(TestTextToolsCli)
#include "test_texttoolscli.moc"
