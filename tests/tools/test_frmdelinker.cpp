// The delinker window: its choices and their enabling rules, the settings
// file it reads at load and writes at each run, its runs on a document (each
// edit coloured blue), the Descripter tab, and its place in the editor (the
// button for web pages only, RTF2, the help panel).

#include "common/editorwindow.h"
#include "common/controls.h"
#include "common/screenshot.h"
#include "common/testhome.h"
#include "editor/autorunaction.h"
#include "editor/richtextbox.h"
#include "shell/services.h"
#include "tools/delinkerconfig.h"
#include "tools/delinkerhelp.h"
#include "tools/frmdelinker.h"
#include "tools/texttools.h"
#include "ui/webpage.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

using namespace wv;

namespace {

using wvtest::child;

// Screenshots from these tests go under the "tools" group of wvtest::shotPath.
QString shotPath(const QString& name)
{
    return wvtest::shotPath(QStringLiteral("tools"), name);
}

// A page with one text link and one image link, so one run can change one of each.
const QString kPage = QStringLiteral("<html><body><p>See <a href=\"http://a.example/x\">the page</a> now.</p>\r\n"
                                     "<a href=\"http://b.example/\"><img src=\"pic.gif\"></a></body></html>");

} // namespace

class TestFrmDelinker : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Registered once for the whole run, before any window or editor is made.
    void initTestCase()
    {
        registerSynonymizingTools();
        registerTextTools();
    }

    // Each test gets a fresh home, so no settings file or message is left from the test before. It
    // also gets a new text box holding kPage.
    void init()
    {
        m_home = std::make_unique<wvtest::TempHome>();
        resetDocumentState();
        m_box = std::make_unique<RichTextBox>();
        m_box->setText(kPage);
    }

    // The window is built on m_box, so it is released first and never outlives the box it edits.
    // The home goes last.
    void cleanup()
    {
        m_window.reset();
        m_box.reset();
        m_home.reset();
    }

    // With no settings file in the fresh home, every group starts at option 0 and the text fields
    // show their defaults. The first tab is shown and no message appears.
    void defaults()
    {
        open();
        frmDelinker* w = m_window.get();
        QCOMPARE(w->windowTitle(), QStringLiteral("Delinker Configuration"));
        QVERIFY(w->textLinkOption(0)->isChecked());
        QCOMPARE(w->textLinkOption(0)->text(), QStringLiteral("No Link Edition (it does nothing) "));
        QCOMPARE(w->textLinkOption(3)->text(), QStringLiteral("Complete Delinking (no link, no anchor text)"));
        QVERIFY(w->imageLinkOption(0)->isChecked());
        QCOMPARE(w->imageLinkOption(2)->text(), QStringLiteral("Delinked Images"));
        QVERIFY(w->imageOption(0)->isChecked());
        QCOMPARE(child<QLineEdit>(w, "txtTexto")->text(), QStringLiteral("Wordvane"));
        QCOMPARE(child<QLineEdit>(w, "txtimage")->text(), QStringLiteral("images/clickhere3.gif"));
        QVERIFY(child<QLineEdit>(w, "txturl_text")->text().startsWith(QStringLiteral("https://")));
        QVERIFY(child<QLineEdit>(w, "txtstart")->text().isEmpty());
        auto* tabs = child<QTabWidget>(w, "TabStrip1");
        QCOMPARE(tabs->tabText(0), QStringLiteral("Output configuration"));
        QCOMPARE(tabs->tabText(1), QStringLiteral("Descripter"));
        QCOMPARE(tabs->currentIndex(), 0);
        QVERIFY(m_home->ui().messages().isEmpty());
    }

    // The redirect address and its check box are enabled for every text-link option except 2 and
    // 3.
    void textLinkChoices_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("redirect");
        for (int i = 0; i < 5; ++i)
            QTest::addRow("OptLink(%d)", i) << i << (i != 2 && i != 3);
    }

    // Clicking a text-link option sets textLinks to the mode with the same number.
    void textLinkChoices()
    {
        QFETCH(int, index);
        QFETCH(bool, redirect);
        open();
        m_window->textLinkOption(index)->click();
        QCOMPARE(child<QLineEdit>(m_window.get(), "txturl_text")->isEnabled(), redirect);
        QCOMPARE(child<QCheckBox>(m_window.get(), "chkurltext")->isEnabled(), redirect);
        QCOMPARE(m_window->settings().textLinks, TextLinkMode(index));
    }

    // For each image-link option the rows give three things: whether the redirect controls are
    // enabled, whether imageOption(1) is enabled, and whether imageOption(0) and imageOption(2)
    // are enabled. Only option 3 closes the image choices.
    void imageLinkChoices_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("redirect");
        QTest::addColumn<bool>("anchorText");
        QTest::addColumn<bool>("imagesOpen");
        QTest::addRow("OptLinkimage(0)") << 0 << true << true << true;
        QTest::addRow("OptLinkimage(1)") << 1 << true << false << true;
        QTest::addRow("OptLinkimage(2)") << 2 << false << false << true;
        QTest::addRow("OptLinkimage(3)") << 3 << false << false << false;
        QTest::addRow("OptLinkimage(4)") << 4 << true << false << true;
    }

    // Replace (image option 2) is chosen first, so the row for option 3 can show the choice
    // falling back to Original.
    void imageLinkChoices()
    {
        QFETCH(int, index);
        QFETCH(bool, redirect);
        QFETCH(bool, anchorText);
        QFETCH(bool, imagesOpen);
        open();
        frmDelinker* w = m_window.get();
        w->imageOption(2)->click();
        QVERIFY(child<QLineEdit>(w, "txtimage")->isEnabled());
        w->imageLinkOption(index)->click();
        QCOMPARE(child<QLineEdit>(w, "txturl_image")->isEnabled(), redirect);
        QCOMPARE(child<QCheckBox>(w, "chkurlimage")->isEnabled(), redirect);
        QCOMPARE(w->imageOption(1)->isEnabled(), anchorText);
        QCOMPARE(w->imageOption(0)->isEnabled(), imagesOpen);
        QCOMPARE(w->imageOption(2)->isEnabled(), imagesOpen);
        // "Complete Delinking (no link, no image)" puts the image choice back to "Original".
        QCOMPARE(w->imageOption(0)->isChecked(), !imagesOpen);
        QCOMPARE(w->settings().images, imagesOpen ? ImageMode::Replace : ImageMode::Original);
    }

    // Nofollow for text links and delinked images for image links. Afterwards the text link has
    // its rel, and the image link's tags, its address with them, are gone while the img stays.
    void runEditsTheDocumentInBlue()
    {
        open();
        frmDelinker* w = m_window.get();
        w->textLinkOption(1)->click();
        w->imageLinkOption(2)->click();
        QVERIFY(w->run());
        const QString text = m_box->text();
        QVERIFY(text.contains(QStringLiteral("<a href=\"http://a.example/x\" rel=\"nofollow\">the page</a>")));
        QVERIFY(text.contains(QStringLiteral("<img src=\"pic.gif\">")));
        QVERIFY(!text.contains(QStringLiteral("http://b.example/")));
        const int rel = int(text.indexOf(QStringLiteral(" rel=")));
        // The 15 characters from " rel=" are exactly ` rel="nofollow"`, the inserted text, which
        // must be blue throughout. The untouched start of the page must not be.
        m_box->setSelStart(rel);
        m_box->setSelLength(15);
        QCOMPARE(m_box->selColor(), std::optional<QColor>(QColor(0, 0, 255)));
        m_box->setSelStart(0);
        m_box->setSelLength(5);
        QVERIFY(m_box->selColor() != std::optional<QColor>(QColor(0, 0, 255)));
        // A run leaves the window open and usable and reports two changes, one link of each kind.
        // It also writes the settings file.
        QVERIFY(w->isVisible());
        QVERIFY(w->isEnabled());
        QCOMPARE(child<QLabel>(w, "lblStatus")->text(), QStringLiteral("Links and images changed: 2"));
        // The settings were written.
        const DelinkerConfigRead saved = loadDelinkerConfig();
        QCOMPARE(saved.settings.textLinks, TextLinkMode::Nofollow);
        QCOMPARE(saved.settings.imageLinks, ImageLinkMode::DelinkedImages);
    }

    // Replace with an empty path stops the run before any pass. The prompt appears and the
    // document stays as it was.
    void missingImagePath()
    {
        open();
        frmDelinker* w = m_window.get();
        w->imageOption(2)->click();
        child<QLineEdit>(w, "txtimage")->clear();
        QVERIFY(!w->run());
        QCOMPARE(m_home->ui().lastPrompt(), QStringLiteral("you must enter image"));
        QCOMPARE(m_box->text(), kPage);
    }

    // The second tab turns the run button into "Descripter". A start tag alone is refused with a
    // prompt about the end tag. With both tags, the 13-character comment "<!-- drop -->" becomes
    // 13 spaces. Going back to the first tab restores "Run", and the tags have been saved.
    void descripterTab()
    {
        m_box->setText(QStringLiteral("keep <!-- drop --> keep"));
        open();
        frmDelinker* w = m_window.get();
        child<QTabWidget>(w, "TabStrip1")->setCurrentIndex(1);
        auto* run = child<QPushButton>(w, "cmdRun");
        QCOMPARE(run->text(), QStringLiteral("Descripter"));
        child<QLineEdit>(w, "txtstart")->setText(QStringLiteral("<!--"));
        run->click();
        QVERIFY(m_home->ui().lastPrompt().contains(QStringLiteral("end tag")));
        QCOMPARE(m_box->text(), QStringLiteral("keep <!-- drop --> keep"));
        child<QLineEdit>(w, "txtend")->setText(QStringLiteral("-->"));
        run->click();
        QCOMPARE(m_box->text(), QStringLiteral("keep ") + QString(13, u' ') + QStringLiteral(" keep"));
        child<QTabWidget>(w, "TabStrip1")->setCurrentIndex(0);
        QCOMPARE(run->text(), QStringLiteral("Run"));
        QCOMPARE(loadDelinkerConfig().settings.endTag, QStringLiteral("-->"));
    }

    // Lines in another order still apply to members 0, 1, 2 ...; a faulty
    // line is reported and the others apply.
    void settingsFileAtLoad()
    {
        // Lines are applied by position. The four image-link lines, written from label 4 down to
        // 1, set members 0 to 3, so member 3 is chosen and the image choices close. The "perhaps"
        // line is refused but still takes member 0, so the True line is member 4. The last line
        // has no CR LF and still sets the check box.
        QVERIFY(WriteTextFile(delinkerConfigPath(),
                              QStringLiteral("txtstart.text =<div>\r\n"
                                             "OptLinkimage(4).value = False\r\n"
                                             "OptLinkimage(3).value = False\r\n"
                                             "OptLinkimage(2).value = False\r\n"
                                             "OptLinkimage(1).value = True\r\n"
                                             "OptLink(0).value = perhaps\r\n"
                                             "OptLink(1).value = False\r\n"
                                             "OptLink(2).value = False\r\n"
                                             "OptLink(3).value = False\r\n"
                                             "OptLink(4).value = True\r\n"
                                             "chkurltext.value =1")));
        open();
        // qWait processes pending events for 50 ms before the message count is checked.
        QTest::qWait(50);
        frmDelinker* w = m_window.get();
        QVERIFY(w->imageLinkOption(3)->isChecked());
        QVERIFY(!w->imageOption(0)->isEnabled());
        QVERIFY(w->textLinkOption(4)->isChecked());
        QVERIFY(child<QCheckBox>(w, "chkurltext")->isChecked());
        QCOMPARE(child<QLineEdit>(w, "txtstart")->text(), QStringLiteral("<div>"));
        QCOMPARE(m_home->ui().messages().size(), 1);
        QVERIFY(m_home->ui().lastPrompt().contains(QStringLiteral("OptLink(0).value = perhaps")));
        QVERIFY(m_home->ui().lastPrompt().contains(QStringLiteral("neither True nor False")));
    }

    // The button is there for web pages of more than 9 characters; it fills
    // RTF2 first, so "&Restore original" brings the page back.
    void fromTheEditor()
    {
        // The button is enabled only for the .html page. notes.txt with the same content and the
        // 6-character short.htm leave it disabled.
        QPointer<FrmMain> editor = wvtest::openEditorWindow();
        QVERIFY(editor);
        auto* button = editor->findChild<QPushButton*>(QStringLiteral("cmddelinker"));
        const QString txt = m_home->file(QStringLiteral("notes.txt"));
        const QString html = m_home->file(QStringLiteral("page.html"));
        const QString shortHtml = m_home->file(QStringLiteral("short.htm"));
        QVERIFY(WriteTextFile(txt, kPage));
        QVERIFY(WriteTextFile(html, kPage));
        QVERIFY(WriteTextFile(shortHtml, QStringLiteral("<br>"))); // and CR LF: 6 characters
        QVERIFY(editor->loadDocument(txt));
        QVERIFY(!button->isEnabled());
        QVERIFY(editor->loadDocument(shortHtml));
        QVERIFY(!button->isEnabled());
        QVERIFY(editor->loadDocument(html));
        QVERIFY(button->isEnabled());
        const QString before = editor->document()->text();
        bool shown = false;
        // The window is modal, so button->click() does not return until it closes. This zero-delay
        // timer runs inside its event loop to check the window, take screenshots, run Javascript
        // mode and close it, and "shown" proves it ran.
        QTimer::singleShot(0, editor, [&] {
            auto* window = editor->findChild<frmDelinker*>();
            QVERIFY(window && window->isModal());
            shown = true;
            // RTF2 holds the page as it was before the window changed anything.
            QCOMPARE(editor->backupBox()->text(), before);
            window->resize(660, 470);
            window->grab().save(shotPath(QStringLiteral("frmDelinker.png")));
            window->textLinkOption(4)->click();
            child<QPushButton>(window, "cmdRun")->click();
            child<QTabWidget>(window, "TabStrip1")->setCurrentIndex(1);
            window->grab().save(shotPath(QStringLiteral("frmDelinker-descripter.png")));
            child<QPushButton>(window, "cmdClose")->click();
        });
        button->click();
        QVERIFY(shown);
        QVERIFY(editor->document()->text().contains(QStringLiteral("onClick=\"window.location='http://a.example/x';\">the page</span>")));
        editor->grab().save(shotPath(QStringLiteral("FrmMain-delinked.png")));
        // Restoring asks for confirmation, so the answer Yes is set before the click.
        m_home->ui().setNextAnswer(Mb::Yes);
        editor->findChild<QPushButton*>(QStringLiteral("cmdRestore"))->click();
        QCOMPARE(editor->document()->text(), before);
        wvtest::closeEditorWindow(editor);
    }

    // The URL opener is replaced so that opened links are recorded instead of launched, and it is
    // reset at the end.
    void helpPanel()
    {
        QPointer<FrmMain> editor = wvtest::openEditorWindow();
        QVERIFY(editor);
        QList<QUrl> opened;
        setUrlOpener([&opened](const QUrl& url) {
            opened << url;
            return true;
        });
        for (const char* name : {"mnuHelpDelinker", "mnuHelpAboutDelinker"}) {
            auto* action = editor->findChild<QAction*>(QString::fromLatin1(name));
            QVERIFY2(action && action->isEnabled(), name);
        }
        QVERIFY(editor->findChild<QToolButton*>(QStringLiteral("cmdhelpdelinker"))->isEnabled());
        editor->findChild<QAction*>(QStringLiteral("mnuHelpDelinker"))->trigger();
        QPointer<DelinkerHelpPanel> panel = DelinkerHelpPanel::current();
        QVERIFY(panel);
        // The panel fades in, and QTRY waits until it is fully opaque.
        QTRY_COMPARE(panel->windowOpacity(), 1.0);
        QCOMPARE(child<QLabel>(panel, "lblHelpHeading")->text(), QStringLiteral("Delinker Help:"));
        panel->grab().save(shotPath(QStringLiteral("DelinkerHelp.png")));
        // Emits the link label's linkActivated signal with the help page address, as a click on
        // the link would.
        QMetaObject::invokeMethod(child<QLabel>(panel, "lblHelpLink"), "linkActivated",
                                  Q_ARG(QString, QString::fromLatin1(DelinkerHelpPage)));
        QCOMPARE(opened, QList<QUrl>{QUrl(QString::fromLatin1(DelinkerHelpPage))});
        child<QToolButton>(panel, "imgClose")->click();
        // Closing deletes the panel, which the QPointer shows as null within three seconds.
        QTRY_VERIFY_WITH_TIMEOUT(panel.isNull(), 3000);
        setUrlOpener({});
        wvtest::closeEditorWindow(editor);
    }

private:
    // Each call replaces the previous window with a new one over m_box, which reads the settings
    // file at that point. Waiting until the window is exposed lets the visibility checks and grabs
    // work.
    void open()
    {
        m_window = std::make_unique<frmDelinker>(m_box.get());
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }

    // Owned here so that cleanup() can release them in a fixed order between tests.
    std::unique_ptr<wvtest::TempHome> m_home;
    std::unique_ptr<RichTextBox> m_box;
    std::unique_ptr<frmDelinker> m_window;
};

// QTEST_MAIN creates a full GUI application, since these tests show and grab windows.
QTEST_MAIN(TestFrmDelinker)
#include "test_frmdelinker.moc"
