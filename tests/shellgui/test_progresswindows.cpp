/*
 * Exercises the progress windows in two ways: directly through ShowProgress, CloseProgress and
 * progressWindow, and through the style-based objects that openProgress returns once
 * installProgressWindows is in place. All paths share a global continue flag. Answering Yes to the
 * cancel prompt clears the flag, after which ShowProgress and update return false. init and
 * cleanup reset the flag and tear down any window and factory so that each test starts clean.
 * TempHome's ui() records every prompt shown and supplies the next answer, which lets a cancel
 * click run without a real dialog.
 */
#include "common/testhome.h"
#include "shell/progress.h"
#include "shell/progresswindows.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QtTest>

namespace {
// Scans the top-level widgets and returns the first visible one of type Window, or nullptr if
// there is none. Hidden instances are skipped, so a closed window reads as absent even before
// deferred deletion destroys it.
template<class Window>
Window* visibleWindow()
{
    const auto windows = QApplication::topLevelWidgets();
    for (QWidget* w : windows) {
        if (auto* found = qobject_cast<Window*>(w); found && found->isVisible())
            return found;
    }
    return nullptr;
}

// Returns a "<no name>" placeholder for a missing label, so that a bad object name shows as a
// readable QCOMPARE mismatch instead of a null dereference.
QString labelText(QWidget* window, const char* name)
{
    auto* label = window->findChild<QLabel*>(QLatin1String(name));
    return label ? label->text() : QStringLiteral("<no %1>").arg(QLatin1String(name));
}

// Delivers pending deleteLater events now, so that windows closed during a test are destroyed
// before the next test looks for top-level widgets.
void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
} // namespace

class TestProgressWindows : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A test that answers Yes to a cancel prompt leaves the flag cleared, so every test must start
    // with it set again.
    void init()
    {
        wv::setContinueFlag(true);
    }

    // The window is closed before deferred deletes are flushed, so the deletion that closing
    // schedules is processed here. Installing an empty factory undoes installProgressWindows for
    // the next test.
    void cleanup()
    {
        wv::CloseProgress();
        wv::installProgressFactory({});
        flushDeletes();
        wv::setContinueFlag(true);
    }

    // The percent text uses two decimals, for example 1 of 8 gives 12.50% and 1 of 3 gives 33.33%.
    // The last row shows that a maximum of 0 still yields "0.00%" while the count text clamps the
    // maximum to 1, giving "0 of 1".
    void texts_data()
    {
        QTest::addColumn<qint64>("maximum");
        QTest::addColumn<qint64>("value");
        QTest::addColumn<QString>("percent");
        QTest::addColumn<QString>("count");
        QTest::newRow("one of eight") << qint64(8) << qint64(1) << QStringLiteral("12.50%") << QStringLiteral("1 of 8");
        QTest::newRow("a third") << qint64(3) << qint64(1) << QStringLiteral("33.33%") << QStringLiteral("1 of 3");
        QTest::newRow("done") << qint64(40) << qint64(40) << QStringLiteral("100.00%") << QStringLiteral("40 of 40");
        QTest::newRow("maximum at least one") << qint64(0) << qint64(0) << QStringLiteral("0.00%") << QStringLiteral("0 of 1");
    }

    void texts()
    {
        QFETCH(qint64, maximum);
        QFETCH(qint64, value);
        QFETCH(QString, percent);
        QFETCH(QString, count);
        // Both helpers take the value first and the maximum second, the reverse of the column
        // order above.
        QCOMPARE(wv::progressPercentText(value, maximum), percent);
        QCOMPARE(wv::progressCountText(value, maximum), count);
    }

    void showProgressDrawsTheWindow()
    {
        wvtest::TempHome home;
        // ShowProgress takes maximum, value and caption, and returns true while the run may
        // continue. The caption is shown with "..." appended.
        QVERIFY(wv::ShowProgress(8, 1, QStringLiteral("Counting words")));
        wv::frmWaiting* window = wv::progressWindow();
        QVERIFY(window);
        QVERIFY(window->isVisible());
        QCOMPARE(window->objectName(), QStringLiteral("frmWaiting"));
        QCOMPARE(window->windowTitle(), QStringLiteral("Please wait..."));
        QCOMPARE(labelText(window, "lblPercent"), QStringLiteral("12.50%"));
        QCOMPARE(labelText(window, "lblCount"), QStringLiteral("1 of 8"));
        QCOMPARE(labelText(window, "lblCaption"), QStringLiteral("Counting words..."));
        auto* bar = window->findChild<QProgressBar*>(QStringLiteral("picBar"));
        // The bar is scaled to its own maximum rather than to 8, so 1 of 8 puts it at one eighth
        // of that range.
        QCOMPARE(bar->value(), bar->maximum() / 8);

        // An empty caption keeps the earlier one, and the existing window is reused rather than
        // replaced.
        QVERIFY(wv::ShowProgress(8, 4, QString()));
        QCOMPARE(wv::progressWindow(), window);
        QCOMPARE(labelText(window, "lblCount"), QStringLiteral("4 of 8"));
        QCOMPARE(labelText(window, "lblCaption"), QStringLiteral("Counting words..."));

        wv::CloseProgress();
        QVERIFY(!wv::progressWindow());
        // Showing and closing progress must raise no message of its own.
        QVERIFY(home.ui().messages().isEmpty());
    }

    void showProgressModal()
    {
        wvtest::TempHome home;
        // The fourth argument selects modality: true makes the window application modal and the
        // active modal widget, while false leaves it non-modal.
        QVERIFY(wv::ShowProgress(10, 1, QString(), true));
        QCOMPARE(wv::progressWindow()->windowModality(), Qt::ApplicationModal);
        QCOMPARE(QApplication::activeModalWidget(), wv::progressWindow());
        wv::CloseProgress();
        QVERIFY(wv::ShowProgress(10, 1, QString(), false));
        QCOMPARE(wv::progressWindow()->windowModality(), Qt::NonModal);
    }

    void cancelAnsweredNoKeepsRunning()
    {
        wvtest::TempHome home;
        QVERIFY(wv::ShowProgress(10, 2, QStringLiteral("Working")));
        home.ui().setNextAnswer(wv::Mb::No);
        wv::progressWindow()->findChild<QPushButton*>(QStringLiteral("cmdCancel"))->click();
        QCOMPARE(home.ui().messages().size(), 1);
        QCOMPARE(home.ui().lastPrompt(), QStringLiteral("Are you sure to stop this process?"));
        // Masking with 7 keeps only the low bits that hold the button set, so icon or
        // default-button flags in the code do not affect the YesNo check.
        QCOMPARE(home.ui().messages().first().buttons & 7, wv::Mb::YesNo);
        QVERIFY(wv::progressWindow() && wv::progressWindow()->isVisible());
        QVERIFY(wv::continueFlag());
        // After a No answer the flag stays set, so the next update still reports true.
        QVERIFY(wv::ShowProgress(10, 3));
    }

    void cancelAnsweredYesStops()
    {
        wvtest::TempHome home;
        QVERIFY(wv::ShowProgress(10, 2, QStringLiteral("Finding words")));
        wv::frmWaiting* window = wv::progressWindow();
        home.ui().setNextAnswer(wv::Mb::Yes);
        window->findChild<QPushButton*>(QStringLiteral("cmdCancel"))->click();
        QVERIFY(!window->isVisible());
        QVERIFY(!wv::continueFlag());
        // Once cancelled, every further ShowProgress returns false until the flag is set again.
        QVERIFY(!wv::ShowProgress(10, 3));
        // The next run starts with a fresh window.
        wv::setContinueFlag(true);
        QVERIFY(wv::ShowProgress(5, 1));
        QVERIFY(wv::progressWindow() && wv::progressWindow() != window);
    }

    void escapeAsksToo()
    {
        wvtest::TempHome home;
        QVERIFY(wv::ShowProgress(10, 2));
        home.ui().setNextAnswer(wv::Mb::No);
        // Escape goes through the same confirmation as the Cancel button, first answered No and
        // then Yes.
        QTest::keyClick(wv::progressWindow(), Qt::Key_Escape);
        QCOMPARE(home.ui().lastPrompt(), QStringLiteral("Are you sure to stop this process?"));
        QVERIFY(wv::progressWindow()->isVisible());
        home.ui().setNextAnswer(wv::Mb::Yes);
        QTest::keyClick(wv::progressWindow(), Qt::Key_Escape);
        QVERIFY(!wv::ShowProgress(10, 3));
    }

    void progressBarThroughTheFactory()
    {
        wvtest::TempHome home;
        wv::installProgressWindows();
        auto progress = wv::openProgress(wv::ProgressStyle::Bar, QStringLiteral("Generating Phrases..."));
        // update takes value then maximum, and it returns the continue flag.
        QVERIFY(progress->update(1, 10));
        auto* window = visibleWindow<wv::FrmProgresBar>();
        QVERIFY(window);
        QCOMPARE(window->objectName(), QStringLiteral("FrmProgresBar"));
        QCOMPARE(labelText(window, "lblCaption"), QStringLiteral("Generating Phrases..."));
        auto* bar = window->findChild<QProgressBar*>(QStringLiteral("ProgressBar1"));
        QCOMPARE(bar->value(), bar->maximum() / 10);
        auto* cancel = window->findChild<QPushButton*>(QStringLiteral("CmdCancel"));
        // The ampersand gives the button its Alt+C mnemonic.
        QCOMPARE(cancel->text(), QStringLiteral("&Cancel"));

        home.ui().setNextAnswer(wv::Mb::No);
        cancel->click();
        QVERIFY(progress->update(2, 10));

        home.ui().setNextAnswer(wv::Mb::Yes);
        cancel->click();
        QVERIFY(!wv::continueFlag());
        // After a Yes answer the bar window is hidden and update reports false. close() is still
        // called, so closing an already cancelled progress must be harmless.
        QVERIFY(!progress->update(3, 10));
        QVERIFY(!visibleWindow<wv::FrmProgresBar>());
        progress->close();
    }

    void waitingWindowThroughTheFactory()
    {
        wvtest::TempHome home;
        wv::installProgressWindows();
        auto progress = wv::openProgress(wv::ProgressStyle::Waiting, QStringLiteral("Loading words"));
        // The Waiting style uses frmWaiting, where 3 of 4 gives 75.00%.
        QVERIFY(progress->update(3, 4));
        auto* window = visibleWindow<wv::frmWaiting>();
        QVERIFY(window);
        QCOMPARE(labelText(window, "lblPercent"), QStringLiteral("75.00%"));
        QCOMPARE(labelText(window, "lblCount"), QStringLiteral("3 of 4"));
        progress->close();
        QVERIFY(!visibleWindow<wv::frmWaiting>());
    }

    void cancelWorksWhileTheOwnerIsDisabled()
    {
        // The editor is disabled for a whole run; its progress window must not be.
        wvtest::TempHome home;
        wv::installProgressWindows();
        QWidget editor;
        editor.show();
        QApplication::setActiveWindow(&editor);
        auto progress = wv::openProgress(wv::ProgressStyle::Bar, QStringLiteral("Replacing"));
        // The owner is disabled only after the window is opened, which matches a run that locks
        // its editor once started.
        editor.setEnabled(false);
        QVERIFY(progress->update(1, 10));
        auto* window = visibleWindow<wv::FrmProgresBar>();
        QVERIFY(window);
        QVERIFY(window->isEnabled());
        auto* cancel = window->findChild<QPushButton*>(QStringLiteral("CmdCancel"));
        QVERIFY(cancel->isEnabled());
        home.ui().setNextAnswer(wv::Mb::Yes);
        // mouseClick sends real mouse events, which a disabled widget would ignore, unlike
        // click(), which triggers the button directly.
        QTest::mouseClick(cancel, Qt::LeftButton);
        QVERIFY(!progress->update(2, 10));
    }

    void errorReportClosesTheProgressBar()
    {
        wvtest::TempHome home;
        wv::installProgressWindows();
        auto progress = wv::openProgress(wv::ProgressStyle::Bar, QStringLiteral("Replacing"));
        QVERIFY(progress->update(1, 10));
        QVERIFY(visibleWindow<wv::FrmProgresBar>());
        // closeProgressBars hides bar windows without prompting and without clearing the continue
        // flag.
        wv::closeProgressBars();
        QVERIFY(!visibleWindow<wv::FrmProgresBar>());
        QVERIFY(home.ui().messages().isEmpty());
        // The run goes on without bringing the window back.
        QVERIFY(progress->update(2, 10));
        QVERIFY(!visibleWindow<wv::FrmProgresBar>());
    }
};

QTEST_MAIN(TestProgressWindows)
#include "test_progresswindows.moc"
