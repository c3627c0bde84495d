// Bad input through the real entry points: the command-line tool run as a
// separate program (synonymize, demo, db lookup) and the editor's Open with a
// scripted file dialog. Every row ends in a defined result or a clear error;
// none crashes or hangs.

#include "common/synonymentries.h"
#include "common/testhome.h"
#include "editor/documentstate.h"
#include "editor/documentfiles.h"
#include "editor/frmmain.h"
#include "editor/richtextbox.h"
#include "faults.h"
#include "shell/settings.h"
#include "shell/toolwindow.h"
#include "synonyms/database.h"
#include "synonyms/synonymschema.h"

#include <QDir>
#include <QProcess>
#include <QtTest>

#include <cctype>

using namespace wv;
using namespace wvtest;

namespace {

// The four entry points a row can go through: the first three run the command-line tool, and the
// last drives the editor in this process.
enum class Entry { Synonymize, Demo, Lookup, EditorOpen };

// How the input comes in: as a file's bytes, or as the word looked up.
struct Input {
    QByteArray bytes;
    QString fileName = QStringLiteral("input.txt");
    bool missing = false; // name a file that does not exist
    bool folder = false; // name a folder
};

// ok: the entry point did its work and needle is in its result (the output,
// or the editor's text); otherwise it refused with needle in its message.
struct Expect {
    bool ok = true;
    QString needle;
};

// Appends whole pieces until size is reached, so the result can overshoot by less than one piece,
// which the reserve allows for: 1 MiB of the 34-byte Sentence takes 30,841 pieces, 1,048,594
// bytes.
QByteArray repeated(const QByteArray& piece, qsizetype size)
{
    QByteArray bytes;
    bytes.reserve(size + piece.size());
    while (bytes.size() < size)
        bytes += piece;
    return bytes;
}

// A xorshift generator with a fixed seed gives the same bytes on every run, each taken from the
// top byte of the state.
QByteArray pseudoRandom(qsizetype size)
{
    QByteArray bytes(size, '\0');
    quint32 x = 88172645u;
    for (char& c : bytes) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        c = char(x >> 24);
    }
    return bytes;
}

// The synonyms every row can find.
void createDatabase(const QString& path)
{
    // Three entries, one with a non-ASCII head word, written with the synonym database password so
    // the tool can open them.
    QVERIFY(createSynonymFixture(path,
                                 {entry(QStringLiteral("big"), {QStringLiteral("large")}),
                                  entry(QStringLiteral("house"), {QStringLiteral("home")}),
                                  entry(QStringLiteral("café"), {QStringLiteral("bistro")})},
                                 {}, synonymDatabasePassword()));
}

// A non-empty problem fails the row whatever it expects; ok, result and message are compared with
// the row only after that.
struct Outcome {
    bool ok = false;
    QString result; // output or the editor's text
    QString message; // error output or the message box
    QString problem; // crashed, hung, or an outcome that is neither ok nor refused
};

const QString CliPath = QStringLiteral(WV_BINARY_DIR "/bin/wordvane-cli");

// program is the command-line tool unless given (the shell, to pass bytes
// that are not UTF-8 as an argument).
Outcome runCli(const QString& home, const QStringList& args, const QString& outputFile = QString(),
               const QString& program = CliPath)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // WORDVANE_HOME points the tool at the test's temporary home.
    env.insert(QStringLiteral("WORDVANE_HOME"), home);
    p.setProcessEnvironment(env);
    p.start(program, args);
    Outcome o;
    // Waits up to ten minutes; a run still going by then is killed and reported as hung.
    if (!p.waitForFinished(600000)) {
        p.kill();
        p.waitForFinished();
        o.problem = QStringLiteral("did not end");
        return o;
    }
    // For a crash, only the last 4000 bytes of standard error are kept for the report.
    if (p.exitStatus() != QProcess::NormalExit) {
        o.problem = QStringLiteral("crashed: ") + QString::fromUtf8(p.readAllStandardError().right(4000));
        return o;
    }
    o.ok = p.exitCode() == 0;
    // When outputFile is set, the result is read from that file instead of from standard output.
    o.result = QString::fromUtf8(outputFile.isEmpty() ? p.readAllStandardOutput() : readAll(outputFile));
    o.message = QString::fromUtf8(p.readAllStandardError());
    // Exit codes 1 to 4 count as refusals; any higher code is reported as a problem.
    if (!o.ok && p.exitCode() > 4)
        o.problem = QStringLiteral("exit code %1").arg(p.exitCode());
    return o;
}

// `db lookup` of the bytes as they are: the shell's printf makes the
// argument from octal escapes.
Outcome lookUp(const QString& home, const QByteArray& word, const QString& database)
{
    QString format;
    for (const char c : word) {
        const auto b = uchar(c);
        // Letters and digits pass through as they are; every other byte becomes a backslash and
        // three octal digits, so a space (32) becomes \040 and a tab \011. Multibyte characters
        // pass one byte at a time.
        if (std::isalnum(b))
            format += QLatin1Char(c);
        else
            format += QStringLiteral("\\%1").arg(uint(b), 3, 8, QLatin1Char('0'));
    }
    // sh -c receives the tool as $0, the format as $1 and the database as $2. printf rebuilds the
    // exact bytes, and exec replaces the shell, so the exit status is the tool's own. This is how
    // bytes that are not UTF-8 reach the tool's argument.
    return runCli(home, {"-c", "exec \"$0\" db lookup \"$(printf \"$1\")\" --db \"$2\"", CliPath, format, database},
                  QString(), QStringLiteral("/bin/sh"));
}

Outcome openInEditor(TempHome& home, const QString& path)
{
    // Document state and the remembered filter index are reset before each open, so no row depends
    // on the one before it.
    resetDocumentState();
    setRememberedFilterIndex(1);
    QPointer<FrmMain> editor = new FrmMain;
    Outcome o;
    if (!adoptWindow(editor)) {
        o.problem = QStringLiteral("the editor did not open");
        return o;
    }
    editor->show();
    home.ui().clear();
    // The scripted dialog answers the next file request with path.
    home.ui().setNextFile(path, 7);
    o.ok = editor->openDocument();
    o.result = editor->document()->text();
    o.message = home.ui().lastPrompt();
    // A successful open must show no message box and must set the caption for this path.
    if (o.ok && !home.ui().messages().isEmpty())
        o.problem = QStringLiteral("opened, but with a message: ") + o.message;
    if (o.ok && editor->windowTitle() != captionForPath(path))
        o.problem = QStringLiteral("wrong caption: ") + editor->windowTitle();
    setDocumentChanged(false);
    editor->close();
    // Runs the pending deferred deletions now, so the editor is gone before the next row starts.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return o;
}

// 34 bytes including the trailing space, so repeated copies join into one long line.
const QByteArray Sentence = QByteArrayLiteral("The big house stands on the hill. ");

} // namespace

// The custom types must be registered as metatypes to sit in QTest data columns.
Q_DECLARE_METATYPE(Entry)
Q_DECLARE_METATYPE(Input)
Q_DECLARE_METATYPE(Expect)

class TestBadInput : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void badInput_data()
    {
        QTest::addColumn<Entry>("entry");
        QTest::addColumn<Input>("input");
        QTest::addColumn<Expect>("expect");

        const Input empty{QByteArray()};
        const Input binary{pseudoRandom(64 * 1024), QStringLiteral("picture.txt")};
        const Input invalidUtf8{QByteArrayLiteral("A big caf\xE9 and a big house \xC3\x28 here.")};
        const Input crOnly{QByteArrayLiteral("The big house.\rThe small hill.\rThe big tree.")};
        const Input lfOnly{QByteArrayLiteral("The big house.\nThe small hill.\nThe big tree.\n")};
        // The lengths are given explicitly because the bytes contain NULs, which would otherwise
        // end the literal; the same applies to utf16.
        const Input nul{QByteArray("The big\0house and\0 the big house.", 33)};
        const Input oneLine{repeated(Sentence, 1024 * 1024)};
        // badInput creates the folders in this name before writing the file.
        const Input odd{Sentence, QStringLiteral("My Documents/Café ñandú/big house ü.txt")};
        const Input utf16{QByteArray("\xFF\xFE" "b\0i\0g\0 \0h\0o\0u\0s\0e\0 \0b\0i\0g\0", 28)};
        const Input rtfCut{QByteArrayLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 The \\b big\\b0  house and the big"),
                           QStringLiteral("cut.rtf")};
        // missing names a file that is never written; folder puts a folder at the path instead of
        // a file.
        const Input missing{{}, QStringLiteral("no such file.txt"), true};
        const Input folder{{}, QStringLiteral("a folder.txt"), false, true};

        const QString notEnough = QStringLiteral("You must enter at least 3 words.");
        const QString notText = QStringLiteral("does not hold text");

        // synonymize: the text with its synonyms on standard output.
        QTest::newRow("synonymize, empty file") << Entry::Synonymize << empty << Expect{false, notEnough};
        QTest::newRow("synonymize, binary file") << Entry::Synonymize << binary << Expect{false, notText};
        QTest::newRow("synonymize, invalid UTF-8") << Entry::Synonymize << invalidUtf8 << Expect{true, "A large bistro and a large house \u00C3( here."};
        // Synonymize writes CRLF line ends whatever the input used, while demo below writes LF.
        QTest::newRow("synonymize, CR line ends") << Entry::Synonymize << crOnly << Expect{true, "The big house.\r\nThe small hill.\r\nThe large tree."};
        QTest::newRow("synonymize, LF line ends") << Entry::Synonymize << lfOnly << Expect{true, "The big house.\r\nThe small hill.\r\nThe large tree.\r\n"};
        QTest::newRow("synonymize, NUL characters") << Entry::Synonymize << nul << Expect{false, notText};
        QTest::newRow("synonymize, 1 MB line") << Entry::Synonymize << oneLine << Expect{true, "The big house stands on the hill. The big house"};
        QTest::newRow("synonymize, spaces and accents in the path") << Entry::Synonymize << odd << Expect{true, "The big house stands"};
        // (the fit keeps the last "big": the model has seen "house big", never "house large")
        QTest::newRow("synonymize, UTF-16") << Entry::Synonymize << utf16 << Expect{true, "large house big"};
        QTest::newRow("synonymize, RTF cut off") << Entry::Synonymize << rtfCut << Expect{true, "The big house and the large"};
        QTest::newRow("synonymize, missing file") << Entry::Synonymize << missing << Expect{false, "no such file"};
        QTest::newRow("synonymize, folder") << Entry::Synonymize << folder << Expect{false, "no such file"};

        // demo: the same run with the stored language's database.
        QTest::newRow("demo, empty file") << Entry::Demo << empty << Expect{true, "No words to replace were found."};
        QTest::newRow("demo, binary file") << Entry::Demo << binary << Expect{false, notText};
        QTest::newRow("demo, CR line ends") << Entry::Demo << crOnly << Expect{true, "The big house.\nThe small hill.\nThe large tree."};
        QTest::newRow("demo, spaces and accents in the path") << Entry::Demo << odd << Expect{true, "The big house stands"};

        // db lookup: the word from outside.
        QTest::newRow("lookup, empty word") << Entry::Lookup << Input{""} << Expect{false, "Not found"};
        QTest::newRow("lookup, invalid UTF-8 word") << Entry::Lookup << Input{"caf\xE9"} << Expect{false, "Not found"};
        QTest::newRow("lookup, 100 KB word") << Entry::Lookup << Input{QByteArray(100 * 1024, 'b')} << Expect{false, "Not found"};
        QTest::newRow("lookup, blanks and tabs") << Entry::Lookup << Input{" \tBIG\t "} << Expect{true, "Found: big"};

        // The editor's Open.
        QTest::newRow("editor, empty file") << Entry::EditorOpen << empty << Expect{true, ""};
        QTest::newRow("editor, binary file") << Entry::EditorOpen << binary << Expect{false, notText};
        QTest::newRow("editor, invalid UTF-8") << Entry::EditorOpen << invalidUtf8 << Expect{true, "A big caf\u00E9 and a big house \u00C3( here."};
        QTest::newRow("editor, CR line ends") << Entry::EditorOpen << crOnly << Expect{true, "The big house.\r\nThe small hill.\r\nThe big tree."};
        QTest::newRow("editor, LF line ends") << Entry::EditorOpen << lfOnly << Expect{true, "The big house.\r\nThe small hill.\r\nThe big tree."};
        QTest::newRow("editor, NUL characters") << Entry::EditorOpen << nul << Expect{false, notText};
        QTest::newRow("editor, 1 MB line") << Entry::EditorOpen << oneLine << Expect{true, "The big house stands on the hill. The big house"};
        QTest::newRow("editor, spaces and accents in the path") << Entry::EditorOpen << odd << Expect{true, "The big house stands"};
        // For UTF-16 the editor keeps every word as it is, whereas synonymize replaced the first
        // "big".
        QTest::newRow("editor, UTF-16") << Entry::EditorOpen << utf16 << Expect{true, "big house big"};
        QTest::newRow("editor, RTF cut off") << Entry::EditorOpen << rtfCut << Expect{true, "The big house and the big"};
        QTest::newRow("editor, missing file") << Entry::EditorOpen << missing << Expect{false, "could not be opened"};
        QTest::newRow("editor, folder") << Entry::EditorOpen << folder << Expect{false, "could not be opened"};
    }

    void badInput()
    {
        QFETCH(Entry, entry);
        QFETCH(Input, input);
        QFETCH(Expect, expect);
        TempHome home;
        createDatabase(EnglishDatabasePath());
        const QString path = home.file(input.fileName);
        // Creates the parent folders, which the row with nested folders in its path needs.
        QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
        if (input.folder)
            QVERIFY(QDir().mkpath(path));
        else if (!input.missing)
            QVERIFY(writeAll(path, input.bytes));

        Outcome o;
        switch (entry) {
        case Entry::Synonymize:
            o = runCli(home.path(), {"synonymize", path, "--db", EnglishDatabasePath(), "--seed", "1"});
            break;
        case Entry::Demo:
            o = runCli(home.path(), {"demo", path});
            break;
        case Entry::Lookup:
            o = lookUp(home.path(), input.bytes, EnglishDatabasePath());
            break;
        case Entry::EditorOpen:
            o = openInEditor(home, path);
            break;
        }
        // A problem fails the row first. Then ok must match, and the needle is searched for in the
        // result for finished rows, and in message and result together for refused ones.
        QVERIFY2(o.problem.isEmpty(), qPrintable(o.problem));
        QVERIFY2(o.ok == expect.ok, qPrintable(QStringLiteral("%1: %2").arg(o.ok ? "done" : "refused", o.message.left(500))));
        const QString where = expect.ok ? o.result : o.message + o.result;
        QVERIFY2(where.contains(expect.needle), qPrintable(where.left(500)));
        // The input file's bytes must be unchanged after the run.
        if (!input.missing && !input.folder)
            QCOMPARE(readAll(path), input.bytes); // the input is never written to
    }

    // A 50 MB document through the command-line tool, into a file. ("big
    // house" stays: the language model of the fit knows it for a set pair.)
    void largeDocument()
    {
        TempHome home;
        createDatabase(EnglishDatabasePath());
        const QString path = home.file(QStringLiteral("large.txt"));
        // The 35-byte line repeated to at least 50 MiB gives 1,497,966 lines, 52,428,810 bytes, an
        // exact multiple of 35.
        QVERIFY(writeAll(path, repeated(QByteArrayLiteral("The big house stands on the hill.\r\n"), 50 * 1024 * 1024)));
        const QString output = home.file(QStringLiteral("large out.txt"));
        const Outcome o = runCli(home.path(), {"synonymize", path, "--db", EnglishDatabasePath(), "--seed", "1", "-o", output},
                                 output);
        QVERIFY2(o.problem.isEmpty(), qPrintable(o.problem));
        QVERIFY2(o.ok, qPrintable(o.message));
        QVERIFY(o.result.startsWith(QStringLiteral("The big house stands on the hill.\r\nThe big house")));
        // One CRLF per input line in the output: 52,428,810 / 35 = 1,497,966.
        QCOMPARE(o.result.count(QStringLiteral("\r\n")), QFileInfo(path).size() / 35);
    }

    // The same 50 MB document opened in the editor on screen.
    void largeDocumentInTheEditor()
    {
        TempHome home;
        createDatabase(EnglishDatabasePath());
        const QString path = home.file(QStringLiteral("large.txt"));
        QVERIFY(writeAll(path, repeated(QByteArrayLiteral("The big house stands on the hill.\r\n"), 50 * 1024 * 1024)));
        const Outcome o = openInEditor(home, path);
        QVERIFY2(o.problem.isEmpty(), qPrintable(o.problem));
        QVERIFY2(o.ok, qPrintable(o.message));
        // Every character is ASCII, so the text's length in characters equals the file's size in
        // bytes, CRLFs included.
        QCOMPARE(o.result.size(), QFileInfo(path).size());
        QVERIFY(o.result.startsWith(QStringLiteral("The big house stands on the hill.\r\nThe big house")));
    }
};

QTEST_MAIN(TestBadInput)
#include "test_badinput.moc"
