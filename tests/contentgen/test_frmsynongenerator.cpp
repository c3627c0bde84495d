// The generator window and the options window's "Phrase Mixer" tab, driven
// offscreen through their main paths with scripted answers.

#include "common/controls.h"
#include "common/synonymentries.h"
#include "common/testhome.h"
#include "contentgen/frmsynongenerator.h"
#include "contentgen/frmwebpick.h"
#include "contentgen/phrasemixertab.h"
#include "export/projectdatabase.h"
#include "shell/services.h"
#include "shell/settings.h"
#include "shell/toolregistry.h"
#include "shell/toolwindow.h"
#include "shell/windowlist.h"
#include "synonyms/database.h"
#include "synonyms/frmoptions.h"
#include "synonyms/synonymindex.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QtTest>

using namespace wv;

namespace {

using wvtest::entry;

using wvtest::child;

// With WV_SCREENSHOT_DIR set (a run under xvfb-run), the window as it looks.
void snapshot(QWidget* window, const char* name)
{
    // Screenshots are taken only when this variable names a folder; otherwise the call does
    // nothing, so normal runs skip the wait and the grab.
    const QString dir = qEnvironmentVariable("WV_SCREENSHOT_DIR");
    if (dir.isEmpty())
        return;
    // Gives the shown window 200 ms to paint before it is grabbed into "<name>.png" in that
    // folder.
    QTest::qWait(200);
    window->grab().save(QDir(dir).filePath(QLatin1String(name) + QStringLiteral(".png")));
}

// Two lines holding four sentences; the wizard's step 2 labels count them as 2 paragraphs and 4
// sentences.
const QString Source = QStringLiteral("The big house stood there. A small garden lay behind it.\n"
                                      "We loved the big house. The garden was small.");

} // namespace

// Each slot works on the one shared temporary home, whose scripted UI records every prompt and
// supplies answers such as the folder to pick.
class TestFrmSynonGenerator : public QObject {
    Q_OBJECT

    std::unique_ptr<wvtest::TempHome> m_home;
    // Path of the project database that initTestCase creates and registers for the current user;
    // later slots open it to count content rows.
    QString m_porch;

private slots:
    void initTestCase()
    {
        // The synonym fixture gives each of big, house, small and garden exactly one replacement,
        // so generated text can be compared word for word.
        m_home = std::make_unique<wvtest::TempHome>();
        QVERIFY(wvtest::useSynonymFixture(m_home->file(QStringLiteral("synonyms.mdb")),
                                          {entry("big", {"large"}), entry("house", {"home"}), entry("small", {"little"}),
                                           entry("garden", {"yard"})}));
        m_porch = m_home->file(QStringLiteral("porch.mdb"));
        // The project database is registered so the generator offers project output and selects it
        // by default.
        createProjectDatabase(m_porch);
        QString reason;
        QVERIFY(registerProjectDatabase(m_porch, RegistryRoot::CurrentUser, &reason));
        // The plain choice keeps the expected words exact.
        writeFitSettings(FitSettings{false, false});
    }

    // Clears the recorded prompts and answers so lastPrompt and messages refer only to the running
    // slot.
    void init() { m_home->ui().clear(); }

    void wizardIntoCustomFolder()
    {
        auto* window = new frmSynonGenerator;
        window->show();
        QCOMPARE(window->windowTitle(), QStringLiteral("MultiDocument Generator"));
        auto* box = child<QPlainTextEdit>(window, "txtSourceData");
        auto* next = child<QPushButton>(window, "cmdNext");
        // Reload starts disabled on a fresh window.
        QVERIFY(!child<QPushButton>(window, "cmdReload")->isEnabled());

        // Too few phrases: stays on step 1.
        box->setPlainText(QStringLiteral("Only one sentence."));
        // One sentence is refused: the page stays 0 and the prompt asks for at least two phrases.
        next->click();
        QCOMPARE(window->page(), 0);
        QCOMPARE(m_home->ui().lastPrompt(), QStringLiteral("You need to enter at least two phrases"));

        box->setPlainText(Source);
        snapshot(window, "step1");
        // With four sentences the wizard moves to page 1 and the Next button becomes "Generate!".
        next->click();
        QCOMPARE(window->page(), 1);
        QCOMPARE(next->text(), QStringLiteral("Generate!"));
        QCOMPARE(child<QLabel>(window, "lblParagraphs")->text(), QStringLiteral("Paragraphs: 2"));
        QCOMPARE(child<QLabel>(window, "lblSentences")->text(), QStringLiteral("Sentences: 4"));

        // Back puts the text as it was.
        child<QPushButton>(window, "cmdBack")->click();
        QCOMPARE(window->page(), 0);
        QCOMPARE(box->toPlainText(), Source);
        // Returns to page 1 so the output options can be checked.
        next->click();

        // The project choice is the default while a project database is registered.
        QVERIFY(child<QRadioButton>(window, "optOutput_0")->isChecked());
        QCOMPARE(child<QComboBox>(window, "cbxTargetProject")->currentText(), QStringLiteral("New Project"));
        QVERIFY(!child<QLineEdit>(window, "txtBaseName")->isEnabled());
        // Choosing optOutput_2 enables the base name field and disables the project list.
        child<QRadioButton>(window, "optOutput_2")->setChecked(true);
        QVERIFY(child<QLineEdit>(window, "txtBaseName")->isEnabled());
        QVERIFY(!child<QComboBox>(window, "cbxTargetProject")->isEnabled());
        child<QComboBox>(window, "cbxNumberOfContent")->setCurrentText(QStringLiteral("5"));
        child<QRadioButton>(window, "OptYesNo_1")->setChecked(true);
        child<QLineEdit>(window, "txtBaseName")->setText(QStringLiteral("Doc"));
        snapshot(window, "step2");

        // No folder yet: asked for one.
        const QString folder = m_home->file(QStringLiteral("generated"));
        QVERIFY(QDir().mkpath(folder));
        m_home->ui().clear();
        // The folder picker is scripted to answer with this folder when the generator asks for
        // one.
        m_home->ui().setNextFolder(folder);
        // QPointer because the window may delete itself after generating; it then reads as null
        // instead of dangling.
        QPointer<frmSynonGenerator> alive(window);
        next->click();
        // The first recorded message is the request for a folder; the last one is the success
        // report.
        QCOMPARE(m_home->ui().messages().first().prompt,
                 QStringLiteral("First you must select a path to allow Document Generator to create files there."));
        QVERIFY(m_home->ui().lastPrompt().startsWith(QStringLiteral("5 content boxes were successfully generated.")));
        QVERIFY(m_home->ui().lastPrompt().contains(QStringLiteral("with the source")));
        QCOMPARE(QDir(folder).entryList(QDir::Files).size(), 5);
        // Every word that has a synonym is replaced. Lines end in CRLF, including the last, so the
        // source's bare "\n" is not kept.
        QCOMPARE(ReadTextFile(QDir(folder).filePath(QStringLiteral("Doc_1.txt"))),
                 QStringLiteral("The large home stood there. A little yard lay behind it.\r\n"
                                "We loved the large home. The yard was little.\r\n"));
        QTRY_VERIFY(alive.isNull() || !alive->isVisible());
        // Deletes the window only if it still exists; a null QPointer makes this a delete of
        // nullptr.
        delete alive.data();
    }

    void wizardIntoNewProject()
    {
        QVERIFY(DBOpen(m_porch));
        const qint64 pid = DBGetProject(QStringLiteral("_default")).Pid;
        // Adds one row to the default project before generating.
        QVERIFY(DBAddContent(pid, QStringLiteral("old")));
        auto* window = new frmSynonGenerator;
        window->show();
        child<QPlainTextEdit>(window, "txtSourceData")->setPlainText(Source);
        child<QPushButton>(window, "cmdNext")->click();
        child<QComboBox>(window, "cbxNumberOfContent")->setCurrentText(QStringLiteral("10"));
        child<QPushButton>(window, "cmdNext")->click();
        QVERIFY(m_home->ui().lastPrompt().startsWith(QStringLiteral("10 content boxes were successfully generated.")));
        // The count is 10, not 11, so the row added beforehand is not among the project's contents
        // afterwards.
        QCOMPARE(DBRecordCount(QStringLiteral("content"), pid), 10);
        QCOMPARE(window->lastOutcome().written, 10);
        delete window;
    }

    void pickFromLocalPage()
    {
        frmSynonGenerator window;
        window.show();
        // Queued before pickFromWeb opens its modal picker, so it runs inside the picker's event
        // loop and can press cmdPick. A failing QVERIFY here only leaves the lambda; the text
        // checks below still fail.
        QTimer::singleShot(0, [] {
            auto* picker = qobject_cast<frmWebPick*>(QApplication::activeModalWidget());
            QVERIFY(picker);
            QVERIFY(!picker->bodyText().isEmpty());
            snapshot(picker, "webpick");
            child<QPushButton>(picker, "cmdPick")->click();
        });
        // Returns only after the picker closes, so the picked text is already in the source box
        // when it is read.
        window.pickFromWeb(QStringLiteral(WV_SOURCE_DIR "/tests/contentgen/data/page.html"));
        const QString text = child<QPlainTextEdit>(&window, "txtSourceData")->toPlainText();
        // The page's heading comes first, followed by a "<p>" marker, then the paragraph text. The
        // page part marked "never shown" must not be picked.
        QVERIFY2(text.startsWith(QStringLiteral("Roses in spring<p>\nRoses need sun.")), qPrintable(text));
        QVERIFY(!text.contains(QStringLiteral("never shown")));
    }

    void launcherEntryRegistered()
    {
        // Registers the tool so the launcher can create its window by Tool id.
        registerContentGeneratorTools();
        QVERIFY(isToolAvailable(Tool::ContentGenerator));
        QPointer<QWidget> w = createToolWindow(Tool::ContentGenerator);
        QVERIFY(w);
        QCOMPARE(w->objectName(), QStringLiteral("frmSynonGenerator"));
        QVERIFY(adoptWindow(w, WindowRole::Tool));
        w->show();
        // One window at a time.
        QVERIFY(!adoptWindow(createToolWindow(Tool::ContentGenerator), WindowRole::Tool));
        QVERIFY(w);
        // Close destroys the window, so the QPointer becomes null and the window list no longer
        // finds it by name.
        child<QPushButton>(w, "cmdClose")->click();
        QTRY_VERIFY(w.isNull());
        QVERIFY(!findWindow(QStringLiteral("frmSynonGenerator")));
    }

    void mixerTab()
    {
        // The options window is a single shared instance; this slot deletes it at the end.
        frmOptions* options = frmOptions::instance();
        QVERIFY(options);
        // Three sentence stops give 3! = 6 possible contents, the value shown in LblMaxContents.
        options->setMixerSource([] { return QStringLiteral("One a. Two b. Three c."); });
        QCOMPARE(child<QLabel>(options, "LblMaxContents")->text(), QStringLiteral("6"));
        auto* howMany = child<QLineEdit>(options, "TxtHowMany");
        QCOMPARE(howMany->text(), QStringLiteral("5"));
        QVERIFY(child<QCheckBox>(options, "ChkSynonymize")->isChecked());
        QVERIFY(!child<QCheckBox>(options, "ChkParagraphs")->isChecked());
        QVERIFY(!child<QCheckBox>(options, "ChkVerbs")->isEnabled());
        options->show();
        // Index 1 is the Phrase Mixer tab; it is shown only for the screenshot.
        options->findChild<QTabWidget*>(QStringLiteral("tbsOptions"))->setCurrentIndex(1);
        snapshot(options, "mixer");
        options->hide();

        // 101 is refused before any export window opens.
        int opened = 0;
        QString target;
        // The installed export window counts how often it is opened and runs the export into
        // target. Target is captured by reference, so the value set later is the one used.
        setContentsExportWindow([&](QWidget*, ContentsExport run) {
            ++opened;
            run(target);
        });
        howMany->setText(QStringLiteral("101"));
        child<QPushButton>(options, "CmdAdToProject")->click();
        // The limit is 100 contents: 101 is refused before the export hook runs, so opened stays
        // 0.
        QCOMPARE(m_home->ui().lastPrompt(), QStringLiteral("You cannot add more than 100 contents on a Portalis project."));
        QCOMPARE(opened, 0);

        // The export window's "Add Contents" runs the export into the chosen project.
        QVERIFY(DBOpen(m_porch));
        addProject(*ProjectDatabase(), QStringLiteral("Mixer"));
        const qint64 pid = DBGetProject(QStringLiteral("Mixer")).Pid;
        options->setMixerSource([] { return QStringLiteral("The big house. A small garden. We sat. It rained. "); });
        target = QStringLiteral("Mixer");
        howMany->setText(QStringLiteral("7"));
        child<QPushButton>(options, "CmdAdToProject")->click();
        QCOMPARE(opened, 1);
        // The new "Mixer" project receives the 7 requested rows.
        QCOMPARE(DBRecordCount(QStringLiteral("content"), pid), 7);
        QCOMPARE(m_home->ui().lastPrompt(), QStringLiteral("The contents were saved in the project."));

        // Sequential with synonyms: the report lists what was replaced.
        child<QPushButton>(options, "CmdDefaults")->click();
        // Defaults turn paragraph mixing on and set the count back to 5, so the next export brings
        // the project from 7 to 12 rows.
        QVERIFY(child<QCheckBox>(options, "ChkParagraphs")->isChecked());
        child<QPushButton>(options, "CmdAdToProject")->click();
        QCOMPARE(DBRecordCount(QStringLiteral("content"), pid), 12);
        // Synonymizing is on and the source holds big, house, small and garden, so the run reports
        // replacements.
        QVERIFY(!options->phraseMixer()->lastRun().replacements.isEmpty());

        // Without an export window installed, a clear message.
        setContentsExportWindow({});
        m_home->ui().clear();
        child<QPushButton>(options, "CmdAdToProject")->click();
        QVERIFY(m_home->ui().lastPrompt().contains(QStringLiteral("not available")));

        // Close needs more than four.
        options->show();
        howMany->setText(QStringLiteral("4"));
        child<QPushButton>(options, "cmdOK")->click();
        // Four is refused on OK and the window stays open; five is accepted and hides it.
        QCOMPARE(m_home->ui().lastPrompt(), QStringLiteral("The value must be greater than four in order to generate Contents."));
        QVERIFY(options->isVisible());
        howMany->setText(QStringLiteral("5"));
        child<QPushButton>(options, "cmdOK")->click();
        QVERIFY(!options->isVisible());
        // The singleton is destroyed and the project database closed, so nothing is left open
        // after this slot.
        delete options;
        DBClose();
    }
};

QTEST_MAIN(TestFrmSynonGenerator)
#include "test_frmsynongenerator.moc"
