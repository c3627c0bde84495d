/*
 * Widget tests for the Find and Replace dialog, driven through a live editor window. Each test
 * builds a Fixture, which creates a synonym database in a temporary home, resets the shared
 * document state, opens an FrmMain and loads the text. The Fixture's destructor clears the changed
 * flag before closing the editor, so no prompt is raised, then flushes deferred deletes. The
 * dialog is looked up by object name each time, because cancelling the Replace tab deletes it and
 * a later showFind builds a new one. Message boxes go to the temporary home's recorded UI, where a
 * test sets the next answer before the call that shows one.
 */
#include "common/testhome.h"
#include "editor/documentstate.h"
#include "editor/frmfindareplace.h"
#include "editor/frmmain.h"
#include "editor/richtextbox.h"
#include "shell/settings.h"
#include "shell/toolwindow.h"
#include "shell/windowlist.h"
#include "synonyms/synonymschema.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

using namespace wv;

namespace {

class Fixture {
public:
    explicit Fixture(const QString& text)
    {
        createSynonymDatabase(home.file(QStringLiteral("synonyms.mdb")), synonymDatabasePassword());
        resetDocumentState();
        editor = new FrmMain;
        // If adoptWindow refuses the editor, editor is left null and the destructor skips closing
        // it.
        if (!adoptWindow(editor)) {
            editor = nullptr;
            return;
        }
        editor->show();
        editor->document()->setText(text);
        setDocumentChanged(false);
        // Clearing here means messages() holds only what the test itself caused.
        home.ui().clear();
    }
    ~Fixture()
    {
        if (editor) {
            setDocumentChanged(false);
            editor->close();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    FrmFindAReplace* dialog() const
    {
        return qobject_cast<FrmFindAReplace*>(findWindow(QStringLiteral("FrmFindAReplace")));
    }
    template <typename T>
    T* child(const char* name) const
    {
        return dialog() ? dialog()->findChild<T*>(QString::fromLatin1(name)) : nullptr;
    }
    // showFind comes first: the dialog must exist before child() can find its combo box.
    void openFind(const QString& text) const
    {
        editor->showFind();
        child<QComboBox>("CmbFind")->setEditText(text);
    }
    // Sets the Replace tab's own check boxes, which are separate widgets from the Find tab's.
    void openReplace(const QString& find, const QString& replacement, bool wholeWord, bool matchCase) const
    {
        editor->showReplace();
        child<QComboBox>("CmbFind2")->setEditText(find);
        child<QComboBox>("CmbReplace")->setEditText(replacement);
        child<QCheckBox>("ChkPalabrasC2")->setChecked(wholeWord);
        child<QCheckBox>("ChkMay2")->setChecked(matchCase);
    }
    // The editor's Find Next menu item, which continues from the dialog's find state.
    QAction* findNextItem() const { return editor->findChild<QAction*>(QStringLiteral("mnuEditFindNext")); }

    // The destructor body closes the editor before any member is destroyed, so the home is still
    // there when the window closes.
    wvtest::TempHome home;
    QPointer<FrmMain> editor;
};

} // namespace

class TestFrmFindAReplace : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void startsAsSpecified()
    {
        Fixture f(QStringLiteral("some text"));
        f.editor->showFind();
        FrmFindAReplace* d = f.dialog();
        QVERIFY(d);
        QCOMPARE(d->windowTitle(), QStringLiteral("Find and Replace"));
        auto* tabs = f.child<QTabWidget>("TbsFindAR");
        QCOMPARE(tabs->tabText(0), QStringLiteral("Find"));
        QCOMPARE(tabs->tabText(1), QStringLiteral("Replace"));
        QCOMPARE(tabs->currentIndex(), 0);
        QVERIFY(!f.child<QPushButton>("CmdFindN")->isEnabled());
        QVERIFY(!f.child<QCheckBox>("ChkMay")->isChecked());
        // The two tabs start with different match-case defaults: off on Find, on on Replace.
        QVERIFY(f.child<QCheckBox>("ChkMay2")->isChecked());
        QCOMPARE(f.child<QCheckBox>("ChkPalabrasC")->text(), QStringLiteral("Match &wole word only"));
        QVERIFY(!f.child<QPushButton>("CmdReplaceAll")->isEnabled());
        QVERIFY(f.child<QPushButton>("CmdReplace")->isHidden());
        QVERIFY(f.child<QPushButton>("CmdFindN2")->isHidden());
        QVERIFY(f.child<QWidget>("FrReplacePro")->isHidden());
        // One dialog at a time.
        auto* second = new FrmFindAReplace(f.editor);
        QVERIFY(!second->load());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(f.dialog(), d);
    }

    void findWalksThroughTheMatches()
    {
        Fixture f(QStringLiteral("the cat and the cat"));
        f.openFind(QStringLiteral("cat"));
        QVERIFY(f.child<QPushButton>("CmdFindN")->isEnabled());
        QVERIFY(f.findNextItem()->isEnabled());
        RichTextBox* box = f.editor->document();
        f.child<QPushButton>("CmdFindN")->click();
        // In 'the cat and the cat' the matches are at 4 and 16, each 3 long.
        QCOMPARE(box->selStart(), 4);
        QCOMPARE(box->selLength(), 3);
        f.findNextItem()->trigger(); // F3 of the editor
        QCOMPARE(box->selStart(), 16);
        QVERIFY(f.home.ui().messages().isEmpty());
        f.home.ui().setNextAnswer(Mb::Ok);
        // The third search finds nothing and shows the not-found message; the answer Ok was set in
        // advance.
        f.findNextItem()->trigger();
        QCOMPARE(f.home.ui().messages().size(), 1);
        const MessageRequest message = f.home.ui().messages().last();
        QCOMPARE(message.prompt, QStringLiteral("The element searched was not found\r\n"));
        QCOMPARE(message.buttons, Mb::OkCancel | Mb::Exclamation);
        QCOMPARE(message.title, QStringLiteral("Wordvane"));
        // OK: the next search starts at the top again.
        f.findNextItem()->trigger();
        QCOMPARE(box->selStart(), 4);
    }

    void cancelOnNotFoundDisablesFindNext()
    {
        Fixture f(QStringLiteral("no felines here"));
        f.openFind(QStringLiteral("cat"));
        // Answering Cancel to the not-found message disables Find Next.
        f.home.ui().setNextAnswer(Mb::Cancel);
        f.child<QPushButton>("CmdFindN")->click();
        QVERIFY(!f.findNextItem()->isEnabled());
    }

    void wholeWordAndCase()
    {
        Fixture f(QStringLiteral("Concatenate CAT cat"));
        f.openFind(QStringLiteral("cat"));
        f.child<QCheckBox>("ChkPalabrasC")->click();
        f.child<QCheckBox>("ChkMay")->click();
        // The boxes of the other tab follow a click.
        QVERIFY(f.child<QCheckBox>("ChkPalabrasC2")->isChecked());
        QVERIFY(f.child<QCheckBox>("ChkMay2")->isChecked());
        f.child<QPushButton>("CmdFindN")->click();
        // With whole word and match case, only the last 'cat' at 16 qualifies; 'Concatenate' and
        // 'CAT' are skipped.
        QCOMPARE(f.editor->document()->selStart(), 16);
        f.child<QCheckBox>("ChkMay2")->click();
        // Unchecking the box on the Replace tab clears the Find tab's box as well.
        QVERIFY(!f.child<QCheckBox>("ChkMay")->isChecked());
    }

    void historyKeepsOneOfEach()
    {
        Fixture f(QStringLiteral("a cat, a dog, a cat"));
        auto find = [&f](const QString& text) {
            f.openFind(text);
            f.child<QPushButton>("CmdFindN")->click();
        };
        find(QStringLiteral("cat"));
        find(QStringLiteral("dog"));
        find(QStringLiteral("cat"));
        auto* box = f.child<QComboBox>("CmbFind");
        // Finding 'cat' again does not add a second item, and 'cat' stays first.
        QCOMPARE(box->count(), 2);
        QCOMPARE(box->itemText(0), QStringLiteral("cat"));
        QCOMPARE(box->itemText(1), QStringLiteral("dog"));
    }

    void switchingTabsCarriesTheFindText()
    {
        Fixture f(QStringLiteral("text"));
        f.openFind(QStringLiteral("carry me"));
        // On each switch the find text is copied into the other tab's box, in both directions.
        f.child<QTabWidget>("TbsFindAR")->setCurrentIndex(1);
        QCOMPARE(f.child<QComboBox>("CmbFind2")->currentText(), QStringLiteral("carry me"));
        f.child<QComboBox>("CmbFind2")->setEditText(QStringLiteral("and back"));
        f.child<QTabWidget>("TbsFindAR")->setCurrentIndex(0);
        QCOMPARE(f.child<QComboBox>("CmbFind")->currentText(), QStringLiteral("and back"));
    }

    void replaceAll_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("wholeWord");
        QTest::addColumn<bool>("matchCase");
        QTest::addColumn<QString>("expected");
        QTest::newRow("match case") << QStringLiteral("Cat and cat") << false << true << QStringLiteral("Cat and dog");
        QTest::newRow("any case") << QStringLiteral("Cat and cat in the Catalog") << false << false
                                  << QStringLiteral("dog and dog in the Dogalog");
        QTest::newRow("whole word at the start") << QStringLiteral("cat and concatenate") << true << true
                                                 << QStringLiteral("dog and concatenate");
        QTest::newRow("whole word any case") << QStringLiteral("Cat and CAT sat") << true << false
                                             << QStringLiteral("dog and dog sat");
    }

    void replaceAll()
    {
        QFETCH(QString, text);
        QFETCH(bool, wholeWord);
        QFETCH(bool, matchCase);
        QFETCH(QString, expected);
        Fixture f(text);
        f.openReplace(QStringLiteral("cat"), QStringLiteral("dog"), wholeWord, matchCase);
        QVERIFY(f.child<QPushButton>("CmdReplaceAll")->isEnabled());
        f.child<QPushButton>("CmdReplaceAll")->click();
        // Replace All marks the document changed, puts the replacement at the top of its history,
        // keeps the progress frame hidden and shows no message.
        QCOMPARE(f.editor->document()->text(), expected);
        QVERIFY(DocumentChanged());
        QCOMPARE(f.child<QComboBox>("CmbReplace")->itemText(0), QStringLiteral("dog"));
        QVERIFY(f.child<QWidget>("FrReplacePro")->isHidden());
        QVERIFY(f.home.ui().messages().isEmpty());
    }

    void enterInTheReplacementBoxReplaces()
    {
        Fixture f(QStringLiteral("one two one"));
        f.openReplace(QStringLiteral("one"), QStringLiteral("1"), false, true);
        // Return in the replacement box replaces every match, as Replace All does.
        QTest::keyClick(f.child<QComboBox>("CmbReplace")->lineEdit(), Qt::Key_Return);
        QCOMPARE(f.editor->document()->text(), QStringLiteral("1 two 1"));
    }

    void replaceAllNeedsAReplacement()
    {
        Fixture f(QStringLiteral("text"));
        f.openReplace(QStringLiteral("cat"), QString(), false, true);
        // Replace All needs a non-empty replacement; once one is typed, Replace is enabled too.
        QVERIFY(!f.child<QPushButton>("CmdReplaceAll")->isEnabled());
        f.child<QComboBox>("CmbReplace")->setEditText(QStringLiteral("x"));
        QVERIFY(f.child<QPushButton>("CmdReplaceAll")->isEnabled());
        QVERIFY(f.child<QPushButton>("CmdReplace")->isEnabled());
    }

    void cancelHidesOrCloses()
    {
        Fixture f(QStringLiteral("cat cat"));
        f.openFind(QStringLiteral("cat"));
        f.child<QPushButton>("CmdFindN")->click();
        f.child<QPushButton>("CmdCancel")->click();
        QVERIFY(f.dialog());
        QVERIFY(f.dialog()->isHidden());
        // Cancel on the Find tab only hides the dialog, so nextStart is still 3 after the match at
        // 0.
        QCOMPARE(f.dialog()->findState().nextStart, 3); // the find state survives
        f.editor->showReplace();
        // Cancel on the Replace tab closes and deletes the dialog; the next showFind builds a new
        // one whose find state starts at 0.
        f.child<QPushButton>("CmdCancel2")->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!f.dialog());
        QVERIFY(!OpenWindowList().contains(QStringLiteral("FrmFindAReplace")));
        f.editor->showFind();
        QVERIFY(f.dialog());
        QCOMPARE(f.dialog()->findState().nextStart, 0);
    }

    void closingTheEditorClosesTheDialog()
    {
        Fixture f(QStringLiteral("text"));
        f.editor->showFind();
        f.child<QPushButton>("CmdCancel")->click();
        // Closing the editor with the hidden dialog shows no message and takes the dialog out of
        // the window list.
        QVERIFY(f.editor->close());
        QVERIFY(f.home.ui().messages().isEmpty());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!OpenWindowList().contains(QStringLiteral("FrmFindAReplace")));
    }
};

QTEST_MAIN(TestFrmFindAReplace)
#include "test_frmfindareplace.moc"
