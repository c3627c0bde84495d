/*
 * Checks the free helper functions of the shell: escape decoding, message boxes, file and folder
 * checks, text decoding and encoding, writing and copying files, path and string helpers, and the
 * common dialogs. Tests that touch the disk or the user interface first make a TempHome, whose
 * ui() records every message and dialog and returns answers queued beforehand with setNextAnswer,
 * setNextFile or setNextFolder. An answer has to be queued before the call that uses it; with
 * nothing queued, the dialog helpers act as if the user cancelled. Table tests pair a _data
 * function that adds rows with a function that fetches each row.
 */
#include "common/testhome.h"
#include "reliability/faults.h"
#include "shell/services.h"
#include "shell/settings.h"

#include <QtTest>

class TestServices : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void decodeEscapes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // Escapes give Windows line ends, so \n becomes CR LF, and the case of the escape letter
        // does not matter.
        QTest::newRow("line break") << QStringLiteral("a\\nb") << QStringLiteral("a\r\nb");
        QTest::newRow("upper case") << QStringLiteral("a\\Nb\\T") << QStringLiteral("a\r\nb\t");
        // \r gives only a CR and \f only an LF, so together they make one CR LF.
        QTest::newRow("cr and lf") << QStringLiteral("\\r\\f") << QStringLiteral("\r\n");
        QTest::newRow("backspace") << QStringLiteral("\\b") << QString(QChar(8));
        // \' gives a single quote, while \q and \Q both give a double quote.
        QTest::newRow("quotes") << QStringLiteral("\\'x\\q\\Q") << QStringLiteral("'x\"\"");
        // \0 puts a NUL character inside the string, and the text after it is kept.
        QTest::newRow("nul") << QStringLiteral("a\\0b") << QStringLiteral("a") + QChar(0) + QStringLiteral("b");
        QTest::newRow("backslash") << QStringLiteral("c:\\\\dir") << QStringLiteral("c:\\dir");
        // "\n" is replaced before "\\": a, two backslashes, n, b gives a, one backslash, a line break, b.
        QTest::newRow("double backslash then n") << QStringLiteral("a\\\\nb") << QStringLiteral("a\\\r\nb");
        QTest::newRow("plain") << QStringLiteral("no escapes") << QStringLiteral("no escapes");
    }

    void decodeEscapes()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(wv::DecodeEscapes(text), expected);
    }

    void showMessage()
    {
        wvtest::TempHome home;
        home.ui().setNextAnswer(wv::Mb::No);
        // The escape in the prompt is decoded, and a title made only of blanks is replaced by the
        // application's own title, as the checks below show. The return value is the answer queued
        // by setNextAnswer.
        QCOMPARE(wv::ShowMessage(QStringLiteral("Save?\\nNow"), wv::Mb::YesNo | wv::Mb::Question, QStringLiteral("  ")),
                 wv::Mb::No);
        // With no button flags and no queued answer, the box is recorded with Exclamation and the
        // call returns Ok.
        QCOMPARE(wv::ShowMessage(QStringLiteral("Note"), 0, QStringLiteral("Mine")), wv::Mb::Ok);
        const auto& messages = home.ui().messages();
        QCOMPARE(messages.size(), 2);
        QCOMPARE(messages[0].prompt, QStringLiteral("Save?\r\nNow"));
        QCOMPARE(messages[0].title, QStringLiteral("Wordvane"));
        QCOMPARE(messages[0].buttons, wv::Mb::YesNo | wv::Mb::Question);
        QCOMPARE(messages[1].buttons, wv::Mb::Exclamation);
        QCOMPARE(messages[1].title, QStringLiteral("Mine"));
        // ShowPlainMessage does not decode escapes, so the backslash and the n stay as two
        // characters.
        wv::ShowPlainMessage(QStringLiteral("C:\\new"));
        QCOMPARE(home.ui().lastPrompt(), QStringLiteral("C:\\new"));
    }

    void fileAndFolderTests()
    {
        wvtest::TempHome home;
        QVERIFY(wv::WriteTextFile(home.file(QStringLiteral("f.txt")), QStringLiteral("x")));
        QVERIFY(wv::FileExists(home.file(QStringLiteral("f.txt"))));
        // Blanks around the path are trimmed before the check.
        QVERIFY(wv::FileExists(QStringLiteral("  ") + home.file(QStringLiteral("f.txt")) + QStringLiteral(" ")));
        // Only a file counts: a folder, a missing name and an empty path all give false.
        QVERIFY(!wv::FileExists(home.path()));
        QVERIFY(!wv::FileExists(home.file(QStringLiteral("missing.txt"))));
        QVERIFY(!wv::FileExists(QString()));

        // A blank path fails even when the second argument asks for the folder to be made.
        QVERIFY(!wv::FolderExists(QStringLiteral("   "), true));
        QVERIFY(wv::FolderExists(home.path()));
        // A backslash counts as a separator: one\two is missing until the call with true makes the
        // nested folders one/two.
        QVERIFY(!wv::FolderExists(home.file(QStringLiteral("one\\two"))));
        QVERIFY(wv::FolderExists(home.file(QStringLiteral("one\\two")), true));
        QVERIFY(QFileInfo(home.file(QStringLiteral("one/two"))).isDir());
        // A file already at the path makes the call fail even with true, and MakePath cannot make
        // a folder below a file.
        QVERIFY(!wv::FolderExists(home.file(QStringLiteral("f.txt")), true));
        QVERIFY(!wv::MakePath(home.file(QStringLiteral("f.txt/below"))));
        QVERIFY(wv::MakePath(home.file(QStringLiteral("three/four/"))));
        QVERIFY(QFileInfo(home.file(QStringLiteral("three/four"))).isDir());
    }

    void readingFiles()
    {
        wvtest::TempHome home;
        // ReadFileBytes returns empty bytes for a missing path and for a folder.
        QVERIFY(wv::ReadFileBytes(home.file(QStringLiteral("missing"))).isEmpty());
        QVERIFY(wv::ReadFileBytes(home.path()).isEmpty());
        QFile file(home.file(QStringLiteral("old.txt")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // These bytes are not valid UTF-8, so ReadTextFile falls back to the single-byte decoding
        // that the 1252 rows below check; the CR LF is kept as it is.
        file.write("caf\xE9 \x80 \x93q\x94\r\n");
        file.close();
        QCOMPARE(wv::ReadTextFile(home.file(QStringLiteral("old.txt"))), QStringLiteral("café € “q”\r\n"));
    }

    void decodeText_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("expected");
        QTest::newRow("utf-8") << QByteArray("caf\xC3\xA9 \xE2\x82\xAC") << QStringLiteral("café €");
        // A byte-order mark picks the encoding and is left out of the result.
        QTest::newRow("utf-8 bom") << QByteArray("\xEF\xBB\xBFx") << QStringLiteral("x");
        QTest::newRow("utf-16le bom") << QByteArray("\xFF\xFEh\0i\0", 6) << QStringLiteral("hi");
        QTest::newRow("1252") << QByteArray("\x80\x8A\x9F\xA0\xFF") << QStringLiteral("€ŠŸ\u00A0ÿ");
        // Bytes the table leaves undefined come through as the code point of the same value, so
        // encodeWindows1252 can turn them back into the same bytes.
        QTest::newRow("1252 undefined") << QByteArray("\x81\x8D\xE9") << QStringLiteral("\u0081\u008Dé");
        QTest::newRow("ascii") << QByteArray("plain") << QStringLiteral("plain");
    }

    void decodeText()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, expected);
        QCOMPARE(wv::decodeText(bytes), expected);
    }

    void encodeWindows1252()
    {
        QCOMPARE(wv::encodeWindows1252(QStringLiteral("café € ‘x’ Ÿ")), QByteArray("caf\xE9 \x80 \x91x\x92 \x9F"));
        // Each character outside the table becomes one '?': two for the two ideographs and one for
        // the emoji, even though the emoji takes two UTF-16 units.
        QCOMPARE(wv::encodeWindows1252(QStringLiteral("日本 😀.")), QByteArray("?? ?."));
        // Decoding each byte from 0 to 255 and encoding the result has to give back all 256 bytes
        // in order.
        QString all;
        for (int b = 0; b < 256; ++b)
            all += wv::decodeWindows1252(QByteArray(1, char(b)));
        QByteArray bytes;
        for (int b = 0; b < 256; ++b)
            bytes.append(char(b));
        QCOMPARE(wv::encodeWindows1252(all), bytes);
    }

    void writeTextFileAddsCrLf()
    {
        wvtest::TempHome home;
        const QString path = home.file(QStringLiteral("out.txt"));
        // The text is written as UTF-8, with a CR LF added at the end.
        QVERIFY(wv::WriteTextFile(path, QStringLiteral("é line")));
        QCOMPARE(wv::ReadFileBytes(path), QByteArray("\xC3\xA9 line\r\n"));
        // A second write replaces the file rather than adding to it.
        QVERIFY(wv::WriteTextFile(path, QStringLiteral("b")));
        QCOMPARE(wv::ReadFileBytes(path), QByteArray("b\r\n"));
        QVERIFY(!wv::WriteTextFile(home.file(QStringLiteral("no/such/folder.txt")), QStringLiteral("x")));
        QVERIFY(!wv::WriteTextFile(home.path(), QStringLiteral("x")));
    }

    void failedWriteLeavesTheOldFileWhole()
    {
        wvtest::TempHome home;
        const QString path = home.file(QStringLiteral("keep.txt"));
        QVERIFY(wv::WriteTextFile(path, QStringLiteral("old contents")));
        // Starts as true, so the check below passes only if the call ran and returned false.
        bool written = true;
        {
            // The write fails part way, also for root.
            const wvtest::FileSizeLimit limit(4096);
            QVERIFY(limit.active());
            // 100000 characters are far past the 4096-byte limit, so the write fails part way.
            written = wv::WriteTextFile(path, QString(100000, QLatin1Char('x')));
        }
        QVERIFY(!written);
        QCOMPARE(wv::ReadFileBytes(path), QByteArray("old contents\r\n"));
        // Only keep.txt remains, so the failed write left no temporary file.
        QCOMPARE(QDir(home.path()).entryList(QDir::Files), QStringList{QStringLiteral("keep.txt")});
    }

    void copyFileTo()
    {
        wvtest::TempHome home;
        const QString a = home.file(QStringLiteral("a.txt"));
        const QString b = home.file(QStringLiteral("b.txt"));
        QVERIFY(wv::WriteTextFile(a, QStringLiteral("A")));
        QVERIFY(wv::CopyFileTo(a, b));
        QCOMPARE(wv::ReadFileBytes(b), QByteArray("A\r\n"));
        QVERIFY(wv::WriteTextFile(a, QStringLiteral("changed")));
        // CopyFileTo does not overwrite: with b already present the copy fails and b keeps its
        // first contents.
        QVERIFY(!wv::CopyFileTo(a, b));
        QCOMPARE(wv::ReadFileBytes(b), QByteArray("A\r\n"));
        QVERIFY(!wv::CopyFileTo(home.file(QStringLiteral("missing")), home.file(QStringLiteral("c.txt"))));
    }

    void fileNameOf_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("keep");
        QTest::addColumn<QString>("expected");
        // Without keep, everything from the first dot is dropped, so name.part.txt gives name and
        // not name.part.
        QTest::newRow("backslash, no keep") << QStringLiteral("C:\\docs\\name.part.txt") << false << QStringLiteral("name");
        QTest::newRow("backslash, keep") << QStringLiteral("C:\\docs\\name.part.txt") << true << QStringLiteral("name.part.txt");
        QTest::newRow("slash") << QStringLiteral("/home/u/name.part.txt") << false << QStringLiteral("name");
        // A slash and a backslash both end a folder part, even when both appear in one path.
        QTest::newRow("mixed") << QStringLiteral("/home/u\\x/y.pgf") << true << QStringLiteral("y.pgf");
        QTest::newRow("bare") << QStringLiteral("file.txt") << false << QStringLiteral("file");
        // A path that ends in a separator has no name, so the result is an empty string.
        QTest::newRow("folder") << QStringLiteral("/home/u/") << true << QString();
    }

    void fileNameOf()
    {
        QFETCH(QString, path);
        QFETCH(bool, keep);
        QFETCH(QString, expected);
        QCOMPARE(wv::FileNameOf(path, keep), expected);
    }

    void contentsFolder()
    {
        wvtest::TempHome home;
        // The Contents folder sits directly below the home path that TempHome sets.
        QCOMPARE(wv::ContentsFolder(), home.file(QStringLiteral("Contents")));
    }

    void affixes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("affix");
        QTest::addColumn<bool>("atStart");
        QTest::addColumn<QString>("ensured");
        QTest::addColumn<QString>("dropped");
        QTest::newRow("end missing") << "dir" << "\\" << false << "dir\\" << "dir";
        QTest::newRow("end present") << "dir\\" << "\\" << false << "dir\\" << "dir";
        // EnsureAffix treats an ending that differs only in case as present, while DropAffix
        // removes only an ending of the same case, so NAME.TXT passes through both unchanged.
        QTest::newRow("end other case") << "NAME.TXT" << ".txt" << false << "NAME.TXT" << "NAME.TXT";
        QTest::newRow("end same case") << "name.txt" << ".txt" << false << "name.txt" << "name";
        QTest::newRow("start missing") << "path" << "/" << true << "/path" << "path";
        QTest::newRow("start present") << "/path" << "/" << true << "/path" << "path";
        QTest::newRow("empty affix") << "x" << "" << false << "x" << "x";
    }

    void affixes()
    {
        QFETCH(QString, text);
        QFETCH(QString, affix);
        QFETCH(bool, atStart);
        QFETCH(QString, ensured);
        QFETCH(QString, dropped);
        QCOMPARE(wv::EnsureAffix(text, affix, atStart), ensured);
        QCOMPARE(wv::DropAffix(text, affix, atStart), dropped);
    }

    void countSeparatedWords_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("expected");
        // The count is of space characters: one  two has two spaces and gives 2, a single word
        // gives 0, an empty text gives -1, and a tab is not counted.
        QTest::newRow("three words") << "one two three" << 2;
        QTest::newRow("double blank") << "one  two" << 2;
        QTest::newRow("one word") << "one" << 0;
        QTest::newRow("empty") << "" << -1;
        QTest::newRow("tab is no separator") << "one\ttwo" << 0;
    }

    void countSeparatedWords()
    {
        QFETCH(QString, text);
        QFETCH(int, expected);
        QCOMPARE(wv::CountSeparatedWords(text), expected);
    }

    void removeAll_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("what");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("expected");
        // Matching ignores case, and count limits how many matches are removed, with -1 for all
        // and 0 for none.
        QTest::newRow("all, any case") << "aXbxcX" << "x" << -1 << "abc";
        QTest::newRow("first only") << "aXbxc" << "x" << 1 << "abxc";
        QTest::newRow("two") << "abababab" << "AB" << 2 << "abab";
        QTest::newRow("none") << "axb" << "x" << 0 << "axb";
        // Here what is the character code 13, so each CR is removed and each LF is kept.
        QTest::newRow("character code") << "a\r\nb\r\n" << "13" << -1 << "a\nb\n";
        QTest::newRow("missing") << "abc" << "z" << -1 << "abc";
    }

    void removeAll()
    {
        QFETCH(QString, text);
        QFETCH(QString, what);
        QFETCH(int, count);
        QFETCH(QString, expected);
        QCOMPARE(wv::RemoveAll(text, what, count), expected);
    }

    void spaceMarkup()
    {
        // A space goes before each opening bracket and after each closing one, double quotes are
        // dropped, and nothing is added at the start or end, so (x) stays as it is.
        QCOMPARE(wv::SpaceMarkup(QStringLiteral("a(b)c<d>\"e\"")), QStringLiteral("a (b) c <d> e"));
        QCOMPARE(wv::SpaceMarkup(QStringLiteral("(x)")), QStringLiteral("(x)"));
    }

    void commonDialog()
    {
        wvtest::TempHome home;
        wv::FileDialogRequest request;
        request.kind = wv::DialogKind::Save;
        request.filter = QStringLiteral("Text (*.txt)|*.txt");
        wv::FileDialogResult result;
        // No file is queued, so the dialog counts as cancelled and the call returns false; an
        // empty initialDir is replaced by the home path.
        QVERIFY(!wv::ShowCommonDialog(request, result));
        QCOMPARE(home.ui().dialogs().last().initialDir, home.path());
        QCOMPARE(home.ui().dialogs().last().kind, wv::DialogKind::Save);

        // The queued answer supplies both the file name and the filter index that the caller gets
        // back.
        home.ui().setNextFile(home.file(QStringLiteral("x.txt")), 2);
        request.initialDir = QStringLiteral("/tmp");
        QVERIFY(wv::ShowCommonDialog(request, result));
        QCOMPARE(result.fileName, home.file(QStringLiteral("x.txt")));
        QCOMPARE(result.filterIndex, 2);
        QCOMPARE(home.ui().dialogs().last().initialDir, QStringLiteral("/tmp"));

        // With no folder queued, the browse returns empty, as a cancel would.
        QVERIFY(wv::BrowseForFolder(QStringLiteral("Pick")).isEmpty());
        home.ui().setNextFolder(QStringLiteral("/srv"));
        QCOMPARE(wv::BrowseForFolder(QStringLiteral("Pick")), QStringLiteral("/srv"));
    }
};

QTEST_GUILESS_MAIN(TestServices)
#include "test_services.moc"
