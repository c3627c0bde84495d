// The import window driven through its controls: the file choices, the
// language options, the messages, an import of each outcome, the help
// window, and the editor's menu item that opens it.

#include "common/editorwindow.h"
#include "common/screenshot.h"
#include "common/synonymentries.h"
#include "common/testhome.h"
#include "fuzzchecks.h"
#include "shell/settings.h"
#include "shell/windowlist.h"
#include "synonyms/database.h"
#include "synonyms/frmimportbd.h"
#include "synonyms/spreadsheetimport.h"
#include "synonyms/synonymdb.h"
#include "synonyms/synonymfixture.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QtTest>

using namespace wv;

// Each test starts from a new temporary home whose English database holds one entry, "big" with
// synonym "large", and from a new import window that is shown and deleted when it closes.
class TestFrmImportBD : public QObject {
    Q_OBJECT

    std::unique_ptr<wvtest::TempHome> m_home;
    // A QPointer, because WA_DeleteOnClose deletes the window once it closes, for example after a
    // successful import; the pointer then becomes null and cleanup skips close.
    QPointer<frmimportBD> m_window;

    ScriptedInteraction& ui() { return m_home->ui(); }
    template<typename T>
    T* child(const char* name)
    {
        return m_window->findChild<T*>(QString::fromLatin1(name));
    }
    // Writes the rows as spreadsheet bytes to sheet.xlsx inside the home; each call overwrites the
    // same file.
    QString sheet(const QList<QStringList>& rows)
    {
        const QString path = m_home->file(QStringLiteral("sheet.xlsx"));
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(wvfuzz::xlsxOf(rows));
        return path;
    }
    // The scripted interaction hands the path to the next file dialog, which the button opens.
    void chooseSheet(const QString& path)
    {
        ui().setNextFile(path);
        child<QPushButton>("cmdexcel")->click();
    }
    // Counts the rows of the Words table through a separate connection opened for each call.
    int words()
    {
        Database db(EnglishDatabasePath(), synonymDatabasePassword());
        return db.scalar(QStringLiteral("SELECT count(*) FROM Words")).toInt();
    }

private slots:
    void init()
    {
        m_home = std::make_unique<wvtest::TempHome>();
        QVERIFY(wvtest::useSynonymFixture(EnglishDatabasePath(), {SynonymEntry{"big", {"large"}}}));
        m_window = new frmimportBD;
        m_window->setAttribute(Qt::WA_DeleteOnClose);
        m_window->show();
    }

    void cleanup()
    {
        if (m_window)
            m_window->close();
        // Runs the pending deferred deletions, so the window is gone before its temporary home is
        // removed.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_home.reset();
    }

    // Opt_0 and Opt_1 switch the target between synonyms.mdb and synonyms-spa.mdb under AppPath.
    void startsAsSpecified()
    {
        QCOMPARE(m_window->windowTitle(), QStringLiteral(" DB Excel  to synonyms.mdb "));
        QCOMPARE(child<QPushButton>("cmdImport")->text(), QStringLiteral("\" Excel file to synonyms.mdb \""));
        QCOMPARE(child<QLineEdit>("txtaccess")->text(), AppPath() + QStringLiteral("synonyms.mdb"));
        QVERIFY(child<QLineEdit>("txtexcel")->isReadOnly());
        QVERIFY(child<QLineEdit>("txtaccess")->isReadOnly());
        QVERIFY(child<QRadioButton>("Opt_0")->isChecked());
        QVERIFY(!child<QProgressBar>("progresbar")->isVisible());
        QCOMPARE(child<QPushButton>("Cmdhelp")->text(), QStringLiteral("Help"));
        child<QRadioButton>("Opt_1")->setChecked(true);
        QCOMPARE(child<QLineEdit>("txtaccess")->text(), AppPath() + QStringLiteral("synonyms-spa.mdb"));
        child<QRadioButton>("Opt_0")->setChecked(true);
        QCOMPARE(child<QLineEdit>("txtaccess")->text(), AppPath() + QStringLiteral("synonyms.mdb"));
    }

    // A cancelled dialog keeps the earlier choice; the spreadsheet dialog offers four formats and
    // opens in AppPath.
    void fileChoices()
    {
        chooseSheet(QStringLiteral("/tmp/a.ods"));
        QCOMPARE(child<QLineEdit>("txtexcel")->text(), QStringLiteral("/tmp/a.ods"));
        const FileDialogRequest& request = ui().dialogs().last();
        QCOMPARE(request.title, QStringLiteral("Open DB Excel"));
        for (const char* pattern : {"*.xlsx", "*.xls", "*.ods", "*.csv"})
            QVERIFY(request.filter.contains(QLatin1String(pattern)));
        QCOMPARE(request.initialDir, AppPath());
        ui().setNextCancel();
        child<QPushButton>("cmdexcel")->click();
        QCOMPARE(child<QLineEdit>("txtexcel")->text(), QStringLiteral("/tmp/a.ods"));
        ui().setNextFile(QStringLiteral("/tmp/other.mdb"));
        child<QPushButton>("cmdaccess")->click();
        QCOMPARE(ui().dialogs().last().title, QStringLiteral("Open DB Access"));
        QCOMPARE(ui().dialogs().last().filter, QStringLiteral("Access Files (*.mdb)|*.mdb"));
        QCOMPARE(child<QLineEdit>("txtaccess")->text(), QStringLiteral("/tmp/other.mdb"));
    }

    // With no spreadsheet chosen the window shows an information prompt; with an Access path to a
    // file that does not exist it reports the database as not installed.
    void missingChoices()
    {
        child<QPushButton>("cmdImport")->click();
        QCOMPARE(ui().lastPrompt(), QStringLiteral("it must select the data bases"));
        QCOMPARE(ui().messages().last().buttons, Mb::Information);
        chooseSheet(sheet({{"small", "little"}}));
        ui().setNextFile(m_home->file(QStringLiteral("missing.mdb")));
        child<QPushButton>("cmdaccess")->click();
        child<QPushButton>("cmdImport")->click();
        QCOMPARE(ui().lastPrompt(), QStringLiteral("The database is not installed"));
    }

    // The fixture holds "big", and the sheet has BIG, small and new york. BIG matches ignoring
    // case and is reported as repeated at register 1, while the other two are added, giving 3
    // words with "new york" at idWord 3. The window is accepted once.
    void importsAndCloses()
    {
        chooseSheet(sheet({{"BIG", "vast"}, {"small", "little"}, {"new york", "big apple"}}));
        QSignalSpy closed(m_window.data(), &QDialog::accepted);
        child<QPushButton>("cmdImport")->click();
        QCOMPARE(ui().lastPrompt(), QStringLiteral("Registries imported to data base"));
        QCOMPARE(closed.count(), 1);
        QCOMPARE(words(), 3);
        Database db(EnglishDatabasePath(), synonymDatabasePassword());
        QCOMPARE(db.scalar(QStringLiteral("SELECT Words FROM Words WHERE idWord = 3")).toString(), QStringLiteral("new york"));
        QFile report(RepeatedWordsReportPath());
        QVERIFY(report.open(QIODevice::ReadOnly));
        QCOMPARE(report.readAll(), QByteArray("List repeated synonyms\r\n1- Big | Register Number:1\r\n"));
    }

    // When every row is repeated, nothing is written and the window stays open with its controls
    // enabled and the progress bar hidden.
    void allRepeated()
    {
        chooseSheet(sheet({{"Big", "vast"}}));
        child<QPushButton>("cmdImport")->click();
        QCOMPARE(ui().lastPrompt(), QStringLiteral("I do not copy the data base\nAll the registries are equal"));
        QVERIFY(m_window->isVisible());
        QVERIFY(child<QPushButton>("cmdexcel")->isEnabled());
        QVERIFY(!child<QProgressBar>("progresbar")->isVisible());
        QCOMPARE(words(), 1);
    }

    // The workbook is cut to its first 100 bytes, and the database file's hash must match before
    // and after the failed import.
    void damagedFile()
    {
        const QString path = m_home->file(QStringLiteral("broken.xlsx"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(wvfuzz::xlsxOf({{"small"}}).left(100));
        f.close();
        const QByteArray before = wvtest::fileHash(EnglishDatabasePath());
        chooseSheet(path);
        child<QPushButton>("cmdImport")->click();
        QVERIFY2(ui().lastPrompt().contains(QStringLiteral("damaged")), qPrintable(ui().lastPrompt()));
        QVERIFY(ui().lastPrompt().contains(QStringLiteral("The database was not changed.")));
        QCOMPARE(ui().messages().last().buttons, Mb::Critical);
        QCOMPARE(wvtest::fileHash(EnglishDatabasePath()), before);
        QVERIFY(m_window->isVisible());
    }

    // The help window is modal, so the click blocks until the timer's lambda has read both labels
    // and closed it.
    void help()
    {
        QString title, text;
        QTimer::singleShot(0, this, [&] {
            auto* help = m_window->findChild<frmhelpimport*>();
            QVERIFY(help && help->isVisible() && help->isModal());
            title = help->findChild<QLabel*>(QStringLiteral("lblTitle"))->text();
            text = help->findChild<QLabel*>(QStringLiteral("lblText"))->text();
            help->findChild<QPushButton*>(QStringLiteral("cmdClose"))->click();
        });
        child<QPushButton>("Cmdhelp")->click();
        QCOMPARE(title, QStringLiteral("Import of data bases"));
        QVERIFY(text.startsWith(QStringLiteral("To add more synonyms into the Wordvane database")));
        QVERIFY(text.endsWith(QStringLiteral("but the A column must always have something.")));
    }

    void screenshots()
    {
        // The path is only shown in the box; no import runs, so the file never needs to exist.
        chooseSheet(m_home->file(QStringLiteral("synonyms.xlsx")));
        QVERIFY(QTest::qWaitForWindowExposed(m_window.data()));
        wvtest::saveShot(m_window, QStringLiteral("wordwin"), QStringLiteral("frmimportBD.png"));
        bool saved = false;
        QTimer::singleShot(0, this, [&] {
            auto* help = m_window->findChild<frmhelpimport*>();
            QVERIFY(help && QTest::qWaitForWindowExposed(help));
            wvtest::saveShot(help, QStringLiteral("wordwin"), QStringLiteral("frmhelpimport.png"));
            saved = true;
            help->close();
        });
        child<QPushButton>("Cmdhelp")->click();
        QVERIFY(saved);
    }

    // The first window is closed so that findWindow can only find the one the menu item opens. The
    // second round accepts the window as an import would, and after the deferred deletions no
    // import window remains.
    void openedFromTheEditor()
    {
        registerImportTools();
        m_window->close();
        QPointer<FrmMain> editor = wvtest::openEditorWindow();
        QVERIFY(editor);
        QAction* item = editor->findChild<QAction*>(QStringLiteral("mnuImportExcel"));
        QVERIFY(item && item->isEnabled());
        bool shown = false;
        QTimer::singleShot(0, this, [&] {
            auto* window = qobject_cast<frmimportBD*>(findWindow(QStringLiteral("frmimportBD")));
            shown = window && window->isVisible() && window->isModal();
            if (window)
                window->close();
        });
        item->trigger();
        QVERIFY(shown);
        // Again, after an import closed it.
        shown = false;
        QTimer::singleShot(0, this, [&] {
            auto* window = qobject_cast<frmimportBD*>(findWindow(QStringLiteral("frmimportBD")));
            shown = window && window->isVisible();
            if (window)
                window->accept();
        });
        item->trigger();
        QVERIFY(shown);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!findWindow(QStringLiteral("frmimportBD")));
        wvtest::closeEditorWindow(editor);
    }
};

QTEST_MAIN(TestFrmImportBD)
#include "test_frmimportbd.moc"
