/*
 * Drives the phrase generator windows through their widgets, keys and scripted dialogs, and checks
 * what they show, write to disk and pass on. Before each test, init gives a fresh temporary home
 * and a shown FrmKeyPhraseGen. After each test, cleanup closes that window, waits for it to be
 * deleted, clears the mix runner and closes both databases before the home is removed. File and
 * message dialogs are answered by the home's ScriptedInteraction: files and answers are queued
 * before the call that asks for them, and the last prompt is read afterwards. Calls that open a
 * modal window only return once it closes, so a short repeating timer acts on that window as soon
 * as it becomes visible.
 */
#include "common/testhome.h"
#include "export/frmaddtoproject.h"
#include "export/projectdatabase.h"
#include "phrasegen/frmfill.h"
#include "phrasegen/frmkeyphrasegen.h"
#include "phrasegen/frmkeywordsmos.h"
#include "phrasegen/phraselist.h"
#include "shell/progress.h"
#include "shell/toolregistry.h"
#include "shell/settings.h"
#include "shell/windowlist.h"
#include "ui/hoveredgedelegate.h"
#include "synonyms/synonymdb.h"
#include "synonyms/synonymindex.h"
#include "synonyms/synonymschema.h"
#include "ui_frmaddtoproject.h"
#include "ui_frmfill.h"
#include "ui_frmkeyphrasegen.h"
#include "ui_frmkeywordsmos.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QTest>
#include <QTimer>

using namespace wv;

namespace {

// An unreadable or missing file yields an empty array, so a file that was never written fails the
// byte comparison instead of aborting the test.
QByteArray readBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Collects item texts in row order, so comparisons also check ordering and duplicates.
QStringList entries(QListWidget* list)
{
    QStringList out;
    for (int r = 0; r < list->count(); ++r)
        out << list->item(r)->text();
    return out;
}

// The phrase list opens modally; the test looks at it and closes it.
void closePhraseListSoon(FrmKeyPhraseGen* window, QStringList* seen)
{
    // Parenting the timer to the window means it is deleted with the window even if the list never
    // appears. The 10 ms timeout keeps firing inside the modal loop of the generate call.
    auto* timer = new QTimer(window);
    QObject::connect(timer, &QTimer::timeout, window, [window, seen, timer] {
        // Polls until the list exists and is shown. Hiding it ends its modal loop, so the generate
        // call returns and the test can compare what was copied into seen.
        FrmKeywordsMos* list = window->phraseList();
        if (list && list->isVisible()) {
            *seen = list->model()->toStringList();
            list->hide();
            timer->deleteLater();
        }
    });
    timer->start(10);
}

} // namespace

// Each private slot runs between init and cleanup, so every test starts from an empty generator
// window with only column 0 enabled.
class TestPhraseGenWindows : public QObject
{
    Q_OBJECT

    std::unique_ptr<wvtest::TempHome> m_home;
    // With WA_DeleteOnClose set in init, this pointer becomes null once the window is deleted,
    // which lets cleanup and closeAsksToSave tell whether a close really went through.
    QPointer<FrmKeyPhraseGen> m_window;

    // The scripted interaction belongs to the temporary home, so queued answers and recorded
    // prompts never leak from one test into the next.
    ScriptedInteraction& ui() { return m_home->ui(); }

    // Pressing Return in the entry box is what adds the text to that column. Setting the text
    // alone adds nothing, so every helper call yields one new row, including rows for blank input.
    void type(int column, const QString& text)
    {
        QLineEdit* box = m_window->entryBox(column);
        box->setText(text);
        QTest::keyClick(box, Qt::Key_Return);
    }

private slots:
    void init()
    {
        // A new home per test keeps files such as porch.mdb and two.pgf from one test out of
        // another.
        m_home = std::make_unique<wvtest::TempHome>();
        setContinueFlag(true);
        m_window = new FrmKeyPhraseGen;
        // Deletion on close is what lets cleanup wait for the pointer to become null.
        m_window->setAttribute(Qt::WA_DeleteOnClose);
        m_window->show();
        // Key clicks and grabs below need a window that is actually exposed. On failure the test
        // stops here.
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
    }

    void cleanup()
    {
        if (m_window) {
            // Clearing the modified flag keeps close from asking whether to save, as
            // closeAsksToSave shows it would. Without this, cleanup would stall on an unanswered
            // question.
            m_window->setModified(false);
            m_window->close();
        }
        // Deletion on close is deferred, so this waits until the event loop has deleted the window
        // before anything else is torn down.
        QTRY_VERIFY(!m_window);
        FrmKeyPhraseGen::setPhraseFileMixRunner({});
        // Both databases are closed before the home is reset, because tests create database files
        // in it.
        CloseSynonymDatabase();
        DBClose();
        m_home.reset();
    }

    // Only column 0 starts enabled, and generating is off until the columns can form phrases.
    void typingFollowsAvailabilityAndCounts()
    {
        QVERIFY(m_window->entryBox(0)->isEnabled());
        QVERIFY(!m_window->entryBox(1)->isEnabled());
        QVERIFY(!m_window->action("tlbGenerate")->isEnabled());
        // Leading and trailing blanks are trimmed. Input made only of blanks becomes the [-BLANK-]
        // marker instead of being dropped.
        type(0, QStringLiteral("  red "));
        type(0, QStringLiteral("   "));
        QCOMPARE(entries(m_window->column(0)), (QStringList{"red", "[-BLANK-]"}));
        // One word in column 0 is enough to enable column 1.
        QVERIFY(m_window->entryBox(1)->isEnabled());
        QVERIFY(m_window->column(0)->isEnabled());
        type(1, QStringLiteral("car"));
        type(1, QStringLiteral("bike"));
        type(1, QStringLiteral("boat"));
        // The count is the product of the column sizes: 2 words times 3 words gives 6, and the
        // label shows the same number.
        QCOMPARE(m_window->phraseCount(), quint64(6));
        QCOMPARE(m_window->ui()->LblGenerate->text(), QStringLiteral("6"));
        QVERIFY(m_window->action("tlbGenerate")->isEnabled());
        QVERIFY(m_window->isModified());
    }

    // With a comma after column 0 and nothing after column 1, the phrases are every pairing with
    // column 0 varying slowest: a1,b1 then a1,b2, then a2 with each, so 2 × 2 = 4.
    void generateFillsThePhraseList()
    {
        type(0, QStringLiteral("a1"));
        type(0, QStringLiteral("a2"));
        type(1, QStringLiteral("b1"));
        type(1, QStringLiteral("b2"));
        m_window->ui()->CmB_0->setCurrentIndex(1); // ","
        m_window->ui()->CmB_1->setCurrentIndex(0); // "Null"
        QStringList seen;
        // Must be armed before the trigger, because the trigger does not return until the phrase
        // list is closed.
        closePhraseListSoon(m_window, &seen);
        m_window->action("tlbGenerate")->trigger();
        QCOMPARE(seen, (QStringList{"a1,b1", "a1,b2", "a2,b1", "a2,b2"}));
        // The list window remains reachable after being hidden, and its label reports the same
        // count of 4.
        QCOMPARE(m_window->phraseList()->ui()->Lbl_1->text(), QStringLiteral("Current Phrases list number: 4"));
        m_window->ui()->CmB_0->setCurrentIndex(0);
        m_window->ui()->CmB_1->setCurrentIndex(2);
    }

    void generateWithOneWordWarns()
    {
        type(0, QStringLiteral("only"));
        // A column holding one word is refused with a prompt instead of generating.
        m_window->MainCmd(3);
        QCOMPARE(ui().lastPrompt(), QStringLiteral("You must enter at least 2 words in one column."));
    }

    void saveAndOpenRoundTrip()
    {
        type(0, QStringLiteral("a"));
        type(0, QStringLiteral("b"));
        // An entry that contains a comma is kept as one entry here and survives the round trip
        // below.
        type(0, QStringLiteral("c,d"));
        type(1, QStringLiteral("x"));
        type(1, QStringLiteral("y"));
        const QString path = m_home->file(QStringLiteral("two.pgf"));
        ui().setNextFile(path);
        // The queued path answers the save dialog, so the file is written there without user
        // input.
        m_window->MainCmd(1);
        // Rows hold one field per column, padded with empty fields for unused columns and ended by
        // CR LF. The comma inside c,d is not written as a plain comma, so it does not split the
        // row.
        QCOMPARE(readBytes(path), QByteArray("a,x,,,,,,,,,\r\nb,y,,,,,,,,,\r\nc\xc3\xbe"
                                             "d,,,,,,,,,,\r\n"));
        QVERIFY(!m_window->isModified());
        // After saving, the modified flag is cleared and the title shows the file name.
        QVERIFY(m_window->windowTitle().endsWith(QStringLiteral("two.pgf - Phrase Generator")));

        // Clears all columns and the file name from the title, without asking, as the next checks
        // show.
        m_window->MainCmd(7, true);
        QCOMPARE(m_window->column(0)->count(), 0);
        QCOMPARE(m_window->windowTitle(), QStringLiteral("Phrase Generator"));
        ui().setNextFile(path);
        m_window->MainCmd(2);
        // Reading the file restores c,d as a single entry and rebuilds the count: 3 × 2 = 6.
        QCOMPARE(entries(m_window->column(0)), (QStringList{"a", "b", "c,d"}));
        QCOMPARE(entries(m_window->column(1)), (QStringList{"x", "y"}));
        QCOMPARE(m_window->phraseCount(), quint64(6));
        // Column 2 stays disabled because column 1 is the last one loaded.
        QVERIFY(!m_window->column(2)->isEnabled());
    }

    void startWithAFileNamedOnTheCommandLine()
    {
        const QString path = m_home->file(QStringLiteral("start.pgf"));
        // The file is written directly, so this test does not depend on the window's save path.
        QVERIFY(writePhraseFile(path, PhraseColumns{QStringList{"a", "b"}, QStringList{"x", "y"}}));
        registerPhraseGeneratorTools();
        QVERIFY(isToolAvailable(Tool::PhraseGenerator));
        // Opening by path goes through the tool registry, so the generator must be registered
        // first. The unique_ptr owns and deletes the window at the end of the test.
        std::unique_ptr<QWidget> window(openPhraseFileWindow(path));
        auto* generator = qobject_cast<FrmKeyPhraseGen*>(window.get());
        QVERIFY(generator);
        QCOMPARE(entries(generator->column(1)), (QStringList{"x", "y"}));
        // Two rows in each of two columns give 2 × 2 = 4 phrases.
        QCOMPARE(generator->phraseCount(), quint64(4));
        // A loaded column 1 enables the next entry box, column 2, just as typing does.
        QVERIFY(generator->entryBox(2)->isEnabled());
        // Unregistered so that later tests do not find the tool already available.
        unregisterToolFactory(Tool::PhraseGenerator);
    }

    void saveNeedsTwoRows()
    {
        ui().setNextFile(m_home->file(QStringLiteral("never.pgf")));
        // An empty window is refused before any file is written.
        m_window->MainCmd(1);
        QVERIFY(ui().lastPrompt().startsWith(QStringLiteral("You must enter at least two rows per column.")));
        QVERIFY(!QFile::exists(m_home->file(QStringLiteral("never.pgf"))));
        type(0, QStringLiteral("a"));
        type(0, QStringLiteral("b"));
        type(1, QStringLiteral("x"));
        // Column 1 has only one row, so saving is still refused.
        m_window->MainCmd(1);
        QVERIFY(ui().lastPrompt().startsWith(QStringLiteral("You must enter at least two rows per column.")));
        // No dialog was recorded: the two-row check happens before the save dialog is shown, and
        // the queued file is never used.
        QVERIFY(ui().dialogs().isEmpty());
    }

    void openDamagedFileReportsAndKeepsRows()
    {
        const QString path = m_home->file(QStringLiteral("cut.pgf"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The last row has no CR LF ending, so the file stops partway through a row.
        f.write("a,x,,,,,,,,,\r\nb,y,,,,,,,,,\r\nc,z");
        f.close();
        // Opens the given path directly instead of asking for a file. The damaged file yields the
        // fault prompt, yet the rows read before the damage stay in column 0.
        m_window->MainCmd(2, true, path);
        QCOMPARE(ui().lastPrompt(), QStringLiteral("Wordvane Protection Fault: all the open files were closed."));
        QCOMPARE(entries(m_window->column(0)).mid(0, 2), (QStringList{"a", "b"}));
    }

    void clipboardCopyAndPaste()
    {
        QListWidget* list = m_window->column(0);
        // Clipboard lines are split on CR. A trailing CR adds no empty entry, so two words are
        // pasted.
        QApplication::clipboard()->setText(QStringLiteral("red\rblue\r"));
        // The list is enabled by hand because an empty column 0 list is not enabled until it holds
        // a word. Without this it would not take focus or keys.
        list->setEnabled(true);
        list->setFocus();
        QTest::keyClick(list, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(entries(list), (QStringList{"red", "blue"}));
        QApplication::clipboard()->setText(QStringLiteral("green\rpink"));
        list->setCurrentRow(0);
        // Pasting with a current row inserts after that row. Here green lands between red and
        // blue, while pink, which has no ending CR, is not added.
        QTest::keyClick(list, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(entries(list), (QStringList{"red", "green", "blue"}));
        list->clearSelection();
        list->item(0)->setSelected(true);
        list->item(2)->setSelected(true);
        // Copy writes only the selected rows in list order, each followed by CR, whatever the
        // current row is.
        QTest::keyClick(list, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("red\rblue\r"));
    }

    void inPlaceEditAndMoves()
    {
        type(0, QStringLiteral("alpha"));
        type(0, QStringLiteral("beta"));
        QListWidget* list = m_window->column(0);
        list->setFocus();
        list->setCurrentRow(1);
        // F2 opens the in-place edit box over the current row. Return stores its text, and Escape
        // (below) leaves the row unchanged.
        QTest::keyClick(list, Qt::Key_F2);
        QLineEdit* box = m_window->ui()->TxtMsk;
        QVERIFY(box->isVisible());
        QCOMPARE(box->cursorPosition(), 2);
        box->setText(QStringLiteral("gamma"));
        QTest::keyClick(box, Qt::Key_Return);
        QVERIFY(!box->isVisible());
        QCOMPARE(entries(list), (QStringList{"alpha", "gamma"}));

        // Cmd_0 acts on the window's current column, so that column is set before clicking.
        m_window->setCurrentColumn(0);
        // Moves the current row up one place. On the top row it does nothing, as the next click
        // shows.
        m_window->ui()->Cmd_0->click();
        QCOMPARE(entries(list), (QStringList{"gamma", "alpha"}));
        m_window->ui()->Cmd_0->click(); // at the top: nothing
        QCOMPARE(entries(list), (QStringList{"gamma", "alpha"}));

        QTest::keyClick(list, Qt::Key_F2);
        QTest::keyClick(box, Qt::Key_Escape);
        QCOMPARE(entries(list), (QStringList{"gamma", "alpha"}));

        list->clearSelection();
        list->setCurrentRow(0);
        // Removes the current row even with no selection, leaving only alpha.
        m_window->action("mnuRemoveWord")->trigger();
        QCOMPARE(entries(list), (QStringList{"alpha"}));
    }

    void mixRunsHandTheFilesToTheRunner()
    {
        QList<std::pair<PhraseMixMethod, QStringList>> runs;
        // The runner replaces the real mixing process. Passing an empty runner in the last step
        // shows the prompt given when no runner is set. The lambda checks that the folder passed
        // is the folder holding the chosen files.
        FrmKeyPhraseGen::setPhraseFileMixRunner([&](QWidget*, PhraseMixMethod m, const QString& folder, const QStringList& names) {
            QCOMPARE(folder, m_home->path());
            runs.append({m, names});
        });
        ui().setNextFiles({m_home->file("one.pgf")});
        // A single file is refused before the runner is called.
        m_window->MainCmd(5);
        QVERIFY(ui().lastPrompt().startsWith(QStringLiteral("For this process, you must to")));
        QVERIFY(runs.isEmpty());

        QStringList many;
        for (int i = 0; i < 16; ++i)
            many << m_home->file(QStringLiteral("f%1.pgf").arg(i));
        ui().setNextFiles(many);
        // Of 16 chosen files only 14 reach the runner, f0 to f13. The title then ends with the
        // last two names handed over.
        m_window->MainCmd(4, false);
        QVERIFY(ui().lastPrompt().startsWith(QStringLiteral("The *.Pgf Multiple Generation Process")));
        QCOMPARE(runs.size(), 1);
        QCOMPARE(runs[0].first, PhraseMixMethod::Row);
        QCOMPARE(runs[0].second.size(), 14);
        QCOMPARE(ui().dialogs().last().title, QStringLiteral("Load *.Pgf Files for Content Generator procedure."));
        QVERIFY(m_window->windowTitle().endsWith(QStringLiteral("f12.pgf; f13.pgf")));

        FrmKeyPhraseGen::setPhraseFileMixRunner({});
        ui().setNextFiles({m_home->file("a.pgf"), m_home->file("b.pgf")});
        m_window->MainCmd(5);
        QVERIFY(ui().lastPrompt().contains(QStringLiteral("not available")));
    }

    void closeAsksToSave()
    {
        // Typing a word sets the modified flag, so close asks whether to save.
        type(0, QStringLiteral("word"));
        ui().setNextAnswer(Mb::Yes);
        // Answering Yes starts the save, and cancelling its file dialog aborts the close. The
        // pointer is still set, so the window was not deleted.
        ui().setNextCancel();
        m_window->close();
        QVERIFY(m_window);
        QCOMPARE(ui().messages().constFirst().prompt, QStringLiteral("Save changes Before Exiting Phrase Generator?"));
    }

    void fillOffersAndAdds()
    {
        const QString path = EnglishDatabasePath();
        // Writes a synonym database at the path the fill dialog reads, then points the settings at
        // it once the writing handle has gone out of scope.
        createSynonymDatabase(path, synonymDatabasePassword());
        {
            Database db(path, synonymDatabasePassword());
            // Each entry has nine synonym slots, and empty slots are never offered.
            addSynonymWord(db, SynonymEntry{"big", {"large", "huge", "Big", "", "", "", "vast", "", ""}});
            addSynonymWord(db, SynonymEntry{"fast", {"", "", "", "quick", "rapid", "", "", "", ""}});
        }
        setSynonymDatabasePath(path);

        type(0, QStringLiteral("big"));
        // Stored trimmed as large, so large is later seen as already held.
        type(0, QStringLiteral(" large "));
        type(0, QStringLiteral("fast"));
        // Opens the fill dialog for the current column, number 1 as shown to the user, with the
        // column's first word chosen.
        m_window->MainCmd(8);
        frmFill* fill = m_window->fillDialog();
        QVERIFY(fill);
        QCOMPARE(fill->ui()->TxtColumns->text(), QStringLiteral("1"));
        QCOMPARE(fill->ui()->CmbWords->currentText(), QStringLiteral("big"));
        // "large" is held (with blanks round it), "Big" is the word itself.
        QCOMPARE(fill->offered(), QStringList{"huge"});
        fill->ui()->OpPercent_2->click();
        QCOMPARE(fill->offered(), (QStringList{"huge", "vast"}));

        fill->ui()->CmbWords->setCurrentIndex(fill->ui()->CmbWords->findText("fast"));
        // Changing the combo index alone does not reload the offers, so chooseWord is called
        // directly.
        fill->chooseWord(fill->ui()->CmbWords->currentIndex());
        QVERIFY(fill->offered().isEmpty()); // only 80 % synonyms
        fill->ui()->OpPercent_1->click();
        // quick and rapid sit in slots 4 and 5, which appear only under OpPercent_1.
        QCOMPARE(fill->offered(), (QStringList{"quick", "rapid"}));

        fill->ui()->CmbCantidad->setCurrentIndex(0); // "1"
        // Apply adds as many offers as the amount combo says, taking them in order, and removes
        // them from the offers. The amount choices then shrink to match the one offer left.
        fill->ui()->CmdApply->click();
        QCOMPARE(entries(m_window->column(0)).last(), QStringLiteral("quick"));
        QCOMPARE(fill->offered(), QStringList{"rapid"});
        QCOMPARE(fill->ui()->CmbCantidad->count(), 1);

        // Next does nothing while column 2 is still disabled.
        fill->ui()->CmdNext->click();
        // Next only moves to a column that is enabled, so the dialog stays on column 1.
        QCOMPARE(fill->columnNumber(), 1);

        QListWidget* offers = fill->ui()->LstSynonyms;
        // Picking an offer by hand switches the amount to - -. OK then adds the picked word,
        // closes the dialog and deletes it later, which is why the wait below is needed.
        QTest::mouseClick(offers->viewport(), Qt::LeftButton, {}, offers->visualItemRect(offers->item(0)).center());
        QCOMPARE(fill->ui()->CmbCantidad->currentText(), QStringLiteral("- -"));
        fill->ui()->CmdOk->click();
        QCOMPARE(entries(m_window->column(0)), (QStringList{"big", "large", "fast", "quick", "rapid"}));
        QTRY_VERIFY(!m_window->fillDialog());
        // With only column 0 filled, the count equals its 5 words.
        QCOMPARE(m_window->phraseCount(), quint64(5));
    }

    void phraseListEdits()
    {
        FrmKeywordsMos list;
        list.model()->replaceAll({QStringLiteral("first phrase"), QStringLiteral("second phrase")});
        list.show();
        auto* u = list.ui();
        // The duplicate check is case-sensitive: First phrase is added next to first phrase, but a
        // second add of the same text is refused.
        QTest::keyClicks(u->TxtKeyword, QStringLiteral("First phrase"));
        QVERIFY(u->CmdAdd->isEnabled());
        u->CmdAdd->click();
        QCOMPARE(ui().lastPrompt(), QStringLiteral("The keyword 'First phrase' has been added."));
        u->CmdAdd->click();
        QCOMPARE(ui().lastPrompt(), QStringLiteral("The keyword 'First phrase' is already in the database."));
        QCOMPARE(u->Lbl_1->text(), QStringLiteral("Current Phrases list number: 3"));

        // Selecting a row copies its text into the keyword box. Cmd_1 moves the selected phrase
        // down from index 1 to index 2, and delete removes the selection, leaving 2.
        u->LstKeyword->setCurrentIndex(list.model()->index(1));
        QCOMPARE(u->TxtKeyword->text(), QStringLiteral("second phrase"));
        u->Cmd_1->click();
        QCOMPARE(list.model()->at(2), QStringLiteral("second phrase"));
        u->CmdDelete->click();
        QCOMPARE(list.model()->count(), 2);

        std::vector<QString> many(1001, QStringLiteral("x"));
        list.model()->replaceAll(many);
        // Exporting is refused above 1000 phrases. The 1001 copies of x also show that replaceAll
        // keeps duplicates.
        u->CmdDatabase->click();
        QCOMPARE(ui().lastPrompt(), QStringLiteral("You cannot add more than 1000 keywords on a Portalis project."));

        std::vector<QString> ten;
        for (int i = 0; i < 10; ++i)
            ten.push_back(QStringLiteral("phrase %1").arg(i));
        list.model()->replaceAll(ten);
        // With 10 phrases a subset value of 6 is refused. With 3, phrases 0, 4 and 8 are kept and
        // the other 7 are reported out of range.
        u->Txt->setText(QStringLiteral("6"));
        QVERIFY(u->Opt_0->isEnabled());
        u->Opt_0->setChecked(true);
        u->CmdSubS->click();
        QCOMPARE(ui().lastPrompt(), QStringLiteral("The value introduced is not optimal for a Subset procedure."));
        u->Txt->setText(QStringLiteral("3"));
        u->CmdSubS->click();
        QCOMPARE(list.model()->toStringList(), (QStringList{"phrase 0", "phrase 4", "phrase 8"}));
        QCOMPARE(u->Lbl_4->text(), QStringLiteral("Out of range: 7"));
    }

    void phraseListRowRisesUnderTheMouse()
    {
        FrmKeywordsMos list;
        std::vector<QString> phrases;
        for (int i = 0; i < 6; ++i)
            phrases.push_back(QStringLiteral("phrase %1").arg(i));
        list.model()->replaceAll(phrases);
        // A fixed size leaves empty space below the last of the six rows, which the
        // below-the-last-row check uses.
        list.resize(520, 460);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        QListView* view = list.ui()->LstKeyword;
        QWidget* viewport = view->viewport();
        // The hover look is drawn by this delegate. Its hovered index is what the checks read.
        auto* edges = qobject_cast<HoverEdgeDelegate*>(view->itemDelegate());
        QVERIFY(edges);

        // Sample points at the bottom edge of a row, far right of its text.
        const auto bottomOf = [&](int row) {
            // The sample sits on the row's bottom edge near the right side of the viewport, where
            // any shadow shows and the text does not.
            return QPoint(viewport->width() - 6, view->visualRect(list.model()->index(row)).bottom());
        };
        // Grabs the viewport and reads the grey level at that point. Lower values are darker, so a
        // hovered row must be at least 40 levels darker than its flat shade.
        const auto shade = [&](int row) { return qGray(viewport->grab().toImage().pixel(bottomOf(row))); };
        const int flat1 = shade(1);
        const int flat3 = shade(3);

        // The offscreen platform sends no moves for QTest::mouseMove: they are
        // delivered as the window system would.
        const auto moveTo = [&](QPoint at) {
            // The event carries local and global positions and no buttons, as a real hover move
            // would.
            QMouseEvent move(QEvent::MouseMove, at, viewport->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(viewport, &move);
        };
        moveTo(view->visualRect(list.model()->index(1)).center());
        QCOMPARE(edges->hoveredIndex().row(), 1);
        QVERIFY2(shade(1) < flat1 - 40, "the row under the mouse has a shadow below it");
        QCOMPARE(shade(3), flat3);
        // The tooltip numbers rows from one, so row 1 reports position 2.
        QCOMPARE(list.model()->data(edges->hoveredIndex(), Qt::ToolTipRole).toString(),
                 QStringLiteral("Phrase position : 2"));

        // The mouse moves on: the row it left is flat again.
        moveTo(view->visualRect(list.model()->index(3)).center());
        QCOMPARE(edges->hoveredIndex().row(), 3);
        QCOMPARE(shade(1), flat1);
        QVERIFY(shade(3) < flat3 - 40);

        // Below the last row, or out of the list: no row rises.
        moveTo(QPoint(10, viewport->height() - 4));
        QVERIFY(!edges->hoveredIndex().isValid());
        QCOMPARE(shade(3), flat3);
        moveTo(view->visualRect(list.model()->index(2)).center());
        QCOMPARE(edges->hoveredIndex().row(), 2);
        QEvent leave(QEvent::Leave);
        // Leaving the viewport clears the hover, just as moving below the last row does.
        QApplication::sendEvent(viewport, &leave);
        QVERIFY(!edges->hoveredIndex().isValid());
    }

    void keywordExportToAChosenDatabase()
    {
        const QString db = m_home->file(QStringLiteral("porch.mdb"));
        // The project database must exist before it is chosen in the export window.
        createProjectDatabase(db);
        FrmAddtoProject window(FrmAddtoProject::Mode::Keywords);
        window.setPhrases({QStringLiteral("red car"), QStringLiteral("blue car"), QStringLiteral("old car")});
        auto* u = window.ui();
        // Keywords mode shows the external database frame and hides the contents button.
        QVERIFY(u->fmeExternalDB->isVisibleTo(&window));
        QVERIFY(!u->CmdAddContents->isVisibleTo(&window));
        // The add button is enabled by hand so its click reaches the check that a database was
        // chosen.
        u->CmdAddkeyword->setEnabled(true);
        u->CmdAddkeyword->click();
        QCOMPARE(ui().lastPrompt(), QStringLiteral("You need to select an Portalis database file to export these keywords"));

        ui().setNextFile(db);
        // Choosing the database fills the project combo with a placeholder first and New Project
        // second.
        u->cmdSelectDB->click();
        QCOMPARE(u->txtDBFile->text(), db);
        QCOMPARE(u->cbxProjects->itemText(0), QStringLiteral("Select a project"));
        QCOMPARE(u->cbxProjects->itemText(1), QStringLiteral("New Project"));
        u->cbxProjects->setCurrentIndex(1);
        QCOMPARE(u->txtProjectInfo_4->text(), QStringLiteral("0"));
        u->CmdAddkeyword->click();
        // Exporting under New Project stores all 3 keywords in the project named _default.
        const ProjectInfo info = DBGetProject(QStringLiteral("_default"));
        QCOMPARE(DBRecordCount(QStringLiteral("keywords"), info.Pid), qint64(3));
    }

    // The export window hides itself while it adds the keywords; the phrase
    // list that opened it stays blocked until the export is over.
    void keywordExportKeepsThePhraseListWaiting()
    {
        const QString db = m_home->file(QStringLiteral("porch.mdb"));
        createProjectDatabase(db);
        FrmKeywordsMos list;
        list.model()->replaceAll({QStringLiteral("red car"), QStringLiteral("blue car"), QStringLiteral("old car")});
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));

        // Each progress update records whether the phrase list could take input, then runs pending
        // events, so export steps and timers proceed while the export is under way.
        struct Recording final : Progress {
            std::function<void()> onUpdate;
            bool update(qint64, qint64, const QString&) override
            {
                onUpdate();
                QCoreApplication::processEvents();
                return true;
            }
            void close() override {}
        };
        QList<bool> listUsable;
        // Installing returns the factory it replaced, which is restored once the export call
        // returns so other tests get the usual progress.
        const ProgressFactory previous = installProgressFactory([&](ProgressStyle, const QString&) {
            auto p = std::make_unique<Recording>();
            // The list counts as usable only if it is enabled and no modal window is active.
            p->onUpdate = [&] { listUsable << (list.isEnabled() && !QApplication::activeModalWidget()); };
            return std::unique_ptr<Progress>(std::move(p));
        });
        bool exported = false;
        auto* timer = new QTimer(&list);
        connect(timer, &QTimer::timeout, &list, [&, timer] {
            // The export window is a child of the list. The timer waits for it to be shown, then
            // stops so the export is driven once.
            auto* window = list.findChild<FrmAddtoProject*>();
            if (!window || !window->isVisible())
                return;
            timer->stop();
            ui().setNextFile(db);
            window->ui()->cmdSelectDB->click();
            window->ui()->cbxProjects->setCurrentIndex(1);
            window->ui()->CmdAddkeyword->click();
            exported = true;
        });
        timer->start(10);
        // This click does not return until the export window is done, and the timer above runs the
        // export meanwhile.
        list.ui()->CmdDatabase->click();
        installProgressFactory(previous);

        QVERIFY(exported);
        // One update per keyword: all 3 found the list blocked, and afterwards it is enabled
        // again.
        QCOMPARE(listUsable.size(), 3);
        QVERIFY(!listUsable.contains(true));
        QVERIFY(list.isEnabled());
        // The export window is deleted later, so this waits for it to disappear.
        QTRY_VERIFY(!list.findChild<FrmAddtoProject*>());
        QCOMPARE(DBRecordCount(QStringLiteral("keywords"), DBGetProject(QStringLiteral("_default")).Pid), qint64(3));
    }

    // Pictures for a look at the layout (build folder, screenshots/phrasegen).
    void screenshots()
    {
        // The folder sits under the build tree named by the WV_BINARY_DIR macro, and mkpath
        // creates any missing levels.
        const QString folder = QStringLiteral(WV_BINARY_DIR "/screenshots/phrasegen/");
        QDir().mkpath(folder);
        const QString path = EnglishDatabasePath();
        createSynonymDatabase(path, synonymDatabasePassword());
        {
            Database db(path, synonymDatabasePassword());
            addSynonymWord(db, SynonymEntry{"cheap", {"inexpensive", "affordable", "low-cost", "budget", "economical", "", "", "", ""}});
        }
        setSynonymDatabasePath(path);
        for (const char* w : {"cheap", "new", "used"})
            type(0, QString::fromLatin1(w));
        for (const char* w : {"cars", "bikes", "[-BLANK-]", "boats"})
            type(1, QString::fromLatin1(w));
        for (const char* w : {"in Madrid", "in Lisbon"})
            type(2, QString::fromLatin1(w));
        m_window->resize(1100, 480);
        // Lets the resize and layout settle before the grab.
        QCoreApplication::processEvents();
        QVERIFY(m_window->grab().save(folder + "generator.png"));
        m_window->MainCmd(8);
        m_window->fillDialog()->ui()->OpPercent_1->click();
        QCoreApplication::processEvents();
        QVERIFY(m_window->fillDialog()->grab().save(folder + "fill.png"));
        m_window->fillDialog()->close();
        auto* timer = new QTimer(m_window);
        // Works like closePhraseListSoon, but saves a picture before hiding the modal list so the
        // generate call returns.
        connect(timer, &QTimer::timeout, m_window, [this, folder, timer] {
            FrmKeywordsMos* list = m_window->phraseList();
            if (list && list->isVisible()) {
                list->grab().save(folder + "phraselist.png");
                list->hide();
                timer->deleteLater();
            }
        });
        timer->start(10);
        m_window->MainCmd(3);
        // Passes only if the timer found the list and the picture could be saved.
        QVERIFY(QFile::exists(folder + "phraselist.png"));
    }

    void contentsModeCallsTheExport()
    {
        const QString db = m_home->file(QStringLiteral("porch.mdb"));
        createProjectDatabase(db);
        QString target;
        FrmAddtoProject window(FrmAddtoProject::Mode::Contents);
        // In contents mode the add button calls this export with the chosen project name instead
        // of writing keywords.
        window.setContentsExport([&](const QString& project) { target = project; });
        ui().setNextFile(db);
        window.ui()->cmdSelectDB->click();
        window.ui()->CmdAddContents->setEnabled(true);
        window.ui()->cbxProjects->setCurrentIndex(0);
        // The placeholder at index 0 is refused with a prompt, and the callback is not run.
        window.addContents();
        QCOMPARE(ui().lastPrompt(), QStringLiteral("Please select a Portalis project to export these contents"));
        window.ui()->cbxProjects->setCurrentIndex(1);
        window.ui()->CmdAddContents->click();
        QCOMPARE(target, QStringLiteral("_default"));
        // The chosen project name is also kept where later export steps can read it.
        QCOMPARE(ExportTargetProjectName(), QStringLiteral("_default"));
    }
};

// Creates the application object and runs every private slot, with init before each and cleanup
// after.
QTEST_MAIN(TestPhraseGenWindows)
#include "test_phrasegenwindows.moc"
