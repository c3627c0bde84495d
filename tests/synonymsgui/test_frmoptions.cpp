// The options window's maintenance tab driven through its controls: Search,
// Add, Update, Delete all with its backup, Save As, Open with its checks,
// the box rules, the journal, and a run right after an Add.

#include "common/editorwindow.h"
#include "common/testhome.h"
#include "editor/autorunaction.h"
#include "editor/richtextbox.h"
#include "shell/interaction.h"
#include "shell/settings.h"
#include "synonyms/synonymfixture.h"
#include "synonyms/database.h"
#include "synonyms/frmoptions.h"
#include "synonyms/maintenance.h"
#include "synonyms/synonymdb.h"
#include "synonyms/synonymindex.h"
#include "synonyms/synonymschema.h"

#include <QAction>
#include <QFile>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QtTest>

using namespace wv;

namespace {

// Box order matches the slot tables: index i of this list is slot i+1 (SynonymTables()[i+1]),
// three 100 % boxes, then three 80 %, then three 60 %. setBoxes writes and slotTexts reads in this
// order, so reordering it shifts every value into another slot.
const QStringList SlotBoxes{"TxtP1100", "TxtP2100", "TxtP3100", "TxtP180", "TxtP280", "TxtP380", "TxtP160", "TxtP260", "TxtP360"};

// A head word with every slot row, at a chosen idWord.
void insertRaw(Database& db, qint64 id, const QString& head, const QStringList& values)
{
    // The id is given explicitly rather than generated, so a test can place a head word at a
    // boundary such as 32767.
    db.execute(QStringLiteral("INSERT INTO Words (idWord, Words) VALUES (?, ?)"), {id, head});
    // Loop starts at 1 because index 0 of SynonymTables()/SynonymColumns() is the Words table
    // itself; each of the SlotCount slot tables gets exactly one row per head word.
    for (int i = 1; i <= SlotCount; ++i) {
        // value() yields an empty string past the list's end, so {"large", "huge", "", "great"}
        // stores NullMarker in slot 3 and in slots 5 to 9.
        const QString v = values.value(i - 1);
        db.execute(QStringLiteral("INSERT INTO %1 (idWord, %2) VALUES (?, ?)").arg(SynonymTables()[i], SynonymColumns()[i]),
                   {id, v.isEmpty() ? NullMarker() : v});
    }
}

// Returns SlotCount + 1 texts: the head word from Words at index 0, then each slot's stored value
// in slot order, "<Null>" included as stored.
QStringList storedRow(Database& db, qint64 id)
{
    QStringList row;
    for (int i = 0; i <= SlotCount; ++i)
        row << db.scalar(QStringLiteral("SELECT %1 FROM %2 WHERE idWord = ?").arg(SynonymColumns()[i], SynonymTables()[i]), {id}).toString();
    return row;
}

int count(Database& db, const QString& table)
{
    return db.scalar(QStringLiteral("SELECT count(*) FROM ") + table).toInt();
}

} // namespace

// Each test starts from a fresh temporary home, a new database with the head words big, house and
// summit, and the options window opened on its maintenance tab.
class TestFrmOptions : public QObject {
    Q_OBJECT

    std::unique_ptr<wvtest::TempHome> m_home;
    // QPointer so cleanup and viewOptionsOpensTheWindow can tell when closing has deleted the
    // window.
    QPointer<frmOptions> m_window;
    QPointer<FrmMain> m_editor;

    ScriptedInteraction& ui() { return m_home->ui(); }
    QLineEdit* box(const QString& name) { return m_window->findChild<QLineEdit*>(name); }
    QPushButton* button(const QString& name) { return m_window->findChild<QPushButton*>(name); }
    // The ampersand mnemonic is stripped so "&Add" compares equal to "Add"; the same button reads
    // "Update" after a successful search.
    QString caption() { return button("CmdAdd")->text().remove(u'&'); }
    QString database() { return EnglishDatabasePath(); }

    // Slots beyond the given list get NullMarker; an explicit "" in the list is written as an
    // empty box, which is what the box rules and the journal then turn into "<Null>".
    void setBoxes(const QString& word, const QStringList& values)
    {
        box("txtWord")->setText(word);
        for (int i = 0; i < SlotCount; ++i)
            box(SlotBoxes[i])->setText(values.value(i, NullMarker()));
    }
    QStringList slotTexts()
    {
        QStringList texts;
        for (const QString& name : SlotBoxes)
            texts << box(name)->text();
        return texts;
    }
    // The enabled check matters: with an empty search box the Search button is disabled and a
    // click would do nothing.
    void search(const QString& word)
    {
        box("TxtSearch")->setText(word);
        QVERIFY(button("CmdSearch")->isEnabled());
        button("CmdSearch")->click();
    }
    void openEditor()
    {
        m_editor = wvtest::openEditorWindow();
        QVERIFY(m_editor);
    }
    // The editor's own copy of the maintenance database path, used to check that Open reports its
    // result to the editor.
    QLineEdit* mirror() { return m_editor->findChild<QLineEdit*>(QStringLiteral("TxtAuxDirec")); }

private slots:
    // Registers the tools once for the whole run, before any init creates a window.
    void initTestCase()
    {
        registerSynonymizingTools();
        registerMaintenanceTools();
    }

    void init()
    {
        m_home = std::make_unique<wvtest::TempHome>();
        // The Database below lives in its own scope so its connection is closed before the window
        // opens the same file.
        createSynonymDatabase(database(), synonymDatabasePassword());
        {
            Database db(database(), synonymDatabasePassword());
            insertRaw(db, 1, "big", {"large", "huge", "", "great"});
            insertRaw(db, 2, "house", {"home"});
            // One below the last 16-bit number: the next id must not wrap.
            insertRaw(db, 32767, "summit", {"top"});
        }
        setSynonymDatabasePath(database());
        // Clearing the maintenance path lets initialState check that the window takes it from the
        // synonym database path on its own.
        setMaintenanceDatabasePath(QString());
        m_window = frmOptions::instance();
        QVERIFY(m_window);
        m_window->showMaintenance();
    }

    // DeferredDelete events are flushed so windows scheduled for deletion on close are really gone
    // before the temporary home, and the database in it, is removed.
    void cleanup()
    {
        if (m_window)
            m_window->close();
        wvtest::closeEditorWindow(m_editor);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_home.reset();
    }

    void initialState()
    {
        QCOMPARE(m_window->windowTitle(), QStringLiteral("Options"));
        auto* tabs = m_window->findChild<QTabWidget*>(QStringLiteral("tbsOptions"));
        QCOMPARE(tabs->tabText(0), QStringLiteral("Synonym Database Maintenance"));
        QCOMPARE(tabs->tabText(1), QStringLiteral("Phrase Mixer"));
        QVERIFY(tabs->isTabEnabled(1));
        QCOMPARE(tabs->currentIndex(), 0);
        // Ctrl+Tab moves to the phrase mixer tab, whose count box defaults to "5"; the test
        // switches back before checking the maintenance controls.
        QTest::keyClick(m_window, Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(tabs->currentIndex(), 1); // the phrase mixer
        QCOMPARE(box("TxtHowMany")->text(), QStringLiteral("5"));
        tabs->setCurrentIndex(0);
        QVERIFY(button("CmdOptimize")->isHidden());
        QVERIFY(m_window->findChild<QLabel*>(QStringLiteral("lblBusy"))->isHidden());
        QCOMPARE(box("TxtBaseUbi")->text(), database());
        QVERIFY(box("TxtBaseUbi")->isReadOnly());
        QCOMPARE(MaintenanceDatabasePath(), database());
        QCOMPARE(box("txtWord")->text(), NullMarker());
        for (const QString& name : SlotBoxes)
            QCOMPARE(box(name)->text(), NullMarker());
        // Only the first box of each grade (TxtP1100, TxtP180, TxtP160) starts enabled; the second
        // and third open up once the first holds text.
        for (const char* name : {"TxtP2100", "TxtP3100", "TxtP280", "TxtP380", "TxtP260", "TxtP360"})
            QVERIFY2(!box(QString::fromLatin1(name))->isEnabled(), name);
        QVERIFY(!button("CmdSearch")->isEnabled());
        QCOMPARE(caption(), QStringLiteral("Add"));
        QCOMPARE(button("frmCleanDB")->text(), QStringLiteral("Delete ALL Synonyms from Database"));
    }

    // Every control of the tab shown whole: no caption cut, no box over
    // another. WV_LOOK_SECONDS keeps the window up for a screenshot.
    void layoutShowsEveryControlWhole()
    {
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
        search("big");
        QCoreApplication::processEvents();
        QList<QWidget*> controls;
        for (const char* name : {"TxtBaseUbi", "CmdImport", "CmdBackup", "frmCleanDB", "TxtSearch", "CmdSearch", "txtWord",
                                 "CmdAdd", "CmdClear", "cmdOK"})
            controls << m_window->findChild<QWidget*>(QString::fromLatin1(name));
        for (const QString& name : SlotBoxes)
            controls << box(name);
        for (QWidget* w : controls) {
            QVERIFY2(w->isVisible(), qPrintable(w->objectName()));
            // A button narrower than its size hint would cut its caption.
            if (auto* b = qobject_cast<QPushButton*>(w))
                QVERIFY2(b->width() >= b->sizeHint().width(), qPrintable(b->objectName()));
            QVERIFY2(w->width() >= 60, qPrintable(w->objectName()));
        }
        // Every pair is compared in window coordinates, because the controls sit in different
        // parent widgets and their own geometry is relative to those parents.
        for (QWidget* a : controls) {
            for (QWidget* b : controls) {
                const QRect ra(a->mapTo(m_window, QPoint()), a->size());
                const QRect rb(b->mapTo(m_window, QPoint()), b->size());
                QVERIFY2(a == b || !ra.intersects(rb), qPrintable(a->objectName() + u' ' + b->objectName()));
            }
        }
        // Zero or unset skips the wait, so normal runs are not slowed.
        const int look = qEnvironmentVariableIntValue("WV_LOOK_SECONDS");
        if (look > 0)
            QTest::qWait(look * 1000);
    }

    void searchFindsTheHeadWordIgnoringCase()
    {
        // Search rewrites the query in lower case and matches the head word regardless of case;
        // the empty third slot shows as "<Null>", and a found word turns the Add button into
        // Update.
        search("Big");
        QCOMPARE(box("TxtSearch")->text(), QStringLiteral("big"));
        QCOMPARE(box("txtWord")->text(), QStringLiteral("big"));
        QCOMPARE(slotTexts(), (QStringList{"large", "huge", "<Null>", "great", "<Null>", "<Null>", "<Null>", "<Null>", "<Null>"}));
        QVERIFY(box("TxtP2100")->isEnabled());
        QVERIFY(box("TxtP3100")->isEnabled());
        QCOMPARE(caption(), QStringLiteral("Update"));
        QVERIFY(ui().messages().isEmpty());
    }

    void searchMissingWord()
    {
        box("TxtSearch")->setText("Zebra");
        // Enter in the search box runs Search just like the button.
        QTest::keyClick(box("TxtSearch"), Qt::Key_Return); // Enter runs Search
        QCOMPARE(ui().lastPrompt(), QStringLiteral("No word or synonym has been found."));
        // On a miss the lowercased query moves to the word box and the search box is emptied,
        // disabling Search; the first slot is left blank rather than "<Null>", ready for typing,
        // and the caption stays Add.
        QCOMPARE(box("txtWord")->text(), QStringLiteral("zebra"));
        QCOMPARE(box("TxtSearch")->text(), QString());
        QVERIFY(!button("CmdSearch")->isEnabled());
        QCOMPARE(box("TxtP1100")->text(), QString());
        QCOMPARE(slotTexts().mid(1), QStringList(8, NullMarker()));
        QCOMPARE(caption(), QStringLiteral("Add"));
    }

    void boxRules()
    {
        // TxtP2100 is enabled only while TxtP1100 holds real text: clearing it or writing "<Null>"
        // disables it again.
        box("TxtP1100")->setText("x");
        QVERIFY(box("TxtP2100")->isEnabled());
        box("TxtP1100")->clear();
        QVERIFY(!box("TxtP2100")->isEnabled());
        box("TxtP1100")->setText(NullMarker());
        QVERIFY(!box("TxtP2100")->isEnabled());
        box("TxtP160")->setText("y");
        QVERIFY(box("TxtP260")->isEnabled());
        // Emptied at once: the word box and the third 80 % box.
        box("txtWord")->clear();
        QCOMPARE(box("txtWord")->text(), NullMarker());
        box("TxtP180")->setText("z");
        box("TxtP280")->setText("w");
        box("TxtP380")->clear();
        QCOMPARE(box("TxtP380")->text(), NullMarker());
        // Emptied on leaving: the others, but not the third 60 % box.
        for (const char* name : {"TxtP1100", "TxtP180", "TxtP260", "TxtP360"}) {
            QLineEdit* b = box(QString::fromLatin1(name));
            // Enabled first, since a disabled box may not react; the focus-out event is sent
            // directly because the box never had real focus.
            b->setEnabled(true);
            b->clear();
            QFocusEvent out(QEvent::FocusOut);
            QCoreApplication::sendEvent(b, &out);
            QCOMPARE(b->text(), QString::fromLatin1(name) == QLatin1String("TxtP360") ? QString() : NullMarker());
        }
        // Clear: every box "<Null>", caption "Add".
        search("big");
        button("CmdClear")->click();
        QCOMPARE(box("txtWord")->text(), NullMarker());
        QCOMPARE(slotTexts(), QStringList(SlotCount, NullMarker()));
        QCOMPARE(caption(), QStringLiteral("Add"));
    }

    // One row in Words and nine slot rows, eight "<Null>", one above the
    // highest idWord (past 32767), and a journal line.
    void addWithTheFirstSynonymOnly()
    {
        // The spy is created before the click so it catches the single emission the Add causes.
        QSignalSpy handed(m_window.data(), &frmOptions::newSynonymsChanged);
        // Blanks around "  top  " are trimmed in the database ("top") but kept verbatim in the
        // journal line below.
        setBoxes("peak", {"  top  "});
        button("CmdAdd")->click();
        QCOMPARE(ui().lastPrompt(), QStringLiteral("Added record."));
        Database db(database(), synonymDatabasePassword());
        // Three seeded head words plus "peak".
        QCOMPARE(count(db, "Words"), 4);
        // Highest idWord 32767 plus one gives 32768, so new ids go past the 16-bit signed limit
        // instead of wrapping.
        QCOMPARE(db.scalar(QStringLiteral("SELECT idWord FROM Words WHERE Words = 'peak'")).toInt(), 32768);
        QCOMPARE(storedRow(db, 32768), (QStringList{"peak", "top", "<Null>", "<Null>", "<Null>", "<Null>", "<Null>", "<Null>", "<Null>", "<Null>"}));
        // Every slot table gains exactly one row, with "<Null>" for the eight empty slots.
        for (int i = 1; i <= SlotCount; ++i)
            QCOMPARE(count(db, SynonymTables()[i]), 4);
        QCOMPARE(handed.count(), 1);
        QCOMPARE(handed.at(0).at(0).toStringList(), QStringList{"top"});
        QCOMPARE(m_window->newSynonyms(), QStringList{"top"});

        const QString journal = AdditionsJournalPath();
        // The journal file name has the "wvaj" prefix and ".jnl" extension; it does not exist
        // until the first Add.
        QVERIFY2(QFileInfo(journal).fileName().startsWith(QLatin1String("wvaj")), qPrintable(journal));
        QVERIFY(journal.endsWith(QLatin1String(".jnl")));
        // "vale" is the seventh list entry, so it lands in TxtP160, slot 7; the blank entries
        // become "<Null>" in the journal.
        setBoxes("valley", {"dale", "", "", "", "", "", "vale"});
        button("CmdAdd")->click();
        QCOMPARE(ui().lastPrompt(), QStringLiteral("Added record."));
        QFile file(journal);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // One CRLF-terminated line per record, numbered from 0: number, quoted head word, then
        // nine quoted slot values separated by semicolons.
        QCOMPARE(QString::fromUtf8(file.readAll()),
                 QStringLiteral("0;\"peak\";\"  top  \";\"<Null>\";\"<Null>\";\"<Null>\";\"<Null>\";\"<Null>\";\"<Null>\";\"<Null>\";\"<Null>\"\r\n"
                                "1;\"valley\";\"dale\";\"<Null>\";\"<Null>\";\"<Null>\";\"<Null>\";\"<Null>\";\"vale\";\"<Null>\";\"<Null>\"\r\n"));
    }

    // A word or synonym with an apostrophe is stored (as "´") and found again.
    void addWithApostrophes()
    {
        setBoxes("won't", {"can't"});
        button("CmdAdd")->click();
        QCOMPARE(ui().lastPrompt(), QStringLiteral("Added record."));
        Database db(database(), synonymDatabasePassword());
        // The straight apostrophe is stored as U+00B4 in both the head word and the synonym.
        QCOMPARE(db.scalar(QStringLiteral("SELECT Syn1100 FROM Syns1100 JOIN Words USING (idWord) WHERE Words = ?"),
                           {QStringLiteral("won\u00B4t")})
                     .toString(),
                 QStringLiteral("can\u00B4t"));
        button("CmdClear")->click();
        // Searching with the straight apostrophe in upper case finds the record, and the boxes
        // show the apostrophe converted back.
        search("WON'T");
        QCOMPARE(box("txtWord")->text(), QStringLiteral("won't"));
        QCOMPARE(box("TxtP1100")->text(), QStringLiteral("can't"));
        QCOMPARE(caption(), QStringLiteral("Update"));
    }

    void addRefusals_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("synonym");
        QTest::addColumn<QString>("message");
        // A buttons value of -1 marks the row where Add must stay silent and show no message at
        // all.
        QTest::addColumn<int>("buttons");
        QTest::newRow("exists, other case") << "BIG" << "x" << "The word already exists in the database" << Mb::Information;
        QTest::newRow("exists, blanks") << " House " << "x" << "The word already exists in the database" << Mb::Information;
        QTest::newRow("null word") << "<Null>" << "x" << "You cannot add a null register." << Mb::Exclamation;
        QTest::newRow("blank word") << "   " << "x" << "You cannot add a null register." << Mb::Exclamation;
        // The lower-case "<null>" is not taken as the null marker, yet it is still refused, with a
        // different message from the exact "<Null>".
        QTest::newRow("lower-case null") << "<null>" << "x" << "The register has not been modified." << Mb::Exclamation;
        QTest::newRow("no synonym") << "lonely" << "   " << "" << -1;
    }

    void addRefusals()
    {
        QFETCH(QString, word);
        QFETCH(QString, synonym);
        QFETCH(QString, message);
        QFETCH(int, buttons);
        setBoxes(word, {synonym});
        button("CmdAdd")->click();
        if (buttons < 0) {
            QVERIFY(ui().messages().isEmpty());
        } else {
            QCOMPARE(ui().messages().size(), 1);
            QCOMPARE(ui().lastPrompt(), message);
            QCOMPARE(ui().messages().last().buttons, buttons);
        }
        Database db(database(), synonymDatabasePassword());
        // Whatever the refusal, Words keeps its three seeded rows and no journal file is written.
        QCOMPARE(count(db, "Words"), 3);
        QVERIFY(!QFile::exists(AdditionsJournalPath()));
    }

    void update()
    {
        search("big");
        box("TxtP180")->setText("vast");
        // An emptied box is stored as "<Null>", so "huge" is removed from slot 2.
        box("TxtP2100")->setText("");
        box("TxtP160")->setText("grand");
        // Spy created after the search so only the Update's emission is counted.
        QSignalSpy handed(m_window.data(), &frmOptions::newSynonymsChanged);
        button("CmdAdd")->click();
        QCOMPARE(ui().lastPrompt(), QStringLiteral("Updated registry."));
        Database db(database(), synonymDatabasePassword());
        QCOMPARE(storedRow(db, 1), (QStringList{"big", "large", "<Null>", "<Null>", "vast", "<Null>", "<Null>", "grand", "<Null>", "<Null>"}));
        QCOMPARE(count(db, "Words"), 3);
        // The signal carries the record's non-null synonyms in slot order after the update: large
        // (slot 1), vast (slot 4), grand (slot 7).
        QCOMPARE(handed.at(0).at(0).toStringList(), (QStringList{"large", "vast", "grand"}));
        QFile journal(AdditionsJournalPath());
        QVERIFY(journal.open(QIODevice::ReadOnly));
        // An update is journaled like an add, with the full record starting at line number 0.
        QVERIFY(journal.readAll().startsWith("0;\"big\";\"large\";\"<Null>\";\"<Null>\";\"vast\""));
        // The index answers with the change at once.
        const auto m = currentSynonymIndex().lookupGrade(QStringLiteral("big"), 80);
        QVERIFY(m);
        // entry.synonyms is zero-based over all nine slots, so index 3 is slot 4, the first 80 %
        // box.
        QCOMPARE(m->entry.synonyms[3], QStringLiteral("vast"));

        // The head word cannot be changed here.
        box("txtWord")->setText("nowhere");
        // With the head word changed, the click is refused with the "not modified" message and the
        // record stays as it is.
        button("CmdAdd")->click();
        QCOMPARE(ui().lastPrompt(), QStringLiteral("The register has not been modified."));
    }

    // Delete all: a dated backup first; on the same day the backup fails and
    // the second question decides.
    void deleteAllTwiceOnOneDay()
    {
        // No answer is scripted, so the question is followed by the success notice: exactly two
        // messages.
        button("frmCleanDB")->click();
        QCOMPARE(ui().messages().size(), 2);
        const MessageRequest question = ui().messages().at(0);
        // The question defaults to No (DefaultButton2).
        QCOMPARE(question.buttons, Mb::YesNo | Mb::Question | Mb::DefaultButton2);
        QVERIFY(question.prompt.startsWith(QStringLiteral("Deleting all synonyms from database you could add your owns")));
        QVERIFY(question.prompt.contains(QStringLiteral("backup of current database on \"DBBackups\\\"  directory")));
        QVERIFY(question.prompt.contains(QStringLiteral("\r\n\r\nReally do you want to delete all synonyms from database?")));
        QCOMPARE(ui().lastPrompt(), QStringLiteral("Database is now clean!"));
        // The backup name carries the current date as MM-dd-yyyy, so a second delete-all on the
        // same day targets the same file.
        const QString backup = AppPath() + QStringLiteral("DBBackups/synonyms_%1.mdb").arg(QDate::currentDate().toString("MM-dd-yyyy"));
        QVERIFY(QFile::exists(backup));
        {
            Database saved(backup, synonymDatabasePassword());
            // The backup still holds the synonyms that the database itself has just lost.
            QCOMPARE(lookupEntry(saved, QStringLiteral("big"))->entry.synonyms[0], QStringLiteral("large"));
            Database db(database(), synonymDatabasePassword());
            QCOMPARE(count(db, "Words"), 3); // the head words stay
            for (int i = 1; i <= SlotCount; ++i)
                QCOMPARE(count(db, SynonymTables()[i]), 0);
        }
        // The in-memory index drops the deleted synonyms at once.
        QVERIFY(!currentSynonymIndex().lookupGrade(QStringLiteral("big"), 100));
        // The hash proves later that the first backup was never overwritten.
        const QByteArray firstBackup = wvtest::fileHash(backup);

        // Something to lose, then the second time: the copy exists, so the
        // second question is asked; No keeps everything.
        setBoxes("again", {"anew"});
        button("CmdAdd")->click();
        ui().clear();
        // Answers are consumed in order: Yes to the delete question, No to the question that
        // follows the failed backup.
        ui().setNextAnswer(Mb::Yes);
        ui().setNextAnswer(Mb::No);
        button("frmCleanDB")->click();
        QCOMPARE(ui().messages().size(), 2);
        QVERIFY(ui().lastPrompt().startsWith(QStringLiteral("Wordvane could not create a backup of existing database")));
        QCOMPARE(ui().messages().last().buttons, Mb::YesNo | Mb::Question | Mb::DefaultButton2);
        // The failed backup left the first copy untouched.
        QCOMPARE(wvtest::fileHash(backup), firstBackup);
        {
            Database db(database(), synonymDatabasePassword());
            QVERIFY(lookupEntry(db, QStringLiteral("again")));
        }
        // Yes to both: deleted without a new backup.
        ui().clear();
        button("frmCleanDB")->click();
        QCOMPARE(ui().lastPrompt(), QStringLiteral("Database is now clean!"));
        Database db(database(), synonymDatabasePassword());
        QVERIFY(!lookupEntry(db, QStringLiteral("again")));
        QCOMPARE(wvtest::fileHash(backup), firstBackup);
    }

    // After "Delete all" the head words stay: each can be given synonyms
    // again through Search and Update (Add refuses an existing word).
    void ownSynonymsAfterDeleteAll()
    {
        button("frmCleanDB")->click();
        QCOMPARE(ui().lastPrompt(), QStringLiteral("Database is now clean!"));
        ui().clear();
        // The head word survives delete-all, so Search finds it with every slot "<Null>" and
        // offers Update rather than Add.
        search("BIG");
        QVERIFY(ui().messages().isEmpty());
        QCOMPARE(box("txtWord")->text(), QStringLiteral("big"));
        QCOMPARE(slotTexts(), QStringList(SlotCount, NullMarker()));
        QCOMPARE(caption(), QStringLiteral("Update"));
        box("TxtP1100")->setText("sizable");
        button("CmdAdd")->click();
        QCOMPARE(ui().lastPrompt(), QStringLiteral("Updated registry."));
        Database db(database(), synonymDatabasePassword());
        QCOMPARE(storedRow(db, 1), (QStringList{"big", "sizable", "<Null>", "<Null>", "<Null>", "<Null>", "<Null>", "<Null>", "<Null>", "<Null>"}));
        // The index reflects the new synonym without a reload.
        QCOMPARE(currentSynonymIndex().lookupGrade(QStringLiteral("big"), 100)->entry.synonyms[0], QStringLiteral("sizable"));
    }

    void deleteAllAnsweredNo()
    {
        // No to the first question stops before any backup: only one message, and the DBBackups
        // folder is never created.
        ui().setNextAnswer(Mb::No);
        button("frmCleanDB")->click();
        QCOMPARE(ui().messages().size(), 1);
        QVERIFY(!QFile::exists(AppPath() + QStringLiteral("DBBackups")));
        Database db(database(), synonymDatabasePassword());
        // Slot 1 still has its three seeded rows.
        QCOMPARE(count(db, "Syns1100"), 3);
    }

    void saveAs()
    {
        const QString copy = m_home->file("copy.mdb");
        // A file already at the target path must be replaced, not appended to or kept.
        QFile stale(copy);
        QVERIFY(stale.open(QIODevice::WriteOnly));
        stale.write("an older file");
        stale.close();
        ui().setNextFile(copy);
        button("CmdBackup")->click();
        QCOMPARE(ui().dialogs().size(), 1);
        QCOMPARE(ui().dialogs().at(0).title, QStringLiteral("Save As"));
        QCOMPARE(ui().dialogs().at(0).kind, DialogKind::Save);
        // The filter uses the "description|pattern" form.
        QCOMPARE(ui().dialogs().at(0).filter, QStringLiteral("DataBase Files (*.mdb)|*.mdb"));
        QVERIFY(ui().messages().isEmpty());
        // The copy is byte-for-byte the working database.
        QCOMPARE(wvtest::fileHash(copy), wvtest::fileHash(database()));
    }

    void open_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("no Words table") << "no table" << "The database format is not appropriate.";
        QTest::newRow("wrong password") << "password" << "The password of the database is wrong.";
        // Each row's expected text is compared exactly against the message the window shows.
        QTest::newRow("Words without its columns") << "no columns" << "The database format is not appropiate.";
        QTest::newRow("a synonym database") << "good" << "";
    }

    // Open checks the file; the editor's mirror gets the result.
    void open()
    {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        openEditor();
        const QString other = m_home->file("other.mdb");
        // The good file is a real synonym database with one entry; the others are created raw,
        // either with a different password or with no usable Words table.
        if (kind == u"good") {
            createSynonymDatabase(other, synonymDatabasePassword());
            Database db(other, synonymDatabasePassword());
            insertRaw(db, 5, "elsewhere", {"other place"});
        } else {
            // Mode::Create makes a new file without the synonym schema, so only the table created
            // below exists.
            Database db(other, kind == u"password" ? QStringLiteral("another password") : synonymDatabasePassword(), Database::Mode::Create);
            db.execute(kind == u"no columns" ? QStringLiteral("CREATE TABLE Words (a INTEGER, b TEXT)")
                                             : QStringLiteral("CREATE TABLE other (a INTEGER)"));
        }
        ui().setNextFile(other);
        button("CmdImport")->click();
        QCOMPARE(ui().dialogs().at(0).title, QStringLiteral("Open"));
        // The Open dialog starts in the application folder.
        QCOMPARE(ui().dialogs().at(0).initialDir, AppPath());
        if (message.isEmpty()) {
            QVERIFY(ui().messages().isEmpty());
            QCOMPARE(box("TxtBaseUbi")->text(), other);
            QCOMPARE(mirror()->text(), other);
            QCOMPARE(MaintenanceDatabasePath(), other);
            // After a good Open, Search works against the new file.
            search("elsewhere");
            QCOMPARE(box("TxtP1100")->text(), QStringLiteral("other place"));
            return;
        }
        QCOMPARE(ui().messages().at(0).prompt, message);
        // A failed Open shows the check's message and then a second message, while the window
        // keeps its path and the editor's mirror shows AppPath() plus "synonyms.mdb".
        QCOMPARE(ui().messages().size(), 2); // and the error report
        QCOMPARE(mirror()->text(), AppPath() + QStringLiteral("synonyms.mdb"));
        QCOMPARE(box("TxtBaseUbi")->text(), database());
    }

    void viewOptionsOpensTheWindow()
    {
        // Closing deletes the window once deferred deletes run, so the pointer must be null
        // afterwards.
        m_window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!m_window);
        openEditor();
        QAction* item = m_editor->findChild<QAction*>(QStringLiteral("mnuViewOptions"));
        QVERIFY(item->isEnabled());
        item->trigger();
        // The menu item creates the window as a child of the editor.
        m_window = m_editor->findChild<frmOptions*>();
        QVERIFY(m_window);
        QVERIFY(m_window->isVisible());
        QCOMPARE(mirror()->text(), database());
        // Close hides; the boxes keep their texts.
        search("house");
        // cmdOK only hides the window; triggering the menu again shows the same instance, not a
        // second one, with the searched word still in place.
        button("cmdOK")->click();
        QVERIFY(!m_window->isVisible());
        item->trigger();
        QCOMPARE(m_editor->findChildren<frmOptions*>().size(), 1);
        QVERIFY(m_window->isVisible());
        QCOMPARE(box("txtWord")->text(), QStringLiteral("house"));
    }

    // The run right after an Add uses the new synonym, with the fit on.
    void runAfterAddUsesTheNewSynonym()
    {
        // The fit is turned on and saved so readFitSettings picks it up for the run options.
        writeFitSettings(FitSettings{true, true});
        openEditor();
        m_editor->document()->setText(QStringLiteral("The brave knight rode to the castle gate."));
        AutoRunOptions options;
        options.fit = readFitSettings();
        // A fixed seed keeps the run's choices the same on every execution.
        options.seed = 3;
        // Before the Add no replacement is made, since "brave" has no synonyms; after it, the run
        // replaces exactly one word.
        QCOMPARE(RunAutomaticInEditor(*m_editor, options, false), 0);
        setBoxes("brave", {"valiant"});
        button("CmdAdd")->click();
        QCOMPARE(ui().lastPrompt(), QStringLiteral("Added record."));
        m_editor->document()->setText(QStringLiteral("The brave knight rode to the castle gate."));
        QCOMPARE(RunAutomaticInEditor(*m_editor, options, false), 1);
        QCOMPARE(m_editor->document()->text(), QStringLiteral("The valiant knight rode to the castle gate."));
        // The index either came from a snapshot or a snapshot file exists for the database.
        QVERIFY(currentSynonymIndex().loadedFromSnapshot() || QFile::exists(SynonymIndex::snapshotPathFor(database())));
    }
};

QTEST_MAIN(TestFrmOptions)
#include "test_frmoptions.moc"
