/*
 * Qt Test suite that drives the editor's main window through the automatic synonym run, on a
 * temporary data folder holding a small synonym database. Each test builds an Editor, loads a text
 * and triggers the automatic action. A zero-interval timer answers the options window whenever
 * events run, so it is still answered while the trigger call has not yet returned. The tests then
 * check the document text, its formats, the report window, the global replacement trail, the
 * highlight toggle, the restore button and the messages recorded by the scripted interaction.
 * Progress factories that hand out StopSoon let a test act in the middle of a run, or cut a run
 * short at its second progress report.
 */
#include "common/editorwindow.h"
#include "editor/autorunaction.h"
#include "editor/documentstate.h"
#include "editor/frmmain.h"
#include "editor/frmpattern.h"
#include "editor/frmreport.h"
#include "editor/highlight.h"
#include "editor/highlighttoggle.h"
#include "editor/richtextbox.h"
#include "engine/tokenizer.h"
#include "fixture.h"
#include "shell/progress.h"
#include "shell/services.h"
#include "shell/toolwindow.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTimer>
#include <QtTest>

using namespace wv;

namespace {

// With the fixture's entries, big, house, apple and "ice cream" become large, home, pear and
// gelato, and "an" before the new word "pear" is expected as "a"; four replacements in all.
const QString Original = QStringLiteral("The big house has an apple and ice cream.");
const QString Synonymized = QStringLiteral("The large home has a pear and gelato.");
// Highlighting on single words: a trail entry holds the raw token (with its punctuation) that starts a span.
const QString Plain = QStringLiteral("The big house has an apple today.");
// The text the highlight toggle must give back when the marks are switched off again.
const QString PlainSynonymized = QStringLiteral("The large home has a pear today.");
// A mark's "-" and ">" are held together by a word joiner.
const QString Marked = QStringLiteral("The big-\u2060>large house-\u2060>home has a apple-\u2060>pear today.");

// The editor on a data folder with the small synonym database.
class Editor {
public:
    // Clears the global replacement trail and word inserts before the window opens, so that no
    // state left by an earlier test reaches this one. Members are built in declaration order, so
    // the data folder exists before the window is opened.
    Editor()
    {
        clearLastReplacementTrail();
        DelWordsInserts();
        window = wvtest::openEditorWindow();
    }
    // Closes the window before the members are destroyed, so the temporary data folder is removed
    // only after the window is gone.
    ~Editor() { wvtest::closeEditorWindow(window); }

    RichTextBox* box() const { return window->document(); }
    // Commands and widgets are found by object name; a name that is not there gives a null
    // pointer.
    QAction* action(const char* name) const { return window->findChild<QAction*>(QString::fromLatin1(name)); }
    QPushButton* toggle() const { return window->findChild<QPushButton*>(QStringLiteral("chkHighlight")); }
    QPushButton* restore() const { return window->findChild<QPushButton*>(QStringLiteral("cmdRestore")); }
    // The scripted interaction records every message shown and supplies the answers set in advance
    // with setNextAnswer and setNextFile.
    ScriptedInteraction& ui() const { return data.home.ui(); }
    // Null when no report window exists, which the tests use to check that a run did not make one.
    FrmReport* report() const { return window->findChild<FrmReport*>(QStringLiteral("FrmReport")); }

    // Answers the next options window: set it up, then Run (or Cancel). Looks
    // for it whenever events run, so a window shown late is answered too.
    void answerOptions(std::function<void(frmPattern&)> setUp = {}, bool run = true)
    {
        // Resets the flag, so a test can tell from optionsShown whether this request saw the
        // options window. Deleting the old timer leaves only one answerer, so an earlier setUp
        // never fires on a later window.
        optionsShown = false;
        delete answerer;
        // The timer belongs to the window, so it goes away with it; answerer is a QPointer, so it
        // reads null after that.
        answerer = new QTimer(window);
        answerer->setInterval(0);
        QObject::connect(answerer, &QTimer::timeout, window, [this, setUp, run] {
            auto* options = window->findChild<frmPattern*>();
            if (!options || !options->isVisible())
                return;
            // Stops first, so the window is set up and clicked once only, even if events run again
            // during the click. If the window never shows, the timer keeps polling and
            // optionsShown stays false.
            answerer->stop();
            optionsShown = true;
            if (setUp)
                setUp(*options);
            options->findChild<QPushButton*>(QLatin1String(run ? "cmdSyn" : "cmdCancel"))->click();
        });
        answerer->start();
    }
    // "&Automatic" with the options set up by setUp.
    void automatic(std::function<void(frmPattern&)> setUp = {})
    {
        // The answerer must be armed before the trigger, since the options window shows during the
        // trigger call.
        answerOptions(std::move(setUp));
        action("mnuAutomatic")->trigger();
    }
    void load(const QString& text) const
    {
        box()->setText(text);
        // Clears the changed flag, so each test starts from an unchanged document.
        setDocumentChanged(false);
    }
    // Bold of the first occurrence of a text.
    TriState boldOf(const QString& what) const { return attributeOf(what, [](RichTextBox* b) { return b->selBold(); }); }
    TriState strikeOf(const QString& what) const
    {
        return attributeOf(what, [](RichTextBox* b) { return b->selStrikethru(); });
    }
    std::optional<QColor> colourOf(const QString& what) const
    {
        // Selects the first occurrence and, unlike attributeOf, leaves it selected.
        const int at = box()->text().indexOf(what);
        box()->setSelStart(at);
        box()->setSelLength(int(what.size()));
        return box()->selColor();
    }

    // Declared before window, so it is built before the constructor body opens the window.
    wvtest::SynonymHome data;
    // A QPointer, so it reads null once the window is deleted, and the destructor and the tests
    // can see that.
    QPointer<FrmMain> window;
    bool optionsShown = false;
    QPointer<QTimer> answerer;

private:
    // Reads one format of the first occurrence of what. A text that is not found gives Mixed. The
    // selection start is put back to 0 afterwards, so later key clicks do not land on the text
    // that was checked.
    template<class F>
    TriState attributeOf(const QString& what, F attribute) const
    {
        const int at = box()->text().indexOf(what);
        if (at < 0)
            return TriState::Mixed;
        box()->setSelStart(at);
        box()->setSelLength(int(what.size()));
        const TriState state = attribute(box());
        box()->setSelStart(0);
        return state;
    }
};

// A progress display that says "stop" at its second report.
class StopSoon final : public Progress {
public:
    // The optional callback runs on every report, the stopping one included, so a test can act in
    // the middle of a run.
    explicit StopSoon(std::function<void()> onUpdate = {})
        : m_onUpdate(std::move(onUpdate))
    {
    }
    bool update(qint64, qint64, const QString&) override
    {
        if (m_onUpdate)
            m_onUpdate();
        // First call: m_calls goes to 1 and 1 < 2 lets the run go on. Second call: 2 < 2 is false,
        // which asks the run to stop.
        return ++m_calls < 2;
    }
    // Nothing to close, since nothing is shown.
    void close() override {}

private:
    std::function<void()> m_onUpdate;
    int m_calls = 0;
};

int tokenCount(const QString& text)
{
    // The same token spans the report counts as its total words, so the tests compare the report
    // with this number.
    return int(DocumentTokenSpans(text, false).size());
}

} // namespace

class TestAutoRunWindows : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs once before any test slot, so every Editor finds the synonymizing tools registered.
    void initTestCase() { registerSynonymizingTools(); }
    void runThroughTheEditor();
    void reportListsFollowEachOther();
    void reportRemoveBoldAndClose();
    void fewerThanThreeWords();
    void noWordsToReplace();
    void noWordsToReplaceAfterARunDisablesTheToggle();
    void cancelledOptionsChangeNothing();
    void reportNotShownWhenUnchecked();
    void percentItemRunsAtItsGrade();
    void wordPairDetectionOff();
    void visualFeedbackOffHidesTheBoxWhileRunning();
    void cancelledRunKeepsWhatItDid();
    void missingDatabaseIsReported();
    void documentChangedDuringTheRunIsLeftAlone();
    void failedRunLeavesNoMarksOfTheRunBefore();
    void highlightMarksAndLocking();
    void marksOffGiveBackTheTextExactly();
    void highlightFromTheKeyboardDoesNotLock();
    void keysWhileMarksShownAreIgnored();
    void keyWhileUncheckedDisablesTheToggle();
    void automaticRefusedWhileMarksShown();
    void restoreOriginal();
    void restoreRefusedWhileMarksShown();
    void restoreWithoutChanges();
    void restoreBeforeAnyRunKeepsTheDocument();
    void restoreAnsweredNo();
    void anotherDocumentForgetsTheRun_data();
    void anotherDocumentForgetsTheRun();
    void insertedItemsAreColoured();
    void runClearsBoldAndTheUndoList();
    void webDocumentKeepsMarkup();
    void reportTime();
};

// Full run on Original: the options window is shown, the four synonyms come out bold, the backup
// box keeps the original text, and the undo list is emptied by the run.
void TestAutoRunWindows::runThroughTheEditor()
{
    Editor e;
    QVERIFY(e.window);
    e.load(Original);
    QVERIFY(e.action("mnuAutomatic")->isEnabled());
    QCOMPARE(e.action("mnuAutomatic")->shortcut().toString(), QStringLiteral("Ctrl+A"));
    e.automatic();
    QVERIFY(e.optionsShown);
    QCOMPARE(e.box()->text(), Synonymized);
    QCOMPARE(e.window->backupBox()->text(), Original);
    for (const char* synonym : {"large", "home", "pear", "gelato"})
        QCOMPARE(e.boldOf(QString::fromLatin1(synonym)), TriState::On);
    QCOMPARE(e.boldOf(QStringLiteral("The")), TriState::Off);
    QCOMPARE(e.boldOf(QStringLiteral(" a ")), TriState::Off);
    QVERIFY(DocumentChanged());
    QVERIFY(e.window->isEnabled());
    QVERIFY(e.toggle()->isEnabled());
    QCOMPARE(e.toggle()->text(), QStringLiteral("Highlight changes"));
    QVERIFY(!e.window->commandList().canUndo());

    FrmReport* report = e.report();
    QVERIFY(report);
    QVERIFY(report->isVisible());
    QCOMPARE(report->windowTitle(), QStringLiteral("Report"));
    // The rate is whole-number division. With, say, 10 tokens it is 4 * 100 / 10 = 40; with 9
    // tokens it is 44, because 400 / 9 is cut down.
    const int total = tokenCount(Original);
    QCOMPARE(report->findChild<QLineEdit*>(QStringLiteral("TxtTwR"))->text(), QString::number(total));
    QCOMPARE(report->findChild<QLineEdit*>(QStringLiteral("TxtTrWr"))->text(), QStringLiteral("4"));
    QCOMPARE(report->findChild<QLineEdit*>(QStringLiteral("TxtRpr"))->text(), QString::number(4 * 100 / total));
    QVERIFY(report->findChild<QLabel*>(QStringLiteral("LblSt"))->text().startsWith(QStringLiteral("Time of replace: ")));
    QVERIFY(report->findChild<QLabel*>(QStringLiteral("LblSt"))->text().endsWith(QStringLiteral(" seconds")));
    QStringList words;
    QStringList synonyms;
    for (int i = 0; i < report->wordList()->count(); ++i) {
        words << report->wordList()->item(i)->text();
        synonyms << report->synonymList()->item(i)->text();
    }
    QCOMPARE(words, (QStringList{"big", "house", "apple", "ice cream"}));
    QCOMPARE(synonyms, (QStringList{"large", "home", "pear", "gelato"}));
    // Both lists start on their first row, so they are in step from the start.
    QCOMPARE(report->wordList()->currentRow(), 0);
    QCOMPARE(report->synonymList()->currentRow(), 0);

    const ReplacementTrail* trail = lastReplacementTrail();
    QVERIFY(trail);
    QCOMPARE(trail->replacements().size(), 4);
    // Entry 2 is the third replacement, apple to pear. Its second part gives where "pear" starts
    // in the synonymized text, not in the original.
    QCOMPARE(trail->replacements().at(2).second.start, Synonymized.indexOf(QStringLiteral("pear")));
}

// Sixty "big house " pairs give 120 replacements, enough rows for both lists to scroll. Row 3 is
// the second pair's "house", so clicking it in the synonym list must move the word list there too.
// Setting a row or a scroll value on either list is mirrored on the other.
void TestAutoRunWindows::reportListsFollowEachOther()
{
    Editor e;
    QString text;
    for (int i = 0; i < 60; ++i)
        text += QStringLiteral("big house ");
    e.load(text);
    e.automatic();
    FrmReport* report = e.report();
    QVERIFY(report);
    QListWidget* words = report->wordList();
    QListWidget* synonyms = report->synonymList();
    QCOMPARE(words->count(), 120);
    QTest::mouseClick(synonyms->viewport(), Qt::LeftButton, {}, synonyms->visualItemRect(synonyms->item(3)).center());
    QCOMPARE(synonyms->currentRow(), 3);
    QCOMPARE(words->currentRow(), 3);
    QCOMPARE(words->currentItem()->text(), QStringLiteral("house"));
    QCOMPARE(synonyms->currentItem()->text(), QStringLiteral("home"));
    words->setCurrentRow(7);
    QCOMPARE(synonyms->currentRow(), 7);
    words->verticalScrollBar()->setValue(40);
    QCOMPARE(synonyms->verticalScrollBar()->value(), 40);
    synonyms->verticalScrollBar()->setValue(12);
    QCOMPARE(words->verticalScrollBar()->value(), 12);
}

// Remove Bold clears the bold from the whole document and then disables itself. Close may hide the
// report or delete it, so the QPointer guard covers both; a report that still exists must have its
// total field emptied.
void TestAutoRunWindows::reportRemoveBoldAndClose()
{
    Editor e;
    e.load(Original);
    e.automatic();
    FrmReport* report = e.report();
    QVERIFY(report);
    auto* remove = report->findChild<QPushButton*>(QStringLiteral("CmdRemove"));
    QVERIFY(remove->isEnabled());
    QTest::mouseClick(remove, Qt::LeftButton);
    // Nothing stays selected: the next key typed must not replace the document.
    QCOMPARE(e.box()->selLength(), 0);
    QCOMPARE(e.box()->selStart(), 0);
    e.box()->setFocus();
    // With the selection collapsed at 0, the x goes in at the start instead of replacing the text.
    QTest::keyClick(e.box(), Qt::Key_X);
    QCOMPARE(e.box()->text(), QStringLiteral("x") + Synonymized);
    e.box()->selectAll();
    QCOMPARE(e.box()->selBold(), TriState::Off);
    QVERIFY(!remove->isEnabled());
    auto* total = report->findChild<QLineEdit*>(QStringLiteral("TxtTwR"));
    QPointer<FrmReport> guard(report);
    report->findChild<QPushButton*>(QStringLiteral("CmdClose"))->click();
    QVERIFY(!guard || !guard->isVisible());
    if (guard)
        QVERIFY(total->text().isEmpty());
}

// Two words are refused before the options window shows, and the toggle stays off because there is
// nothing to highlight.
void TestAutoRunWindows::fewerThanThreeWords()
{
    Editor e;
    e.load(QStringLiteral("Wonderful houses"));
    QVERIFY(e.action("mnuAutomatic")->isEnabled());
    e.automatic();
    QVERIFY(!e.optionsShown);
    QCOMPARE(e.ui().lastPrompt(), QStringLiteral("You must enter at least 3 words."));
    QCOMPARE(e.box()->text(), QStringLiteral("Wonderful houses"));
    QVERIFY(!e.toggle()->isEnabled());
}

// The options window is answered, but nothing matches. The result is a single exclamation message
// with the product's title, no report, and a window that is enabled again.
void TestAutoRunWindows::noWordsToReplace()
{
    Editor e;
    e.load(QStringLiteral("Nothing matches here at all"));
    e.automatic();
    QVERIFY(e.optionsShown);
    QCOMPARE(e.ui().messages().size(), 1);
    QCOMPARE(e.ui().lastPrompt(), QStringLiteral("No words to replace were found."));
    QCOMPARE(e.ui().messages().last().title, QStringLiteral("Wordvane 2.5"));
    QCOMPARE(e.ui().messages().last().buttons, Mb::Exclamation);
    QVERIFY(!e.report());
    QVERIFY(e.window->isEnabled());
    QVERIFY(!e.toggle()->isEnabled());
}

// A run that replaces nothing leaves nothing to highlight, even after a run that did.
void TestAutoRunWindows::noWordsToReplaceAfterARunDisablesTheToggle()
{
    // The second run finds nothing, so the toggle is disabled again and its caption is back to the
    // plain one.
    Editor e;
    e.load(Original);
    e.automatic();
    QVERIFY(e.toggle()->isEnabled());
    e.report()->close();
    e.load(QStringLiteral("Nothing matches here at all"));
    e.automatic();
    QCOMPARE(e.ui().lastPrompt(), QStringLiteral("No words to replace were found."));
    QVERIFY(!e.toggle()->isEnabled());
    QCOMPARE(e.toggle()->text(), QStringLiteral("Highlight changes"));
}

// Marks off by mouse: the text is exactly what it was before they went on,
// blanks and punctuation included, and so is the saved file.
void TestAutoRunWindows::marksOffGiveBackTheTextExactly()
{
    // Double blanks, a CRLF line break and blanks before punctuation must all survive a round trip
    // of the marks. The first three characters are made italic, and that format must still be
    // there after the marks go off.
    Editor e;
    const QString text = QStringLiteral("The  big house, and an apple.\r\nIt took a big  apple ; the house  .");
    e.load(text);
    e.automatic();
    const QString synonymized = e.box()->text();
    QCOMPARE(synonymized, QStringLiteral("The  large home, and a pear.\r\nIt took a large  pear ; the home  ."));
    e.box()->setSelStart(0);
    e.box()->setSelLength(3);
    e.box()->setSelItalic(true); // a format of the user's own stays
    QTest::mouseClick(e.toggle(), Qt::LeftButton);
    QVERIFY(e.box()->text() != synonymized);
    QTest::mouseClick(e.toggle(), Qt::LeftButton);
    QCOMPARE(e.box()->text(), synonymized);
    QCOMPARE(e.boldOf(QStringLiteral("large")), TriState::Off);
    e.box()->setSelStart(0);
    e.box()->setSelLength(3);
    QCOMPARE(e.box()->selItalic(), TriState::On);
    const QString path = e.data.home.file(QStringLiteral("after.txt"));
    // The next save dialog answers with this path, so saveAs writes there without a prompt.
    e.ui().setNextFile(path, 1);
    QVERIFY(e.window->saveAs());
    QFile saved(path);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    // The file is read back as UTF-8 and must equal the text shown before the marks went on.
    QCOMPARE(QString::fromUtf8(saved.readAll()), synonymized);
}

// The options window is answered with Cancel, so the document, the report, the toggle and the
// message list all stay as they were.
void TestAutoRunWindows::cancelledOptionsChangeNothing()
{
    Editor e;
    e.load(Original);
    e.answerOptions({}, false);
    e.action("mnuAutomatic")->trigger();
    QVERIFY(e.optionsShown);
    QCOMPARE(e.box()->text(), Original);
    QVERIFY(!e.report());
    QVERIFY(!e.toggle()->isEnabled());
    QVERIFY(e.ui().messages().isEmpty());
}

// The shortcut reaches the action only from the active window with the box focused, hence the
// activation and the focus before Ctrl+A. With checkShowReport cleared, a report window may exist
// but must not be visible, and no message is shown.
void TestAutoRunWindows::reportNotShownWhenUnchecked()
{
    Editor e;
    e.load(Original);
    QApplication::setActiveWindow(e.window);
    QVERIFY(QTest::qWaitForWindowActive(e.window));
    e.box()->setFocus();
    e.answerOptions([](frmPattern& w) { w.findChild<QCheckBox*>(QStringLiteral("checkShowReport"))->setChecked(false); });
    QTest::keyClick(e.box(), Qt::Key_A, Qt::ControlModifier);
    QVERIFY(e.optionsShown);
    QCOMPARE(e.box()->text(), Synonymized);
    QVERIFY(!e.report() || !e.report()->isVisible());
    QVERIFY(e.ui().messages().isEmpty());
}

// Grade 80 finds "speedy", which sits after three empty slots in quick's list, and leaves "cat"
// alone although it has a synonym. At grade 100 nothing is replaced, so the run ends with the
// no-words message.
void TestAutoRunWindows::percentItemRunsAtItsGrade()
{
    Editor e;
    e.load(QStringLiteral("The quick cat runs home."));
    QAction* percent80 = e.action("mnuPercent80");
    QVERIFY(!percent80->isVisible());
    // Hidden items cannot be triggered; shown, they run as wired.
    percent80->setVisible(true);
    e.action("mnuPercent100")->setVisible(true);
    QVERIFY(percent80->isEnabled());
    percent80->trigger();
    // "cat" is on the bypass list.
    QCOMPARE(e.box()->text(), QStringLiteral("The speedy cat runs home."));
    QCOMPARE(e.report()->wordList()->item(0)->text(), QStringLiteral("quick"));

    e.load(QStringLiteral("The quick cat runs home."));
    e.action("mnuPercent100")->trigger();
    QCOMPARE(e.box()->text(), QStringLiteral("The quick cat runs home."));
    QCOMPARE(e.ui().lastPrompt(), QStringLiteral("No words to replace were found."));
}

// Triggering the command switches word pair detection off: the window reports state 1 and says so
// in the status panel. The two-word entry "ice cream" is then no longer found, while the single
// words still are.
void TestAutoRunWindows::wordPairDetectionOff()
{
    Editor e;
    e.action("mnuWordsPairDetection")->trigger();
    QCOMPARE(e.window->wordPairWindow(), 1);
    QCOMPARE(e.window->findChild<QLabel*>(QStringLiteral("StatusPanel1"))->text(),
             QStringLiteral("Words pair detection disabled"));
    e.load(Original);
    e.automatic();
    QCOMPARE(e.box()->text(), QStringLiteral("The large home has a pear and ice cream."));
}

// The progress factory runs during the run, so its check sees the box hidden, updates off and the
// window disabled. After the run all three are back, and this short text still ends fully
// synonymized.
void TestAutoRunWindows::visualFeedbackOffHidesTheBoxWhileRunning()
{
    Editor e;
    auto* feedback = e.window->findChild<QCheckBox*>(QStringLiteral("chkVisualFeedback"));
    feedback->click();
    QVERIFY(!e.window->visualFeedback());
    e.load(Original);
    bool hiddenWhileRunning = false;
    installProgressFactory([&](ProgressStyle, const QString&) {
        hiddenWhileRunning = !e.box()->isVisible() && !e.window->updatesEnabled() && !e.window->isEnabled();
        return std::unique_ptr<Progress>(new StopSoon);
    });
    e.automatic();
    installProgressFactory({});
    QVERIFY(hiddenWhileRunning);
    QCOMPARE(e.box()->text(), Synonymized);
    QVERIFY(e.box()->isVisible());
    QVERIFY(e.window->updatesEnabled());
    QVERIFY(e.window->isEnabled());
}

// Six hundred "big dog " pairs make a run long enough that stopping at the second report leaves it
// part done. The processing frame must be visible during a bar-style report and hidden afterwards.
// Replaced and untouched words add up to 600, and the report counts just the replaced ones.
void TestAutoRunWindows::cancelledRunKeepsWhatItDid()
{
    Editor e;
    QString text;
    for (int i = 0; i < 600; ++i)
        text += QStringLiteral("big dog ");
    e.load(text);
    auto* processing = e.window->findChild<QWidget*>(QStringLiteral("fraprocessing"));
    bool processingShown = false;
    installProgressFactory([&](ProgressStyle style, const QString&) {
        return std::unique_ptr<Progress>(new StopSoon([&, style] {
            processingShown = style == ProgressStyle::Bar && processing->isVisible();
        }));
    });
    e.automatic();
    installProgressFactory({});
    QVERIFY(processingShown);
    QVERIFY(!processing->isVisible());
    const int replaced = int(e.box()->text().count(QStringLiteral("large")));
    QVERIFY(replaced > 0);
    QVERIFY(replaced < 600);
    QCOMPARE(e.box()->text().count(QStringLiteral("big")) + replaced, 600);
    QCOMPARE(e.report()->findChild<QLineEdit*>(QStringLiteral("TxtTrWr"))->text(), QString::number(replaced));
}

// With the database file removed, one error report is shown whose text names MnuPercent. The
// document stays as it was, and the window is enabled and visible again.
void TestAutoRunWindows::missingDatabaseIsReported()
{
    Editor e;
    e.load(Original);
    QFile::remove(e.data.home.file(QStringLiteral("synonyms.mdb")));
    e.automatic();
    QCOMPARE(e.ui().messages().size(), 1);
    QCOMPARE(e.ui().messages().first().title, QStringLiteral("Wordvane Errors Report"));
    QVERIFY(e.ui().lastPrompt().contains(QStringLiteral("MnuPercent")));
    QCOMPARE(e.box()->text(), Original);
    QVERIFY(e.window->isEnabled());
    QVERIFY(e.box()->isVisible());
}

// The callback swaps in other text at each progress report, so the run finds its document changed.
// It must leave that text as it is, show one message, make no report and enable the window again.
void TestAutoRunWindows::documentChangedDuringTheRunIsLeftAlone()
{
    Editor e;
    e.load(Original);
    const QString other = QStringLiteral("A big change came in between.");
    installProgressFactory([&](ProgressStyle, const QString&) {
        return std::unique_ptr<Progress>(new StopSoon([&] { e.box()->setText(other); }));
    });
    e.automatic();
    installProgressFactory({});
    QCOMPARE(e.box()->text(), other);
    QCOMPARE(e.ui().messages().size(), 1);
    QVERIFY(e.ui().lastPrompt().startsWith(QStringLiteral("The document changed while")));
    QVERIFY(!e.report());
    QVERIFY(e.window->isEnabled());
}

// A run that puts nothing in must not leave the previous run's trail for the
// toggle to mark up the text with.
void TestAutoRunWindows::failedRunLeavesNoMarksOfTheRunBefore()
{
    // The first run leaves a trail. The second is disturbed by text swapped in during the run, so
    // it must clear that trail, and the toggle click that follows must write no marks.
    Editor e;
    e.load(Original);
    e.automatic();
    QVERIFY(lastReplacementTrail());
    const QString other = QStringLiteral("The large home was typed in meanwhile.");
    installProgressFactory([&](ProgressStyle, const QString&) {
        return std::unique_ptr<Progress>(new StopSoon([&] { e.box()->setText(other); }));
    });
    e.automatic();
    installProgressFactory({});
    QVERIFY(e.ui().lastPrompt().startsWith(QStringLiteral("The document changed while")));
    QVERIFY(!lastReplacementTrail());
    QTest::mouseClick(e.toggle(), Qt::LeftButton);
    QVERIFY(!e.box()->text().contains(QStringLiteral("-\u2060>")));
}

// A mouse click writes the marks, locks the box and keeps the text's rich format from before the
// marks. Each mark is bold, struck through and red, while the synonym after it stays bold and is
// not struck. A second click gives back the synonymized text, unlocks the box and runs Remove
// Bold.
void TestAutoRunWindows::highlightMarksAndLocking()
{
    Editor e;
    e.load(Plain);
    e.automatic();
    QTest::mouseClick(e.toggle(), Qt::LeftButton);
    QCOMPARE(e.toggle()->text(), QStringLiteral("Do not Highlight changes"));
    QVERIFY(e.toggle()->isChecked());
    QCOMPARE(e.box()->text(), Marked);
    QVERIFY(e.box()->locked());
    for (const char* mark : {"big-\u2060>", "house-\u2060>", "apple-\u2060>"}) {
        QCOMPARE(e.boldOf(QString::fromUtf8(mark)), TriState::On);
        QCOMPARE(e.strikeOf(QString::fromUtf8(mark)), TriState::On);
        QCOMPARE(e.colourOf(QString::fromUtf8(mark)), std::optional<QColor>(QColor(255, 0, 0)));
    }
    QCOMPARE(e.strikeOf(QStringLiteral("large")), TriState::Off);
    QCOMPARE(e.boldOf(QStringLiteral("large")), TriState::On);
    QVERIFY(!ChangeHighlighter::of(*e.window).preHighlightRtf().isEmpty());

    QTest::mouseClick(e.toggle(), Qt::LeftButton);
    QCOMPARE(e.toggle()->text(), QStringLiteral("Highlight changes"));
    QCOMPARE(e.box()->text(), PlainSynonymized);
    QVERIFY(!e.box()->locked());
    e.box()->selectAll();
    QCOMPARE(e.box()->selBold(), TriState::Off); // Remove Bold ran
    QCOMPARE(e.box()->selStrikethru(), TriState::Off);
}

// The same toggle by Space: the marks appear but the box is not locked, and switching them off
// leaves the synonyms bold.
void TestAutoRunWindows::highlightFromTheKeyboardDoesNotLock()
{
    Editor e;
    e.load(Plain);
    e.automatic();
    e.window->activateWindow();
    e.toggle()->setFocus();
    QTest::keyClick(e.toggle(), Qt::Key_Space);
    QCOMPARE(e.toggle()->text(), QStringLiteral("Do not Highlight changes"));
    QCOMPARE(e.box()->text(), Marked);
    QVERIFY(!e.box()->locked());
    QTest::keyClick(e.toggle(), Qt::Key_Space);
    QCOMPARE(e.box()->text(), PlainSynonymized);
    QCOMPARE(e.boldOf(QStringLiteral("large")), TriState::On); // no Remove Bold either
}

// Typing, Backspace, Delete and Return at offset 4 must all leave the marked text unchanged while
// the marks are shown.
void TestAutoRunWindows::keysWhileMarksShownAreIgnored()
{
    Editor e;
    e.load(Plain);
    e.automatic();
    QTest::mouseClick(e.toggle(), Qt::LeftButton);
    e.box()->setFocus();
    e.box()->setSelStart(4);
    QTest::keyClicks(e.box(), QStringLiteral("xyz"));
    QTest::keyClick(e.box(), Qt::Key_Backspace);
    QTest::keyClick(e.box(), Qt::Key_Delete);
    QTest::keyClick(e.box(), Qt::Key_Return);
    QCOMPARE(e.box()->text(), Marked);
    QVERIFY(e.toggle()->isEnabled()); // only a key while unchecked disables it
}

// Any key in the box, even an arrow that changes no text, disables the toggle after a run.
void TestAutoRunWindows::keyWhileUncheckedDisablesTheToggle()
{
    Editor e;
    e.load(Original);
    e.automatic();
    QVERIFY(e.toggle()->isEnabled());
    e.box()->setFocus();
    QTest::keyClick(e.box(), Qt::Key_Right);
    QVERIFY(!e.toggle()->isEnabled());
}

// The message list is cleared so the count below includes only the refusals. Both the automatic
// command and the percent item are refused, one message each, with the marks left in place.
void TestAutoRunWindows::automaticRefusedWhileMarksShown()
{
    Editor e;
    e.load(Plain);
    e.automatic();
    QTest::mouseClick(e.toggle(), Qt::LeftButton);
    e.ui().clear();
    e.automatic();
    QVERIFY(!e.optionsShown);
    QCOMPARE(e.ui().lastPrompt(), QStringLiteral("Press 'Do not Highlight changes' "));
    QCOMPARE(e.box()->text(), Marked);
    e.action("mnuPercent100")->setVisible(true);
    e.action("mnuPercent100")->trigger();
    QCOMPARE(e.ui().messages().size(), 2);
    QCOMPARE(e.box()->text(), Marked);
}

// Answering Yes restores Original without bold, disables the toggle and unlocks the box. The
// question uses Yes/No with the second button as default. The step undo stack clearer installed
// here must be called exactly once, and it is removed again before the checks.
void TestAutoRunWindows::restoreOriginal()
{
    Editor e;
    int stepUndoCleared = 0;
    setStepUndoStackClearer([&stepUndoCleared] { ++stepUndoCleared; });
    e.load(Original);
    e.automatic();
    e.ui().setNextAnswer(Mb::Yes);
    QTest::mouseClick(e.restore(), Qt::LeftButton);
    setStepUndoStackClearer({});
    QCOMPARE(e.ui().messages().size(), 1);
    const MessageRequest question = e.ui().messages().first();
    QCOMPARE(question.prompt, QStringLiteral("If you want to load the original document, all changes will be lost\r\n\r\n"
                                             "Do you want to proceed?"));
    QCOMPARE(question.buttons, Mb::YesNo | Mb::Question | Mb::DefaultButton2);
    QCOMPARE(e.box()->text(), Original);
    e.box()->selectAll();
    QCOMPARE(e.box()->selBold(), TriState::Off);
    QVERIFY(!e.toggle()->isEnabled());
    QVERIFY(!e.box()->locked());
    QCOMPARE(stepUndoCleared, 1);
}

// Restore is refused with one message while the marks are shown, and the marks stay.
void TestAutoRunWindows::restoreRefusedWhileMarksShown()
{
    Editor e;
    e.load(Plain);
    e.automatic();
    QTest::mouseClick(e.toggle(), Qt::LeftButton);
    e.ui().clear();
    e.restore()->click();
    QCOMPARE(e.ui().messages().size(), 1);
    QCOMPARE(e.ui().lastPrompt(), QStringLiteral("Please, you have to press 'Do not Highlight changes'"));
    QCOMPARE(e.box()->text(), Marked);
}

// Copying the document into the backup makes the two equal, so restore finds no changes to undo.
void TestAutoRunWindows::restoreWithoutChanges()
{
    Editor e;
    e.load(Original);
    e.window->copyToBackup();
    e.restore()->click();
    QCOMPARE(e.ui().lastPrompt(), QStringLiteral("There are not changes performed on this document."));
    QCOMPARE(e.ui().messages().size(), 1);
}

// Before any run the backup is empty; restore then reports no changes instead of blanking the
// document.
void TestAutoRunWindows::restoreBeforeAnyRunKeepsTheDocument()
{
    Editor e;
    e.load(Original);
    QVERIFY(e.window->backupBox()->text().isEmpty());
    e.restore()->click();
    QCOMPARE(e.ui().messages().size(), 1);
    QCOMPARE(e.ui().lastPrompt(), QStringLiteral("There are not changes performed on this document."));
    QCOMPARE(e.box()->text(), Original);
}

// Answering No keeps the synonymized text, and the toggle keeps working.
void TestAutoRunWindows::restoreAnsweredNo()
{
    Editor e;
    e.load(Original);
    e.automatic();
    e.ui().setNextAnswer(Mb::No);
    e.restore()->click();
    QCOMPARE(e.box()->text(), Synonymized);
    QVERIFY(e.toggle()->isEnabled());
}

// The same test runs once through New and once through Open.
void TestAutoRunWindows::anotherDocumentForgetsTheRun_data()
{
    QTest::addColumn<bool>("open");
    QTest::newRow("new") << false;
    QTest::newRow("open") << true;
}

// Restore after New or Open must not bring back the run's document, nor the
// toggle write the run's marks into another text.
void TestAutoRunWindows::anotherDocumentForgetsTheRun()
{
    // The changed flag is cleared first, so switching documents meets an unchanged document.
    // Either way the trail is gone and the toggle disabled. Restore, even with Yes queued, must
    // report no changes and keep the new text.
    QFETCH(bool, open);
    Editor e;
    e.load(Original);
    e.automatic();
    QVERIFY(e.toggle()->isEnabled());
    setDocumentChanged(false);
    const QString other = QStringLiteral("Another text entirely, written by hand.");
    if (open) {
        const QString path = e.data.home.file(QStringLiteral("other.txt"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(other.toUtf8());
        file.close();
        QVERIFY(e.window->loadDocument(path));
    } else {
        QVERIFY(e.window->newDocument());
        e.box()->setText(other);
    }
    QVERIFY(!e.toggle()->isEnabled());
    QCOMPARE(e.toggle()->text(), QStringLiteral("Highlight changes"));
    QVERIFY(!lastReplacementTrail());
    e.ui().clear();
    e.ui().setNextAnswer(Mb::Yes);
    e.restore()->click();
    QCOMPARE(e.ui().lastPrompt(), QStringLiteral("There are not changes performed on this document."));
    QCOMPARE(e.box()->text(), other);
}

// The word inserts are set directly and the toggle is enabled without a run. A mouse click colours
// the inserted items red without writing any marks. Switching off by Space leaves the item black
// and the insert mark colour at 0. The inserts are deleted at the end so they do not reach the
// next test.
void TestAutoRunWindows::insertedItemsAreColoured()
{
    Editor e;
    e.load(QStringLiteral("one two X three four X five"));
    setWordsInserts({{"", " X ", " X"}, QStringLiteral("word")});
    ChangeHighlighter::of(*e.window).enableToggle();
    QTest::mouseClick(e.toggle(), Qt::LeftButton);
    QCOMPARE(e.colourOf(QStringLiteral("X ")), std::optional<QColor>(QColor(255, 0, 0)));
    QCOMPARE(e.box()->text(), QStringLiteral("one two X three four X five")); // no marks written
    QVERIFY(hasWordsInserts());
    e.toggle()->setFocus();
    QTest::keyClick(e.toggle(), Qt::Key_Space); // from the keyboard: no Remove Bold to reset the colours
    QCOMPARE(e.colourOf(QStringLiteral("X ")), std::optional<QColor>(QColor(0, 0, 0)));
    QCOMPARE(ChangeHighlighter::of(*e.window).insertMarkColour(), 0);
    DelWordsInserts();
}

// "The" is made bold and a blank is typed at the end, so the undo list has an entry before the
// run. The run must include that blank in both the document and the backup, clear the bold, and
// leave Undo empty and disabled.
void TestAutoRunWindows::runClearsBoldAndTheUndoList()
{
    Editor e;
    e.load(Original);
    e.box()->setSelStart(0);
    e.box()->setSelLength(3);
    e.box()->setSelBold(true); // "The"
    e.box()->setSelStart(e.box()->textLength());
    e.window->typeText(QStringLiteral(" "));
    QVERIFY(e.window->commandList().canUndo());
    e.automatic();
    QCOMPARE(e.box()->text(), Synonymized + QStringLiteral(" "));
    QCOMPARE(e.window->backupBox()->text(), Original + QStringLiteral(" "));
    QCOMPARE(e.boldOf(QStringLiteral("The")), TriState::Off);
    QVERIFY(!e.window->commandList().canUndo());
    QVERIFY(!e.window->isCommandEnabled(EditorCommand::Undo));
}

// As a web document, only the paragraph's text is replaced; the tags, the attribute value "big"
// and the title's words stay as they were.
void TestAutoRunWindows::webDocumentKeepsMarkup()
{
    Editor e;
    e.load(QStringLiteral("<html><title>big house</title><p class=\"big\">A big house</p></html>"));
    setDocumentKind(DocumentKindValue::Web);
    e.automatic();
    QCOMPARE(e.box()->text(), QStringLiteral("<html><title>big house</title><p class=\"big\">A large home</p></html>"));
}

// Below a minute only seconds are shown; from 60 on, the time is split into minutes and seconds,
// so 125 gives 2 minutes and 5 seconds.
void TestAutoRunWindows::reportTime()
{
    QCOMPARE(reportTimeText(5), QStringLiteral("Time of replace: 5 seconds"));
    QCOMPARE(reportTimeText(60), QStringLiteral("Time of replace: 1 minutes, 0 seconds"));
    QCOMPARE(reportTimeText(125), QStringLiteral("Time of replace: 2 minutes, 5 seconds"));
}

// Creates the application the widgets need and runs every test slot in order.
QTEST_MAIN(TestAutoRunWindows)
#include "test_autorunwin.moc"
