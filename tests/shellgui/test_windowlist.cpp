/*
 * Exercises the global window registry, which lists windows by object name and compares names
 * without case. RegisterWindow and UnregisterWindow edit the list directly. adoptWindow also
 * registers a window but removes it again when it closes or is deleted, and it rejects a duplicate
 * name. The list outlives each test, so cleanup unregisters every listed name and then flushes
 * deferred deletes.
 */
#include "common/testhome.h"
#include "shell/toolwindow.h"
#include "shell/windowlist.h"

#include <QCloseEvent>
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QtTest>

namespace {
// Returns an unparented heap widget, which the caller must own through unique_ptr, QPointer with
// delete, or adoption.
QWidget* namedWindow(const QString& name)
{
    auto* w = new QWidget;
    w->setObjectName(name);
    return w;
}

void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A window that refuses to close (a "save changes?" answered with Cancel).
class StubbornWindow : public QWidget {
public:
    // While true, closeEvent ignores the event, so close() fails and the window stays shown.
    bool refuse = true;

protected:
    void closeEvent(QCloseEvent* event) override
    {
        if (refuse)
            event->ignore();
    }
};
} // namespace

class TestWindowList : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup()
    {
        // The names are copied first, so unregistering does not edit the list being iterated.
        const QStringList names = wv::OpenWindowList();
        for (const QString& name : names)
            wv::UnregisterWindow(name);
        flushDeletes();
    }

    void registerTwiceIsRefused()
    {
        std::unique_ptr<QWidget> w(namedWindow(QStringLiteral("frmTest")));
        w->setEnabled(false);
        // Registering enables a window that was disabled, as the check below shows. A second
        // registration of the same widget returns false and leaves one entry.
        QVERIFY(wv::RegisterWindow(w.get()));
        QVERIFY(w->isEnabled());
        QVERIFY(!wv::RegisterWindow(w.get()));
        QCOMPARE(wv::OpenWindowList(), QStringList{QStringLiteral("frmTest")});
    }

    // Esc on a dialog (reject) deletes it without a close event: it must open again.
    void aRejectedDialogCanOpenAgain()
    {
        // QPointer becomes null once the dialog is deleted, which lets QTRY_VERIFY wait for that.
        // If the name stayed listed, the second adopt would be refused as a duplicate.
        QPointer<QDialog> first = new QDialog;
        first->setObjectName(QStringLiteral("frmAgain"));
        QVERIFY(wv::adoptWindow(first));
        first->show();
        first->reject();
        flushDeletes();
        QTRY_VERIFY(first.isNull());
        QPointer<QDialog> second = new QDialog;
        second->setObjectName(QStringLiteral("frmAgain"));
        QVERIFY(wv::adoptWindow(second));
        QVERIFY(wv::isRegisteredWindow(second));
        second->close();
        flushDeletes();
    }

    void namesCompareWithoutCase()
    {
        std::unique_ptr<QWidget> first(namedWindow(QStringLiteral("frmTest")));
        std::unique_ptr<QWidget> second(namedWindow(QStringLiteral("FRMTEST")));
        QVERIFY(wv::RegisterWindow(first.get()));
        // "FRMTEST" clashes with "frmTest", so it is refused. The second unregister finds nothing
        // left and returns false.
        QVERIFY(!wv::RegisterWindow(second.get()));
        QVERIFY(wv::UnregisterWindow(QStringLiteral("FrmTEST")));
        QVERIFY(!wv::UnregisterWindow(QStringLiteral("frmTest")));
        QVERIFY(wv::OpenWindowList().isEmpty());
    }

    void unregisterRemovesOnlyTheFirstMatch()
    {
        std::unique_ptr<QWidget> a(namedWindow(QStringLiteral("A")));
        std::unique_ptr<QWidget> b(namedWindow(QStringLiteral("B")));
        QVERIFY(wv::RegisterWindow(a.get()));
        QVERIFY(wv::RegisterWindow(b.get()));
        // The lookup ignores case, so "a" matches A and leaves B in place.
        QVERIFY(wv::UnregisterWindow(QStringLiteral("a")));
        QCOMPARE(wv::OpenWindowList(), QStringList{QStringLiteral("B")});
    }

    void isWindowOpen()
    {
        std::unique_ptr<QWidget> w(namedWindow(QStringLiteral("frmShown")));
        // IsWindowOpen falls back to looking for any existing widget with that name when the name
        // is not listed.
        QVERIFY2(wv::IsWindowOpen(QStringLiteral("frmShown")), "an unlisted window that exists counts as loaded");
        QVERIFY(!wv::IsWindowOpen(QStringLiteral("frmNowhere")));
        QVERIFY(wv::RegisterWindow(w.get()));
        QVERIFY2(!wv::IsWindowOpen(QStringLiteral("FRMSHOWN")), "a listed window answers with its visibility");
        w->show();
        QVERIFY(wv::IsWindowOpen(QStringLiteral("frmshown")));
    }

    void duplicateClosingKeepsTheOriginalListed()
    {
        QPointer<QWidget> original = namedWindow(QStringLiteral("frmSingle"));
        QVERIFY(wv::adoptWindow(original));
        original->show();
        QPointer<QWidget> duplicate = namedWindow(QStringLiteral("frmSingle"));
        // adoptWindow refuses a duplicate name and schedules the newcomer for deletion, so the
        // widget is gone once deletes are flushed, while the original stays listed. The original
        // is deleted by hand because cleanup only unregisters.
        QVERIFY(!wv::adoptWindow(duplicate));
        flushDeletes();
        QVERIFY(!duplicate);
        QVERIFY(original);
        QCOMPARE(wv::OpenWindowList(), QStringList{QStringLiteral("frmSingle")});
        QVERIFY(wv::isRegisteredWindow(original));
        delete original;
    }

    void adoptedWindowLeavesTheListWhenItCloses()
    {
        QPointer<QWidget> w = namedWindow(QStringLiteral("frmAdopted"));
        QVERIFY(wv::adoptWindow(w));
        w->show();
        QVERIFY(wv::OpenWindowList().contains(QStringLiteral("frmAdopted")));
        // An adopted window leaves the list as soon as close() succeeds, and the widget itself is
        // deleted later through a deferred delete.
        QVERIFY(w->close());
        QVERIFY(wv::OpenWindowList().isEmpty());
        flushDeletes();
        QVERIFY(!w);
    }

    void refusedCloseStaysListed()
    {
        auto* w = new StubbornWindow;
        w->setObjectName(QStringLiteral("frmStubborn"));
        QVERIFY(wv::adoptWindow(w));
        w->show();
        // CloseWindow respects a refused close, so the window stays visible and listed.
        wv::CloseWindow(w);
        QVERIFY(w->isVisible());
        QCOMPARE(wv::OpenWindowList(), QStringList{QStringLiteral("frmStubborn")});
        w->refuse = false;
        QPointer<QWidget> guard(w);
        // UnloadIfOpen matches the name without case. Once the close is accepted, it removes the
        // entry and leads to deletion, which the guard observes.
        wv::UnloadIfOpen(QStringLiteral("FRMSTUBBORN"));
        QVERIFY(wv::OpenWindowList().isEmpty());
        flushDeletes();
        QVERIFY(!guard);
    }

    void unloadIfOpenLeavesClosedWindowsAlone()
    {
        std::unique_ptr<QWidget> other(namedWindow(QStringLiteral("frmOther")));
        QVERIFY(wv::RegisterWindow(other.get()));
        // An unknown name is a no-op and leaves other entries untouched.
        wv::UnloadIfOpen(QStringLiteral("frmNowhere"));
        QCOMPARE(wv::OpenWindowList(), QStringList{QStringLiteral("frmOther")});
    }

    void showAndWaitDisablesTheCallerUntilTheWindowCloses()
    {
        std::unique_ptr<QWidget> caller(namedWindow(QStringLiteral("frmCaller")));
        caller->show();
        QPointer<QWidget> window = namedWindow(QStringLiteral("frmWaited"));
        QVERIFY(wv::adoptWindow(window));
        bool callerDisabledMeanwhile = false;
        bool windowShownMeanwhile = false;
        // The timer uses the window as its context and fires inside ShowAndWait's wait. This lets
        // it observe the caller disabled and the window shown, and then end the wait by closing
        // the window.
        QTimer::singleShot(0, window, [&] {
            callerDisabledMeanwhile = !caller->isEnabled();
            windowShownMeanwhile = window->isVisible();
            window->close();
        });
        wv::ShowAndWait(window, caller.get());
        QVERIFY(callerDisabledMeanwhile);
        QVERIFY(windowShownMeanwhile);
        QVERIFY(caller->isEnabled());
        // Closing an adopted window also unlists it, so IsWindowOpen turns false once the wait
        // returns.
        QVERIFY(!wv::IsWindowOpen(QStringLiteral("frmWaited")));
    }

    void showAndWaitKeepsAChildOfTheCallerUsable()
    {
        std::unique_ptr<QWidget> caller(namedWindow(QStringLiteral("frmCaller")));
        caller->show();
        // Disabling the caller would also disable a child dialog. Such a child must instead stay
        // enabled and become window modal.
        QPointer<QDialog> window = new QDialog(caller.get());
        window->setObjectName(QStringLiteral("frmChild"));
        QVERIFY(wv::adoptWindow(window));
        bool windowEnabled = false;
        bool windowModal = false;
        QTimer::singleShot(0, window, [&] {
            windowEnabled = window->isEnabled();
            windowModal = window->windowModality() == Qt::WindowModal;
            window->close();
        });
        wv::ShowAndWait(window, caller.get());
        QVERIFY(windowEnabled);
        QVERIFY(windowModal);
        QVERIFY(caller->isEnabled());
    }

    void showAndWaitEndsForAWindowKeptAfterClosing()
    {
        // Not deleted on close and never listed: the wait must still end.
        std::unique_ptr<QWidget> window(namedWindow(QStringLiteral("frmKept")));
        // Hiding the window ends the wait, with a null caller, even though the widget is neither
        // deleted nor listed.
        QTimer::singleShot(0, window.get(), [&] { window->hide(); });
        wv::ShowAndWait(window.get(), nullptr);
        QVERIFY(window->isHidden());
    }
};

QTEST_MAIN(TestWindowList)
#include "test_windowlist.moc"
