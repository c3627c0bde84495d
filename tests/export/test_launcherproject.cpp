// The launcher's part in export: the project database opens when the
// launcher is activated, and "Project Database..." creates or chooses the
// file every export uses.

#include "common/testhome.h"
#include "export/launcherproject.h"
#include "export/projectdatabase.h"
#include "shell/launcher.h"
#include "shell/startup.h"
#include "shell/windowlist.h"

#include <QApplication>
#include <QFile>
#include <QToolButton>
#include <QtTest>

using namespace wv;

class TestLauncherProject : public QObject {
    Q_OBJECT

    std::unique_ptr<wvtest::TempHome> m_home;

    // The scripted interaction belongs to the temporary home. Tests queue its answers and file
    // names in advance and then read back the dialogs and messages it recorded.
    ScriptedInteraction& ui() { return m_home->ui(); }

private slots:
    // Each test gets a fresh home, and the global launcher state is reset before the hooks are
    // installed, so one test's settings do not leak into the next.
    void init()
    {
        m_home = std::make_unique<wvtest::TempHome>();
        DBClose();
        setExternalDatabasePath(QString());
        setSiteBuilderLaunch(false);
        setProgramClosing(false);
        setLauncherDatabaseStep({});
        installLauncherProjectHooks();
    }

    // Windows are closed and unregistered first, and deferred deletes are flushed before the
    // remaining top-level widgets are deleted. The database is closed before the temporary home is
    // released.
    void cleanup()
    {
        const auto windows = QApplication::topLevelWidgets();
        for (QWidget* w : windows) {
            if (w->isVisible())
                w->close();
        }
        for (const QString& name : OpenWindowList())
            UnregisterWindow(name);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        qDeleteAll(QApplication::topLevelWidgets());
        setLauncherActivationStep({});
        setLauncherProjectChoice({});
        DBClose();
        m_home.reset();
    }

    void createANewProjectDatabaseFromTheLauncher()
    {
        auto* launcher = new FrmStartUp(QStringLiteral("wordvane"));
        QVERIFY(launcher->load());
        launcher->show();
        auto* button = launcher->findChild<QToolButton*>(QStringLiteral("cmdProjectDb"));
        QVERIFY(button);
        QVERIFY(button->isVisible());

        const QString path = m_home->file(QStringLiteral("sites/mine"));
        QVERIFY(QDir().mkpath(m_home->file(QStringLiteral("sites"))));
        // Answering Yes to the question leads to a save dialog that creates a new file. The path
        // is given without an extension, and ".mdb" is added.
        ui().setNextAnswer(Mb::Yes);
        ui().setNextFile(path);
        button->click();

        const QString made = path + QStringLiteral(".mdb");
        QVERIFY(DBCheckFile(made));
        QCOMPARE(SiteBuilderDatabasePath(), made);
        QVERIFY(SiteBuilderInstalled());
        QVERIFY(DBIsOpen());
        QCOMPARE(ProjectDatabase()->path(), made);
        // One save dialog appears, then two messages: the Yes/No/Cancel question and a closing
        // information message that shows the new path.
        QCOMPARE(ui().dialogs().size(), 1);
        QCOMPARE(ui().dialogs().first().kind, DialogKind::Save);
        QCOMPARE(ui().messages().size(), 2);
        QCOMPARE(ui().messages().first().buttons, Mb::YesNoCancel | Mb::Question);
        QCOMPARE(ui().lastPrompt(), QStringLiteral("Exports now add to the project database:\r\n") + made);
        QCOMPARE(ui().messages().last().buttons, Mb::Information);
    }

    void chooseAnExistingFile()
    {
        const QString porch = m_home->file(QStringLiteral("porch.mdb"));
        createProjectDatabase(porch);
        // Answering No leads to an open dialog for an existing file.
        ui().setNextAnswer(Mb::No);
        ui().setNextFile(porch);
        QCOMPARE(chooseProjectDatabase(), porch);
        QCOMPARE(ui().dialogs().first().kind, DialogKind::Open);
        QCOMPARE(SiteBuilderDatabasePath(), porch);
        QCOMPARE(ProjectDatabase()->path(), porch);

        // Another file is checked before anything changes.
        QFile notes(m_home->file(QStringLiteral("notes.mdb")));
        QVERIFY(notes.open(QIODevice::WriteOnly));
        notes.write("plain notes\n");
        notes.close();
        ui().clear();
        ui().setNextAnswer(Mb::No);
        ui().setNextFile(notes.fileName());
        QCOMPARE(chooseProjectDatabase(), QString());
        QVERIFY(ui().lastPrompt().startsWith(QStringLiteral("This file cannot be used as the project database:\r\n")));
        QVERIFY(ui().lastPrompt().contains(QStringLiteral("not a project database")));
        QCOMPARE(ui().messages().last().buttons, Mb::Exclamation);
        QCOMPARE(SiteBuilderDatabasePath(), porch);
        QCOMPARE(ProjectDatabase()->path(), porch);
        // The rejected file keeps its 12 bytes, and the current path and the open database stay on
        // the earlier file.
        QCOMPARE(notes.size(), qint64(12));

        // "Yes" on an existing project database keeps it as it is.
        QVERIFY(DBAddKeyword(DBGetProject(QStringLiteral("_default")).Pid, QStringLiteral("kept")));
        ui().clear();
        ui().setNextAnswer(Mb::Yes);
        ui().setNextFile(porch);
        QCOMPARE(chooseProjectDatabase(), porch);
        // Choosing the existing database again with Yes keeps its records, so the single keyword
        // added above is still there.
        QCOMPARE(DBRecordCount(QStringLiteral("keywords")), 1);

        // Cancel changes nothing.
        ui().clear();
        ui().setNextAnswer(Mb::Cancel);
        QCOMPARE(chooseProjectDatabase(), QString());
        // Cancel returns an empty path before any file dialog is shown.
        QCOMPARE(ui().dialogs().size(), 0);
    }

    void activationOpensTheRegisteredDatabase()
    {
        const QString porch = m_home->file(QStringLiteral("porch.mdb"));
        createProjectDatabase(porch);
        QVERIFY(registerProjectDatabase(porch, RegistryRoot::CurrentUser));
        auto* launcher = new FrmStartUp(QStringLiteral("wordvane"));
        QVERIFY(launcher->load());
        // Loading the launcher does not open the registered database. Only the activation event
        // does, and it shows no message.
        QVERIFY(!DBIsOpen());
        QEvent activate(QEvent::WindowActivate);
        QApplication::sendEvent(launcher, &activate);
        QVERIFY(DBIsOpen());
        QCOMPARE(ProjectDatabase()->path(), porch);
        QCOMPARE(ExternalDatabasePath(), porch);
        QCOMPARE(ui().messages().size(), 0);
    }

    void noDatabaseOrASiteBuilderStartOpensNothing()
    {
        openProjectDatabaseOnActivation();
        QVERIFY(!DBIsOpen());
        QCOMPARE(ui().messages().size(), 0); // stored, not shown
        const QString porch = m_home->file(QStringLiteral("porch.mdb"));
        createProjectDatabase(porch);
        QVERIFY(registerProjectDatabase(porch, RegistryRoot::CurrentUser));
        // With the launch flag set, activation opens nothing even though a database is registered.
        // Clearing the flag lets the same call open it.
        setSiteBuilderLaunch(true);
        openProjectDatabaseOnActivation();
        QVERIFY(!DBIsOpen());
        setSiteBuilderLaunch(false);
        openProjectDatabaseOnActivation();
        QVERIFY(DBIsOpen());
    }
};

QTEST_MAIN(TestLauncherProject)
#include "test_launcherproject.moc"
