/*
 * Checks the editor's file helpers: the document kind taken from an extension, the shared document
 * state and its reset, window captions and save prompts, the open and save filter strings, and the
 * format chosen from a filter index and a path. It also covers reading files as plain or rich text
 * with error messages, and writing them. On write it checks CRLF line ends, that a failed write
 * keeps the old file, and that named pipes and folders are handled. Each file test uses its own
 * temporary home, and the document state is reset before it is checked.
 */
#include "common/testhome.h"
#include "reliability/faults.h"
#include "editor/documentedit.h"
#include "editor/documentfiles.h"
#include "editor/documentstate.h"
#include "editor/rtfwriter.h"
#include "shell/services.h"

#include <QDir>
#include <QtTest>

#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace wv;

class TestDocumentFiles : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void documentKind_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("web");
        // Extension matching ignores case, and Windows and Unix separators are both accepted.
        QTest::newRow("asp mixed case") << QStringLiteral("/docs/page.Asp") << true;
        QTest::newRow("xml") << QStringLiteral("C:\\feeds\\feed.xml") << true;
        QTest::newRow("htm") << QStringLiteral("a.HTM") << true;
        QTest::newRow("html") << QStringLiteral("a.html") << true;
        QTest::newRow("php") << QStringLiteral("index.php") << true;
        QTest::newRow("txt") << QStringLiteral("/home/me/notes.txt") << false;
        QTest::newRow("rtf") << QStringLiteral("letter.rtf") << false;
        // Only the last extension counts: ".xml.txt" is not a web document.
        QTest::newRow("xml in the middle") << QStringLiteral("a.xml.txt") << false;
    }

    void documentKind()
    {
        QFETCH(QString, path);
        QFETCH(bool, web);
        QCOMPARE(documentKindOf(path) == DocumentKindValue::Web, web);
    }

    void stateStartsEmpty()
    {
        setDocumentChanged(true);
        setDocumentKind(DocumentKindValue::Web);
        setLastFileName(QStringLiteral("x.txt"));
        // Reset sets the changed flag to false, the kind to Other and the file name to empty,
        // whatever they held.
        resetDocumentState();
        QVERIFY(!DocumentChanged());
        QCOMPARE(DocumentKind(), DocumentKindValue::Other);
        QVERIFY(LastFileName().isEmpty());
    }

    void captions_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("untitled");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("path");
        // An untitled caption yields "Document" both as the name and as the path.
        QTest::newRow("untitled") << QStringLiteral("Wordvane - [ Document ]") << true << QStringLiteral("Document")
                                  << QStringLiteral("Document");
        QTest::newRow("windows path") << QStringLiteral("Wordvane - [ C:\\a\\b.txt ]") << false << QStringLiteral("b.txt")
                                      << QStringLiteral("C:\\a\\b.txt");
        QTest::newRow("unix path") << QStringLiteral("Wordvane - [ /home/me/My notes.rtf ]") << false
                                   << QStringLiteral("My notes.rtf") << QStringLiteral("/home/me/My notes.rtf");
    }

    void captions()
    {
        QFETCH(QString, caption);
        QFETCH(bool, untitled);
        QFETCH(QString, name);
        QFETCH(QString, path);
        QCOMPARE(isUntitledCaption(caption), untitled);
        QCOMPARE(documentNameFromCaption(caption), name);
        QCOMPARE(pathFromCaption(caption), path);
        // Only titled captions rebuild from their path; the untitled one has no real path to
        // rebuild from.
        if (!untitled)
            QCOMPARE(captionForPath(path), caption);
    }

    void untitledCaptionText()
    {
        QCOMPARE(untitledCaption(), QStringLiteral("Wordvane - [ Document ]"));
        // The file name is wrapped in doubled single quotes, and the question follows after two
        // CRLFs.
        QCOMPARE(savePromptText(QStringLiteral("b.txt")),
                 QStringLiteral("The text in file ''b.txt'' has been changed.\r\n\r\nDo you want to save the changes?"));
    }

    void filters()
    {
        const QStringList open = openFilter().split(QLatin1Char('|'));
        const QStringList save = saveFilter().split(QLatin1Char('|'));
        // Each filter is "description|pattern" pairs joined by '|', so 14 pieces make 7 entries.
        QCOMPARE(open.size(), 14);
        QCOMPARE(save.size(), 14);
        // Open descriptions carry a leading space that the save filter's do not.
        QCOMPARE(open.at(2), QStringLiteral(" Formato RTF (*.rtf)"));
        QCOMPARE(save.at(2), QStringLiteral("Formato RTF (*.rtf)"));
        QCOMPARE(save.at(4), QStringLiteral("Html Document (*.htm,*.html)"));
        QCOMPARE(save.at(5), QStringLiteral("*.html;*.htm"));
        QCOMPARE(save.at(12), QStringLiteral("All Files (*.*)"));
    }

    void formatByFilterIndex_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("format");
        const int plain = int(DocumentFormat::PlainText);
        const int rich = int(DocumentFormat::RichText);
        const int none = int(DocumentFormat::None);
        // Filter indexes count from 1; 0 and 8 fall outside the seven entries and give None.
        QTest::newRow("0") << 0 << none;
        QTest::newRow("1 text") << 1 << plain;
        QTest::newRow("2 rtf") << 2 << rich;
        QTest::newRow("3 html") << 3 << plain;
        QTest::newRow("4 php") << 4 << plain;
        QTest::newRow("5 asp") << 5 << plain;
        QTest::newRow("6 xml") << 6 << plain;
        // The seventh entry, all files, saves as rich text.
        QTest::newRow("7 all files") << 7 << rich;
        QTest::newRow("8") << 8 << none;
    }

    void formatByFilterIndex()
    {
        QFETCH(int, index);
        QFETCH(int, format);
        QCOMPARE(int(formatForFilterIndex(index)), format);
    }

    void formatForSaveFollowsKnownExtensions_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("format");
        const int plain = int(DocumentFormat::PlainText);
        const int rich = int(DocumentFormat::RichText);
        const int none = int(DocumentFormat::None);
        // A known extension wins over the chosen filter: .txt saves plain even with the RTF filter
        // chosen.
        QTest::newRow("txt, RTF chosen") << "/d/notes.txt" << 2 << plain;
        // A name that is only ".txt" still counts as the txt extension.
        QTest::newRow(".txt alone") << "/d/.txt" << 2 << plain;
        QTest::newRow("upper case") << "/d/NOTES.TXT" << 7 << plain;
        QTest::newRow("web") << "/d/a.htm" << 7 << plain;
        QTest::newRow("xml") << "/d/a.xml" << 2 << plain;
        QTest::newRow("rtf, Text chosen") << "/d/a.Rtf" << 1 << rich;
        QTest::newRow("rtf, no type") << "/d/a.rtf" << 0 << rich;
        // For an unknown extension the chosen filter decides; with no filter either, the result is
        // None.
        QTest::newRow("unknown: the type") << "/d/a.doc" << 2 << rich;
        QTest::newRow("unknown, Text") << "/d/a.doc" << 1 << plain;
        // A dot in a folder name is not an extension, so the filter decides.
        QTest::newRow("dot in a folder only") << "/d/my.txt/notes" << 2 << rich;
        QTest::newRow("unknown, no type") << "/d/notes" << 0 << none;
    }

    void formatForSaveFollowsKnownExtensions()
    {
        QFETCH(QString, path);
        QFETCH(int, index);
        QFETCH(int, format);
        QCOMPARE(int(formatForSave(path, index)), format);
    }

    void entities()
    {
        // Spanish accented letters, ñ and the inverted question mark become named HTML entities.
        QCOMPARE(convertEntities(QStringLiteral("a\u00f1o")), QStringLiteral("a&ntilde;o"));
        QCOMPARE(convertEntities(QStringLiteral("\u00bfQu\u00e9? \u00c1\u00c9\u00cd\u00d3\u00da\u00d1 \u00e1\u00ed\u00f3\u00fa")),
                 QStringLiteral("&iquest;Qu&eacute;? &Aacute;&Eacute;&Iacute;&Oacute;&Uacute;&Ntilde; "
                                "&aacute;&iacute;&oacute;&uacute;"));
        // Nothing else is touched, not even an ampersand or other accents.
        QCOMPARE(convertEntities(QStringLiteral("<b>caf\u00e8 & \u00fc</b>")), QStringLiteral("<b>caf\u00e8 & \u00fc</b>"));
    }

    void readsPlainTextInEitherEncoding()
    {
        wvtest::TempHome home;
        const QString utf8 = home.file(QStringLiteral("utf8.txt"));
        const QString ansi = home.file(QStringLiteral("ansi.txt"));
        QVERIFY(writeDocumentFile(utf8, QStringLiteral("a\u00f1o\r\nline").toUtf8()));
        // A single byte that is not UTF-8 is expected to read back as the same letter the UTF-8
        // file holds.
        QVERIFY(writeDocumentFile(ansi, QByteArray("a\xf1o")));
        auto a = readDocumentFile(utf8);
        QVERIFY(a && !a->rich);
        QCOMPARE(a->text, QStringLiteral("a\u00f1o\r\nline"));
        auto b = readDocumentFile(ansi);
        QVERIFY(b && !b->rich);
        QCOMPARE(b->text, QStringLiteral("a\u00f1o"));
    }

    void readsRichText()
    {
        wvtest::TempHome home;
        RichDocument doc = RichDocument::fromPlainText(QStringLiteral("one\r\ntwo"));
        const QString path = home.file(QStringLiteral("doc.txt")); // content decides, not the name
        // RTF bytes in a ".txt" file are still read as rich text.
        QVERIFY(writeDocumentFile(path, RtfWriter::write(doc)));
        auto loaded = readDocumentFile(path);
        QVERIFY(loaded && loaded->rich);
        QCOMPARE(loaded->document.plainText(), QStringLiteral("one\r\ntwo"));
    }

    void unreadableFilesSayWhy()
    {
        wvtest::TempHome home;
        QString error;
        QVERIFY(!readDocumentFile(home.file(QStringLiteral("missing.txt")), &error));
        QVERIFY(!error.isEmpty());
        error.clear();
        // A folder cannot be read as a document and also gives an error text.
        QVERIFY(!readDocumentFile(home.path(), &error));
        QVERIFY(!error.isEmpty());
        const QString binary = home.file(QStringLiteral("picture.png"));
        // Binary bytes with no text are refused with a fixed reason.
        QVERIFY(writeDocumentFile(binary, QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)));
        error.clear();
        QVERIFY(!readDocumentFile(binary, &error));
        QCOMPARE(error, QStringLiteral("It does not hold text."));
        const QString message = readFailureMessage(binary, error);
        // The failure message names the file and says the document was not changed.
        QVERIFY(message.contains(binary));
        QVERIFY(message.contains(QStringLiteral("was not changed")));
    }

    void plainTextIsWrittenWithCrLf()
    {
        // Lone "\n" and "\r" become CRLF, an existing CRLF is kept, and the text is encoded as
        // UTF-8.
        QCOMPARE(plainTextBytes(QStringLiteral("a\nb\r\nc\u00f1")), QByteArray("a\r\nb\r\nc\xc3\xb1"));
        // "\n\r" is two line ends, so it becomes two CRLFs.
        QCOMPARE(plainTextBytes(QStringLiteral("a\rb\n\r")), QByteArray("a\r\nb\r\n\r\n"));
        // Only the line ends change: other breaks and noncharacters are text.
        const QString odd = QStringLiteral(u"a\vb\u2028c\u2029d\uFDD0e\uFDD1f\fg");
        QCOMPARE(plainTextBytes(odd), odd.toUtf8());
        QCOMPARE(crLfLineEnds(odd), odd);
        // Empty input stays empty.
        QCOMPARE(crLfLineEnds(QString()), QString());
    }

    void failedWriteKeepsTheOldFile()
    {
        wvtest::TempHome home;
        const QString path = home.file(QStringLiteral("keep.txt"));
        QVERIFY(writeDocumentFile(path, QByteArray("old contents")));
        QString error;
        bool written = true;
        {
            // The size limit holds only inside this block, so the checks after it can read the
            // file normally.
            const wvtest::FileSizeLimit limit(4096);
            QVERIFY(limit.active());
            // 100000 bytes exceed the 4096-byte limit, so the write must fail.
            written = writeDocumentFile(path, QByteArray(100000, 'x'), &error);
        }
        QVERIFY(!written);
        QVERIFY(!error.isEmpty());
        QCOMPARE(ReadFileBytes(path), QByteArray("old contents"));
        // Only the original file remains: a failed write leaves no other file behind in the
        // folder.
        QCOMPARE(QDir(home.path()).entryList(QDir::Files), QStringList{QStringLiteral("keep.txt")});
    }

    // "-o /dev/null", a named pipe: the output goes into it, and it stays
    // what it was (a rename would put a plain file in its place).
    void writingToAPipeWritesIntoIt()
    {
        wvtest::TempHome home;
        // Pass 0 writes through writeDocumentFile, pass 1 through WriteTextFile, each into its own
        // new pipe.
        for (int text = 0; text < 2; ++text) {
            const QString path = home.file(QStringLiteral("pipe%1").arg(text));
            const QByteArray name = QFile::encodeName(path);
            QCOMPARE(::mkfifo(name.constData(), 0600), 0);
            // Held open for reading, so that opening it to write does not wait.
            const int reader = ::open(name.constData(), O_RDWR | O_NONBLOCK);
            QVERIFY(reader >= 0);
            QVERIFY(text ? WriteTextFile(path, QStringLiteral("words"))
                         : writeDocumentFile(path, QByteArray("a document")));
            struct stat after;
            QCOMPARE(::stat(name.constData(), &after), 0);
            // The path must still be a FIFO after writing, not a regular file put in its place.
            QVERIFY(S_ISFIFO(after.st_mode));
            char buffer[64] = {};
            // A nonblocking read may return -1; it is clamped to 0 bytes before the comparison.
            const ssize_t got = ::read(reader, buffer, sizeof buffer);
            ::close(reader);
            QCOMPARE(QByteArray(buffer, int(std::max<ssize_t>(got, 0))),
                     text ? QByteArray("words\r\n") : QByteArray("a document"));
        }
    }

    void writingToAFolderFails()
    {
        wvtest::TempHome home;
        QString error;
        QVERIFY(!writeDocumentFile(home.path(), QByteArray("x"), &error));
        // Writing to a folder fails, and the save failure message says the file was left as it
        // was.
        QVERIFY(saveFailureMessage(home.path(), error).contains(QStringLiteral("left as it was")));
    }
};

QTEST_GUILESS_MAIN(TestDocumentFiles)
#include "test_documentfiles.moc"
