// The language analyzer window driven offscreen: tool buttons, highlight,
// help mode, the contraction replacement, the word under the caret, files,
// the launcher entry and the editor's statistics commands.

#include "analyzer/analyzerlists.h"
#include "analyzer/frequencychart.h"
#include "analyzer/frmlanganalyzer.h"
#include "analyzer/statisticscommands.h"
#include "common/synonymentries.h"
#include "common/testhome.h"
#include "editor/richtextbox.h"
#include "shell/settings.h"
#include "shell/toolregistry.h"
#include "shell/toolwindow.h"
#include "synonyms/database.h"
#include "synonyms/synonymdb.h"
#include "synonyms/synonymschema.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

using namespace wv;

namespace {

// Has 17 words and 13 distinct ones ignoring case. "the", "cat" and "to" repeat, which leaves 10
// words that occur once. There are 15 space-separated tokens because the \r\n breaks glue
// "dog.\r\nSpeak" and "to\r\nthem.".
const QString Sample = QStringLiteral("Don't go, dude. The cat is running to the dog.\r\nSpeak to\r\nthem. Damn it, the cat.");

} // namespace

// Drives a shown frmLangAnalyzer offscreen through its named child controls and checks labels,
// panels, highlights and prompts.
class TestFrmLangAnalyzer : public QObject {
    Q_OBJECT

    std::unique_ptr<wvtest::TempHome> m_home;
    // The window under test; cleanup destroys it before the database is closed.
    std::unique_ptr<frmLangAnalyzer> w;

    // Finds a control of w by object name and logs a warning with that name when it is absent.
    template<class T>
    T* child(const QString& name) const
    {
        T* found = w->findChild<T*>(name);
        if (!found)
            qWarning("no control %s", qPrintable(name));
        return found;
    }
    QString label(const QString& name) const { return child<QLabel>(name)->text(); }
    // Object name of the page currently shown in the section stack, such as "fmeSection_7".
    QString panel() const { return child<QStackedWidget>(QStringLiteral("stkSections"))->currentWidget()->objectName(); }
    // Clicks the tool button optAnalyze_i, which runs that tool unless help mode is on.
    void tool(int i) { child<QToolButton>(QStringLiteral("optAnalyze_%1").arg(i))->click(); }
    // The window's text editor, which every tool reads from and highlights in.
    RichTextBox* box() const { return w->textPane(); }
    // Puts the caret at offset and releases the mouse there, as a click does.
    void clickAt(int offset)
    {
        box()->setSelStart(offset);
        QTest::mouseRelease(box()->viewport(), Qt::LeftButton, {}, box()->cursorRect().center());
    }

private slots:
    // Builds the English synonym database in the temporary home with three synonyms and small
    // analyzer lists, then opens the window on Sample.
    void init()
    {
        m_home = std::make_unique<wvtest::TempHome>();
        const QString path = EnglishDatabasePath();
        QVERIFY(wvtest::createSynonymFixture(
            path, {SynonymEntry{"cat", {"feline"}}, SynonymEntry{"dog", {"hound"}}, SynonymEntry{"go", {"leave"}}}, {},
            synonymDatabasePassword()));
        {
            // Scoped, so this handle is gone before the shared synonym database is pointed at the
            // file.
            Database db(path, synonymDatabasePassword());
            addAnalyzerEntries(db, AnalyzerKind::Contraction, {{"don't", {"do not"}}, {"it's", {"it is", "it has"}}});
            addAnalyzerEntries(db, AnalyzerKind::Slang, {{"dude", {}}, {"gonna", {}}});
            addAnalyzerEntries(db, AnalyzerKind::Profane, {{"damn", {}}});
            addAnalyzerEntries(db, AnalyzerKind::Preposition, {{"to", {}}});
        }
        // Points the shared synonym database at the fixture and closes any open copy, so the
        // window opens this file.
        setSynonymDatabasePath(path);
        CloseSynonymDatabase();
        w = std::make_unique<frmLangAnalyzer>();
        w->show();
        // Waiting for exposure lets later mouse and key events reach a mapped window.
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        box()->setText(Sample);
    }
    // Tears down in reverse: window, then the shared database, then the temporary home with its
    // files.
    void cleanup()
    {
        w.reset();
        CloseSynonymDatabase();
        m_home.reset();
    }

    void startsWithTheStartUpPanel()
    {
        // Replaces init's window with a fresh one that has no text, so the start-up state shows.
        w = std::make_unique<frmLangAnalyzer>();
        QCOMPARE(w->windowTitle(), QStringLiteral("Language Analyzer"));
        QCOMPARE(panel(), QStringLiteral("fmeSection_10"));
        QVERIFY(label(QStringLiteral("lblStartup")).contains(QStringLiteral("tool you could check the quality")));
        QVERIFY(label(QStringLiteral("lblStartup")).contains(QStringLiteral("indexes.\n\nFirst you must load")));
        // Tool buttons 3 and 6 start hidden.
        QVERIFY(child<QToolButton>(QStringLiteral("optAnalyze_3"))->isHidden());
        QVERIFY(child<QToolButton>(QStringLiteral("optAnalyze_6"))->isHidden());
        // cmdTool starts disabled.
        QVERIFY(!child<QPushButton>(QStringLiteral("cmdTool"))->isEnabled());
    }

    void wordFrequency()
    {
        // Word frequency: 17 words, 13 distinct and 10 that occur once, as traced at Sample.
        tool(0);
        QCOMPARE(panel(), QStringLiteral("fmeSection_0"));
        QCOMPARE(child<QLineEdit>(QStringLiteral("txtWordFreq_0"))->text(), QStringLiteral("17"));
        QCOMPARE(child<QLineEdit>(QStringLiteral("txtWordFreq_1"))->text(), QStringLiteral("13"));
        QCOMPARE(child<QLineEdit>(QStringLiteral("txtWordFreq_2"))->text(), QStringLiteral("10"));
        auto* list = child<QTreeWidget>(QStringLiteral("lstWordFreq"));
        // "The", "the" and "the" merge into one row that keeps the first spelling, with count 3.
        QCOMPARE(list->topLevelItem(0)->text(0), QStringLiteral("The")); // the first spelling
        QCOMPARE(list->topLevelItem(0)->text(1), QStringLiteral("3"));
        QCOMPARE(child<FrequencyChart>(QStringLiteral("picFrequencyChart"))->words().first().word, QStringLiteral("The"));
        // A click on Count turns the order round, a second one back.
        list->header()->sectionClicked(1);
        // Emitting sectionClicked sorts the list by Count ascending, so a word seen once comes
        // first.
        QCOMPARE(list->topLevelItem(0)->text(1), QStringLiteral("1"));
        list->header()->sectionClicked(1);
        QCOMPARE(list->topLevelItem(0)->text(1), QStringLiteral("3"));
    }

    void readabilityRefreshesTheOtherFigures()
    {
        // Tool 1 shows the Framask frame, and its first figure is a percentage.
        tool(1);
        QVERIFY(!child<QWidget>(QStringLiteral("Framask"))->isHidden());
        QVERIFY(label(QStringLiteral("lblAVLInfo_0")).endsWith(u'%'));
        // Tool 2 hides Framask again and fills the readability figures.
        tool(2);
        QCOMPARE(panel(), QStringLiteral("fmeSection_2"));
        QVERIFY(child<QWidget>(QStringLiteral("Framask"))->isHidden());
        // The label must equal the shared ARI function on the same text, to two decimals, followed
        // by "%".
        QCOMPARE(label(QStringLiteral("lblReadScoreInfo_0")), formatFixed(AutomatedReadabilityIndex(box()->text()), 2) + u'%');
        // Running readability also refreshes the word-frequency box without clicking tool 0.
        QCOMPARE(child<QLineEdit>(QStringLiteral("txtWordFreq_0"))->text(), QStringLiteral("17"));
        QVERIFY(!label(QStringLiteral("lblSynonInfo_0")).isEmpty());
        QCOMPARE(label(QStringLiteral("lblSynonInfo_1")), label(QStringLiteral("lblSynonInfo_0")));
        // Unique-word ratio: 13 distinct words out of 17, shown to two decimals.
        QCOMPARE(label(QStringLiteral("lblReadScoreInfo_2")), formatFixed(13.0 / 17.0, 2));
    }

    void presentContinuous()
    {
        // Tool 4 lists present continuous forms; "running" is the only one in Sample.
        tool(4);
        QCOMPARE(label(QStringLiteral("lblPresentCnt")), QStringLiteral("1"));
        QCOMPARE(child<QListWidget>(QStringLiteral("lstPresent"))->item(0)->text(), QStringLiteral("running"));
    }

    void slangAndItsRowClick()
    {
        // Tool 7 is slang; Sample holds "dude" once.
        tool(7);
        QCOMPARE(panel(), QStringLiteral("fmeSection_7"));
        QCOMPARE(label(QStringLiteral("lblToolTitle")), QStringLiteral("Slang index"));
        QCOMPARE(label(QStringLiteral("lblSlangCnt")), QStringLiteral("1"));
        // The first row of the result is shown as the current slang word.
        QCOMPARE(label(QStringLiteral("lblCurSlang")), QStringLiteral("dude")); // first row shown
        QCOMPARE(label(QStringLiteral("lblSlangInfo_2")), QStringLiteral("1"));
        // 1 slang hit among 15 space tokens: 100 / 15 = 6.67 %.
        QCOMPARE(label(QStringLiteral("lblSlangInfo_3")), formatFixed(100.0 / 15, 2) + QStringLiteral(" %"));
        // Tool clicks find only: nothing is painted.
        QVERIFY(!w->highlightAt(10));
    }

    void slangOnATextWithoutSlang()
    {
        // Text without any listed word: the slang tool must still fill its labels with zeros and
        // leave an empty list.
        box()->setText(QStringLiteral("A plain sentence."));
        tool(7);
        QCOMPARE(child<QTreeWidget>(QStringLiteral("lstSlang"))->topLevelItemCount(), 0);
        // The slang index shows three decimals even at zero.
        QCOMPARE(label(QStringLiteral("lblSlangInfo_0")), QStringLiteral("0.000"));
        QCOMPARE(label(QStringLiteral("lblSlangCnt")), QStringLiteral("0"));
    }

    void highlightPaintsAndUnpaints()
    {
        // Tool 8 shows the profane panel; checking chkAnalyze_4 turns on profane highlighting.
        tool(8);
        auto* check = child<QCheckBox>(QStringLiteral("chkAnalyze_4"));
        check->click();
        const qsizetype damn = Sample.indexOf(QStringLiteral("Damn"));
        // highlightAt reports which list painted a given offset.
        QCOMPARE(w->highlightAt(damn), AnalyzerKind::Profane);
        QCOMPARE(w->highlightAt(damn + 3), AnalyzerKind::Profane);
        // "Damn" covers offsets damn to damn + 3, so damn + 4 is the space after it.
        QVERIFY(!w->highlightAt(damn + 4));
        box()->setSelStart(int(damn));
        box()->setSelLength(4);
        QCOMPARE(box()->selBold(), TriState::On);
        // Profane words are painted bold red; masking drops alpha and compares only RGB.
        QCOMPARE(box()->selColor()->rgb() & 0xFFFFFF, 0xFF0000u);
        // Unchecking removes the paint, bold included.
        check->click();
        QVERIFY(!w->highlightAt(damn));
        QCOMPARE(box()->selBold(), TriState::Off);
    }

    void clickInARedWordShowsTheProfanePanel()
    {
        // Profane highlighting is on, but the current tool is word frequency.
        child<QCheckBox>(QStringLiteral("chkAnalyze_4"))->click();
        tool(0);
        // Offset 2 into "Damn" lies inside a painted word.
        clickAt(int(Sample.indexOf(QStringLiteral("Damn")) + 2));
        // A click inside a highlighted word switches to that word's own panel, whatever tool was
        // shown.
        QCOMPARE(panel(), QStringLiteral("fmeSection_8"));
        QCOMPARE(label(QStringLiteral("lblCurProfane")), QStringLiteral("Damn"));
        QCOMPARE(w->currentWord().word, QStringLiteral("Damn"));
        // A click on plain text picks nothing.
        clickAt(5);
        // Offset 5 is the space after "Don't", and contractions are not painted here.
        QVERIFY(w->currentWord().word.isEmpty());
    }

    void arrowKeyOnAContraction()
    {
        // chkAnalyze_0 paints contractions, so "Don't" at offset 0 becomes a painted word.
        child<QCheckBox>(QStringLiteral("chkAnalyze_0"))->click();
        box()->setFocus();
        // Only a key release is sent, so the caret stays at 3, inside "Don't".
        box()->setSelStart(3);
        QCOMPARE(w->highlightAt(2), AnalyzerKind::Contraction);
        // The window reacts on key release and looks up the painted word at the caret.
        QTest::keyRelease(box(), Qt::Key_Left);
        QCOMPARE(w->currentWord().word, QStringLiteral("Don't"));
        QCOMPARE(panel(), QStringLiteral("fmeSection_5"));
        QCOMPARE(label(QStringLiteral("lblCurContract")), QStringLiteral("Don't"));
        QCOMPARE(label(QStringLiteral("lblContratRep")), QStringLiteral("do not"));
        // Another key forgets the word; with Shift, or a modifier key alone, nothing changes.
        QTest::keyRelease(box(), Qt::Key_Left, Qt::ShiftModifier);
        QCOMPARE(w->currentWord().word, QStringLiteral("Don't"));
        QTest::keyRelease(box(), Qt::Key_A);
        QVERIFY(w->currentWord().word.isEmpty());
    }

    void replaceWord()
    {
        // Holds "don't" at 2, "Don't" at 14 and "it's" at 24, so three contraction hits.
        box()->setText(QStringLiteral("I don't know. Don't go, it's late."));
        tool(5);
        auto* list = child<QListWidget>(QStringLiteral("lstContract"));
        // Each hit is one row, so the two spellings of "don't" are two rows.
        QCOMPARE(list->count(), 3);
        QCOMPARE(label(QStringLiteral("lblContractCnt")), QStringLiteral("3"));
        // Sorted: "don't", "Don't", "it's"; the first row is selected with its first replacement.
        QCOMPARE(list->currentRow(), 0);
        // The first row's first expansion is preselected.
        QCOMPARE(label(QStringLiteral("lblContratRep")), QStringLiteral("do not"));
        // Pick the row of "it's" and its second expansion.
        list->setCurrentRow(2);
        // setCurrentRow does not emit itemClicked, so the click is emitted by hand to load that
        // row's expansions.
        list->itemClicked(list->item(2));
        auto* reps = child<QListWidget>(QStringLiteral("lstContractRep"));
        QCOMPARE(reps->count(), 2);
        QCOMPARE(reps->item(0)->text(), QStringLiteral("it is")); // stored order: the likeliest first
        // "it has" is the second expansion, as stored.
        reps->setCurrentRow(1);
        reps->itemClicked(reps->item(1));
        child<QPushButton>(QStringLiteral("cmdReplace"))->click();
        // Only the selected hit's text changes; the other contractions stay.
        QCOMPARE(box()->text(), QStringLiteral("I don't know. Don't go, it has late."));
        // Replacing reruns the tool, which now finds only the two "don't" hits.
        QCOMPARE(list->count(), 2); // rebuilt from the changed text
        // The capital of a sentence start stays.
        const QList<QListWidgetItem*> found = list->findItems(QStringLiteral("don't"), Qt::MatchExactly);
        // Both rows show the lower-case list spelling, whatever case the text has.
        QCOMPARE(found.size(), 2);
        // Each row stands for its own hit: pick the one of "Don't" (offset 14).
        int row = -1;
        // The row's UserRole holds an index into the contraction hits, so the row for the hit at
        // offset 14 is found by start.
        for (int i = 0; i < list->count(); ++i)
            if (w->result(AnalyzerKind::Contraction).hits.at(list->item(i)->data(Qt::UserRole).toInt()).start == 14)
                row = i;
        QVERIFY(row >= 0);
        list->setCurrentRow(row);
        list->itemClicked(list->item(row));
        child<QPushButton>(QStringLiteral("cmdReplace"))->click();
        // "Don't" at a sentence start becomes "Do not", keeping the capital.
        QCOMPARE(box()->text(), QStringLiteral("I don't know. Do not go, it has late."));
    }

    void replaceWithoutSelectionAsks()
    {
        // No contractions, so no row or expansion can be selected.
        box()->setText(QStringLiteral("A plain sentence."));
        tool(5);
        child<QPushButton>(QStringLiteral("cmdReplace"))->click();
        // The test home records the prompt text instead of showing a dialog.
        QCOMPARE(m_home->ui().lastPrompt(), QStringLiteral("Please Select a contraction and replacement"));
    }

    void helpModeShowsOnlyTheBalloon()
    {
        // Checking chkHelp turns on help mode and shows the balloon with its general hint.
        child<QCheckBox>(QStringLiteral("chkHelp"))->click();
        QVERIFY(w->helpMode());
        QVERIFY(w->helpBalloon());
        QCOMPARE(w->helpBalloon()->findChild<QLabel*>(QStringLiteral("lblBalloonText"))->text(),
                 QStringLiteral("Please do click on any tool for help about it."));
        auto* slang = child<QToolButton>(QStringLiteral("optAnalyze_7"));
        slang->setFocus();
        // In help mode a tool click only changes the balloon text.
        slang->click();
        QCOMPARE(w->helpBalloon()->findChild<QLabel*>(QStringLiteral("lblBalloonText"))->text(), QStringLiteral("Detects slang words."));
        // The button does not stay checked in help mode.
        QVERIFY(!slang->isChecked());
        // The slang count stays empty and the start-up panel remains.
        QCOMPARE(label(QStringLiteral("lblSlangCnt")), QString()); // nothing computed
        QCOMPARE(panel(), QStringLiteral("fmeSection_10"));
        // The readability help decodes its line breaks.
        auto* read = child<QToolButton>(QStringLiteral("optAnalyze_2"));
        read->click();
        QVERIFY(w->helpBalloon()->findChild<QLabel*>(QStringLiteral("lblBalloonText"))->text().contains(
            QStringLiteral("\n\nAutomated Readability Index\nARI = 4.71")));
        // Leaving the button ends help mode.
        box()->setFocus();
        // Help mode ends when focus leaves the button; QTRY_VERIFY polls because this happens
        // through later events.
        QTRY_VERIFY(!w->helpMode());
        QVERIFY(!w->helpBalloon());
        QVERIFY(!child<QCheckBox>(QStringLiteral("chkHelp"))->isChecked());
        // Once help mode is off, the same tool computes again.
        tool(7);
        QCOMPARE(label(QStringLiteral("lblSlangCnt")), QStringLiteral("1"));
    }

    void fullLists()
    {
        tool(7);
        // cmdViewSlang shows the whole slang list, not the hits in the text.
        child<QPushButton>(QStringLiteral("cmdViewSlang"))->click();
        QCOMPARE(panel(), QStringLiteral("fmeSlang"));
        // Two entries in the list ("dude", "gonna"), while the text has only one hit.
        QCOMPARE(child<QLineEdit>(QStringLiteral("txtSlangCnt"))->text(), QStringLiteral("2"));
        child<QPushButton>(QStringLiteral("cmdSlangBack"))->click();
        QCOMPARE(panel(), QStringLiteral("fmeSection_7"));
        tool(5);
        // The full profane list is reachable from the contraction panel too.
        child<QPushButton>(QStringLiteral("cmdViewProfane"))->click();
        QCOMPARE(panel(), QStringLiteral("fmeProfane"));
        QCOMPARE(child<QListWidget>(QStringLiteral("lstProfaneList"))->item(0)->text(), QStringLiteral("damn"));
    }

    void wordsWithoutSynonyms()
    {
        // Tool 9 lists words of the text that have no synonyms in the database.
        tool(9);
        QCOMPARE(panel(), QStringLiteral("fmeSection_9"));
        auto* list = child<QTreeWidget>(QStringLiteral("lstNoSynon"));
        QVERIFY(list->topLevelItemCount() > 0);
        // "cat" has a synonym in the fixture, so it must be absent in any case spelling.
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            QVERIFY(list->topLevelItem(i)->text(0).compare(QStringLiteral("cat"), Qt::CaseInsensitive) != 0);
        QVERIFY(!label(QStringLiteral("lblSynonInfo_0")).isEmpty());
    }

    void missingHeadWordFile()
    {
        // Removes the database and its index file, then closes the open copy so the next tool has
        // to reopen the file.
        QFile::remove(EnglishDatabasePath());
        QFile::remove(EnglishDatabasePath() + QStringLiteral(".index"));
        CloseSynonymDatabase();
        tool(9);
        QVERIFY(m_home->ui().lastPrompt().startsWith(QStringLiteral("The required file for this function is missing")));
        // The tool warns and reports zero rather than failing.
        QCOMPARE(label(QStringLiteral("lblNoSynonCnt")), QStringLiteral("0"));
        tool(7); // no lists: an empty result, the window goes on
        QCOMPARE(label(QStringLiteral("lblSlangCnt")), QStringLiteral("0"));
    }

    void openAndSave()
    {
        // Writes a file with \r\n breaks, which must load unchanged.
        const QString in = m_home->file(QStringLiteral("in.txt"));
        QFile f(in);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("Loaded text, dude.\r\nSecond line.");
        f.close();
        // The test home answers the next file dialog with this path.
        m_home->ui().setNextFile(in);
        w->findChild<QAction*>(QStringLiteral("mnuOpen"))->trigger();
        QCOMPARE(box()->text(), QStringLiteral("Loaded text, dude.\r\nSecond line."));
        QCOMPARE(m_home->ui().dialogs().last().title, QStringLiteral("Select a file"));
        const QString out = m_home->file(QStringLiteral("out.txt"));
        // The second argument goes with the dialog's answer; with 1 the saved file starts with the
        // plain text.
        m_home->ui().setNextFile(out, 1);
        w->findChild<QAction*>(QStringLiteral("mnuSave"))->trigger();
        QFile saved(out);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QVERIFY(saved.readAll().startsWith("Loaded text, dude.\r\nSecond line."));
        const QString rtf = m_home->file(QStringLiteral("out.doc"));
        // With 2, the saved file starts with RTF content even though the name ends in .doc.
        m_home->ui().setNextFile(rtf, 2);
        w->findChild<QAction*>(QStringLiteral("mnuSaveAs"))->trigger();
        QFile savedRtf(rtf);
        QVERIFY(savedRtf.open(QIODevice::ReadOnly));
        // The Save As output must start with the RTF header.
        QVERIFY(savedRtf.readAll().startsWith("{\\rtf"));
        // Reload: unchanged file.
        w->findChild<QAction*>(QStringLiteral("mnuReload"))->trigger();
        // Reload compares with the file as opened and only reports that nothing changed.
        QCOMPARE(m_home->ui().lastPrompt(), QStringLiteral("File was not changed since was previously opened."));
    }

    // "&Font..." applies the chosen font to the selection only; a cancelled
    // dialog changes nothing.
    void fontAppliesToTheSelection()
    {
        // Selects offsets 0 to 4 of Sample.
        box()->setSelStart(0);
        box()->setSelLength(5); // "Don't"
        QAction* font = w->findChild<QAction*>(QStringLiteral("mnuFont"));
        font->trigger();
        // No font was queued, so the dialog gives nothing back; it was still opened once, on a
        // font with a family name.
        QCOMPARE(m_home->ui().fontRequests().size(), 1);
        QVERIFY(!m_home->ui().fontRequests().last().family.isEmpty());
        // Nothing was applied, so the selection is still not bold.
        QVERIFY(!box()->textCursor().charFormat().font().bold());

        // Fields as the checks below read them: family, size, bold, italic, underline, strike-out.
        m_home->ui().setNextFont({QStringLiteral("DejaVu Serif"), 17, true, true, true, false});
        font->trigger();
        QTextCursor inside(box()->document());
        // charFormat gives the format of the character before the position, so 3 reads "n" inside
        // the selection.
        inside.setPosition(3);
        const QTextCharFormat chosen = inside.charFormat();
        QVERIFY(chosen.font().bold());
        QVERIFY(chosen.font().italic());
        QVERIFY(chosen.font().underline());
        QVERIFY(!chosen.font().strikeOut());
        QCOMPARE(chosen.font().pointSizeF(), 17.0);
        // families() may be empty on older font data, so it falls back to family().
        QCOMPARE(chosen.font().families().value(0, chosen.font().family()), QStringLiteral("DejaVu Serif"));
        QTextCursor after(box()->document());
        // Position 9 reads the comma at 8, outside the selection.
        after.setPosition(9); // "go": outside the selection
        QVERIFY(!after.charFormat().font().bold());
        QVERIFY(after.charFormat().font().pointSizeF() != 17.0);
        // The next dialog opens on the selection's font.
        font->trigger();
        // The next request starts from the selection's current font: 17 points and bold.
        QCOMPARE(m_home->ui().fontRequests().last().pointSize, 17.0);
        QVERIFY(m_home->ui().fontRequests().last().bold);
    }

    void aboutWindow()
    {
        // The about window, parented to the analyzer, with its title and release and product
        // labels.
        frmAboutAnalyzer about(w.get());
        QCOMPARE(about.windowTitle(), QStringLiteral("About Language Analyzer"));
        QVERIFY(about.findChild<QLabel*>(QStringLiteral("lblVersion"))->text().startsWith(QStringLiteral("Release: ")));
        QVERIFY(about.findChild<QLabel*>(QStringLiteral("lblPartOf"))->text().contains(QStringLiteral("Wordvane Text Tools")));
    }

    void launcherEntry()
    {
        // Registers the factory so the launcher can create the analyzer.
        registerAnalyzerTools();
        QVERIFY(isToolAvailable(Tool::LanguageAnalyzer));
        // Drops the test's own window so that only windows made by the factory are counted.
        w.reset();
        QWidget* window = createToolWindow(Tool::LanguageAnalyzer);
        QVERIFY(qobject_cast<frmLangAnalyzer*>(window));
        QCOMPARE(window->objectName(), QStringLiteral("frmLangAnalyzer"));
        // adoptWindow accepts the first analyzer as a tool window and refuses a second while it is
        // open.
        QVERIFY(adoptWindow(window, WindowRole::Tool));
        // Only one at a time.
        QVERIFY(!adoptWindow(createToolWindow(Tool::LanguageAnalyzer), WindowRole::Tool));
        window->close();
        // Runs pending deferred deletions so the closed window is gone before its factory is
        // unregistered.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Removes the factory so later tests start without it.
        unregisterToolFactory(Tool::LanguageAnalyzer);
    }

    void editorStatistics()
    {
        // Three words of three letters each average 3.
        ShowAverageWordLength(QStringLiteral("The cat sat."));
        QCOMPARE(m_home->ui().lastPrompt(), QStringLiteral("Average word lenght is 3"));
        // Without a full stop there is no sentence, so no window is returned and a prompt explains
        // why.
        QVERIFY(!ShowReadabilityScores(QStringLiteral("No full stop here"), nullptr));
        QCOMPARE(m_home->ui().lastPrompt(), QStringLiteral("The sentence must have a full stop so Wordvane recognizes it."));
        // Same text as the command-line report: 18 letters, 6 words and 2 sentences give ARI −5.8.
        frmIndex* index = ShowReadabilityScores(QStringLiteral("The cat sat. The dog ran."), nullptr);
        QVERIFY(index);
        QCOMPARE(index->windowTitle(), QStringLiteral("Readability Scores"));
        // Here ARI drops trailing zeros and Coleman-Liau has three decimals, unlike the
        // two-decimal command-line report.
        QCOMPARE(index->findChild<QLabel*>(QStringLiteral("lblInd"))->text(),
                 QStringLiteral("Your Automated Readability Index is -5.8 and your Coleman-Liau index is 1.869."));
        index->close();
    }
};

QTEST_MAIN(TestFrmLangAnalyzer)
#include "test_frmlanganalyzer.moc"
