/*
 * Drives the synonymization options dialog the way a user would, and checks what it returns and
 * what it saves. Each case gets a fresh fixture data folder and a newly shown dialog. A case finds
 * controls by object name, then clicks or types into them. It then checks three things: the
 * options the dialog returns, the prompts collected by the scripted interaction, and the fit
 * settings written to storage. Run and Cancel are told apart by the dialog's result and by whether
 * it is still visible.
 */
#include "editor/frmpattern.h"
#include "engine/sentencefit.h"
#include "fixture.h"
#include "shell/interaction.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QtTest>

using namespace wv;

namespace {

// Searches every level below w, not just direct children. It returns null when no child of type T
// has that name, so each caller depends on the object name existing.
template<class T>
T* child(QWidget* w, const char* name)
{
    return w->findChild<T*>(QString::fromLatin1(name));
}

} // namespace

// Qt Test runs init before each slot and cleanup after it, so no case sees another case's dialog,
// prompts or stored settings.
class TestFrmPattern : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void defaults();
    void onlyDigitsInTheFirstBox();
    void customNumbersFollowTheBoxes();
    void otherPatternsClearTheBoxes();
    void runGivesTheChosenOptions_data();
    void runGivesTheChosenOptions();
    void invalidCustomNumbers();
    void sameNumbersMeanEverything();
    void emptyCustomBoxesReplaceNothing();
    void enterInSecondBoxRuns();
    void cancelCloses();
    void helpBalloon();
    void editBypassWordsOpensTheBypassList();
    void fitOptionsOnInAFreshFolder();
    void fitOptionsRememberedOnRun_data();
    void fitOptionsRememberedOnRun();
    void fitOptionsNotRememberedOnCancel();

private:
    // The fixture's data folder; its ui() collects the prompts the dialog raises so the tests can
    // count and read them.
    std::unique_ptr<wvtest::SynonymHome> m_home;
    std::unique_ptr<frmPattern> m_window;
    ScriptedInteraction& ui() { return m_home->home.ui(); }
};

// The home is created before the dialog so that the dialog's constructor reads the fixture's
// stored fit settings. Waiting for exposure makes sure synthesized keys and clicks reach a mapped
// window.
void TestFrmPattern::init()
{
    m_home = std::make_unique<wvtest::SynonymHome>();
    m_window = std::make_unique<frmPattern>();
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

// The dialog is destroyed before the home whose settings it may still read or write.
void TestFrmPattern::cleanup()
{
    m_window.reset();
    m_home.reset();
}

// Grade option 1 is 100 % and pattern option 6 is Everything. Pattern option 5 has an empty
// caption because it is the custom pattern made of the two number boxes. The second box stays
// disabled until the custom pattern is in use.
void TestFrmPattern::defaults()
{
    frmPattern* w = m_window.get();
    QCOMPARE(w->windowTitle(), QStringLiteral("Synonymization options"));
    QVERIFY(w->gradeOption(1)->isChecked());
    QCOMPARE(w->gradeOption(1)->text(), QStringLiteral("100 %"));
    QCOMPARE(w->gradeOption(2)->text(), QStringLiteral("80 %"));
    QCOMPARE(w->gradeOption(3)->text(), QStringLiteral("60 %"));
    QVERIFY(w->patternOption(6)->isChecked());
    const QStringList captions = {"1 of 10 words", "3 of 7 words", "2 of 5 words", "1 of 2 words", "", "Everything"};
    for (int i = 1; i <= 6; ++i)
        QCOMPARE(w->patternOption(i)->text(), captions.at(i - 1));
    QVERIFY(!child<QCheckBox>(w, "chkextra")->isChecked());
    QCOMPARE(child<QCheckBox>(w, "chkextra")->text(), QStringLiteral("Extra strong replacement"));
    QVERIFY(child<QCheckBox>(w, "checkShowReport")->isChecked());
    QVERIFY(w->showReport());
    QVERIFY(!child<QLineEdit>(w, "txtOf")->isEnabled());
    QCOMPARE(child<QPushButton>(w, "cmdSyn")->text(), QStringLiteral("Run"));
    QCOMPARE(child<QPushButton>(w, "cmdBypass")->text(), QStringLiteral("Edit bypass Words"));
}

// Keypad digits count as digits. A letter or a keypad period each raise exactly one prompt and are
// dropped. Trace: "1", then keypad 2 gives "12"; A and the period are rejected; Backspace raises
// no prompt and leaves "1".
void TestFrmPattern::onlyDigitsInTheFirstBox()
{
    auto* one = child<QLineEdit>(m_window.get(), "txtOne");
    one->setFocus();
    QTest::keyClicks(one, QStringLiteral("1"));
    QTest::keyClick(one, Qt::Key_2, Qt::KeypadModifier);
    QVERIFY(ui().messages().isEmpty());
    QTest::keyClick(one, Qt::Key_A);
    QCOMPARE(ui().messages().size(), 1);
    QCOMPARE(ui().lastPrompt(), QStringLiteral("You must enter only numbers!!!"));
    QTest::keyClick(one, Qt::Key_Period, Qt::KeypadModifier);
    QCOMPARE(ui().messages().size(), 2);
    QTest::keyClick(one, Qt::Key_Backspace); // editing keys are no typing
    QCOMPARE(ui().messages().size(), 2);
    QCOMPARE(one->text(), QStringLiteral("1"));
}

// Typing the first digit enables the second box. Deleting the first box's last digit empties the
// second box and disables it again, so no window number is left without a replaced number.
void TestFrmPattern::customNumbersFollowTheBoxes()
{
    frmPattern* w = m_window.get();
    auto* one = child<QLineEdit>(w, "txtOne");
    auto* of = child<QLineEdit>(w, "txtOf");
    one->setFocus();
    QVERIFY(w->patternOption(5)->isChecked()); // entering the box chooses the custom pattern
    QTest::keyClicks(one, QStringLiteral("3"));
    QVERIFY(of->isEnabled());
    of->setText(QStringLiteral("8"));
    QTest::keyClick(one, Qt::Key_Backspace);
    QVERIFY(one->text().isEmpty());
    QVERIFY(of->text().isEmpty());
    QVERIFY(!of->isEnabled());
}

// Picking any preset pattern wipes the custom numbers, so a later Run cannot mix a preset with
// leftover digits.
void TestFrmPattern::otherPatternsClearTheBoxes()
{
    frmPattern* w = m_window.get();
    auto* one = child<QLineEdit>(w, "txtOne");
    one->setFocus();
    QTest::keyClicks(one, QStringLiteral("2"));
    child<QLineEdit>(w, "txtOf")->setText(QStringLiteral("9"));
    QTest::mouseClick(w->patternOption(2), Qt::LeftButton);
    QVERIFY(w->patternOption(2)->isChecked());
    QVERIFY(one->text().isEmpty());
    QVERIFY(child<QLineEdit>(w, "txtOf")->text().isEmpty());
    QVERIFY(!child<QLineEdit>(w, "txtOf")->isEnabled());
}

// Grade option indices 1 to 3 map to 100, 80 and 60. The pattern reads "n/m", or "all" for
// Everything. The boxes stay empty unless option 5 is chosen. In the last row, 6.5 in the second
// box comes out as 6.
void TestFrmPattern::runGivesTheChosenOptions_data()
{
    QTest::addColumn<int>("gradeOption");
    QTest::addColumn<int>("patternOption");
    QTest::addColumn<QString>("one");
    QTest::addColumn<QString>("of");
    QTest::addColumn<bool>("extra");
    QTest::addColumn<int>("grade");
    QTest::addColumn<QString>("pattern");

    QTest::newRow("everything at 100 %") << 1 << 6 << "" << "" << false << 100 << "all";
    QTest::newRow("1 of 10 at 80 %") << 2 << 1 << "" << "" << true << 80 << "1/10";
    QTest::newRow("3 of 7 at 60 %") << 3 << 2 << "" << "" << false << 60 << "3/7";
    QTest::newRow("2 of 5") << 1 << 3 << "" << "" << false << 100 << "2/5";
    QTest::newRow("1 of 2") << 1 << 4 << "" << "" << false << 100 << "1/2";
    QTest::newRow("custom 2 of 9") << 2 << 5 << "2" << "9" << true << 80 << "2/9";
    QTest::newRow("custom m rounded") << 1 << 5 << "2" << "6.5" << false << 100 << "2/6";
}

// The boxes are filled with setText, which sends no key events and so does not pass the
// digits-only key check. This lets "6.5" reach Run. A successful Run hides the dialog, accepts it
// and raises no prompt.
void TestFrmPattern::runGivesTheChosenOptions()
{
    QFETCH(int, gradeOption);
    QFETCH(int, patternOption);
    QFETCH(QString, one);
    QFETCH(QString, of);
    QFETCH(bool, extra);
    QFETCH(int, grade);
    QFETCH(QString, pattern);
    frmPattern* w = m_window.get();
    QTest::mouseClick(w->gradeOption(gradeOption), Qt::LeftButton);
    w->patternOption(patternOption)->setChecked(true);
    child<QLineEdit>(w, "txtOne")->setText(one);
    child<QLineEdit>(w, "txtOf")->setText(of);
    child<QCheckBox>(w, "chkextra")->setChecked(extra);
    QTest::mouseClick(child<QPushButton>(w, "cmdSyn"), Qt::LeftButton);
    QCOMPARE(w->result(), int(QDialog::Accepted));
    QVERIFY(!w->isVisible());
    QCOMPARE(w->options().grade, grade);
    QCOMPARE(w->options().pattern.toString(), pattern);
    QCOMPARE(w->options().extraStrong, extra);
    QVERIFY(ui().messages().isEmpty());
}

// With 5 of 3, the replaced count is larger than the window. The dialog raises a Critical error,
// clears both boxes and stays open without accepting.
void TestFrmPattern::invalidCustomNumbers()
{
    frmPattern* w = m_window.get();
    w->patternOption(5)->setChecked(true);
    child<QLineEdit>(w, "txtOne")->setText(QStringLiteral("5"));
    child<QLineEdit>(w, "txtOf")->setText(QStringLiteral("3"));
    child<QPushButton>(w, "cmdSyn")->click();
    QCOMPARE(ui().messages().size(), 1);
    QCOMPARE(ui().messages().last().prompt, QStringLiteral("Invalid values!"));
    QCOMPARE(ui().messages().last().title, QStringLiteral("Error"));
    QCOMPARE(ui().messages().last().buttons, Mb::Critical);
    QVERIFY(child<QLineEdit>(w, "txtOne")->text().isEmpty());
    QVERIFY(child<QLineEdit>(w, "txtOf")->text().isEmpty());
    QVERIFY(w->isVisible());
    QCOMPARE(w->result(), int(QDialog::Rejected));
}

// With 4 of 4, every word is replaced. Run switches the choice to Everything, clears the boxes and
// accepts with an Everything pattern.
void TestFrmPattern::sameNumbersMeanEverything()
{
    frmPattern* w = m_window.get();
    w->patternOption(5)->setChecked(true);
    child<QLineEdit>(w, "txtOne")->setText(QStringLiteral("4"));
    child<QLineEdit>(w, "txtOf")->setText(QStringLiteral("4"));
    child<QPushButton>(w, "cmdSyn")->click();
    QVERIFY(w->patternOption(6)->isChecked());
    QVERIFY(child<QLineEdit>(w, "txtOne")->text().isEmpty());
    QVERIFY(w->options().pattern.isEverything());
    QCOMPARE(w->result(), int(QDialog::Accepted));
}

// Running with option 5 and both boxes empty still accepts. The pattern is 0 of 0, which is not
// treated as Everything.
void TestFrmPattern::emptyCustomBoxesReplaceNothing()
{
    frmPattern* w = m_window.get();
    w->patternOption(5)->setChecked(true);
    child<QPushButton>(w, "cmdSyn")->click();
    QCOMPARE(w->result(), int(QDialog::Accepted));
    QCOMPARE(w->options().pattern.replaced(), 0);
    QCOMPARE(w->options().pattern.window(), 0);
    QVERIFY(!w->options().pattern.isEverything());
}

// Return in the second box works like Run: typing 1 and then 3 yields the pattern 1/3.
void TestFrmPattern::enterInSecondBoxRuns()
{
    frmPattern* w = m_window.get();
    auto* one = child<QLineEdit>(w, "txtOne");
    one->setFocus();
    QTest::keyClicks(one, QStringLiteral("1"));
    auto* of = child<QLineEdit>(w, "txtOf");
    of->setFocus();
    QTest::keyClicks(of, QStringLiteral("3"));
    QTest::keyClick(of, Qt::Key_Return);
    QCOMPARE(w->result(), int(QDialog::Accepted));
    QCOMPARE(w->options().pattern.toString(), QStringLiteral("1/3"));
}

void TestFrmPattern::cancelCloses()
{
    child<QPushButton>(m_window.get(), "cmdCancel")->click();
    QVERIFY(!m_window->isVisible());
    QCOMPARE(m_window->result(), int(QDialog::Rejected));
}

// The help text uses \r\n line breaks. The balloon is closed at the end so that it does not
// outlive the dialog.
void TestFrmPattern::helpBalloon()
{
    QTest::mouseClick(child<QWidget>(m_window.get(), "imgHelp"), Qt::LeftButton);
    QFrame* balloon = m_window->helpBalloon();
    QVERIFY(balloon);
    QVERIFY(balloon->isVisible());
    QCOMPARE(child<QLabel>(balloon, "lblBalloonTitle")->text(), QStringLiteral("Wordvane help"));
    QCOMPARE(child<QLabel>(balloon, "lblBalloonText")->text(),
             QStringLiteral("100% means close resemblance between the word and its synonym.\r\n"
                            "80% means that the synonym is not completely equivalent.\r\n"
                            "60% means aproximate meaning."));
    balloon->close();
}

// The click blocks while the bypass window runs modally. The zero-delay timer queued before the
// click therefore fires inside that modal loop: it records the modal's name and closes it. If no
// modal is active, shown stays empty and the comparison fails.
void TestFrmPattern::editBypassWordsOpensTheBypassList()
{
    QString shown;
    QTimer::singleShot(0, m_window.get(), [&shown] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        shown = modal->objectName();
        modal->close();
    });
    child<QPushButton>(m_window.get(), "cmdBypass")->click();
    QCOMPARE(shown, QStringLiteral("frmBypassEdit"));
    QVERIFY(m_window->isVisible());
}

// A local dialog is built after the stored fit values are deleted. The shared m_window was
// constructed before the deletion and has already read the old values. With nothing stored, both
// boxes start checked, and Run carries them into options().fit.
void TestFrmPattern::fitOptionsOnInAFreshFolder()
{
    DeleteSetting(RegistryRoot::CurrentUser, SettingsKey(), QString::fromLatin1(FitSynonymsValueName));
    DeleteSetting(RegistryRoot::CurrentUser, SettingsKey(), QString::fromLatin1(LeaveNamesAloneValueName));
    frmPattern w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(child<QCheckBox>(&w, "chkFit")->text(), QStringLiteral("Fit synonyms to the sentence"));
    QCOMPARE(child<QCheckBox>(&w, "chkNames")->text(), QStringLiteral("Leave names alone"));
    QVERIFY(child<QCheckBox>(&w, "chkFit")->isChecked());
    QVERIFY(child<QCheckBox>(&w, "chkNames")->isChecked());
    QTest::mouseClick(child<QPushButton>(&w, "cmdSyn"), Qt::LeftButton);
    QVERIFY(w.options().fit.fitToSentence);
    QVERIFY(w.options().fit.leaveNamesAlone);
}

void TestFrmPattern::fitOptionsRememberedOnRun_data()
{
    QTest::addColumn<bool>("fit");
    QTest::addColumn<bool>("names");
    QTest::newRow("both on") << true << true;
    QTest::newRow("fit only") << true << false;
    QTest::newRow("names only") << false << true;
    QTest::newRow("both off") << false << false;
}

// Starting from the fixture's both-off values, only the boxes the row wants are clicked on. After
// Run, the stored value reads "1" or "0" to match. A second dialog, never shown, reads both states
// back at construction.
void TestFrmPattern::fitOptionsRememberedOnRun()
{
    QFETCH(bool, fit);
    QFETCH(bool, names);
    frmPattern* w = m_window.get();
    // The fixture stores both off.
    QVERIFY(!child<QCheckBox>(w, "chkFit")->isChecked());
    QVERIFY(!child<QCheckBox>(w, "chkNames")->isChecked());
    for (const char* name : {"chkFit", "chkNames"}) {
        QCheckBox* box = child<QCheckBox>(w, name);
        QVERIFY(box->isVisible());
        // mapTo gives the box's top-left corner in dialog coordinates. Together with the box's
        // size, the whole box must lie inside the dialog's rect, not be clipped.
        QVERIFY(w->rect().contains(QRect(box->mapTo(w, QPoint(0, 0)), box->size())));
    }
    if (fit)
        child<QCheckBox>(w, "chkFit")->click();
    if (names)
        child<QCheckBox>(w, "chkNames")->click();
    QTest::mouseClick(child<QPushButton>(w, "cmdSyn"), Qt::LeftButton);
    QCOMPARE(w->result(), int(QDialog::Accepted));
    QCOMPARE(w->options().fit.fitToSentence, fit);
    QCOMPARE(w->options().fit.leaveNamesAlone, names);
    QCOMPARE(readAppSetting(QString::fromLatin1(FitSynonymsValueName)), fit ? QStringLiteral("1") : QStringLiteral("0"));
    frmPattern again;
    QCOMPARE(child<QCheckBox>(&again, "chkFit")->isChecked(), fit);
    QCOMPARE(child<QCheckBox>(&again, "chkNames")->isChecked(), names);
}

// Cancel leaves the stored settings as the fixture wrote them, so fitToSentence is still off even
// though the box was checked.
void TestFrmPattern::fitOptionsNotRememberedOnCancel()
{
    frmPattern* w = m_window.get();
    child<QCheckBox>(w, "chkFit")->setChecked(true);
    QTest::mouseClick(child<QPushButton>(w, "cmdCancel"), Qt::LeftButton);
    QCOMPARE(w->result(), int(QDialog::Rejected));
    QVERIFY(!readFitSettings().fitToSentence);
}

QTEST_MAIN(TestFrmPattern)
#include "test_frmpattern.moc"
