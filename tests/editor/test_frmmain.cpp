/*
 * Drives the main editor window through its public slots, actions, keystrokes and scripted
 * dialogs, and checks the visible results. Each test builds an Editor helper, which creates a
 * temporary data folder holding a synonym database and then opens a window on it. File and message
 * dialogs do not block: answers are queued on the home's ScriptedInteraction before the call that
 * shows them. Document-wide state such as DocumentChanged(), DocumentKind() and LastFileName()
 * lives outside the window, so tests read it through those free functions.
 */
#include "common/editorwindow.h"
#include "common/testhome.h"
#include "reliability/faults.h"
#include "editor/documentfiles.h"
#include "editor/documentstate.h"
#include "editor/frmmain.h"
#include "editor/richtextbox.h"
#include "editor/rtfwriter.h"
#include "shell/services.h"
#include "shell/settings.h"
#include "shell/toolregistry.h"
#include "shell/toolwindow.h"
#include "shell/windowlist.h"
#include "synonyms/synonymschema.h"

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QLabel>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QToolBar>
#include <QtTest>

using namespace wv;
using C = EditorCommand;

namespace {

// A fresh data folder with a synonym database and an editor window on it.
class Editor {
public:
    // Order matters here: the database file must exist before the window opens, because loading it
    // is part of construction. The filter index is reset so every test starts from the same
    // remembered file type, whatever an earlier test saved with.
    Editor()
    {
        createSynonymDatabase(home.file(QStringLiteral("synonyms.mdb")), synonymDatabasePassword());
        setRememberedFilterIndex(1);
        window = wvtest::openEditorWindow();
    }
    // Closing goes through the shared helper. The QPointer may already be null by then if the test
    // closed the window itself.
    ~Editor() { wvtest::closeEditorWindow(window); }

    RichTextBox* box() const { return window->document(); }
    QAction* action(const char* name) const { return window->findChild<QAction*>(QString::fromLatin1(name)); }
    ScriptedInteraction& ui() const { return home.ui(); }
    // Sends each character as a separate key event, so every character takes the same path as real
    // typing, including undo recording.
    void type(const QString& text) const { QTest::keyClicks(box(), text); }
    // Returns the path even if the file could not be opened, so a write failure only shows up
    // later as a read mismatch.
    QString write(const QString& name, const QByteArray& bytes) const
    {
        const QString path = home.file(name);
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
        return path;
    }
    // Queues the path and filter index as the next file dialog's answer, then runs the same open
    // command the menu uses. Its return value is whether the document was loaded.
    bool open(const QString& path, int filterIndex = 1) const
    {
        ui().setNextFile(path, filterIndex);
        return window->openDocument();
    }

    wvtest::TempHome home;
    // QPointer rather than a raw pointer because closing may delete the window; tests check it for
    // null after close.
    QPointer<FrmMain> window;
};

// Gives an empty array for a missing or unreadable file, so a failed write compares unequal to any
// non-empty expected content.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// One paragraph whose plain text is "plain strong" (12 characters), with only "strong" (offsets 6
// to 11) in bold.
RichDocument boldDocument()
{
    RichDocument doc;
    RichParagraph p;
    CharFormat bold;
    bold.bold = true;
    p.append(QStringLiteral("plain "), {});
    p.append(QStringLiteral("strong"), bold);
    doc.paragraphs.append(p);
    return doc;
}

} // namespace

class TestFrmMain : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Checks a new window's defaults: title, no startup messages, disabled text commands, hidden
    // extras, a word-pair window of 3, English checked, and the database path taken from the home
    // folder.
    void loadsUntitledWithCommandsDisabled()
    {
        Editor e;
        QVERIFY(e.window);
        QCOMPARE(e.window->windowTitle(), QStringLiteral("Wordvane - [ Document ]"));
        QVERIFY(e.ui().messages().isEmpty());
        QVERIFY(QTest::qWaitForWindowExposed(e.window));
        QTest::qWait(50); // what the first events do counts too
        // Each command is checked both through the window's own flag and through every action
        // bound to it, so a tool-bar copy cannot drift from the menu item.
        for (C c : {C::Find, C::Replace, C::FindNext, C::Undo, C::Redo, C::Cut, C::Copy, C::Paste}) {
            QVERIFY(!e.window->isCommandEnabled(c));
            for (const QAction* a : e.window->commandActions(c)) // the tool bar's too
                QVERIFY2(!a->isEnabled(), qPrintable(a->objectName()));
        }
        QVERIFY(!e.window->findChild<QToolBar*>(QStringLiteral("ToolBar1"))->isVisible());
        QVERIFY(!e.window->findChild<QPushButton*>(QStringLiteral("cmdresum"))->isVisible());
        QVERIFY(!e.window->findChild<QPushButton*>(QStringLiteral("chkHighlight"))->isEnabled());
        QVERIFY(e.window->visualFeedback());
        QCOMPARE(e.window->wordPairWindow(), 3);
        QVERIFY(e.action("mnuEnglish")->isChecked());
        QVERIFY(QDir(ContentsFolder()).exists());
        QCOMPARE(e.window->databasePath(), e.home.file(QStringLiteral("synonyms.mdb")));
        QVERIFY(e.window->synonymDatabase());
    }

    // Builds the window by hand, without the Editor helper, so that no synonym database exists.
    // That is why the document state must be reset explicitly here.
    void missingDatabaseIsReportedAndTheEditorStillWorks()
    {
        wvtest::TempHome home;
        resetDocumentState();
        QPointer<FrmMain> window = new FrmMain;
        QVERIFY(adoptWindow(window));
        window->show();
        // Exactly one error report is expected, and its prompt names the load area. Typing
        // afterwards proves the editor does not depend on the database.
        QCOMPARE(home.ui().messages().size(), 1);
        QCOMPARE(home.ui().messages().first().title, QStringLiteral("Wordvane Errors Report"));
        QVERIFY(home.ui().lastPrompt().contains(QStringLiteral("Area: Me:Load")));
        QVERIFY(!window->synonymDatabase());
        QCOMPARE(window->windowTitle(), QStringLiteral("Wordvane - [ Document ]"));
        QTest::keyClicks(window->document(), QStringLiteral("still works"));
        QCOMPARE(window->document()->text(), QStringLiteral("still works"));
        // Clearing the changed flag stops close from asking to save, which would otherwise need a
        // queued answer.
        setDocumentChanged(false);
        window->close();
        // Flushes pending deferred deletions so the window is destroyed before the local temporary
        // home is torn down at the end of scope.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void toolsNotBuiltSayTheyAreNotAvailable()
    {
        Editor e;
        // Every unbuilt tool is expected to be disabled and to carry the same tooltip, whether it
        // is a menu item or the tool-bar button.
        for (const char* name : {"mnuAutomatic", "mnuByStep", "mnuWordFrequency", "mnuReadabilityScores",
                                 "mnuInsertWords", "mnuViewOptions", "mnuImportExcel", "tbByAuto"}) {
            QAction* a = e.action(name);
            QVERIFY2(a, name);
            QVERIFY2(!a->isEnabled(), name);
            QCOMPARE(a->toolTip(), QStringLiteral("This tool is not available yet."));
        }
        auto* delinker = e.window->findChild<QPushButton*>(QStringLiteral("cmddelinker"));
        QVERIFY(!delinker->isEnabled());
        QCOMPARE(delinker->toolTip(), QStringLiteral("This tool is not available yet."));
        // Ten characters would enable them, but there is nothing to run.
        e.type(QStringLiteral("long enough text"));
        QVERIFY(!e.action("mnuAutomatic")->isEnabled());
        QVERIFY(e.action("mnuEditFind")->isEnabled());
    }

    // An empty shortcut column means the action has no shortcut at all; captions must match
    // character for character, including the padded Paste caption and the trailing blank after
    // About.
    void menuCaptionsAndShortcuts_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("shortcut");
        QTest::newRow("new") << "mnuFileNew" << "&New" << "Ctrl+N";
        QTest::newRow("open") << "mnuFileOpen" << "&Open..." << "";
        QTest::newRow("save as") << "mnuFileSaveAs" << "S&ave As..." << "";
        QTest::newRow("print") << "mnuFilePrint" << "&Print..." << "Ctrl+P";
        QTest::newRow("undo") << "mnuEditUndo" << "Undo" << "Ctrl+Z";
        QTest::newRow("redo") << "mnuEditRedo" << "Redo" << "Ctrl+Y";
        QTest::newRow("cut") << "mnuEditCut" << "Cu&t" << "Ctrl+X";
        QTest::newRow("paste") << "mnuEditPaste" << "&Paste              Ctrl+V" << "";
        QTest::newRow("select all") << "mnuEditSelectAll" << "Select All" << "Ctrl+E";
        QTest::newRow("find next") << "mnuEditFindNext" << "Find Next" << "F3";
        QTest::newRow("replace") << "mnuEditReplace" << "&Replace" << "Ctrl+L";
        QTest::newRow("by step") << "mnuByStep" << "&By step" << "Ctrl+S";
        QTest::newRow("automatic") << "mnuAutomatic" << "&Automatic" << "Ctrl+A";
        QTest::newRow("lenght") << "mnuAverageWordLenght" << "&Average Word Lenght" << "";
        QTest::newRow("remove bold") << "mnuRemoveBold" << "R&emove Bold" << "";
        QTest::newRow("about") << "mnuHelpAbout" << "&About " << "";
    }

    void menuCaptionsAndShortcuts()
    {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(QString, shortcut);
        Editor e;
        // Looks the action up by object name anywhere under the window, so menu placement does not
        // matter.
        QAction* a = e.window->findChild<QAction*>(name);
        QVERIFY(a);
        QCOMPARE(a->text(), caption);
        QCOMPARE(a->shortcut().toString(), shortcut);
    }

    void toolBarButtonsInOrder()
    {
        Editor e;
        // Tool-bar actions are compared by their "key" property, not by text; an empty expected
        // entry stands for a separator.
        const QList<QAction*> actions = e.window->findChild<QToolBar*>(QStringLiteral("tbToolbar"))->actions();
        const QStringList expected = {"New", "Open", "Save", "", "Print", "", "Undo", "Redo", "", "Cut", "Copy",
                                      "Paste", "", "Bold", "Italic", "Underline", "", "Align Left", "Center",
                                      "Align Right", "", "Find", "", "RT"};
        for (int i = 0; i < expected.size(); ++i) {
            QAction* a = actions.at(i);
            if (expected.at(i).isEmpty())
                QVERIFY2(a->isSeparator(), qPrintable(QString::number(i + 1)));
            else
                QCOMPARE(a->property("key").toString(), expected.at(i));
        }
        // Entry 23 is the last one, keyed "RT"; its tooltip shows it is the tag-removal button
        // used in a later test.
        QCOMPARE(actions.at(23)->toolTip(), QStringLiteral("Remove Tags"));
        QVERIFY(e.window->findChild<QWidget*>(QStringLiteral("CmbFont")));
        QVERIFY(e.window->findChild<QWidget*>(QStringLiteral("CboSz")));
    }

    // Each typed character is its own undo step: three Ctrl+Z presses empty "abc", and one Ctrl+Y
    // brings back only "a".
    void typingUndoRedo()
    {
        Editor e;
        e.type(QStringLiteral("abc"));
        QCOMPARE(e.box()->text(), QStringLiteral("abc"));
        QVERIFY(e.window->isCommandEnabled(C::Undo));
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(e.box(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(e.box()->text(), QString());
        QTest::keyClick(e.box(), Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(e.box()->text(), QStringLiteral("a"));
        // A character typed after undos drops what could be redone.
        e.action("mnuEditUndo")->trigger();
        // After the undo the box is empty, so typing gives "x", and the redo that follows changes
        // nothing.
        e.type(QStringLiteral("x"));
        QCOMPARE(e.box()->text(), QStringLiteral("x"));
        e.action("mnuEditRedo")->trigger();
        QCOMPARE(e.box()->text(), QStringLiteral("x"));
        QVERIFY(!e.window->isCommandEnabled(C::Redo));
    }

    // Return inserts "\r\n", so in "one\r\ntwo" the word "two" starts at offset 5 (o, n, e, CR, LF
    // take 0 to 4).
    void enterBackspaceAndDeleteAreUndoable()
    {
        Editor e;
        e.type(QStringLiteral("one"));
        QTest::keyClick(e.box(), Qt::Key_Return);
        e.type(QStringLiteral("two"));
        QCOMPARE(e.box()->text(), QStringLiteral("one\r\ntwo"));
        QCOMPARE(e.box()->find(QStringLiteral("two"), 0, -1, RichTextBox::NoHighlight), 5);
        QTest::keyClick(e.box(), Qt::Key_Backspace);
        QCOMPARE(e.box()->text(), QStringLiteral("one\r\ntw"));
        // Caret at 0, so Delete removes the first character. The two undos reverse the Delete and
        // then the Backspace, in that order.
        e.box()->setSelStart(0);
        QTest::keyClick(e.box(), Qt::Key_Delete);
        QCOMPARE(e.box()->text(), QStringLiteral("ne\r\ntw"));
        e.window->undo();
        e.window->undo();
        QCOMPARE(e.box()->text(), QStringLiteral("one\r\ntwo"));
    }

    // Lengths are counted after trimming blanks. Three characters enable Find and Replace and mark
    // the document changed; ten also enable a registered synonym tool. For example, "  ab  " trims
    // to 2 and enables nothing.
    void thresholds_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("textCommands");
        QTest::addColumn<bool>("synonymize");
        QTest::newRow("2") << QStringLiteral("ab") << false << false;
        QTest::newRow("3") << QStringLiteral("abc") << true << false;
        QTest::newRow("9") << QStringLiteral("abcdefghi") << true << false;
        QTest::newRow("10") << QStringLiteral("abcdefghij") << true << true;
        QTest::newRow("blanks trimmed") << QStringLiteral("  ab  ") << false << false;
    }

    void thresholds()
    {
        QFETCH(QString, text);
        QFETCH(bool, textCommands);
        QFETCH(bool, synonymize);
        int runs = 0;
        // The fake tool is registered before the window is built, so the window sees it when
        // deciding what to enable; it only counts runs.
        registerEditorTool(QStringLiteral("mnuByStep"), [&runs](FrmMain&) { ++runs; });
        {
            Editor e;
            e.type(text);
            QCOMPARE(e.window->isCommandEnabled(C::Find), textCommands);
            QCOMPARE(e.window->isCommandEnabled(C::Replace), textCommands);
            QCOMPARE(DocumentChanged(), textCommands);
            QCOMPARE(e.window->isCommandEnabled(C::ByStep), synonymize);
            QVERIFY(!e.window->isCommandEnabled(C::Automatic)); // no tool registered
            if (synonymize) {
                e.action("mnuByStep")->trigger();
                QCOMPARE(runs, 1);
            }
        }
        unregisterEditorTool(QStringLiteral("mnuByStep"));
    }

    // Covers plain text, a single non-UTF-8 byte expected to read as U+00F1, RTF produced by
    // RtfWriter, and two web kinds. The mixed-case ".Asp" shows the extension match ignores case.
    void opensEachKind_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("web");
        QTest::newRow("text") << QStringLiteral("notes.txt") << QByteArray("first line\r\nsecond")
                              << QStringLiteral("first line\r\nsecond") << false;
        QTest::newRow("windows-1252 text") << QStringLiteral("old.txt") << QByteArray("a\xf1o 2024")
                                           << QStringLiteral("a\u00f1o 2024") << false;
        QTest::newRow("rtf") << QStringLiteral("letter.rtf") << RtfWriter::write(boldDocument())
                             << QStringLiteral("plain strong") << false;
        QTest::newRow("web page") << QStringLiteral("page.Asp") << QByteArray("<p>Hola <b>amigo</b></p>")
                                  << QStringLiteral("<p>Hola <b>amigo</b></p>") << true;
        QTest::newRow("feed") << QStringLiteral("feed.xml") << QByteArray("<rss>news</rss>")
                              << QStringLiteral("<rss>news</rss>") << true;
    }

    void opensEachKind()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(QString, text);
        QFETCH(bool, web);
        Editor e;
        // Opening with the default filter index 1 still detects RTF and web kinds, so the content
        // or name decides the kind, not the chosen filter.
        const QString path = e.write(name, content);
        QVERIFY(e.open(path));
        QCOMPARE(e.box()->text(), text);
        // The caption carries the full path, while LastFileName() holds only the bare name.
        QCOMPARE(e.window->windowTitle(), QStringLiteral("Wordvane - [ ") + path + QStringLiteral(" ]"));
        QCOMPARE(DocumentKind() == DocumentKindValue::Web, web);
        QCOMPARE(LastFileName(), name);
        QVERIFY(!DocumentChanged());
        const FileDialogRequest& request = e.ui().dialogs().last();
        QCOMPARE(request.title, QStringLiteral("Open"));
        QCOMPARE(request.filter, openFilter());
        // Closing right after opening asks nothing.
        e.ui().clear();
        e.window->close();
        QVERIFY(e.ui().messages().isEmpty());
        // Passes whether close hid the window or deleted it outright.
        QVERIFY(!e.window || !e.window->isVisible());
    }

    void richTextKeepsItsFormatting()
    {
        Editor e;
        // Opens with filter index 2. Offset 6, length 6 selects "strong", which must still be
        // bold, and tool-bar entry 13 (Bold) must show as checked.
        QVERIFY(e.open(e.write(QStringLiteral("letter.rtf"), RtfWriter::write(boldDocument())), 2));
        e.box()->setSelStart(6);
        e.box()->setSelLength(6);
        QCOMPARE(e.box()->selBold(), TriState::On);
        QVERIFY(e.window->findChild<QToolBar*>(QStringLiteral("tbToolbar"))->actions().at(13)->isChecked());
    }

    // Clearing the changed flag keeps open from asking to save first, so each failed open shows
    // exactly one message.
    void unreadableFileLeavesTheDocument()
    {
        Editor e;
        e.type(QStringLiteral("keep me"));
        setDocumentChanged(false);
        // The explicit length of 12 is needed because the literal contains zero bytes that would
        // otherwise end it early.
        const QString binary = e.write(QStringLiteral("photo.txt"), QByteArray("\x89PNG\r\n\x1a\n\0\0\0\0", 12));
        // Three failing paths: a binary file with a text extension, a file that does not exist,
        // and a directory. Each must leave the text, caption and document kind untouched.
        for (const QString& path : {binary, e.home.file(QStringLiteral("missing.txt")), e.home.path()}) {
            e.ui().clear();
            QVERIFY(!e.open(path));
            QCOMPARE(e.ui().messages().size(), 1);
            QVERIFY(e.ui().lastPrompt().contains(QStringLiteral("could not be opened")));
            QVERIFY(e.ui().lastPrompt().contains(path));
            QCOMPARE(e.box()->text(), QStringLiteral("keep me"));
            QCOMPARE(e.window->windowTitle(), QStringLiteral("Wordvane - [ Document ]"));
            QCOMPARE(DocumentKind(), DocumentKindValue::Other);
        }
    }

    void savesInTheFormatOfTheFilter()
    {
        Editor e;
        e.box()->setRichDocument(boldDocument());
        // Untitled: the dialog asks, the caption stays, the next Save asks again.
        const QString plain = e.home.file(QStringLiteral("plain.txt"));
        e.ui().setNextFile(plain, 1);
        QVERIFY(e.window->save());
        QCOMPARE(fileBytes(plain), QByteArray("plain strong"));
        QCOMPARE(e.window->windowTitle(), QStringLiteral("Wordvane - [ Document ]"));
        QCOMPARE(e.ui().dialogs().last().title, QStringLiteral("Save"));
        QCOMPARE(e.ui().dialogs().last().filter, saveFilter());
        QVERIFY(!DocumentChanged());

        // Save As with filter index 2 writes RTF and, unlike Save on an untitled document, puts
        // the new path in the caption.
        const QString rich = e.home.file(QStringLiteral("rich.rtf"));
        e.ui().setNextFile(rich, 2);
        QVERIFY(e.window->saveAs());
        QVERIFY(fileBytes(rich).startsWith("{\\rtf1"));
        QCOMPARE(e.window->windowTitle(), QStringLiteral("Wordvane - [ ") + rich + QStringLiteral(" ]"));
        QCOMPARE(e.ui().dialogs().last().title, QStringLiteral("Save As"));

        // Titled: Save writes to the caption's path without a dialog.
        const qsizetype dialogs = e.ui().dialogs().size();
        e.type(QStringLiteral("!"));
        QVERIFY(e.window->save());
        QCOMPARE(e.ui().dialogs().size(), dialogs);
        QVERIFY(fileBytes(rich).contains("!"));
    }

    // A known extension decides the format; the remembered file type only
    // decides for other names.
    void savedFormatFollowsTheExtension_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("filterIndex");
        QTest::addColumn<bool>("rich");
        // Rows pair a file name with the chosen filter. .txt, even bare ".txt", and .html always
        // save plain, and .rtf always saves rich. Only "notes.md" and "notes" follow the filter:
        // index 2 gives RTF, 1 gives text, and 7 gives RTF for "notes".
        QTest::newRow("txt with RTF chosen") << "notes.txt" << 2 << false;
        QTest::newRow("bare .txt with RTF chosen") << ".txt" << 2 << false;
        QTest::newRow("TXT with All Files chosen") << "NOTES.TXT" << 7 << false;
        QTest::newRow("html with RTF chosen") << "page.html" << 2 << false;
        QTest::newRow("rtf with Text chosen") << "letter.rtf" << 1 << true;
        QTest::newRow("unknown with RTF chosen") << "notes.md" << 2 << true;
        QTest::newRow("unknown with Text chosen") << "notes.md" << 1 << false;
        QTest::newRow("no extension with All Files") << "notes" << 7 << true;
    }

    void savedFormatFollowsTheExtension()
    {
        QFETCH(QString, name);
        QFETCH(int, filterIndex);
        QFETCH(bool, rich);
        Editor e;
        e.box()->setRichDocument(boldDocument());
        const QString path = e.home.file(name);
        e.ui().setNextFile(path, filterIndex);
        QVERIFY(e.window->saveAs());
        QCOMPARE(fileBytes(path).startsWith("{\\rtf1"), rich);
        if (!rich)
            QCOMPARE(fileBytes(path), QByteArray("plain strong"));
        // Save to the caption's path keeps to the extension too.
        e.type(QStringLiteral("x"));
        QVERIFY(e.window->save());
        QCOMPARE(fileBytes(path).startsWith("{\\rtf1"), rich);
    }

    void allFilesKeepsATextFilePlain()
    {
        Editor e;
        const QString path = e.write(QStringLiteral("notes.txt"), QByteArray("some notes here"));
        // Opened with filter index 7. The caret starts at 0, so the typed "x" goes in front, and
        // Save keeps the .txt file plain.
        QVERIFY(e.open(path, 7));
        e.type(QStringLiteral("x"));
        QVERIFY(e.window->save());
        QCOMPARE(fileBytes(path), QByteArray("xsome notes here"));
    }

    void saveAsConvertsEntitiesOfWebDocuments()
    {
        Editor e;
        // The page is written as UTF-8 and opened with filter index 3, making it a web document.
        const QString page = e.write(QStringLiteral("page.html"), QStringLiteral("<p>El a\u00f1o</p>").toUtf8());
        QVERIFY(e.open(page, 3));
        const QString copy = e.home.file(QStringLiteral("copy.html"));
        e.ui().setNextFile(copy, 3);
        QVERIFY(e.window->saveAs());
        // Save As writes the n-with-tilde as the entity "&ntilde;" while the box keeps the real
        // character.
        QCOMPARE(fileBytes(copy), QByteArray("<p>El a&ntilde;o</p>"));
        QCOMPARE(e.box()->text(), QStringLiteral("<p>El a\u00f1o</p>"));
        e.type(QStringLiteral(" "));
        QVERIFY(e.window->save());
        // The later plain Save writes the character as raw UTF-8, with the typed blank at the
        // front, so entity conversion is expected only on Save As.
        QCOMPARE(fileBytes(copy), QStringLiteral(" <p>El a\u00f1o</p>").toUtf8());
    }

    void savePromptAnswers()
    {
        Editor e;
        const QString path = e.write(QStringLiteral("draft.txt"), QByteArray("draft text"));
        QVERIFY(e.open(path));
        e.type(QStringLiteral("my "));
        QVERIFY(DocumentChanged());

        // Cancel makes New return false and keeps the text. The prompt names the file inside
        // doubled single quotes and offers Yes, No and Cancel with a question icon.
        e.ui().setNextAnswer(Mb::Cancel);
        QVERIFY(!e.window->newDocument());
        const MessageRequest prompt = e.ui().messages().last();
        QCOMPARE(prompt.prompt,
                 QStringLiteral("The text in file ''draft.txt'' has been changed.\r\n\r\nDo you want to save the changes?"));
        QCOMPARE(prompt.title, QStringLiteral("Wordvane"));
        QCOMPARE(prompt.buttons, Mb::YesNoCancel | Mb::Question);
        QCOMPARE(e.box()->text(), QStringLiteral("my draft text"));

        // Yes saves to the opened path without a dialog, then clears the box and resets the
        // caption.
        e.ui().setNextAnswer(Mb::Yes);
        QVERIFY(e.window->newDocument());
        QCOMPARE(fileBytes(path), QByteArray("my draft text"));
        QCOMPARE(e.box()->text(), QString());
        QCOMPARE(e.window->windowTitle(), QStringLiteral("Wordvane - [ Document ]"));

        e.type(QStringLiteral("scratch"));
        // No throws the scratch text away, clears the changed flag, and disables Find again
        // because the box is empty.
        e.ui().setNextAnswer(Mb::No);
        QVERIFY(e.window->newDocument());
        QVERIFY(!DocumentChanged());
        QCOMPARE(e.box()->text(), QString());
        QVERIFY(!e.window->isCommandEnabled(C::Find));
    }

    // Yes on an untitled document needs a file name; cancelling that dialog must stop New and keep
    // the unsaved text and its changed flag.
    void yesWithoutAFileNameStopsTheCommand()
    {
        Editor e;
        e.type(QStringLiteral("unsaved work"));
        e.ui().setNextAnswer(Mb::Yes);
        e.ui().setNextCancel();
        QVERIFY(!e.window->newDocument());
        QCOMPARE(e.box()->text(), QStringLiteral("unsaved work"));
        QVERIFY(DocumentChanged());
    }

    // Cancel makes close() return false and keeps the window's "FrmMain" entry in the open-window
    // list; No lets it close and removes the entry.
    void closePromptCancelKeepsTheWindow()
    {
        Editor e;
        e.type(QStringLiteral("unsaved work"));
        e.ui().setNextAnswer(Mb::Cancel);
        QVERIFY(!e.window->close());
        QVERIFY(e.window->isVisible());
        QVERIFY(OpenWindowList().contains(QStringLiteral("FrmMain")));
        e.ui().setNextAnswer(Mb::No);
        QVERIFY(e.window->close());
        QVERIFY(!DocumentChanged());
        QVERIFY(!OpenWindowList().contains(QStringLiteral("FrmMain")));
    }

    void failedSaveKeepsTheOldFile()
    {
        Editor e;
        const QString path = e.write(QStringLiteral("keep.txt"), QByteArray("old contents"));
        QVERIFY(e.open(path));
        // One hundred thousand characters cannot fit under the 4096-byte limit set below, so the
        // save must fail while writing.
        e.box()->setText(QString(100000, QLatin1Char('x')));
        e.ui().clear();
        bool saved = true;
        {
            const wvtest::FileSizeLimit limit(4096);
            QVERIFY(limit.active());
            saved = e.window->save();
        }
        QVERIFY(!saved);
        QCOMPARE(fileBytes(path), QByteArray("old contents"));
        QCOMPARE(e.ui().messages().size(), 1);
        QVERIFY(e.ui().lastPrompt().contains(QStringLiteral("could not be saved")));
        QVERIFY(DocumentChanged());
        // Only keep.txt may match "keep", so no side file from the failed write may remain, and
        // the old contents must be intact.
        QCOMPARE(QDir(e.home.path()).entryList(QDir::Files | QDir::NoDotAndDotDot).filter(QStringLiteral("keep")),
                 QStringList{QStringLiteral("keep.txt")});
    }

    // Double blanks are replaced in a single pass: "two  blanks" loses one blank, and the three
    // blanks before "here" become two, not one. The same action also clears bold across the whole
    // document.
    void removeBoldMakesBlanksOne()
    {
        Editor e;
        e.box()->setText(QStringLiteral("two  blanks and three   here"));
        e.action("mnuRemoveBold")->trigger();
        QCOMPARE(e.box()->text(), QStringLiteral("two blanks and three  here"));
        e.box()->setRichDocument(boldDocument());
        e.action("mnuRemoveBold")->trigger();
        QCOMPARE(e.box()->text(), QStringLiteral("plain strong"));
        e.box()->selectAll();
        QCOMPARE(e.box()->selBold(), TriState::Off);
    }

    // The bold, coloured run is set up to be cleared by the tag button. The italic run "plum" is a
    // control that must keep its formatting.
    void removeTagsStripsRedBoldMarks()
    {
        Editor e;
        RichDocument doc;
        RichParagraph p;
        CharFormat mark;
        mark.bold = true;
        mark.color = 0xFF0000;
        CharFormat italic;
        italic.italic = true;
        p.append(QStringLiteral("a "), {});
        p.append(QStringLiteral("pear"), mark);
        p.append(QStringLiteral(" and "), {});
        p.append(QStringLiteral("plum"), italic);
        doc.paragraphs.append(p);
        e.box()->setRichDocument(doc);
        // Tool-bar entry 23 is the button keyed "RT".
        e.window->findChild<QToolBar*>(QStringLiteral("tbToolbar"))->actions().at(23)->trigger();
        QCOMPARE(e.box()->text(), QStringLiteral("a pear and plum"));
        // Offsets 2 to 5 are "pear" and 11 to 14 are "plum" in "a pear and plum".
        e.box()->setSelStart(2);
        e.box()->setSelLength(4);
        QCOMPARE(e.box()->selBold(), TriState::Off);
        e.box()->setSelStart(11);
        e.box()->setSelLength(4);
        QCOMPARE(e.box()->selItalic(), TriState::On);
    }

    void cutThenPastePutsTheTextBack()
    {
        Editor e;
        e.type(QStringLiteral("hello world"));
        // Offset 5, length 6 selects " world", including its leading blank, which the clipboard
        // must hold after the cut.
        e.box()->setSelStart(5);
        e.box()->setSelLength(6);
        QVERIFY(e.window->isCommandEnabled(C::Cut));
        e.action("mnuEditCut")->trigger();
        QCOMPARE(e.box()->text(), QStringLiteral("hello"));
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral(" world"));
        QVERIFY(e.window->isCommandEnabled(C::Paste));
        e.action("mnuEditPaste")->trigger();
        QCOMPARE(e.box()->text(), QStringLiteral("hello world"));
        // The two undos reverse the paste and then the cut, so the text ends as "hello world"
        // again.
        e.window->undo();
        e.window->undo();
        QCOMPARE(e.box()->text(), QStringLiteral("hello world"));
        // Selects everything through the Ctrl+E shortcut and again through the menu; either way
        // Copy must then be enabled.
        QTest::keyClick(e.box(), Qt::Key_E, Qt::ControlModifier);
        e.action("mnuEditSelectAll")->trigger();
        QVERIFY(e.window->isCommandEnabled(C::Copy));
    }

    // Replacing the text outside the editing commands empties the command list, so Undo is
    // disabled and Ctrl+Z leaves the new text alone.
    void changesOutsideTheListForgetIt()
    {
        Editor e;
        e.type(QStringLiteral("abc"));
        e.box()->setText(QStringLiteral("replaced by a tool"));
        QCOMPARE(e.window->commandList().count(), 0);
        QVERIFY(!e.window->isCommandEnabled(C::Undo));
        QTest::keyClick(e.box(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(e.box()->text(), QStringLiteral("replaced by a tool"));
    }

    void boldButtonTogglesTheSelection()
    {
        Editor e;
        e.type(QStringLiteral("make this bold"));
        // Offset 10, length 4 is "bold" in "make this bold". Tool-bar entry 13 toggles it and its
        // checked state follows the selection.
        e.box()->setSelStart(10);
        e.box()->setSelLength(4);
        QAction* bold = e.window->findChild<QToolBar*>(QStringLiteral("tbToolbar"))->actions().at(13);
        bold->trigger();
        QCOMPARE(e.box()->selBold(), TriState::On);
        QVERIFY(bold->isChecked());
        // Clearing the flag between toggles proves that removing bold also counts as a change.
        setDocumentChanged(false);
        bold->trigger();
        QCOMPARE(e.box()->selBold(), TriState::Off);
        QVERIFY(!bold->isChecked());
        QVERIFY(DocumentChanged());
    }

    void printsToPdf()
    {
        Editor e;
        e.type(QStringLiteral("print me"));
        const QString pdf = e.home.file(QStringLiteral("out.pdf"));
        bool selection = false;
        // The hook replaces the print dialog. It records whether the printer was set to print the
        // selection, redirects output to a PDF file, and returns true so printing goes ahead.
        setPrintDialogHook([&](QPrinter& printer, QWidget*) {
            selection = printer.printRange() == QPrinter::Selection;
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            return true;
        });
        e.box()->setSelStart(0);
        e.box()->setSelLength(5);
        e.action("mnuFilePrint")->trigger();
        // The hook is cleared right after the print so no later test prints through it.
        setPrintDialogHook({});
        QVERIFY(selection);
        QVERIFY(fileBytes(pdf).startsWith("%PDF"));
    }

    void viewTogglesAndWordPairs()
    {
        Editor e;
        // Each toggle hides its bar. Turning off word-pair detection drops the window from 3 to 1
        // and reports that on the first status panel.
        e.action("mnuViewToolbar")->trigger();
        QVERIFY(!e.window->findChild<QToolBar*>(QStringLiteral("tbToolbar"))->isVisible());
        e.action("mnuViewStatusBar")->trigger();
        QVERIFY(!e.window->statusBar()->isVisible());
        e.action("mnuWordsPairDetection")->trigger();
        QCOMPARE(e.window->wordPairWindow(), 1);
        QCOMPARE(e.window->findChild<QLabel*>(QStringLiteral("StatusPanel1"))->text(),
                 QStringLiteral("Words pair detection disabled"));
    }

    void spanishWithoutItsDatabaseStaysEnglish()
    {
        Editor e;
        // Without a Spanish database, choosing Spanish shows a request message, and the language
        // checks stay on English.
        e.action("mnuSpanish")->trigger();
        QCOMPARE(e.ui().lastPrompt(), QStringLiteral("Please, contact with us to ask for the data base in Spanish."));
        QVERIFY(e.action("mnuEnglish")->isChecked());
        QVERIFY(!e.action("mnuSpanish")->isChecked());
    }

    void hooksForTheTools()
    {
        Editor e;
        e.type(QStringLiteral("before the run"));
        // Exercises the calls a tool makes around a run: a hidden backup copy of the text, the
        // processing frame with its progress bar, and the status text.
        e.window->copyToBackup();
        QCOMPARE(e.window->backupBox()->text(), QStringLiteral("before the run"));
        QVERIFY(!e.window->backupBox()->isVisible());
        auto* frame = e.window->findChild<QWidget*>(QStringLiteral("fraprocessing"));
        QVERIFY(!frame->isVisible());
        e.window->showProcessing(10);
        QVERIFY(frame->isVisible());
        e.window->setProcessingValue(4);
        QCOMPARE(e.window->findChild<QProgressBar*>(QStringLiteral("ProgressBar1"))->value(), 4);
        e.window->hideProcessing();
        QVERIFY(!frame->isVisible());
        e.window->setStatusText(QStringLiteral("Working"));
        QCOMPARE(e.window->findChild<QLabel*>(QStringLiteral("StatusPanel1"))->text(), QStringLiteral("Working"));
    }

    void launcherOpensTheEditor()
    {
        wvtest::TempHome home;
        createSynonymDatabase(home.file(QStringLiteral("synonyms.mdb")), synonymDatabasePassword());
        // Registering the built-in tools is what makes the editor available to createToolWindow.
        // The window is deleted directly because it is never shown.
        registerBuiltInTools();
        QVERIFY(isToolAvailable(Tool::Editor));
        QWidget* window = createToolWindow(Tool::Editor);
        QVERIFY(qobject_cast<FrmMain*>(window));
        QCOMPARE(window->objectName(), QStringLiteral("FrmMain"));
        delete window;
    }

private:
    // Loads the RTF bytes into a throwaway box that is not shown and returns its plain text.
    static QString rtfToPlain(const QByteArray& rtf)
    {
        RichTextBox box;
        box.setRtf(rtf);
        return box.text();
    }
};

QTEST_MAIN(TestFrmMain)
#include "test_frmmain.moc"
