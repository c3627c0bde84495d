// The insert window: its modes and enabling rules, the digit boxes, the
// insertion files it takes and refuses, its run on a document, and its place
// in the editor (RTF2, the highlighting toggle, "&Restore original").

#include "common/editorwindow.h"
#include "common/controls.h"
#include "common/screenshot.h"
#include "common/testhome.h"
#include "editor/autorunaction.h"
#include "editor/highlight.h"
#include "editor/richtextbox.h"
#include "shell/services.h"
#include "tools/frminsertword.h"
#include "tools/texttools.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QtTest>

using namespace wv;

namespace {

using wvtest::child;

// Tests the insertion window through its named child widgets, each case starting from a fresh
// temporary home, cleared document state, an empty insert list, a new RichTextBox and a shown
// frminsertword built on that box. Prompts, message buttons, file dialog filters and canned
// answers all go through the TempHome's ui(). A case queues a file, a cancel or an answer before
// the action that asks for it, then reads lastPrompt() and messages() afterwards. Runs are checked
// against the RichTextBox text and the shared inserted-items list read by getWordsInserts() and
// hasWordsInserts(). The last case drives the full editor window instead of the standalone window.
QString writeFile(const wvtest::TempHome& home, const QString& name, const QByteArray& bytes)
{
    QFile file(home.file(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {};
    return file.fileName();
}

// Screenshots are kept in the "tools" folder under wvtest's screenshot location.
QString shotPath(const QString& name)
{
    return wvtest::shotPath(QStringLiteral("tools"), name);
}

} // namespace

class TestFrmInsertWord : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        registerSynonymizingTools();
        registerTextTools();
    }

    void init()
    {
        // The temporary home is created before the state is reset and the window is built, so each
        // case's files and recorded prompts belong to a new home.
        m_home = std::make_unique<wvtest::TempHome>();
        resetDocumentState();
        // Clears the shared inserted-items list, so hasWordsInserts() and getWordsInserts() only
        // see what this case's run produced.
        DelWordsInserts();
        m_box = std::make_unique<RichTextBox>();
        // run() writes its result into m_box, so the box must outlive the window.
        m_window = std::make_unique<frminsertword>(m_box.get());
        m_window->show();
        // The isVisible() checks on the group boxes only make sense once the window has been
        // exposed.
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }

    void cleanup()
    {
        // Teardown runs in reverse order of building: first the window, then the box it writes
        // into, then the home.
        m_window.reset();
        m_box.reset();
        m_home.reset();
    }

    void defaults()
    {
        frminsertword* w = m_window.get();
        // The title is padded with 27 leading spaces.
        QCOMPARE(w->windowTitle(), QString(27, u' ') + QStringLiteral("Insert words/numbers/phrases"));
        // The window starts in words mode. Only the word frame is shown, no file is chosen, the
        // typed-word box stays off until chkWords is ticked, and optCheck stays empty until a mode
        // or checkbox sets it.
        QVERIFY(child<QRadioButton>(w, "optinsert_0")->isChecked());
        QVERIFY(child<QGroupBox>(w, "fraword")->isVisible());
        QVERIFY(!child<QGroupBox>(w, "Frareference")->isVisible());
        QVERIFY(!child<QGroupBox>(w, "FraPhrases")->isVisible());
        QVERIFY(!child<QGroupBox>(w, "fraLineBreakWords")->isVisible());
        QCOMPARE(child<QLabel>(w, "lblPthWord")->text(), QStringLiteral("[No file selected]"));
        QVERIFY(!child<QLineEdit>(w, "txtWordSearch")->isEnabled());
        // The search box takes up to 50 characters. The every box takes two digits, so counts run
        // from 0 to 99.
        QCOMPARE(child<QLineEdit>(w, "txtWordSearch")->maxLength(), 50);
        QCOMPARE(child<QLineEdit>(w, "txtcantidad")->maxLength(), 2);
        QVERIFY(w->optCheck().isEmpty());
        QVERIFY(w->insertionFile().isEmpty());
    }

    void choosingAModeResetsTheBoxes()
    {
        frminsertword* w = m_window.get();
        child<QLineEdit>(w, "txtcantidad")->setText(QStringLiteral("5"));
        // Choosing a mode hides the other frames and refills the number boxes with "(", ")", start
        // 0, increment 1 and every 1. Going back to mode 0 empties txtcantidad, so the "5" typed
        // earlier is lost.
        child<QRadioButton>(w, "optinsert_1")->click();
        QVERIFY(child<QGroupBox>(w, "Frareference")->isVisible());
        QVERIFY(!child<QGroupBox>(w, "fraword")->isVisible());
        QCOMPARE(child<QLineEdit>(w, "txtbefore")->text(), QStringLiteral("("));
        QCOMPARE(child<QLineEdit>(w, "txtafter")->text(), QStringLiteral(")"));
        QCOMPARE(child<QLineEdit>(w, "txtstarting")->text(), QStringLiteral("0"));
        QCOMPARE(child<QLineEdit>(w, "txtincrement")->text(), QStringLiteral("1"));
        QCOMPARE(child<QLineEdit>(w, "txtCantidad_referencia")->text(), QStringLiteral("1"));
        QCOMPARE(w->optCheck(), QStringLiteral("number"));
        child<QRadioButton>(w, "optinsert_0")->click();
        QVERIFY(child<QLineEdit>(w, "txtcantidad")->text().isEmpty());
        // Phrases mode sets optCheck to "opt_Check", the same key insertedItemsMode gives for
        // phrases, and selects the first without-line-break option.
        child<QRadioButton>(w, "optinsert_2")->click();
        QVERIFY(child<QGroupBox>(w, "FraPhrases")->isVisible());
        QCOMPARE(w->optCheck(), QStringLiteral("opt_Check"));
        QVERIFY(child<QRadioButton>(w, "OptWithoutLineBreak_0")->isChecked());
    }

    void numericBoxesTakeDigitsOnly()
    {
        auto* every = child<QLineEdit>(m_window.get(), "txtcantidad");
        every->setFocus();
        // With "1x", the digit is kept and the letter is refused with a message. Masking the
        // buttons with 0x70 keeps only the icon bits, which must show Information.
        QTest::keyClicks(every, QStringLiteral("1x"));
        QCOMPARE(every->text(), QStringLiteral("1"));
        QCOMPARE(m_home->ui().lastPrompt(), QStringLiteral("It must enter single numbers"));
        QCOMPARE(m_home->ui().messages().last().buttons & 0x70, Mb::Information);
        QTest::keyClick(every, Qt::Key_Backspace);
        QVERIFY(every->text().isEmpty());
        // Return does not run anything here; it only moves focus to cmdRun.
        QTest::keyClick(every, Qt::Key_Return);
        QVERIFY(child<QPushButton>(m_window.get(), "cmdRun")->hasFocus());
    }

    void stringsAroundTheNumber()
    {
        frminsertword* w = m_window.get();
        child<QRadioButton>(w, "optinsert_1")->click();
        auto* before = child<QLineEdit>(w, "txtbefore");
        before->setFocus();
        // Leaving txtbefore empty puts "(" back when focus moves on, so the inline number always
        // has an opening string.
        before->clear();
        child<QLineEdit>(w, "txtafter")->setFocus();
        QCOMPARE(before->text(), QStringLiteral("("));
        auto* noBreak = child<QCheckBox>(w, "chkreference");
        QVERIFY(noBreak->isChecked());
        // chkreference starts ticked. Unticking it disables fraStrings, which holds the before and
        // after strings; runsNumberedLines unticks it to get tab-separated numbered lines instead.
        noBreak->click();
        QVERIFY(!child<QWidget>(w, "fraStrings")->isEnabled());
        noBreak->click();
        QVERIFY(child<QWidget>(w, "fraStrings")->isEnabled());
    }

    void typedWordAndFileExcludeEachOther()
    {
        frminsertword* w = m_window.get();
        // Five CR LF entries in 36 bytes, above the 30-byte minimum that insertionFiles checks.
        const QString path = writeFile(*m_home, QStringLiteral("words.txt"), "alpha\r\nbeta\r\ngamma\r\ndelta\r\nepsilon\r\n");
        m_home->ui().setNextFile(path);
        child<QAbstractButton>(w, "btOpenPthWord")->click();
        QCOMPARE(w->insertionFile(), path);
        QCOMPARE(child<QLabel>(w, "lblPthWord")->text(), path);
        // The filter uses the "description|patterns|" form and accepts three cases of the .txt
        // extension.
        QCOMPARE(m_home->ui().dialogs().last().filter, QStringLiteral("Plain Text File(*.Txt)|*.Txt;*.txt;*.TXT|"));
        auto* words = child<QCheckBox>(w, "chkWords");
        // Ticking chkWords switches to a typed word: the chosen file is dropped, randomizing is
        // disabled and optCheck becomes "word". Unticking it clears and disables the typed word
        // and gives "word_phrase" for entries taken from a file.
        words->click();
        QVERIFY(child<QLineEdit>(w, "txtWordSearch")->isEnabled());
        QVERIFY(!child<QCheckBox>(w, "chkRandomizedWords")->isEnabled());
        QVERIFY(w->insertionFile().isEmpty());
        QCOMPARE(w->optCheck(), QStringLiteral("word"));
        child<QLineEdit>(w, "txtWordSearch")->setText(QStringLiteral("typed"));
        words->click();
        QVERIFY(child<QLineEdit>(w, "txtWordSearch")->text().isEmpty());
        QVERIFY(!child<QLineEdit>(w, "txtWordSearch")->isEnabled());
        QVERIFY(child<QCheckBox>(w, "chkRandomizedWords")->isEnabled());
        QCOMPARE(w->optCheck(), QStringLiteral("word_phrase"));
    }

    void insertionFiles_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        // The limit sits between 29 and 30 bytes. The blank-lines row is 38 bytes, so it passes
        // the length test but fails because it has no entries.
        QTest::newRow("29 bytes") << QByteArray(29, 'a') << QStringLiteral(" is empty or too short to be used.");
        QTest::newRow("30 bytes") << QByteArray(30, 'a') << QString();
        QTest::newRow("blank lines only") << QByteArray("  \r\n\r\n   \r\n\r\n      \r\n\r\n   \r\n\t\t\r\n    \r\n") << QStringLiteral(" holds no words or phrases");
    }

    void insertionFiles()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        const QString path = writeFile(*m_home, QStringLiteral("entries.txt"), bytes);
        m_home->ui().setNextFile(path);
        // loadFile takes the path queued by setNextFile. A refused file leaves insertionFile empty
        // and shows a Critical message that begins with the path.
        m_window->loadFile();
        if (message.isEmpty()) {
            QCOMPARE(m_window->insertionFile(), path);
            QVERIFY(m_home->ui().messages().isEmpty());
        } else {
            QVERIFY(m_window->insertionFile().isEmpty());
            QVERIFY(m_home->ui().lastPrompt().startsWith(path + message));
            QCOMPARE(m_home->ui().messages().last().buttons & 0x70, Mb::Critical);
        }
        // Cancelling keeps the file chosen before.
        m_home->ui().setNextCancel();
        // Whichever outcome the row produced, an accepted path or an empty one, must survive the
        // cancelled dialog.
        const QString before = m_window->insertionFile();
        m_window->loadFile();
        QCOMPARE(m_window->insertionFile(), before);
    }

    void runRefusesMissingSettings_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("message");
        // Modes: 0 is a typed word with no every; 1 is file words with every 2 but no file; 2 is
        // numbers with one box emptied or set to 0; 3 is phrases with no file. An empty message
        // means run() refuses without any prompt.
        QTest::newRow("typed word without every") << 0 << "" << "Please, select a file and amount of words";
        QTest::newRow("words without a file") << 1 << "" << "";
        QTest::newRow("numbers without starting at") << 2 << "txtstarting" << "you must enter starting at";
        QTest::newRow("numbers without increment") << 2 << "txtincrement" << "you must enter Increment";
        QTest::newRow("numbers every 0") << 2 << "txtCantidad_referencia" << "";
        QTest::newRow("phrases without a file") << 3 << "" << "Please, select a file and amount of words";
    }

    void runRefusesMissingSettings()
    {
        QFETCH(int, mode);
        QFETCH(QString, box);
        QFETCH(QString, message);
        frminsertword* w = m_window.get();
        m_box->setText(QStringLiteral("one two three four"));
        if (mode == 0)
            child<QCheckBox>(w, "chkWords")->click();
        if (mode == 1)
            child<QLineEdit>(w, "txtcantidad")->setText(QStringLiteral("2"));
        if (mode == 2) {
            child<QRadioButton>(w, "optinsert_1")->click();
            // Only the every box gets "0". The starting and increment boxes are emptied instead.
            w->findChild<QLineEdit*>(box)->setText(box == u"txtCantidad_referencia" ? QStringLiteral("0") : QString());
        }
        if (mode == 3) {
            child<QRadioButton>(w, "optinsert_2")->click();
            child<QLineEdit>(w, "txtCantidadPrasesWord")->setText(QStringLiteral("1"));
        }
        // A refused run returns false, leaves the text alone and keeps the window open.
        QVERIFY(!w->run());
        QCOMPARE(m_home->ui().lastPrompt(), message);
        QCOMPARE(m_box->text(), QStringLiteral("one two three four"));
        QVERIFY(w->isVisible());
    }

    void runsNumberedLines()
    {
        frminsertword* w = m_window.get();
        m_box->setText(QStringLiteral("one two three four five"));
        child<QRadioButton>(w, "optinsert_1")->click();
        child<QCheckBox>(w, "chkreference")->click();
        child<QLineEdit>(w, "txtstarting")->setText(QStringLiteral("1"));
        // Increment 0 still counts 1, 2, 3, as in the engine's "increment 0 steps by 1" row. With
        // every 2, the five words make lines of two, two and one, each ending in CR LF.
        child<QLineEdit>(w, "txtincrement")->setText(QStringLiteral("0"));
        child<QLineEdit>(w, "txtCantidad_referencia")->setText(QStringLiteral("2"));
        QVERIFY(w->run());
        QCOMPARE(m_box->text(), QStringLiteral("1\tone two\r\n2\tthree four\r\n3\tfive\r\n"));
        // A successful run accepts the dialog. Numbers add nothing to the inserted-items list, so
        // it stays empty.
        QCOMPARE(w->result(), int(QDialog::Accepted));
        QVERIFY(!hasWordsInserts());
    }

    void runsPhrasesFromAFile()
    {
        frminsertword* w = m_window.get();
        m_box->setText(QStringLiteral("First paragraph here.\r\nSecond paragraph here."));
        child<QRadioButton>(w, "optinsert_2")->click();
        // With every 1 paragraph, each paragraph is followed by the next phrase on its own line.
        // The last phrase keeps its trailing blank and gets no line end.
        m_home->ui().setNextFile(writeFile(*m_home, QStringLiteral("phrases.txt"), "A phrase from the file.\r\nAnother one.\r\n"));
        child<QAbstractButton>(w, "btOpenPth")->click();
        child<QLineEdit>(w, "txtCantidadPrasesWord")->setText(QStringLiteral("1"));
        QVERIFY(w->run());
        QCOMPARE(m_box->text(), QStringLiteral("First paragraph here.\r\nA phrase from the file.\r\nSecond paragraph here.\r\nAnother one. "));
        QCOMPARE(getWordsInserts().mode, QStringLiteral("opt_Check"));
        // The list holds an empty first entry and then one item per insertion, so two insertions
        // give 3 items.
        QCOMPARE(getWordsInserts().items.size(), 3);
    }

    void fewerWordsThanEveryKeepsTheWindow()
    {
        frminsertword* w = m_window.get();
        m_box->setText(QStringLiteral("one two"));
        child<QCheckBox>(w, "chkWords")->click();
        child<QLineEdit>(w, "txtWordSearch")->setText(QStringLiteral("x"));
        child<QLineEdit>(w, "txtcantidad")->setText(QStringLiteral("5"));
        // Two words with every 5 leave no place to insert, so run() returns false with a "Nothing
        // was inserted" prompt and the window stays up.
        QVERIFY(!w->run());
        QVERIFY(m_home->ui().lastPrompt().startsWith(QStringLiteral("Nothing was inserted")));
        QCOMPARE(m_box->text(), QStringLiteral("one two"));
    }

    void example()
    {
        // showExample only puts up a message titled "Example"; no document is touched.
        m_window->showExample();
        QCOMPARE(m_home->ui().messages().last().title, QStringLiteral("Example"));
        QVERIFY(m_home->ui().lastPrompt().contains(QStringLiteral("fine rose")));
    }

    // Through the editor: the menu item, RTF2, the toggle colouring the
    // inserted words red then black, and "&Restore original".
    void fromTheEditor()
    {
        // The standalone window is dropped first, so findChild inside the timer can only find the
        // window the editor opens.
        m_window.reset();
        QPointer<FrmMain> editor = wvtest::openEditorWindow();
        QVERIFY(editor);
        auto* menu = editor->findChild<QAction*>(QStringLiteral("mnuInsertWords"));
        // The menu item is disabled while the document is empty and becomes enabled once it holds
        // text.
        QVERIFY(!menu->isEnabled());
        const QString text = QStringLiteral("one two three four five");
        editor->document()->setText(text);
        QVERIFY(menu->isEnabled());
        bool shown = false;
        // The window is modal, so menu->trigger() blocks until it closes. The zero-delay timer
        // runs inside its event loop to drive it, and shown proves the timer ran. The backup box
        // must already hold the text, because "&Restore original" uses it later.
        QTimer::singleShot(0, editor, [&] {
            auto* window = editor->findChild<frminsertword*>();
            QVERIFY(window && window->isModal());
            shown = true;
            QCOMPARE(editor->backupBox()->text(), text);
            // A fixed size keeps the screenshot the same from run to run.
            window->resize(560, 330);
            window->grab().save(shotPath(QStringLiteral("frminsertword.png")));
            child<QCheckBox>(window, "chkWords")->click();
            child<QLineEdit>(window, "txtWordSearch")->setText(QStringLiteral("INS"));
            child<QLineEdit>(window, "txtcantidad")->setText(QStringLiteral("2"));
            child<QPushButton>(window, "cmdRun")->click();
        });
        menu->trigger();
        QVERIFY(shown);
        // This matches the engine's "typed word every 2" row. The list below has an empty first
        // entry and the last item has no trailing blank.
        QCOMPARE(editor->document()->text(), QStringLiteral("one two INS three four INS five"));
        QCOMPARE(getWordsInserts().items, (QStringList{"", " INS ", " INS"}));
        auto* toggle = editor->findChild<QPushButton*>(QStringLiteral("chkHighlight"));
        QVERIFY(toggle->isEnabled());
        RichTextBox* box = editor->document();
        // Pressing the toggle colours the inserted items red. Characters 8 to 10 are the first
        // "INS", because "one two " is 8 characters long.
        QTest::mouseClick(toggle, Qt::LeftButton);
        box->setSelStart(8);
        box->setSelLength(3);
        QCOMPARE(box->selColor(), std::optional<QColor>(QColor(255, 0, 0)));
        editor->grab().save(shotPath(QStringLiteral("FrmMain-inserted.png")));
        // While pressed the tool refuses to open.
        menu->trigger();
        QCOMPARE(m_home->ui().lastPrompt(), QStringLiteral("Press 'Do not Highlight changes' "));
        // Releasing the toggle turns the same characters back to black.
        QTest::mouseClick(toggle, Qt::LeftButton);
        box->setSelStart(8);
        box->setSelLength(3);
        QCOMPARE(box->selColor(), std::optional<QColor>(QColor(0, 0, 0)));
        // Restore asks a yes/no question first. The queued Yes lets it put the backup text back.
        m_home->ui().setNextAnswer(Mb::Yes);
        editor->findChild<QPushButton*>(QStringLiteral("cmdRestore"))->click();
        QCOMPARE(editor->document()->text(), text);
        wvtest::closeEditorWindow(editor);
    }

private:
    // Each case's init() replaces all three fields, and cleanup() releases them.
    std::unique_ptr<wvtest::TempHome> m_home;
    std::unique_ptr<RichTextBox> m_box;
    std::unique_ptr<frminsertword> m_window;
};

// QTEST_MAIN creates a full application object, which the widgets need.
QTEST_MAIN(TestFrmInsertWord)
#include "test_frminsertword.moc"
