// The words window driven from the editor's menu: Word Frequency with its
// figures and sorting, the synonyms of a word, Replace through the find and
// replace dialog, Words without Synonym, and both "Add Synonym" paths into
// the maintenance window.

#include "common/screenshot.h"
#include "common/synonymentries.h"
#include "common/testhome.h"
#include "editor/documentstate.h"
#include "editor/frmanalysis.h"
#include "editor/frmfindareplace.h"
#include "editor/frmmain.h"
#include "editor/richtextbox.h"
#include "shell/settings.h"
#include "shell/toolwindow.h"
#include "shell/windowlist.h"
#include "synonyms/database.h"
#include "synonyms/frmoptions.h"
#include "synonyms/maintenance.h"
#include "synonyms/synonymdb.h"
#include "synonyms/synonymindex.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

using namespace wv;

class TestFrmAnalysis : public QObject {
    Q_OBJECT

    std::unique_ptr<wvtest::TempHome> m_home;
    // A QPointer, so it becomes null if the editor is destroyed and cleanup does not close a
    // deleted window.
    QPointer<FrmMain> m_editor;

    // Looked up by object name on each call, so the helpers below return null when the window is
    // not open instead of holding a stale pointer.
    FrmAnalysis* window() { return qobject_cast<FrmAnalysis*>(findWindow(QStringLiteral("FrmAnalysis"))); }
    template<typename T>
    T* child(const char* name)
    {
        // Null when the window is not open; callers that dereference the result must only run
        // after the window was shown.
        return window() ? window()->findChild<T*>(QString::fromLatin1(name)) : nullptr;
    }
    QTreeWidget* list() { return child<QTreeWidget>("lstWordFreq"); }
    QListWidget* synonyms() { return child<QListWidget>("lstNewSyn"); }
    QString text(const char* box) { return child<QLineEdit>(box)->text(); }
    // Word and count columns of each top-level row in display order, so a sort changes the result.
    QList<std::pair<QString, QString>> rows()
    {
        QList<std::pair<QString, QString>> out;
        for (int i = 0; i < list()->topLevelItemCount(); ++i)
            out.append({list()->topLevelItem(i)->text(0), list()->topLevelItem(i)->text(1)});
        return out;
    }
    QStringList synonymTexts()
    {
        QStringList out;
        for (int i = 0; i < synonyms()->count(); ++i)
            out << synonyms()->item(i)->text();
        return out;
    }
    // A failed QVERIFY here returns only from this helper; the calling test keeps running, and the
    // failure is still reported.
    void run(const char* action)
    {
        QAction* a = m_editor->findChild<QAction*>(QString::fromLatin1(action));
        QVERIFY(a);
        QVERIFY(a->isEnabled());
        a->trigger();
    }
    void pick(const QString& word)
    {
        // Exact and case-sensitive on the word column, since 'The' and 'the' are separate rows.
        const QList<QTreeWidgetItem*> found = list()->findItems(word, Qt::MatchExactly | Qt::MatchCaseSensitive, 0);
        QVERIFY(!found.isEmpty());
        list()->setCurrentItem(found.first());
    }
    // The order matters. The text is set first, then applyTextChangeRules enables the menu
    // commands for that length. Then the changed flag and the recorded UI messages are cleared, so
    // each test starts with no pending prompt.
    void openEditor(const QString& text)
    {
        resetDocumentState();
        m_editor = new FrmMain;
        QVERIFY(adoptWindow(m_editor));
        m_editor->show();
        m_editor->document()->setText(text);
        m_editor->applyTextChangeRules();
        setDocumentChanged(false);
        m_home->ui().clear();
    }

private slots:
    void initTestCase()
    {
        // Registers the windows that the menu actions open by name; this is done once for all
        // tests.
        registerWordWindows();
        registerMaintenanceTools();
    }

    void init()
    {
        m_home = std::make_unique<wvtest::TempHome>();
        // The 'cat' entry has blank slots and a repeated 'feline', so the list must show each
        // synonym once. 'dog' has an entry with no synonyms.
        QVERIFY(wvtest::useSynonymFixture(EnglishDatabasePath(), {SynonymEntry{"cat", {"feline", "", "", "kitty", "", "", "feline"}},
                                                                  SynonymEntry{"saw", {"noticed", "spotted"}}, SynonymEntry{"dog", {}}}));
        setMaintenanceDatabasePath(QString());
    }

    void cleanup()
    {
        if (FrmAnalysis* w = window())
            w->close();
        if (QWidget* options = findWindow(QStringLiteral("frmOptions")))
            options->close();
        if (m_editor) {
            // The changed flag is cleared before closing so no save prompt appears. Deferred
            // deletes are then flushed before the temporary home is removed.
            setDocumentChanged(false);
            m_editor->close();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_home.reset();
    }

    void disabledOnShortText()
    {
        // ' a ' trims to one character, below the three-character threshold, so both word commands
        // stay disabled.
        openEditor(QStringLiteral(" a "));
        QVERIFY(!m_editor->findChild<QAction*>(QStringLiteral("mnuWordFrequency"))->isEnabled());
        QVERIFY(!m_editor->findChild<QAction*>(QStringLiteral("mnuWordsWithoutSynonym"))->isEnabled());
    }

    void wordFrequency()
    {
        openEditor(QStringLiteral("The cat saw the cat. A dog!"));
        run("mnuWordFrequency");
        QVERIFY(window() && window()->isVisible());
        QCOMPARE(window()->windowTitle(), QStringLiteral("Word Frequency"));
        QCOMPARE(list()->headerItem()->text(0), QStringLiteral("Word in your text"));
        QCOMPARE(list()->headerItem()->text(1), QStringLiteral("Repetitions"));
        // Counting is case-sensitive, punctuation is dropped, and the one-letter 'A' is not
        // listed. Rows come by count, and ties keep text order. The total is 6, the unique count
        // 5, and the ratio 5/6 is shown as 0.83.
        QCOMPARE(rows(), (QList<std::pair<QString, QString>>{{"cat", "2"}, {"The", "1"}, {"saw", "1"}, {"the", "1"}, {"dog", "1"}}));
        QCOMPARE(text("TxbTwc"), QStringLiteral("6"));
        QCOMPARE(text("txtUWC"), QStringLiteral("5"));
        QCOMPARE(text("txtUNR"), QStringLiteral("0.83"));
        QVERIFY(child<QPushButton>("CmdAddSyno")->isVisible());
        QVERIFY(!child<QPushButton>("CmdAddSyno2")->isVisible());
        QVERIFY(!child<QPushButton>("cmdReplaceNew")->isEnabled());

        // A header click sorts, a second one turns the order round.
        list()->header()->sectionClicked(0);
        QCOMPARE(list()->topLevelItem(0)->text(0), QStringLiteral("cat"));
        list()->header()->sectionClicked(0);
        QCOMPARE(list()->topLevelItem(0)->text(0), QStringLiteral("the"));
        // Column 1 sorts by repetitions ascending, so the count 2 ends up in the last row, row 4.
        list()->header()->sectionClicked(1);
        QCOMPARE(list()->topLevelItem(4)->text(1), QStringLiteral("2"));

        // Running it again refills the window.
        m_editor->document()->setText(QStringLiteral("dog dog dog cat"));
        run("mnuWordFrequency");
        QCOMPARE(rows(), (QList<std::pair<QString, QString>>{{"dog", "3"}, {"cat", "1"}}));
    }

    void synonymsAndReplace()
    {
        openEditor(QStringLiteral("The cat saw the Cat and the CAT."));
        run("mnuWordFrequency");
        pick(QStringLiteral("cat"));
        // Each synonym once, in slot order.
        QCOMPARE(synonymTexts(), (QStringList{"feline", "kitty"}));
        QVERIFY(!child<QPushButton>("cmdReplaceNew")->isEnabled());
        synonyms()->setCurrentRow(1);
        QVERIFY(child<QPushButton>("cmdReplaceNew")->isEnabled());
        child<QPushButton>("cmdReplaceNew")->click();
        // The Replace tab's "Match case" is checked at first: only that spelling goes.
        QCOMPARE(m_editor->document()->text(), QStringLiteral("The kitty saw the Cat and the CAT."));
        // After the replace, the picked row shows 'kitty' and the synonym list is empty.
        QCOMPARE(list()->currentItem()->text(0), QStringLiteral("kitty"));
        QVERIFY(synonymTexts().isEmpty());
        // The find and replace dialog did the work without being shown.
        auto* dialog = qobject_cast<FrmFindAReplace*>(findWindow(QStringLiteral("FrmFindAReplace")));
        QVERIFY(dialog && !dialog->isVisible());
    }

    // The tab's check boxes as the user left them: without "Match case" every spelling.
    void replaceEverySpelling()
    {
        openEditor(QStringLiteral("The cat saw the Cat and the CAT."));
        m_editor->showReplace();
        auto* dialog = qobject_cast<FrmFindAReplace*>(findWindow(QStringLiteral("FrmFindAReplace")));
        // The Replace tab's match-case box is unchecked and the dialog hidden. The words window's
        // Replace then uses that setting.
        dialog->findChild<QCheckBox*>(QStringLiteral("ChkMay2"))->setChecked(false);
        dialog->hide();
        run("mnuWordFrequency");
        pick(QStringLiteral("cat"));
        synonyms()->setCurrentRow(0);
        child<QPushButton>("cmdReplaceNew")->click();
        // Without match case every spelling becomes the synonym as listed, in lower case.
        QCOMPARE(m_editor->document()->text(), QStringLiteral("The feline saw the feline and the feline."));
    }

    void addSynonymSearchesTheWord()
    {
        openEditor(QStringLiteral("The cat saw the cat."));
        run("mnuWordFrequency");
        // With no current item and no selection, Add Synonym only prompts.
        list()->setCurrentItem(nullptr);
        list()->clearSelection();
        child<QPushButton>("CmdAddSyno")->click();
        QCOMPARE(m_home->ui().lastPrompt(), QStringLiteral("Select a word in the list."));
        pick(QStringLiteral("saw"));
        // The maintenance window opens modally on the word: close it from inside.
        QString searched;
        // The click opens the maintenance window modally and blocks. So the checks run from a
        // zero-delay timer inside that modal loop, and hiding the window ends it. A failed QVERIFY
        // there leaves only the lambda.
        QTimer::singleShot(0, this, [&] {
            auto* options = qobject_cast<frmOptions*>(findWindow(QStringLiteral("frmOptions")));
            QVERIFY(options && options->isVisible());
            searched = options->findChild<QLineEdit*>(QStringLiteral("txtWord"))->text();
            // TxtP1100 shows the first synonym stored for 'saw'.
            QCOMPARE(options->findChild<QLineEdit*>(QStringLiteral("TxtP1100"))->text(), QStringLiteral("noticed"));
            options->hide();
        });
        child<QPushButton>("CmdAddSyno")->click();
        QCOMPARE(searched, QStringLiteral("saw"));
    }

    void wordsWithoutSynonym()
    {
        openEditor(QStringLiteral("The cat saw the cat. A dog barks, the dog barks!"));
        run("mnuWordsWithoutSynonym");
        QVERIFY(window() && window()->isVisible());
        QCOMPARE(window()->windowTitle(), QStringLiteral("Words without Synonym"));
        QCOMPARE(child<QLabel>("lblList")->text(), QStringLiteral("Words without synonym"));
        // "dog" has an entry even though its nine slots are "<Null>".
        QCOMPARE(rows(), (QList<std::pair<QString, QString>>{{"the", "2"}, {"barks", "2"}, {"The", "1"}}));
        // The total counts only the listed words: 2 + 2 + 1 = 5.
        QCOMPARE(text("TxbTwc"), QStringLiteral("5"));
        QVERIFY(!child<QLineEdit>("txtUWC")->isVisible());
        QVERIFY(!child<QLineEdit>("txtUNR")->isVisible());
        QVERIFY(child<QPushButton>("CmdAddSyno2")->isVisible());
        QVERIFY(!child<QPushButton>("CmdAddSyno")->isVisible());
        // The text before the command is kept for "Restore original".
        QCOMPARE(m_editor->backupBox()->text(), m_editor->document()->text());

        // Add Synonym: the maintenance window, not modal, ready for the first synonym.
        pick(QStringLiteral("barks"));
        child<QPushButton>("CmdAddSyno2")->click();
        auto* options = qobject_cast<frmOptions*>(findWindow(QStringLiteral("frmOptions")));
        // Not modal on this path, so the test can fill the window in directly.
        QVERIFY(options && options->isVisible() && !options->isModal());
        QCOMPARE(options->findChild<QLineEdit*>(QStringLiteral("txtWord"))->text(), QStringLiteral("barks"));
        QLineEdit* first = options->findChild<QLineEdit*>(QStringLiteral("TxtP1100"));
        QCOMPARE(first->text(), QString());
        // The first slot is left empty for typing, while another slot starts with the null marker.
        QCOMPARE(options->findChild<QLineEdit*>(QStringLiteral("TxtP180"))->text(), NullMarker());
        first->setText(QStringLiteral("yelps"));
        options->findChild<QPushButton*>(QStringLiteral("CmdAdd"))->click();
        QCOMPARE(m_home->ui().lastPrompt(), QStringLiteral("Added record."));
        // After Add, the words window lists the new synonym and the shared synonym index finds
        // 'barks'.
        QCOMPARE(synonymTexts(), QStringList{"yelps"});
        QVERIFY(currentSynonymIndex().lookupEntry(QStringLiteral("barks")));
    }

    void screenshots()
    {
        openEditor(QStringLiteral("The big house on the hill has an apple tree in the garden. Every summer the children "
                                  "pick a quick apple and eat ice cream under the big tree, while the cat sleeps in the house."));
        // Both modes are captured in the same window: each menu command refills it.
        run("mnuWordFrequency");
        QVERIFY(QTest::qWaitForWindowExposed(window()));
        pick(QStringLiteral("cat"));
        synonyms()->setCurrentRow(0);
        wvtest::saveShot(window(), QStringLiteral("wordwin"), QStringLiteral("FrmAnalysis-frequency.png"));
        run("mnuWordsWithoutSynonym");
        pick(QStringLiteral("apple"));
        wvtest::saveShot(window(), QStringLiteral("wordwin"), QStringLiteral("FrmAnalysis-without.png"));
    }

    void noWordsWithoutSynonym()
    {
        openEditor(QStringLiteral("cat saw dog, CAT!"));
        run("mnuWordsWithoutSynonym");
        QCOMPARE(m_home->ui().lastPrompt(), QStringLiteral("No words without synonym."));
        // The buttons value masked with 0x30 must equal 0x30, so both of those bits are set.
        QCOMPARE(m_home->ui().messages().last().buttons & 0x30, 48);
        // When every word has an entry, only the message appears and the window is not left
        // visible.
        QVERIFY(!window() || !window()->isVisible());
    }
};

QTEST_MAIN(TestFrmAnalysis)
#include "test_frmanalysis.moc"
