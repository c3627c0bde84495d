// The paragraph generator's windows driven offscreen: frmParGen's commands,
// the subset dialogs' lists, intervals, reordering, counts and project
// choice, and a whole run started from the window.

#include "common/seedfiles.h"
#include "common/testhome.h"
#include "export/projectdatabase.h"
#include "paragen/frmcfgsbt.h"
#include "paragen/frmcntgen.h"
#include "paragen/frmpargen.h"
#include "paragen/phrasefilemixrun.h"
#include "phrasegen/phrasefile.h"
#include "shell/settings.h"
#include "shell/toolregistry.h"
#include "shell/toolwindow.h"
#include "shell/windowlist.h"
#include "ui/webpage.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QtTest>
#include <functional>

using namespace wv;

namespace {

using wvtest::fileLines;
using wvtest::writeNumberedSeed;

// Builds one fake summary row per maximum so the dialogs can be tested without seed files: path
// "/seeds/F<i>.pgf", name "F<i>.pgf", two seed columns and the given phrase maximum. For {40, 25,
// 90} the rows are F0, F1 and F2 with those maxima, in that order.
QList<SeedSummary> summaries(const QList<quint64>& maxima)
{
    QList<SeedSummary> rows;
    for (qsizetype i = 0; i < maxima.size(); ++i)
        rows.append({QStringLiteral("/seeds/F%1.pgf").arg(i), QStringLiteral("F%1.pgf").arg(i), 2, maxima[i]});
    return rows;
}

// With WV_SCREENSHOT_DIR set (a run under xvfb-run to look at the windows),
// saves what the window shows.
void shot(QWidget* window, const QString& name)
{
    const QString dir = qEnvironmentVariable("WV_SCREENSHOT_DIR");
    // An unset or empty variable skips the grab, so ordinary runs write no images.
    if (!dir.isEmpty())
        window->grab().save(dir + u'/' + name + QStringLiteral(".png"));
}

// Runs `act` on the dialog of that class once it is shown modally.
template<class Dialog>
void whenShown(std::function<void(Dialog*)> act, bool* seen)
{
    // A zero-delay timer fires inside the modal dialog's own event loop, so `act` runs while the
    // caller is still blocked in the command that opened the dialog. `act` has to be registered
    // before that command is called.
    QTimer::singleShot(0, [act, seen] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            // Only a visible instance counts; a hidden dialog of the same class is passed over.
            if (auto* d = qobject_cast<Dialog*>(w); d && d->isVisible()) {
                *seen = true;
                act(d);
                return;
            }
        }
        // No such dialog is up yet, so a new timer is armed and the search repeats on the next
        // pass of the event loop, until one appears.
        whenShown<Dialog>(act, seen);
    });
}

} // namespace

// Drives frmParGen, FrmCfgSBt and FrmCntGen through their commands and children found by object
// name. Each test gets a fresh temporary home whose ui() records the file dialogs and messages and
// supplies canned files and answers.
class TestParagenWindows : public QObject {
    Q_OBJECT

    std::unique_ptr<wvtest::TempHome> m_home;

private slots:
    void initTestCase()
    {
        // Stubs URL opening so nothing is launched from the test process; the lambda reports each
        // open as done.
        setUrlOpener([](const QUrl&) { return true; });
    }

    void init()
    {
        // A new temporary home for each test, so files and recorded messages never carry over from
        // one test to the next.
        m_home = std::make_unique<wvtest::TempHome>();
        // Phrases end in ".", which is why the expected lines read "a 1.", "b 3." and so on.
        SetEndCharacter(QStringLiteral("."));
        // A.pgf gives the phrases "a 1." to "a 3." and B.pgf gives "b 1." to "b 5."; the counts in
        // the dialogs below are worked from these 3 and 5.
        writeNumberedSeed(m_home->file("A.pgf"), "a", 3);
        writeNumberedSeed(m_home->file("B.pgf"), "b", 5);
    }
    void cleanup()
    {
        // Closes any generator window a test left open, so the next test does not find one already
        // in place.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("frmParGen"))
                CloseWindow(w);
        // Runs the pending deferred deletes now, so the windows are gone before their temporary
        // home is removed.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_home.reset();
    }

    void launcherHasTheTool()
    {
        // The factory must be registered before the tool can be reported as available or created.
        // It is unregistered at the end of the test.
        registerParagraphGeneratorTools();
        QVERIFY(isToolAvailable(Tool::ParagraphGenerator));
        QWidget* window = createToolWindow(Tool::ParagraphGenerator);
        QVERIFY(window);
        QCOMPARE(window->objectName(), QStringLiteral("frmParGen"));
        QCOMPARE(window->windowTitle(), QStringLiteral("Paragraph Generator"));
        // The first window is taken into the window list as an ordinary window.
        QVERIFY(adoptWindow(window, WindowRole::Window));
        // A second one is refused while the first is open.
        QVERIFY(!adoptWindow(createToolWindow(Tool::ParagraphGenerator), WindowRole::Window));
        // Closing the window and unregistering the factory restores the state the other tests
        // expect.
        CloseWindow(window);
        unregisterToolFactory(Tool::ParagraphGenerator);
    }

    // MainCmd(1) opens the file dialog for the row (content generator) procedure and MainCmd(2)
    // the one for the column (paragraph generator) procedure. Neither goes further on one file or
    // on a cancelled dialog.
    void oneFileIsNotEnough()
    {
        auto* window = new frmParGen;
        window->show();
        m_home->ui().setNextFiles({m_home->file("A.pgf")});
        window->MainCmd(1);
        QCOMPARE(m_home->ui().dialogs().last().title, QStringLiteral("Load *.Pgf Files for Content Generator procedure."));
        QVERIFY(m_home->ui().dialogs().last().multiSelect);
        QCOMPARE(m_home->ui().messages().last().prompt, QStringLiteral("For this process, you must to\r\nselect more than two files. "));
        // Only the bits under 0x70 are compared, so the check holds whatever buttons go with the
        // Critical style.
        QCOMPARE(m_home->ui().messages().last().buttons & 0x70, Mb::Critical);
        // The row action is enabled again after the refusal, so the user can retry.
        QVERIFY(window->findChild<QAction*>("actRowCombination")->isEnabled());
        // A cancelled dialog gives the buttons back too.
        m_home->ui().setNextCancel();
        window->MainCmd(2);
        QVERIFY(window->findChild<QAction*>("actColumnCombination")->isEnabled());
        QCOMPARE(m_home->ui().dialogs().last().title, QStringLiteral("Load *.Pgf Files for Paragraph Generator procedure."));
        delete window;
    }

    // A whole column run: the subset dialog is handled by the callback while MainCmd(2) blocks,
    // and the mixed files are checked after it returns.
    void columnRunFromTheWindow()
    {
        auto* window = new frmParGen;
        window->show();
        m_home->ui().setNextFiles({m_home->file("A.pgf"), m_home->file("B.pgf")});
        bool seen = false;
        // Registered before MainCmd(2), because the dialog is modal and MainCmd(2) does not return
        // until the dialog is closed.
        whenShown<FrmCfgSBt>(
            [](FrmCfgSBt* d) {
                QCOMPARE(d->windowTitle(), QStringLiteral("Paragraph Generator: Introduce a Range for Subset."));
                QCOMPARE(d->rowCount(), 2);
                // Without repetition, the line count is the smallest maximum, which is A's 3.
                QCOMPARE(d->countText(), QStringLiteral("3 lines to generate for each file not allowing repetition."));
                // B first, then its interval 2 (keeps 1, 3, 5).
                d->setCurrentRow(1);
                // CmdF_0 moves the current row to the top. B becomes row 0, and the interval
                // list's current row follows it to 0.
                d->findChild<QPushButton*>("CmdF_0")->click();
                QCOMPARE(d->rowName(0), QStringLiteral("B.pgf"));
                QCOMPARE(d->findChild<QListWidget*>("Lst_3")->currentRow(), 0);
                // F2 on the interval list opens an edit box for the current row's value. Return
                // applies the value.
                QTest::keyClick(d->findChild<QListWidget*>("Lst_2"), Qt::Key_F2);
                QLineEdit* txt = d->editBox();
                QVERIFY(txt->isVisible());
                txt->setText("2");
                QTest::keyClick(txt, Qt::Key_Return);
                QCOMPARE(d->rowInterval(0), quint64(2));
                // The selected count is 5 / 2 = 2 in integer arithmetic. The count text drops to
                // min(A's 3, B's 2) = 2.
                QCOMPARE(d->rowSelected(0), quint64(2));
                QCOMPARE(d->countText(), QStringLiteral("2 lines to generate for each file not allowing repetition."));
                shot(d, QStringLiteral("FrmCfgSBt"));
                // Opt_1 switches to allowing repetition, and the count becomes the largest
                // selected figure, A's 3.
                d->findChild<QRadioButton*>("Opt_1")->click();
                QCOMPARE(d->countText(), QStringLiteral("3 lines to generate for each file allowing repetition."));
                // Cmd_0 accepts the dialog, and the run goes on.
                d->findChild<QPushButton*>("Cmd_0")->click();
            },
            &seen);
        window->MainCmd(2);
        QVERIFY(seen);
        const QString mix = m_home->file("PhrasesMix/");
        // B's subset 1, 3, 5 (largest, 3); A restarts: b1 a1 | b3 a2 ... one round of two.
        QCOMPARE(fileLines(mix + "Mix_0_B.Txt"), (QStringList{"b 1.", "a 1."}));
        // Output files are named by position and by the seed in that position, so B, moved first,
        // gives Mix_0_B and A gives Mix_1_A.
        QCOMPARE(fileLines(mix + "Mix_1_A.Txt"), (QStringList{"b 3.", "a 2."}));
        // The title ends with the names of the loaded files.
        QVERIFY(window->windowTitle().endsWith(QStringLiteral("; A.pgf; B.pgf")));
        QVERIFY(window->findChild<QAction*>("actRowCombination")->isEnabled());
        // The subset dialog is closed once the run is over.
        QVERIFY(!IsWindowOpen(QStringLiteral("frmCfgSBt")));
        delete window;
    }

    // Cmd_1 cancels the row dialog. No PhrasesMix folder is made, so no file was written before
    // the dialog closed.
    void cancelledDialogChangesNothing()
    {
        bool seen = false;
        whenShown<FrmCntGen>([](FrmCntGen* d) { d->findChild<QPushButton*>("Cmd_1")->click(); }, &seen);
        runPhraseFileMix(nullptr, MixMethod::Row, m_home->path(), {"A.pgf", "B.pgf"});
        QVERIFY(seen);
        QVERIFY(!QDir(m_home->file("PhrasesMix")).exists());
    }

    // The seed is truncated after one row, so the run stops before any dialog. It reports the file
    // by name, then a general fault, and shows exactly two messages.
    void wrongFormatNamesTheFile()
    {
        QFile f(m_home->file("C.pgf"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("a,b,c,\r\n");
        f.close();
        runPhraseFileMix(nullptr, MixMethod::Column, m_home->path(), {"A.pgf", "C.pgf"});
        const auto& messages = m_home->ui().messages();
        QCOMPARE(messages.size(), 2);
        QCOMPARE(messages[0].prompt, QStringLiteral("Wrong file format in \"C.pgf\""));
        QCOMPARE(messages[1].prompt, QStringLiteral("Wordvane Protection Fault: all the open files were closed."));
    }

    // S.pgf has only one column with two or more entries, so it yields no phrase. A's subset is
    // built first and is still on disk when the run stops.
    void spoiledFileReportsWhatIsLeft()
    {
        QFile f(m_home->file("S.pgf"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("a,b,,,,,,,,,\r\nc,,,,,,,,,,\r\n");
        f.close();
        bool seen = false;
        // goOn accepts the subset dialog without clicking, and the run moves on to building
        // subsets.
        whenShown<FrmCfgSBt>([](FrmCfgSBt* d) { d->goOn(); }, &seen);
        runPhraseFileMix(nullptr, MixMethod::Column, m_home->path(), {"A.pgf", "S.pgf"});
        const QString last = m_home->ui().lastPrompt();
        QVERIFY2(last.startsWith(QStringLiteral("Wordvane Protection Fault: all the open files were closed.")), qPrintable(last));
        // The fault message lists the working file left behind.
        QVERIFY2(last.contains(QStringLiteral("A.Sbt")), qPrintable(last));
    }

    // The box count is the line count divided by the number of files. Without repetition it is the
    // smallest maximum, 25 / 3 = 8. With repetition it is the largest, 90 / 3 = 30.
    void rowDialogCounts()
    {
        FrmCntGen d;
        QVERIFY(d.load());
        d.setRows(summaries({40, 25, 90}));
        d.show();
        QCOMPARE(d.countText(), QStringLiteral("8 Content Boxes to generate not allowing phrase repetition."));
        d.findChild<QRadioButton*>("Opt_1")->click();
        QCOMPARE(d.countText(), QStringLiteral("30 Content Boxes to generate allowing phrase repetition."));
        // The delimiter scroll bar runs from 0 to the number of files, 3 here.
        QCOMPARE(d.findChild<QScrollBar*>("UpDn")->maximum(), 3);
        d.setDelimiter(2);
        // The delimiter is shown in a read-only box, so it can only be changed through the scroll
        // bar or setDelimiter.
        QCOMPARE(d.findChild<QLineEdit*>("TxtCfg")->text(), QStringLiteral("2"));
        QVERIFY(d.findChild<QLineEdit*>("TxtCfg")->isReadOnly());
    }

    // An interval is accepted only when it is above 0 and below the row's maximum, which is 40 for
    // row 0.
    void rowDialogIntervalRange_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("zero") << "0" << false;
        QTest::newRow("the maximum") << "40" << false;
        QTest::newRow("below the maximum") << "39" << true;
        QTest::newRow("three") << "3" << true;
    }
    void rowDialogIntervalRange()
    {
        QFETCH(QString, value);
        QFETCH(bool, accepted);
        FrmCntGen d;
        QVERIFY(d.load());
        d.setRows(summaries({40, 25, 90}));
        d.setCurrentRow(0);
        QCOMPARE(d.ApplyInterval(value), accepted);
        if (accepted) {
            // An accepted interval sets the selected count to 40 / interval in integer arithmetic:
            // 39 gives 1 and 3 gives 13.
            QCOMPARE(d.rowSelected(0), 40 / value.toULongLong());
        } else {
            // A refused interval leaves the row's interval at 1 and explains the range in a
            // message.
            QCOMPARE(d.rowInterval(0), quint64(1));
            QCOMPARE(m_home->ui().lastPrompt(),
                     QStringLiteral("The Range value can't be greater or equal to\r\nthe Maximun Phrases amount nor equal to 0."));
        }
    }

    void rowDialogFewPhrasesAndLongRuns()
    {
        {
            FrmCntGen d;
            QVERIFY(d.load());
            // Each file has 2 phrases across 3 files, so 2 / 3 = 0 boxes, and the count text
            // starts with "0".
            d.setRows(summaries({2, 2, 2}));
            d.show();
            QVERIFY(d.countText().startsWith(u'0'));
            // Clearing the record makes lastPrompt come from goOn alone.
            m_home->ui().clear();
            // With no box to make, goOn does not accept. It cancels and repeats the count with a
            // note about files with few phrases.
            d.goOn();
            QVERIFY(d.cancelled());
            QCOMPARE(m_home->ui().lastPrompt(),
                     QStringLiteral("0 Content Boxes to generate not allowing phrase repetition.\r\n            One or more "
                                    "files contain few phrases"));
        }
        {
            FrmCntGen d;
            QVERIFY(d.load());
            // 20 / 3 = 6 boxes from these maxima. This run asks before going on, and No cancels
            // it.
            d.setRows(summaries({10, 20, 150}));
            d.show();
            m_home->ui().clear();
            m_home->ui().setNextAnswer(Mb::No);
            d.goOn();
            QVERIFY(d.cancelled());
            QVERIFY(m_home->ui().lastPrompt().startsWith(QStringLiteral("This process can take a long time.")));
            m_home->ui().setNextAnswer(Mb::Yes);
            // Yes accepts the dialog. The settings take each row's path in row order, and text
            // output, since no project was chosen.
            d.goOn();
            QVERIFY(!d.cancelled());
            QCOMPARE(d.settings().seedPaths, (QStringList{"/seeds/F0.pgf", "/seeds/F1.pgf", "/seeds/F2.pgf"}));
            QVERIFY(!d.settings().toProject);
        }
    }

    void rowDialogWithoutProjectDatabase()
    {
        FrmCntGen d;
        QVERIFY(d.load());
        d.setRows(summaries({10, 20}));
        // With no project database registered, loadProjects reports it. It disables the project
        // option and leaves text output selected, with OK still usable.
        d.loadProjects();
        QVERIFY(m_home->ui().lastPrompt().startsWith(QStringLiteral("Portalis is not properly installed. Cannot export.\r\nI need a porch.mdb file.")));
        QVERIFY(!d.findChild<QRadioButton*>("optMDB")->isEnabled());
        QVERIFY(d.findChild<QRadioButton*>("optTxt")->isChecked());
        QVERIFY(d.findChild<QPushButton*>("Cmd_0")->isEnabled());
        QCOMPARE(d.optionToSave(), QStringLiteral("optTxt"));
    }

    void rowDialogChoosesAProject()
    {
        // Builds a project database with "Garden", which holds one content box, and "Lost", which
        // holds none. It is registered for the current user so that loadProjects can find it.
        const QString porch = m_home->file("porch.mdb");
        createProjectDatabase(porch);
        QVERIFY(DBOpen(porch));
        const qint64 garden = addProject(*ProjectDatabase(), QStringLiteral("Garden"));
        addProject(*ProjectDatabase(), QStringLiteral("Lost"));
        QVERIFY(DBAddContent(garden, QStringLiteral("one box")));
        DBClose();
        QString reason;
        QVERIFY2(registerProjectDatabase(porch, RegistryRoot::CurrentUser, &reason), qPrintable(reason));
        // An empty Garden.dat exists in the home and Lost.dat does not. This is what makes the
        // list show "On Root" for Garden and "Missing" for Lost.
        QFile dat(m_home->file("Garden.dat"));
        QVERIFY(dat.open(QIODevice::WriteOnly));
        dat.close();

        FrmCntGen d;
        QVERIFY(d.load());
        d.setRows(summaries({10, 20}));
        d.loadProjects();
        d.show();
        auto* list = d.findChild<QTreeWidget*>("LstViw");
        QCOMPARE(list->topLevelItemCount(), 3); // projects without content boxes too
        QTreeWidgetItem* gardenItem = list->findItems("Garden", Qt::MatchExactly).value(0);
        QTreeWidgetItem* lostItem = list->findItems("Lost", Qt::MatchExactly).value(0);
        QTreeWidgetItem* newItem = list->findItems("New Project", Qt::MatchExactly).value(0);
        QVERIFY(gardenItem && lostItem && newItem);
        // Column 1 holds the content box count and column 2 the state of the project's .dat file.
        QCOMPARE(gardenItem->text(1), QStringLiteral("1"));
        QCOMPARE(gardenItem->text(2), QStringLiteral("On Root"));
        QCOMPARE(lostItem->text(2), QStringLiteral("Missing"));
        QCOMPARE(newItem->text(2), QStringLiteral("Not implemented"));

        // The project list is off until the project option is chosen. Choosing it turns the list
        // on and disables OK until a usable project is clicked.
        QVERIFY(!list->isEnabled());
        d.chooseOption(true);
        QVERIFY(list->isEnabled());
        QVERIFY(!d.findChild<QPushButton*>("Cmd_0")->isEnabled());
        // Clicking a project whose .dat file is missing explains this in a message and chooses
        // nothing.
        d.projectClicked(lostItem);
        QCOMPARE(m_home->ui().lastPrompt(), QStringLiteral("The file Lost.dat is missing."));
        QVERIFY(d.chosenProject().isEmpty());
        d.projectClicked(gardenItem);
        // The chosen project is kept as its database id in text form.
        QCOMPARE(d.chosenProject(), QString::number(garden));
        QVERIFY(d.findChild<QPushButton*>("Cmd_0")->isEnabled());
        d.setDelimiter(1);
        shot(&d, QStringLiteral("FrmCntGen"));
        d.goOn();
        QVERIFY(!d.cancelled());
        // Accepting copies the chosen project, its id and the delimiter into the settings.
        QVERIFY(d.settings().toProject);
        QCOMPARE(d.settings().targetProjectId, garden);
        QCOMPARE(d.settings().delimiterPosition, 1);
    }

    // The Details button folds the explanation out, to a height of 5595 / 15 = 373 pixels. A
    // second click folds it back to the height the window had at first.
    void explanationFoldsOut()
    {
        frmParGen window;
        window.show();
        shot(&window, QStringLiteral("frmParGen"));
        const int collapsed = window.height();
        auto* details = window.findChild<QPushButton*>("cmdDetails");
        QCOMPARE(details->text(), QStringLiteral("Explanation  >>>"));
        details->click();
        QCOMPARE(details->text(), QStringLiteral("Hide  <<<"));
        QCOMPARE(window.height(), 5595 / 15);
        shot(&window, QStringLiteral("frmParGen-open"));
        QVERIFY(window.height() > collapsed);
        details->click();
        QCOMPARE(window.height(), collapsed);
        QCOMPARE(details->text(), QStringLiteral("Explanation  >>>"));
        // The toolbar holds four actions.
        QCOMPARE(window.findChild<QToolBar*>("ToolBar1")->actions().size(), 4);
    }
};

// Widgets need a full QApplication, and the moc include supplies the meta-object for the slots
// declared in this file.
QTEST_MAIN(TestParagenWindows)
#include "test_paragenwindows.moc"
