/*
 * Checks TextCmd, a command that replaces the selection of a PlainTextControl with typed text and
 * can undo it, and CommandList, which owns pushed commands and keeps an undo position. The type
 * helper builds, pushes and applies one command the way the editor does. As a result, the list
 * tests see one command per typed string, and each undo or redo moves the position by one.
 */
#include "editor/textcmd.h"

#include <QtTest>

using namespace wv;

namespace {
// Typing as the editor does it: a command on the current selection, pushed and applied.
void type(CommandList& list, PlainTextControl& box, const QString& text)
{
    // Moving the unique_ptr into the list hands ownership to the list, so the raw pointer kept
    // here is how Apply is reached after the push.
    auto cmd = std::make_unique<TextCmd>();
    cmd->Initialize(&box, text);
    TextCmd* raw = cmd.get();
    list.push(std::move(cmd));
    raw->Apply();
}
} // namespace

class TestTextCmd : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initializeTakesTheSelection()
    {
        PlainTextControl box(QStringLiteral("hello world"));
        // Start 6 and length 5 cover "world". After Apply the caret sits at 6 + 5 = 11, the end of
        // the inserted "there".
        box.setSelection(6, 5);
        TextCmd cmd;
        cmd.Initialize(&box, QStringLiteral("there"));
        QCOMPARE(cmd.OldStart, 6);
        QCOMPARE(cmd.OldLength, 5);
        QCOMPARE(cmd.OldText, QStringLiteral("world"));
        cmd.Apply();
        QCOMPARE(box.text(), QStringLiteral("hello there"));
        QCOMPARE(box.selStart(), 11);
        cmd.Undo();
        QCOMPARE(box.text(), QStringLiteral("hello world"));
    }

    void lineBreaksCountAsTwo()
    {
        PlainTextControl box(QStringLiteral("ab"));
        box.setSelection(1, 0);
        TextCmd cmd;
        cmd.Initialize(&box, QStringLiteral("\n"));
        // A lone line feed is stored as CR LF, so the inserted text is two characters long and
        // undo removes both.
        QCOMPARE(cmd.NewText, QStringLiteral("\r\n"));
        cmd.Apply();
        QCOMPARE(box.text(), QStringLiteral("a\r\nb"));
        cmd.Undo();
        QCOMPARE(box.text(), QStringLiteral("ab"));
    }

    void undoRemovesTypedCharactersOneByOne()
    {
        PlainTextControl box;
        CommandList list;
        for (const QString& c : {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")})
            type(list, box, c);
        QCOMPARE(box.text(), QStringLiteral("abc"));
        QVERIFY(list.undo());
        QCOMPARE(box.text(), QStringLiteral("ab"));
        QVERIFY(list.undo());
        QVERIFY(list.undo());
        QCOMPARE(box.text(), QString());
        // Once the position is 0, undo reports false and leaves the text as it is. Redo then
        // restores the first typed "a".
        QVERIFY(!list.undo());
        QCOMPARE(list.index(), 0);
        QVERIFY(list.redo());
        QCOMPARE(box.text(), QStringLiteral("a"));
        QCOMPARE(list.index(), 1);
    }

    void typingAfterUndoDropsTheUndoneCommands()
    {
        PlainTextControl box;
        CommandList list;
        for (const QString& c : {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")})
            type(list, box, c);
        list.undo();
        list.undo();
        type(list, box, QStringLiteral("x"));
        QCOMPARE(box.text(), QStringLiteral("ax"));
        // Two undos leave position 1. Pushing "x" discards the undone "b" and "c", so the list
        // holds two commands and redo has nothing to do.
        QCOMPARE(list.count(), 2);
        QVERIFY(!list.canRedo());
        QVERIFY(!list.redo());
        QCOMPARE(box.text(), QStringLiteral("ax"));
    }

    void replacingASelectionUndoesWhole()
    {
        PlainTextControl box(QStringLiteral("big house"));
        CommandList list;
        box.setSelection(0, 3);
        // Selection 0..3 covers "big". The whole word is replaced by one command, so a single undo
        // brings it back.
        type(list, box, QStringLiteral("s"));
        QCOMPARE(box.text(), QStringLiteral("s house"));
        list.undo();
        QCOMPARE(box.text(), QStringLiteral("big house"));
        list.redo();
        QCOMPARE(box.text(), QStringLiteral("s house"));
    }
};

QTEST_GUILESS_MAIN(TestTextCmd)
#include "test_textcmd.moc"
