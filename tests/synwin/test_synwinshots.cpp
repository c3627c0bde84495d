// Pictures of the options window, the report and the editor with the
// change marks shown, for a look at the layout (build folder, screenshots/).

#include "common/screenshot.h"
#include "editor/autorunaction.h"
#include "editor/documentstate.h"
#include "editor/frmmain.h"
#include "editor/frmpattern.h"
#include "editor/frmreport.h"
#include "editor/highlight.h"
#include "editor/richtextbox.h"
#include "fixture.h"
#include "shell/toolwindow.h"

#include <QAction>
#include <QDir>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

using namespace wv;

namespace {

// The sample text repeats words such as big, house and apple and holds the phrase "ice cream",
// giving the synonymizer several candidates.
const QString Text = QStringLiteral(
    "The big house on the hill has an apple tree in the garden. Every summer the children pick a quick apple "
    "and eat ice cream under the big tree, while the cat sleeps in the house.");

QString shotPath(const QString& name)
{
    return wvtest::shotPath(QStringLiteral("synwin"), name);
}

bool save(QWidget* widget, const QString& name)
{
    QCoreApplication::processEvents(); // layouts settle first
    const QPixmap picture = widget->grab();
    // A null grab or a failed save returns false, so the QVERIFY around each call reports it.
    return !picture.isNull() && picture.save(shotPath(name));
}

} // namespace

class TestSynwinShots : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { registerSynonymizingTools(); }
    void optionsWindow();
    void reportAndMarks();
};

void TestSynwinShots::optionsWindow()
{
    wvtest::SynonymHome data;
    frmPattern window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(save(&window, QStringLiteral("frmPattern.png")));
    window.showHelpBalloon();
    QVERIFY(window.helpBalloon());
    QVERIFY(save(window.helpBalloon(), QStringLiteral("frmPattern-help.png")));
}

void TestSynwinShots::reportAndMarks()
{
    wvtest::SynonymHome data;
    resetDocumentState();
    // A QPointer turns null if the window is deleted, so later uses do not reach a freed object.
    QPointer<FrmMain> editor = new FrmMain;
    QVERIFY(adoptWindow(editor));
    editor->resize(900, 520);
    editor->show();
    QVERIFY(QTest::qWaitForWindowExposed(editor));
    editor->document()->setText(Text);
    // A zero timer fires only when an event loop runs. The click on cmdSyn can therefore only
    // happen while trigger() below is processing events, and only if a frmPattern exists by then.
    QTimer::singleShot(0, editor, [&editor] {
        if (auto* options = editor->findChild<frmPattern*>())
            options->findChild<QPushButton*>(QStringLiteral("cmdSyn"))->click();
    });
    editor->findChild<QAction*>(QStringLiteral("mnuAutomatic"))->trigger();
    auto* report = editor->findChild<FrmReport*>(QStringLiteral("FrmReport"));
    QVERIFY(report);
    QVERIFY(save(report, QStringLiteral("FrmReport.png")));
    QVERIFY(save(editor, QStringLiteral("FrmMain-synonymized.png")));
    report->close();
    auto* toggle = editor->findChild<QPushButton*>(QStringLiteral("chkHighlight"));
    QTest::mouseClick(toggle, Qt::LeftButton);
    // The toggle writes the marks into the document, so its text must now contain the arrow with
    // the word joiner.
    QVERIFY(editor->document()->text().contains(QStringLiteral("-\u2060>")));
    QVERIFY(save(editor, QStringLiteral("FrmMain-highlighted.png")));
    setDocumentChanged(false);
    editor->close();
    // Runs pending deleteLater calls now, so windows closed above are destroyed before the test
    // ends.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QTEST_MAIN(TestSynwinShots)
#include "test_synwinshots.moc"
