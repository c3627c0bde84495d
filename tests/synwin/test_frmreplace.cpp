// The step-by-step dialog driven as a user drives it: By step over a
// document, the dialog's buttons, the report and the change marks after it.

#include "common/editorwindow.h"
#include "common/synonymentries.h"
#include "editor/autorunaction.h"
#include "editor/documentstate.h"
#include "editor/frmmain.h"
#include "editor/frmreplace.h"
#include "editor/frmreport.h"
#include "editor/highlight.h"
#include "editor/richtextbox.h"
#include "engine/stepwalk.h"
#include "fixture.h"
#include "shell/services.h"
#include "shell/settings.h"
#include "synonyms/frmoptions.h"
#include "synonyms/synonymdb.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

using namespace wv;

namespace {

using wvtest::entry;

// A data folder with small English and Spanish databases.
class StepHome {
public:
    // The Spanish file is only written here; the menu selects it later. The English database lists
    // cat as its only bypass word, so cat is never offered even though it has an entry. Big's
    // candidates are stored as large and then huge, and the tests expect exactly that order. A
    // failed QVERIFY returns early from this constructor.
    StepHome()
    {
        QVERIFY(wvtest::createSynonymFixture(home.file(QStringLiteral("synonyms-spa.mdb")),
                                             {entry(QStringLiteral("casa"), {QStringLiteral("mansión"), QStringLiteral("vivienda")})},
                                             {}, synonymDatabasePassword()));
        QVERIFY(wvtest::useSynonymFixture(home.file(QStringLiteral("synonyms.mdb")),
                                          {
                                              entry(QStringLiteral("pear"), {QStringLiteral("apple")}),
                                              entry(QStringLiteral("big"), {QStringLiteral("large"), QStringLiteral("huge")}),
                                              entry(QStringLiteral("large"), {QStringLiteral("huge")}),
                                              entry(QStringLiteral("dog"), {QStringLiteral("hound")}),
                                              entry(QStringLiteral("make"), {QStringLiteral("create")}),
                                              entry(QStringLiteral("cat"), {QStringLiteral("kitty")}),
                                          },
                                          {QStringLiteral("cat")}));
        // The candidates in the database's order; the fit has its own tests.
        writeFitSettings(FitSettings{false, false});
    }
    wvtest::TempHome home;
};

// Holds one open editor window per test, along with helpers that drive By step and read the dialog
// and the report. Data is declared before window, so the databases exist before the window opens,
// and the window is closed before they go away.
class Editor {
public:
    // The last trail, the step undo stack and the suspension are process-wide and survive between
    // tests. They are cleared so that a previous test's history or suspended walk cannot leak into
    // this one.
    Editor()
    {
        clearLastReplacementTrail();
        stepUndoStack().clear();
        stepSuspension() = {};
        window = wvtest::openEditorWindow();
    }
    // Any live walk is ended first so the modal dialog is not left running while the window
    // closes.
    ~Editor()
    {
        if (FrmReplace* d = dialog())
            d->closeWalk();
        wvtest::closeEditorWindow(window);
    }

    RichTextBox* box() const { return window->document(); }
    QAction* action(const char* name) const { return window->findChild<QAction*>(QString::fromLatin1(name)); }
    FrmReport* report() const { return window->findChild<FrmReport*>(QStringLiteral("FrmReport")); }
    // Clears the document-changed flag after setting the text, so each walk starts from an
    // unmodified document.
    void load(const QString& text) const
    {
        box()->setText(text);
        setDocumentChanged(false);
    }
    // Closed dialogs can remain as children of the window, so only a visible one counts as the
    // live walk. Null means the walk has ended.
    FrmReplace* dialog() const
    {
        for (FrmReplace* d : window->findChildren<FrmReplace*>())
            if (d->isVisible())
                return d;
        return nullptr;
    }
    // Returns false without triggering when the menu entry is disabled, so QVERIFY(byStep()) also
    // checks that the entry is available.
    bool byStep() const
    {
        if (!action("mnuByStep")->isEnabled())
            return false;
        action("mnuByStep")->trigger();
        return true;
    }
    QPushButton* button(const char* name) const
    {
        FrmReplace* d = dialog();
        return d ? d->findChild<QPushButton*>(QString::fromLatin1(name)) : nullptr;
    }
    // Returns false when there is no dialog or the button is disabled, so QVERIFY(click(...))
    // asserts the button could be pressed.
    bool click(const char* name) const
    {
        QPushButton* b = button(name);
        if (!b || !b->isEnabled())
            return false;
        b->click();
        return true;
    }
    QString phrase() const { return dialog() ? dialog()->phraseBox()->toPlainText() : QString(); }
    QStringList candidates() const
    {
        QStringList out;
        if (FrmReplace* d = dialog())
            for (int i = 0; i < d->candidateList()->count(); ++i)
                out.append(d->candidateList()->item(i)->text());
        return out;
    }
    // Only an exact text match is selected as the current item. A missing candidate returns false
    // rather than leaving the choice unchanged unnoticed.
    bool choose(const QString& candidate) const
    {
        const QList<QListWidgetItem*> items = dialog()->candidateList()->findItems(candidate, Qt::MatchExactly);
        if (items.isEmpty())
            return false;
        dialog()->candidateList()->setCurrentItem(items.first());
        return true;
    }
    QString field(const char* name) const { return report()->findChild<QLineEdit*>(QString::fromLatin1(name))->text(); }
    QStringList reportList(const char* name) const
    {
        QStringList out;
        const auto* list = report()->findChild<QListWidget*>(QString::fromLatin1(name));
        for (int i = 0; i < list->count(); ++i)
            out.append(list->item(i)->text());
        return out;
    }
    // Selects length characters starting at the zero-based index at and reads the tri-state
    // attribute. It then moves the caret back to 0 so the probe leaves no selection behind for the
    // walk.
    template<class F>
    TriState attributeAt(int at, int length, F attribute) const
    {
        box()->setSelStart(at);
        box()->setSelLength(length);
        const TriState state = attribute(box());
        box()->setSelStart(0);
        return state;
    }

    StepHome data;
    QPointer<FrmMain> window;
};

} // namespace

class TestFrmReplace : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Registers the tools once for every case, since By step needs them before its menu entry does
    // anything.
    void initTestCase() { registerSynonymizingTools(); }
    void dialogControls();
    void walkWithEveryAction();
    void skipOffersTheNextOccurrence();
    void skipAllPassesOverEveryOccurrence();
    void closeEndsTheWalk();
    void edgeCases_data();
    void edgeCases();
    void extraStrongFindsThePhraseAmongSynonyms();
    void webDocumentSkipsMarkup();
    void refusedWhileMarksShown();
    void restoreEmptiesTheStepHistory();
    void addSynonymThroughTheHook();
    void addSynonymOpensTheMaintenanceWindow();
    void screenshot();
};

void TestFrmReplace::dialogControls()
{
    Editor e;
    e.load(QStringLiteral("I ate a pear today."));
    QVERIFY(e.action("mnuByStep")->isEnabled());
    QCOMPARE(e.action("mnuByStep")->shortcut().toString(), QStringLiteral("Ctrl+S"));
    QVERIFY(e.byStep());
    FrmReplace* d = e.dialog();
    QVERIFY(d);
    QCOMPARE(d->windowTitle(), QStringLiteral("By step"));
    QVERIFY(d->isModal());
    const QList<std::pair<const char*, const char*>> captions = {
        {"CmdSkip", "&Skip"}, {"CmdSkipAll", "S&kip All"}, {"CmdAddSynonym", "&Add Synonym"},
        {"CmdReplace", "&Replace"}, {"CmdReplaceAll", "R&eplace All"}, {"cmdUndo", "&Undo"},
        {"cmdGoBack", "&Go back"}, {"cmdEditBypass", "&Edit bypass Words"}, {"cmdsuspend", "Suspend"},
        {"cmdresume", "Resume"}, {"CmdClose", "&Close"}};
    for (const auto& [name, caption] : captions) {
        QVERIFY2(e.button(name), name);
        QCOMPARE(e.button(name)->text(), QString::fromUtf8(caption));
    }
    QVERIFY(e.button("CmdReplace")->isDefault());
    QVERIFY(!e.button("cmdresume")->isVisible());
    QVERIFY(!e.button("cmdUndo")->isEnabled());
    QVERIFY(e.button("CmdClose")->isEnabled());
    QCOMPARE(d->findChild<QCheckBox*>(QStringLiteral("chkextra"))->text(), QStringLiteral("Extra strong replacement"));
    // No maintenance window is connected in this build of the test.
    QVERIFY(!e.button("CmdAddSynonym")->isEnabled());
    // The phrase offered is bold and underlined in the document; the first candidate is chosen.
    QCOMPARE(e.phrase(), QStringLiteral("pear"));
    QCOMPARE(d->pos(), 9);
    QCOMPARE(e.attributeAt(8, 4, [](RichTextBox* b) { return b->selBold(); }), TriState::On);
    QCOMPARE(e.attributeAt(8, 4, [](RichTextBox* b) { return b->selUnderline(); }), TriState::On);
    QCOMPARE(d->candidateList()->currentRow(), 0);
    QVERIFY(e.button("CmdReplace")->isEnabled());
    // Clicking into the phrase box drops the candidate; typing another word enables Replace again.
    QTest::mouseClick(d->phraseBox()->viewport(), Qt::LeftButton);
    QVERIFY(!e.button("CmdReplace")->isEnabled());
    d->phraseBox()->setPlainText(QStringLiteral("plum"));
    QVERIFY(e.button("CmdReplace")->isEnabled());
}

void TestFrmReplace::walkWithEveryAction()
{
    Editor e;
    const QString text = QStringLiteral("I ate a pear. The big dog saw a dog.");
    e.load(text);
    QVERIFY(e.byStep());
    QCOMPARE(e.phrase(), QStringLiteral("pear"));
    QCOMPARE(e.candidates(), QStringList{QStringLiteral("apple")});

    // Replace corrects the article; Undo takes the article back first, then the word.
    QVERIFY(e.click("CmdReplace"));
    QCOMPARE(e.box()->text(), QStringLiteral("I ate an apple. The big dog saw a dog."));
    QCOMPARE(e.attributeAt(9, 5, [](RichTextBox* b) { return b->selBold(); }), TriState::On);
    QCOMPARE(e.phrase(), QStringLiteral("big"));
    QCOMPARE(e.candidates(), (QStringList{"large", "huge"}));
    // The first Undo takes back only the article correction. The second restores pear and returns
    // the walk to it. Once the history is empty, Undo is disabled and the report lists nothing.
    QVERIFY(e.click("cmdUndo"));
    QCOMPARE(e.box()->text(), QStringLiteral("I ate a apple. The big dog saw a dog."));
    QCOMPARE(e.phrase(), QStringLiteral("big"));
    QVERIFY(e.click("cmdUndo"));
    QCOMPARE(e.box()->text(), text);
    QCOMPARE(e.phrase(), QStringLiteral("pear"));
    QCOMPARE(e.attributeAt(8, 4, [](RichTextBox* b) { return b->selUnderline(); }), TriState::On);
    QVERIFY(!e.button("cmdUndo")->isEnabled());
    QVERIFY(e.reportList("LstWordR").isEmpty());

    QVERIFY(e.click("CmdReplace"));
    QCOMPARE(e.phrase(), QStringLiteral("big"));
    QVERIFY(e.click("CmdReplace"));
    QCOMPARE(e.box()->text(), QStringLiteral("I ate an apple. The large dog saw a dog."));
    QCOMPARE(e.phrase(), QStringLiteral("dog"));
    // Go back offers the replacement just made for another choice.
    QVERIFY(e.click("cmdGoBack"));
    QCOMPARE(e.phrase(), QStringLiteral("large"));
    QCOMPARE(e.candidates(), QStringList{QStringLiteral("huge")});
    QCOMPARE(e.box()->text(), QStringLiteral("I ate an apple. The large dog saw a dog."));
    QVERIFY(e.click("CmdReplace"));
    QCOMPARE(e.box()->text(), QStringLiteral("I ate an apple. The huge dog saw a dog."));
    QCOMPARE(e.phrase(), QStringLiteral("dog"));
    // Kept so the test can check that Resume returns to exactly this one-based position.
    const int dogPos = e.dialog()->pos();
    QCOMPARE(dogPos, int(e.box()->text().indexOf(QLatin1String("dog"))) + 1);

    // Suspend ends the walk with its report and leaves Resume in the editor.
    QVERIFY(e.click("cmdsuspend"));
    QVERIFY(!e.dialog());
    QVERIFY(e.report() && e.report()->isVisible());
    QCOMPARE(e.field("TxtTwR"), QStringLiteral("10"));
    QCOMPARE(e.field("TxtTrWr"), QStringLiteral("2"));
    QCOMPARE(e.field("TxtRpr"), QStringLiteral("20"));
    QCOMPARE(e.reportList("LstWordR"), (QStringList{"pear", "big"}));
    QCOMPARE(e.reportList("LstCantR"), (QStringList{"apple", "huge"}));
    QVERIFY(e.report()->findChild<QLabel*>(QStringLiteral("LblSt"))->text().startsWith(QLatin1String("Time of replace: 0H, 0Min, ")));
    // The trail keeps the two final replacements in order. The second one's start is huge's
    // zero-based index in the current text.
    const ReplacementTrail* trail = lastReplacementTrail();
    QVERIFY(trail);
    const auto replaced = trail->replacements();
    QCOMPARE(replaced.size(), qsizetype(2));
    QCOMPARE(replaced[0].second.replaced, QStringLiteral("pear"));
    QCOMPARE(replaced[0].second.replacement, QStringLiteral("apple"));
    QCOMPARE(replaced[1].second.replaced, QStringLiteral("big"));
    QCOMPARE(replaced[1].second.replacement, QStringLiteral("huge"));
    QCOMPARE(replaced[1].second.start, qsizetype(e.box()->text().indexOf(QLatin1String("huge"))));
    // This is the main window's Resume button, named cmdresum; it is not the dialog's hidden
    // cmdresume.
    auto* resume = e.window->findChild<QPushButton*>(QStringLiteral("cmdresum"));
    QVERIFY(resume->isVisible());

    // Resume goes on at the phrase suspended.
    resume->click();
    QVERIFY(!resume->isVisible());
    QVERIFY(e.dialog());
    QCOMPARE(e.phrase(), QStringLiteral("dog"));
    QCOMPARE(e.dialog()->pos(), dogPos);
    // Replace All changes both dogs, and with no phrase left the walk ends. The report is then
    // refreshed for the resumed part only.
    QVERIFY(e.click("CmdReplaceAll"));
    QVERIFY(!e.dialog()); // the other dog is not offered again: the walk is over
    QCOMPARE(e.box()->text(), QStringLiteral("I ate an apple. The huge hound saw a hound."));
    QCOMPARE(e.field("TxtTrWr"), QStringLiteral("1"));
    QCOMPARE(e.field("TxtRpr"), QStringLiteral("10"));

    // The marks show exactly as after an automatic run.
    auto* toggle = e.window->findChild<QPushButton*>(QStringLiteral("chkHighlight"));
    QVERIFY(toggle->isEnabled());
    QTest::mouseClick(toggle, Qt::LeftButton);
    QCOMPARE(e.box()->text(), QStringLiteral("I ate an apple. The huge dog-\u2060>hound saw a dog-\u2060>hound."));
    QTest::mouseClick(toggle, Qt::LeftButton);
    QCOMPARE(e.box()->text(), QStringLiteral("I ate an apple. The huge hound saw a hound."));
}

// "The dog saw the " is 16 characters, so the second dog is at one-based 17. A skipped phrase
// loses its bold and underline. Skipping the last phrase ends the walk with nothing replaced.
void TestFrmReplace::skipOffersTheNextOccurrence()
{
    Editor e;
    e.load(QStringLiteral("The dog saw the dog."));
    QVERIFY(e.byStep());
    QCOMPARE(e.phrase(), QStringLiteral("dog"));
    QCOMPARE(e.dialog()->pos(), 5);
    QVERIFY(e.click("CmdSkip"));
    QCOMPARE(e.phrase(), QStringLiteral("dog"));
    QCOMPARE(e.dialog()->pos(), 17);
    QCOMPARE(e.attributeAt(4, 3, [](RichTextBox* b) { return b->selBold(); }), TriState::Off);
    QCOMPARE(e.attributeAt(4, 3, [](RichTextBox* b) { return b->selUnderline(); }), TriState::Off);
    QVERIFY(e.click("CmdSkip"));
    QVERIFY(!e.dialog());
    QCOMPARE(e.field("TxtTrWr"), QStringLiteral("0"));
    QCOMPARE(e.box()->text(), QStringLiteral("The dog saw the dog."));
}

// Skip All passes over the remaining dogs. Cat is skipped through the bypass list, so big is the
// next phrase offered.
void TestFrmReplace::skipAllPassesOverEveryOccurrence()
{
    Editor e;
    e.load(QStringLiteral("The dog saw the dog and a big cat."));
    QVERIFY(e.byStep());
    QCOMPARE(e.phrase(), QStringLiteral("dog"));
    QVERIFY(e.click("CmdSkipAll"));
    QCOMPARE(e.phrase(), QStringLiteral("big")); // the bypassed cat is never offered
    QVERIFY(e.click("CmdSkip"));
    QVERIFY(!e.dialog());
}

// Close differs from Suspend: the report still shows, but Resume stays hidden.
void TestFrmReplace::closeEndsTheWalk()
{
    Editor e;
    e.load(QStringLiteral("A big dog and a big cat."));
    QVERIFY(e.byStep());
    QVERIFY(e.click("CmdReplace"));
    QCOMPARE(e.phrase(), QStringLiteral("dog"));
    QVERIFY(e.click("CmdClose"));
    QVERIFY(!e.dialog());
    QCOMPARE(e.box()->text(), QStringLiteral("A large dog and a big cat."));
    // Close takes the bold and the marks off the whole document.
    QCOMPARE(e.attributeAt(0, e.box()->textLength(), [](RichTextBox* b) { return b->selBold(); }), TriState::Off);
    QCOMPARE(e.attributeAt(0, e.box()->textLength(), [](RichTextBox* b) { return b->selUnderline(); }), TriState::Off);
    QVERIFY(e.report()->isVisible());
    QCOMPARE(e.field("TxtTrWr"), QStringLiteral("1"));
    QVERIFY(!e.window->findChild<QPushButton*>(QStringLiteral("cmdresum"))->isVisible());
}

// The rows cover these cases: an inflected form is found through its head word and the replacement
// goes in with the same ending; a leading capital carries over, while all-capitals does not; a
// before a vowel becomes an; Replace All leaves the plural dogs alone; a typed word is used
// instead of a candidate.
void TestFrmReplace::edgeCases_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("spanish");
    QTest::addColumn<QString>("shown"); // in the phrase box
    QTest::addColumn<QString>("choice"); // a candidate, or "typed:" and a word of one's own
    QTest::addColumn<bool>("all");
    QTest::addColumn<QString>("result");
    QTest::newRow("making is found as make; create goes in as creating")
        << "We are making bread today." << false << "make" << "create" << false << "We are creating bread today.";
    QTest::newRow("casas found as casa; mansión goes in as mansiones")
        << "Las casas son grandes hoy." << true << "casa" << "mansión" << false << "Las mansiones son grandes hoy.";
    QTest::newRow("vivienda goes in as viviendas")
        << "Las casas son grandes hoy." << true << "casa" << "vivienda" << false << "Las viviendas son grandes hoy.";
    QTest::newRow("Big becomes Large") << "Big ideas win here." << false << "Big" << "large" << false
                                       << "Large ideas win here.";
    QTest::newRow("BIG becomes large") << "BIG ideas win here." << false << "BIG" << "large" << false
                                       << "large ideas win here.";
    QTest::newRow("a pear becomes an apple") << "I saw a pear today." << false << "pear" << "apple" << false
                                             << "I saw an apple today.";
    QTest::newRow("Replace All leaves dogs alone") << "Dog, dogs and dog." << false << "Dog" << "hound" << true
                                                   << "Hound, dogs and hound.";
    QTest::newRow("a word of one's own") << "The big dog barks." << false << "big" << "typed:tall" << false
                                         << "The tall dog barks.";
}

// The "typed:" prefix is six characters, which mid(6) strips. Clicking the viewport first drops
// the candidate, so the typed word is the one used. A walk still open after a single Replace is
// closed so the text is final. Spanish is switched back at the end so later cases use the English
// database.
void TestFrmReplace::edgeCases()
{
    QFETCH(QString, text);
    QFETCH(bool, spanish);
    QFETCH(QString, shown);
    QFETCH(QString, choice);
    QFETCH(bool, all);
    QFETCH(QString, result);
    Editor e;
    if (spanish)
        e.action("mnuSpanish")->trigger();
    e.load(text);
    QVERIFY(e.byStep());
    QCOMPARE(e.phrase(), shown);
    if (choice.startsWith(QLatin1String("typed:"))) {
        QTest::mouseClick(e.dialog()->phraseBox()->viewport(), Qt::LeftButton);
        e.dialog()->phraseBox()->setPlainText(choice.mid(6));
    } else {
        QVERIFY2(e.choose(choice), qPrintable(e.candidates().join(u',')));
    }
    QVERIFY(e.click(all ? "CmdReplaceAll" : "CmdReplace"));
    if (e.dialog())
        QVERIFY(e.click("CmdClose"));
    QCOMPARE(e.box()->text(), result);
    if (spanish)
        e.action("mnuEnglish")->trigger();
}

// Without extra strong, neither hound nor kitty is a head word, so no walk starts. With it
// checked, hound is found among dog's synonyms and is offered with dog as its candidate. Kitty is
// never reached, because cat is bypassed.
void TestFrmReplace::extraStrongFindsThePhraseAmongSynonyms()
{
    Editor e;
    e.load(QStringLiteral("A hound and a kitty."));
    QVERIFY(e.byStep());
    QVERIFY(!e.dialog()); // neither is a head word
    e.load(QStringLiteral("A big hound and a kitty."));
    QVERIFY(e.byStep());
    QCOMPARE(e.phrase(), QStringLiteral("big"));
    auto* extra = e.dialog()->findChild<QCheckBox*>(QStringLiteral("chkextra"));
    extra->setChecked(true);
    QCOMPARE(e.candidates(), (QStringList{"large", "huge"}));
    QVERIFY(e.click("CmdSkip"));
    // hound stands among the synonyms of dog: the entry is offered.
    QCOMPARE(e.phrase(), QStringLiteral("hound"));
    QCOMPARE(e.candidates(), QStringList{QStringLiteral("dog")});
}

// The big in the title and the one in the class attribute are left alone. The big in "a big day"
// starts two characters into that phrase, so its one-based pos is that phrase's index plus 3. The
// kind is reset to Other afterwards so later cases treat documents as plain.
void TestFrmReplace::webDocumentSkipsMarkup()
{
    Editor e;
    setDocumentKind(DocumentKindValue::Web);
    e.load(QStringLiteral("<html><head><title>big</title></head><body><p class=\"big\">a big day</p></body></html>"));
    setDocumentKind(DocumentKindValue::Web);
    QVERIFY(e.byStep());
    QCOMPARE(e.phrase(), QStringLiteral("big"));
    QCOMPARE(e.dialog()->pos(), int(e.box()->text().indexOf(QLatin1String("a big day"))) + 3);
    QVERIFY(e.click("CmdReplace"));
    QVERIFY(!e.dialog());
    QCOMPARE(e.box()->text(),
             QStringLiteral("<html><head><title>big</title></head><body><p class=\"big\">a large day</p></body></html>"));
    setDocumentKind(DocumentKindValue::Other);
}

// While the change marks are shown, By step refuses with a prompt and opens no dialog. The prompts
// are cleared first so that lastPrompt is this refusal. The final click hides the marks again.
void TestFrmReplace::refusedWhileMarksShown()
{
    Editor e;
    e.load(QStringLiteral("A big dog and a big cat."));
    QVERIFY(e.byStep());
    QVERIFY(e.click("CmdReplace"));
    QVERIFY(e.click("CmdClose"));
    auto* toggle = e.window->findChild<QPushButton*>(QStringLiteral("chkHighlight"));
    QTest::mouseClick(toggle, Qt::LeftButton);
    QVERIFY(toggle->isChecked());
    e.data.home.ui().clear();
    QVERIFY(e.byStep());
    QVERIFY(!e.dialog());
    QCOMPARE(e.data.home.ui().lastPrompt(), QStringLiteral("Press 'Do not Highlight changes' "));
    QTest::mouseClick(toggle, Qt::LeftButton);
}

// Answering Yes to the restore prompt brings back the loaded text and also empties the step undo
// stack.
void TestFrmReplace::restoreEmptiesTheStepHistory()
{
    Editor e;
    const QString text = QStringLiteral("A big dog and a big cat.");
    e.load(text);
    QVERIFY(e.byStep());
    QVERIFY(e.click("CmdReplace"));
    QVERIFY(e.click("CmdClose"));
    QVERIFY(!stepUndoStack().isEmpty());
    e.data.home.ui().setNextAnswer(Mb::Yes);
    e.window->findChild<QPushButton*>(QStringLiteral("cmdRestore"))->click();
    QCOMPARE(e.box()->text(), text);
    QVERIFY(stepUndoStack().isEmpty());
}

// The hook receives the offered phrase and adds canine to dog's entry. The dialog re-reads the
// candidates after it returns. The hook is cleared at the end because it is process-wide.
void TestFrmReplace::addSynonymThroughTheHook()
{
    QString asked;
    setAddSynonymHook([&asked](QWidget*, const QString& phrase) {
        asked = phrase;
        Database db(SynonymDatabasePath(), synonymDatabasePassword());
        updateSynonymWord(db, QStringLiteral("dog"), entry(QStringLiteral("dog"), {QStringLiteral("hound"), QStringLiteral("canine")}));
    });
    Editor e;
    e.load(QStringLiteral("The dog saw it all."));
    QVERIFY(e.byStep());
    QVERIFY(e.button("CmdAddSynonym")->isEnabled());
    QVERIFY(e.click("CmdAddSynonym"));
    QCOMPARE(asked, QStringLiteral("dog"));
    QCOMPARE(e.candidates(), (QStringList{"hound", "canine"}));
    setAddSynonymHook({});
}

// The real hook: the maintenance window, modal, searched on the phrase.
void TestFrmReplace::addSynonymOpensTheMaintenanceWindow()
{
    // Installs the real hook. The click blocks in the modal maintenance window, and the zero-delay
    // timer runs inside that loop, where it reads the search box and rejects the window.
    registerMaintenanceTools();
    Editor e;
    e.load(QStringLiteral("The dog saw it all."));
    QVERIFY(e.byStep());
    QString searched;
    bool modal = false;
    QTimer::singleShot(0, [&] {
        auto* window = qobject_cast<frmOptions*>(QApplication::activeModalWidget());
        if (!window)
            return;
        modal = true;
        searched = window->findChild<QLineEdit*>(QStringLiteral("TxtSearch"))->text();
        window->reject();
    });
    QVERIFY(e.click("CmdAddSynonym"));
    QVERIFY(modal);
    QCOMPARE(searched, QStringLiteral("dog"));
    setAddSynonymHook({});
}

// The dialog over a document, for a look (build folder, screenshots/synwin/).
void TestFrmReplace::screenshot()
{
    Editor e;
    e.window->resize(900, 560);
    e.load(QStringLiteral("The big house on the hill has a pear tree in the garden. Every summer the children pick "
                          "a pear and the dog sleeps in the shade of the big tree."));
    QVERIFY(e.byStep());
    QVERIFY(QTest::qWaitForWindowExposed(e.dialog()));
    QCoreApplication::processEvents();
    // WV_BINARY_DIR is the build folder. mkpath creates any missing levels, so the saves do not
    // fail on a fresh build.
    const QString folder = QStringLiteral(WV_BINARY_DIR) + QStringLiteral("/screenshots/synwin");
    QDir().mkpath(folder);
    QVERIFY(e.dialog()->grab().save(folder + QStringLiteral("/FrmReplace.png")));
    QVERIFY(e.window->grab().save(folder + QStringLiteral("/FrmReplace-document.png")));
    // After a replacement: it stays bold, the next phrase is offered.
    QVERIFY(e.click("CmdReplace"));
    QCOMPARE(e.phrase(), QStringLiteral("pear"));
    QCoreApplication::processEvents();
    QVERIFY(e.window->grab().save(folder + QStringLiteral("/FrmReplace-after.png")));
    // An optional pause, in seconds, so the window can be looked at before it closes.
    if (qEnvironmentVariableIsSet("WV_SHOW_SECONDS"))
        QTest::qWait(qEnvironmentVariableIntValue("WV_SHOW_SECONDS") * 1000);
}

QTEST_MAIN(TestFrmReplace)
#include "test_frmreplace.moc"
