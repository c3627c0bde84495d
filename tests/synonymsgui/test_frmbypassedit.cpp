// The "Edit bypass Words" window driven through its controls.

#include "common/testhome.h"
#include "shell/interaction.h"
#include "shell/settings.h"
#include "synonyms/bypasslist.h"
#include "synonyms/frmbypassedit.h"
#include "synonyms/synonymdb.h"
#include "synonyms/synonymschema.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

using namespace wv;

namespace {
// Expected caption, compared with the window's title in controlsCaptionsAndTags.
const QString WindowTitle = QStringLiteral("Edit bypass Words");
} // namespace

// Each test slot gets a fresh temporary home from init and loses it in cleanup, so database files
// and recorded messages never carry over from one test to the next. The helpers reach the window's
// controls by object name, so renaming a control in the form breaks them.
class TestFrmBypassEdit : public QObject {
    Q_OBJECT

    std::unique_ptr<wvtest::TempHome> m_home;
    // Owned here so that cleanup can destroy the window before the database it reads is closed;
    // closesWithEnterAndEscape resets it early and works with the window that execModal creates
    // instead.
    std::unique_ptr<frmBypassEdit> m_window;

    wvtest::TempHome& home() { return *m_home; }
    QLineEdit* txtWord() { return m_window->findChild<QLineEdit*>(QStringLiteral("txtWord")); }
    QListWidget* lstWords() { return m_window->findChild<QListWidget*>(QStringLiteral("lstWords")); }
    // Buttons are named cmdAction_0 to cmdAction_5: 0 Add, 1 Replace, 2 Delete, 3 Select all, 4
    // Invert selection, 5 Clear selection, matching the caption list in controlsCaptionsAndTags;
    // any other index gives null.
    QPushButton* cmd(int index) { return m_window->findChild<QPushButton*>(QStringLiteral("cmdAction_%1").arg(index)); }

    // A database holding these bypass words, in this order, and the window on it.
    void openWindow(const QStringList& words)
    {
        // The database is created inside the temporary home and its path is stored in the settings
        // before any word is added, because addBypassWord works on GetSynonymDatabase, which uses
        // that path.
        const QString path = home().file(QStringLiteral("synonyms.mdb"));
        createSynonymDatabase(path, synonymDatabasePassword());
        setSynonymDatabasePath(path);
        // Every word must come back Done, so a duplicate in the list passed in fails the test
        // here; QCOMPARE returns only from this helper, but QtTest still records the failure.
        for (const QString& w : words)
            QCOMPARE(addBypassWord(GetSynonymDatabase(), w), BypassEdit::Done);
        m_window = std::make_unique<frmBypassEdit>();
        // load fills the list from the database and must succeed before the window is shown.
        QVERIFY(m_window->load());
        m_window->show();
    }

    // Row texts in display order, as the window sorted them, unlike stored, which sorts by itself.
    QStringList listed()
    {
        QStringList texts;
        for (int row = 0; row < lstWords()->count(); ++row)
            texts << lstWords()->item(row)->text();
        return texts;
    }

    // Words as the database holds them, sorted case-insensitively so the result does not depend on
    // storage order. Accented letters sort after plain ones, so {"the", "ñandú", "o'clock"} comes
    // back as {"o'clock", "the", "ñandú"}.
    QStringList stored()
    {
        QStringList words;
        for (const BypassWord& b : bypassWords(GetSynonymDatabase()))
            words << b.word;
        words.sort(Qt::CaseInsensitive);
        return words;
    }

    // Linear scan for an exact, case-sensitive match. It returns -1 when nothing matches, and
    // callers pass that on to item(), which then gives null.
    int rowOf(const QString& text)
    {
        for (int row = 0; row < lstWords()->count(); ++row) {
            if (lstWords()->item(row)->text() == text)
                return row;
        }
        return -1;
    }

    void check(const QString& text)
    {
        const int row = rowOf(text);
        QVERIFY2(row >= 0, qPrintable(text));
        // Sets the check state directly instead of clicking, so the current row stays as it was.
        lstWords()->item(row)->setCheckState(Qt::Checked);
    }

    // A click on the item, as the user does it.
    void clickItem(const QString& text)
    {
        // A text that is not listed gives row -1 and a null item, which QVERIFY2 reports before
        // the item is used.
        QListWidgetItem* item = lstWords()->item(rowOf(text));
        QVERIFY2(item, qPrintable(text));
        const QRect r = lstWords()->visualItemRect(item);
        // Clicks 4 pixels in from the right edge, vertically centred, away from the check
        // indicator at the left of the row, so the row becomes current and its check state is left
        // alone.
        QTest::mouseClick(lstWords()->viewport(), Qt::LeftButton, {}, QPoint(r.right() - 4, r.center().y()));
    }

    // Setting the text runs the window's enable logic. click() does nothing on a disabled button,
    // so the check keeps a disabled button from passing silently.
    void typeAndRun(const QString& text, int button)
    {
        txtWord()->setText(text);
        QVERIFY(cmd(button)->isEnabled());
        cmd(button)->click();
    }

    // Enabled states of Select all, Invert selection and Clear selection, in that order.
    QList<bool> selectionStates() { return {cmd(3)->isEnabled(), cmd(4)->isEnabled(), cmd(5)->isEnabled()}; }

private Q_SLOTS:
    // The home also holds the scripted interaction that records each message box and supplies its
    // answer.
    void init() { m_home = std::make_unique<wvtest::TempHome>(); }

    // The order matters: first the window, then the database connection it used, then the
    // temporary directory that holds the file.
    void cleanup()
    {
        m_window.reset();
        CloseSynonymDatabase();
        m_home.reset();
    }

    // Each of the six action buttons must carry its caption and a tag property, and actionButton
    // must map the tag back to that same button.
    void controlsCaptionsAndTags()
    {
        openWindow({});
        QCOMPARE(m_window->windowTitle(), WindowTitle);
        QVERIFY(m_window->isModal());
        QCOMPARE(m_window->findChild<QLabel*>(QStringLiteral("lblHeader"))->text(),
                 QStringLiteral("These Words will be bypassed during the Step-by-Step synonymizing"));
        QCOMPARE(m_window->findChild<QLabel*>(QStringLiteral("lblWordList"))->text(), QStringLiteral("Word List:"));
        const QStringList captions{"&Add", "&Replace", "&Delete", "&Select all", "&Invert selection", "C&lear selection"};
        const QStringList tags{"ADD", "CHANGE", "DEL", "SELALL", "SELINVERT", "SELCLEAR"};
        for (int i = 0; i < 6; ++i) {
            QVERIFY(cmd(i));
            QCOMPARE(cmd(i)->text(), captions[i]);
            QCOMPARE(cmd(i)->property("tag").toString(), tags[i]);
            QCOMPARE(m_window->actionButton(tags[i]), cmd(i));
        }
        auto* close = m_window->findChild<QPushButton*>(QStringLiteral("cmdClose"));
        QCOMPARE(close->text(), QStringLiteral("&Close"));
        QVERIFY(close->isDefault());
    }

    // With an empty box and no current row, only Select all and Invert are enabled; Clear needs
    // checked items.
    void loadDisablesTheEditButtons()
    {
        openWindow({"alpha", "beta"});
        QVERIFY(!cmd(0)->isEnabled()); // Add
        QVERIFY(!cmd(1)->isEnabled()); // Replace
        QVERIFY(!cmd(2)->isEnabled()); // Delete
        QVERIFY(cmd(3)->isEnabled());
        QVERIFY(cmd(4)->isEnabled());
        QVERIFY(!cmd(5)->isEnabled()); // Clear selection
        QCOMPARE(lstWords()->currentRow(), -1);
    }

    // The display sort ignores case and accents, so "árbol" falls between "Apple" and "Arena".
    // Each row keeps its database id under Qt::UserRole, which must equal findBypassWord for its
    // text.
    void listIsSortedAndCarriesTheIds()
    {
        openWindow({"zebra", "Apple", "árbol", "banana", "Arena"});
        QCOMPARE(listed(), (QStringList{"Apple", "árbol", "Arena", "banana", "zebra"}));
        for (int row = 0; row < lstWords()->count(); ++row) {
            QListWidgetItem* item = lstWords()->item(row);
            QVERIFY(item->flags() & Qt::ItemIsUserCheckable);
            QCOMPARE(item->checkState(), Qt::Unchecked);
            QCOMPARE(item->data(Qt::UserRole).toLongLong(), findBypassWord(GetSynonymDatabase(), item->text()));
        }
    }

    // Text made only of spaces counts as empty, while " x " enables both Add and Replace.
    void typedTextEnablesAddAndReplace()
    {
        openWindow({"alpha"});
        txtWord()->setText(QStringLiteral("   "));
        QVERIFY(!cmd(0)->isEnabled());
        QVERIFY(!cmd(1)->isEnabled());
        txtWord()->setText(QStringLiteral(" x "));
        QVERIFY(cmd(0)->isEnabled());
        QVERIFY(cmd(1)->isEnabled());
        txtWord()->clear();
        QVERIFY(!cmd(0)->isEnabled());
    }

    // Clicking "beta" makes row 1 current and copies its text into the box, which enables Replace
    // and Delete.
    void clickCopiesTheWordAndEnablesDelete()
    {
        openWindow({"alpha", "beta"});
        clickItem(QStringLiteral("beta"));
        QCOMPARE(lstWords()->currentRow(), 1);
        QCOMPARE(txtWord()->text(), QStringLiteral("beta"));
        QVERIFY(cmd(1)->isEnabled());
        QVERIFY(cmd(2)->isEnabled());
    }

    // Each row types a form of a stored word that differs in case, padding or accented capitals.
    // The message quotes the typed text trimmed but with its case kept, so the duplicate check
    // ignores case, accented letters included.
    void addRefusesAWordAlreadyListed_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("upper case") << "THE" << "THE";
        QTest::newRow("padded") << "  The  " << "The";
        QTest::newRow("accented upper case") << "ÑANDÚ" << "ÑANDÚ";
        QTest::newRow("apostrophe") << "O'Clock" << "O'Clock";
    }

    void addRefusesAWordAlreadyListed()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        openWindow({"the", "ñandú", "o'clock"});
        // Clears the messages recorded during setup, so the count of one covers only the Add
        // click.
        home().ui().clear();
        typeAndRun(typed, 0);
        QCOMPARE(home().ui().messages().size(), 1);
        const MessageRequest& msg = home().ui().messages().first();
        QCOMPARE(msg.prompt, QStringLiteral("The word '%1' already exists in the list.").arg(shown));
        QCOMPARE(msg.buttons, Mb::OkOnly | Mb::Exclamation);
        QCOMPARE(txtWord()->text(), typed); // kept for correction
        QCOMPARE(stored(), (QStringList{"o'clock", "the", "ñandú"})); // by code point
    }

    void addStoresTheTrimmedWord()
    {
        openWindow({"alpha", "delta"});
        // Makes "delta" current so the test can check that the current row survives the rebuild of
        // the list.
        lstWords()->setCurrentRow(1);
        home().ui().clear();
        typeAndRun(QStringLiteral("  Gamma  "), 0);
        QCOMPARE(home().ui().lastPrompt(), QStringLiteral("Word successfuly added"));
        // "Gamma" sorts after "delta" because case is ignored.
        QCOMPARE(listed(), (QStringList{"alpha", "delta", "Gamma"}));
        QCOMPARE(lstWords()->currentRow(), 1); // the current index is restored
        QVERIFY(txtWord()->text().isEmpty());
        QVERIFY(!cmd(0)->isEnabled());
        QCOMPARE(stored(), (QStringList{"alpha", "delta", "Gamma"}));
    }

    // With no item current, the emptied box must not take the first item's
    // text: the next word typed would be stored as "afulton".
    void afterAddTheBoxIsEmptyAndReadyForTheNextWord()
    {
        openWindow({"a", "the"});
        m_window->activateWindow();
        // Real key and mouse events need an active window, so the test waits for activation before
        // typing.
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        QCOMPARE(lstWords()->currentItem(), nullptr);
        txtWord()->setFocus();
        QTest::keyClicks(txtWord(), QStringLiteral("smith"));
        QTest::mouseClick(cmd(0), Qt::LeftButton);
        QCOMPARE(home().ui().lastPrompt(), QStringLiteral("Word successfuly added"));
        QCOMPARE(txtWord()->text(), QString());
        // Focus must come back to the box after Add, so the next keystrokes land in it.
        QCOMPARE(QApplication::focusWidget(), txtWord());
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("fulton"));
        QTest::mouseClick(cmd(0), Qt::LeftButton);
        // "fulton" is stored as typed, which shows the box held nothing before it.
        QCOMPARE(stored(), (QStringList{"a", "fulton", "smith", "the"}));
        QCOMPARE(txtWord()->text(), QString());
    }

    // Enter in the word box adds the word; the window stays open for more.
    void enterInTheWordBoxAddsTheWord()
    {
        openWindow({"alpha"});
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        txtWord()->setFocus();
        QTest::keyClicks(txtWord(), QStringLiteral("beta"));
        QTest::keyClick(txtWord(), Qt::Key_Return);
        QVERIFY(m_window->isVisible());
        QCOMPARE(home().ui().lastPrompt(), QStringLiteral("Word successfuly added"));
        QCOMPARE(stored(), (QStringList{"alpha", "beta"}));
        QCOMPARE(txtWord()->text(), QString());
        QTest::keyClicks(txtWord(), QStringLiteral("gamma"));
        // Keypad Enter adds a word just as Return does.
        QTest::keyClick(txtWord(), Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(stored(), (QStringList{"alpha", "beta", "gamma"}));
        QVERIFY(m_window->isVisible());
        // A word already listed: told so, and still nothing closes.
        QTest::keyClicks(txtWord(), QStringLiteral("ALPHA"));
        QTest::keyClick(txtWord(), Qt::Key_Return);
        QCOMPARE(home().ui().lastPrompt(), QStringLiteral("The word 'ALPHA' already exists in the list."));
        QVERIFY(m_window->isVisible());
        QCOMPARE(txtWord()->text(), QStringLiteral("ALPHA"));
    }

    // Stored words keep the apostrophe as a different character, as the SELECT shows, while the
    // list shows and IsBypassed accepts the straight apostrophe, ignoring case.
    void aWordWithAnApostropheIsStoredAndFound()
    {
        openWindow({"alpha"});
        typeAndRun(QStringLiteral("rock'n'roll"), 0);
        QCOMPARE(home().ui().lastPrompt(), QStringLiteral("Word successfuly added"));
        QVERIFY(listed().contains(QStringLiteral("rock'n'roll")));
        QCOMPARE(GetSynonymDatabase().scalar(QStringLiteral("SELECT word FROM bypass WHERE wID = ?"),
                                             {findBypassWord(GetSynonymDatabase(), QStringLiteral("rock'n'roll"))}),
                 QVariant(QStringLiteral("rock´n´roll")));
        QVERIFY(IsBypassed(QStringLiteral("ROCK'N'ROLL")));

        // and renamed to another word with an apostrophe
        lstWords()->setCurrentRow(rowOf(QStringLiteral("rock'n'roll")));
        typeAndRun(QStringLiteral("o'clock"), 1);
        QCOMPARE(home().ui().lastPrompt(), QStringLiteral("Update successfuly."));
        QCOMPARE(listed(), (QStringList{"alpha", "o'clock"}));
        QVERIFY(IsBypassed(QStringLiteral("o'clock")));
        QVERIFY(!IsBypassed(QStringLiteral("rock'n'roll")));
    }

    // Replace trims the typed text, keeps the list sorted and empties the box.
    void replaceRenamesTheCurrentWord()
    {
        openWindow({"alpha", "beta", "gamma"});
        clickItem(QStringLiteral("beta"));
        home().ui().clear();
        typeAndRun(QStringLiteral(" Bravo "), 1);
        QCOMPARE(home().ui().lastPrompt(), QStringLiteral("Update successfuly."));
        QCOMPARE(listed(), (QStringList{"alpha", "Bravo", "gamma"}));
        QVERIFY(txtWord()->text().isEmpty());
        QCOMPARE(stored(), (QStringList{"alpha", "Bravo", "gamma"}));
    }

    // Replacing a word with a different-case form of itself is not treated as a duplicate.
    void replaceAllowsALetterCaseChange()
    {
        openWindow({"alpha", "beta"});
        clickItem(QStringLiteral("beta"));
        typeAndRun(QStringLiteral("BETA"), 1);
        QCOMPARE(home().ui().lastPrompt(), QStringLiteral("Update successfuly."));
        QCOMPARE(listed(), (QStringList{"alpha", "BETA"}));
    }

    // The duplicate check skips only the current word, so renaming "beta" to another listed word
    // is refused and nothing is stored.
    void replaceRefusesAnotherListedWord()
    {
        openWindow({"alpha", "beta"});
        clickItem(QStringLiteral("beta"));
        home().ui().clear();
        typeAndRun(QStringLiteral("ALPHA"), 1);
        QCOMPARE(home().ui().lastPrompt(), QStringLiteral("The word 'ALPHA' already exists in the list."));
        QCOMPARE(stored(), (QStringList{"alpha", "beta"}));
    }

    // The answer No leaves the data alone after a single question. The answer Yes gives the
    // question and then the success message, two messages since the clear, and the row is removed
    // from both the list and the database.
    void deleteAsksAboutTheCurrentWord()
    {
        openWindow({"alpha", "beta", "gamma"});
        clickItem(QStringLiteral("beta"));
        home().ui().clear();
        home().ui().setNextAnswer(Mb::No);
        cmd(2)->click();
        QCOMPARE(home().ui().messages().size(), 1);
        const MessageRequest question = home().ui().messages().first();
        QCOMPARE(question.prompt, QStringLiteral("Do you want to delete 'beta' word from the bypass list?"));
        QCOMPARE(question.buttons, Mb::YesNo | Mb::Question | Mb::DefaultButton2);
        QCOMPARE(stored(), (QStringList{"alpha", "beta", "gamma"}));

        home().ui().clear();
        home().ui().setNextAnswer(Mb::Yes);
        cmd(2)->click();
        QCOMPARE(home().ui().lastPrompt(), QStringLiteral("Word successfuly deleted"));
        QCOMPARE(home().ui().messages().size(), 2);
        QCOMPARE(listed(), (QStringList{"alpha", "gamma"}));
        QCOMPARE(stored(), (QStringList{"alpha", "gamma"}));
        QVERIFY(txtWord()->text().isEmpty());
        QVERIFY(lstWords()->isEnabled());
        QVERIFY(!cmd(2)->isEnabled()); // nothing is current any more
    }

    // bravo, charlie and delta are checked. With "echo" current and unchecked, it is deleted along
    // with them, leaving alpha and foxtrot. With "bravo" current and already checked, only the
    // three go. The question counts 3 in both cases.
    void deleteTakesTheCheckedWordsAndTheCurrentOne_data()
    {
        QTest::addColumn<QString>("current");
        QTest::addColumn<QStringList>("remaining");
        QTest::newRow("current not checked") << "echo" << QStringList{"alpha", "foxtrot"};
        QTest::newRow("current checked too") << "bravo" << QStringList{"alpha", "echo", "foxtrot"};
    }

    void deleteTakesTheCheckedWordsAndTheCurrentOne()
    {
        QFETCH(QString, current);
        QFETCH(QStringList, remaining);
        openWindow({"alpha", "bravo", "charlie", "delta", "echo", "foxtrot"});
        for (const QString& w : {QStringLiteral("bravo"), QStringLiteral("charlie"), QStringLiteral("delta")})
            check(w);
        lstWords()->setCurrentRow(rowOf(current));
        home().ui().clear();
        cmd(2)->click();
        QCOMPARE(home().ui().messages().size(), 2);
        QCOMPARE(home().ui().messages().first().prompt, QStringLiteral("Do you want to delete 3 selected words from the bypass list?"));
        QCOMPARE(home().ui().lastPrompt(), QStringLiteral("Word successfuly deleted"));
        QCOMPARE(listed(), remaining);
        QCOMPARE(stored(), remaining);
    }

    // Select all is disabled only when every row is checked, Clear selection only when fewer than
    // two rows are checked, and Invert stays enabled throughout.
    void selectionButtons()
    {
        openWindow({"alpha", "bravo", "charlie", "delta"});
        clickItem(QStringLiteral("bravo"));
        QCOMPARE(selectionStates(), (QList<bool>{true, true, false}));

        check(QStringLiteral("charlie"));
        QCOMPARE(selectionStates(), (QList<bool>{true, true, false})); // one checked: no Clear
        check(QStringLiteral("delta"));
        QCOMPARE(selectionStates(), (QList<bool>{true, true, true}));

        cmd(3)->click(); // Select all
        for (int row = 0; row < 4; ++row)
            QCOMPARE(lstWords()->item(row)->checkState(), Qt::Checked);
        QCOMPARE(selectionStates(), (QList<bool>{false, true, true}));
        // Select all keeps row 1 current but empties the word box that the click on "bravo" had
        // filled.
        QCOMPARE(lstWords()->currentRow(), 1);
        QVERIFY(lstWords()->isEnabled());
        QVERIFY(txtWord()->text().isEmpty());

        // Unchecking row 0 leaves three of four rows checked; inverting gives row 0 only, so Clear
        // turns off and Select all on.
        lstWords()->item(0)->setCheckState(Qt::Unchecked);
        cmd(4)->click(); // Invert
        QCOMPARE(lstWords()->item(0)->checkState(), Qt::Checked);
        for (int row = 1; row < 4; ++row)
            QCOMPARE(lstWords()->item(row)->checkState(), Qt::Unchecked);
        QCOMPARE(selectionStates(), (QList<bool>{true, true, false}));

        // Inverting again checks rows 1 to 3, and checking alpha makes all four rows checked,
        // which disables Select all.
        cmd(4)->click();
        check(QStringLiteral("alpha"));
        QCOMPARE(selectionStates(), (QList<bool>{false, true, true}));
        cmd(5)->click(); // Clear
        for (int row = 0; row < 4; ++row)
            QCOMPARE(lstWords()->item(row)->checkState(), Qt::Unchecked);
        QCOMPARE(selectionStates(), (QList<bool>{true, true, false}));
        QCOMPARE(lstWords()->currentRow(), 1);
        QVERIFY(txtWord()->text().isEmpty());
    }

    void closesWithEnterAndEscape_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Escape") << int(Qt::Key_Escape);
        QTest::newRow("Enter") << int(Qt::Key_Return);
    }

    // execModal builds and runs its own modal window. The zero-delay timer fires inside that
    // window's event loop, finds it as the active modal widget and sends the key to the empty word
    // box, where Return closes the window instead of adding. execModal returns true because the
    // list loaded.
    void closesWithEnterAndEscape()
    {
        QFETCH(int, key);
        openWindow({"alpha"});
        // Drops the window that openWindow made, so the only modal window is the one execModal
        // opens.
        m_window.reset();
        bool seen = false;
        // A QVERIFY inside the lambda returns only from the lambda, so the seen flag confirms
        // afterwards that the checks ran.
        QTimer::singleShot(0, this, [&seen, key] {
            auto* window = qobject_cast<frmBypassEdit*>(QApplication::activeModalWidget());
            QVERIFY(window);
            seen = true;
            QVERIFY(window->isVisible());
            QTest::keyClick(window->findChild<QLineEdit*>(QStringLiteral("txtWord")), Qt::Key(key));
        });
        QVERIFY(frmBypassEdit::execModal(nullptr));
        QVERIFY(seen);
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
    }

    // Bytes that are not a database make execModal return false after a critical message that
    // starts with the path, and no modal window is left open.
    void unreadableListIsReported()
    {
        const QString path = home().file(QStringLiteral("synonyms.mdb"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not a database at all\r\n");
        file.close();
        setSynonymDatabasePath(path);
        QVERIFY(!frmBypassEdit::execModal(nullptr));
        const MessageRequest& msg = home().ui().messages().last();
        QVERIFY(msg.prompt.startsWith(QStringLiteral("The bypass list could not be read from:\r\n") + path));
        QVERIFY(msg.buttons & Mb::Critical);
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
    }
};

QTEST_MAIN(TestFrmBypassEdit)
#include "test_frmbypassedit.moc"
