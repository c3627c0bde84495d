/*
 * Builds the about dialog: a version line, a web link and an HTML credits text whose library
 * version is read at run time. showAboutWindow either runs a new dialog modally or, for a modeless
 * request, reuses a visible one before making a new one. Every dialog it creates deletes itself
 * when closed.
 */
#include "ui/aboutwindow.h"

#include "ui/icons.h"
#include "ui/webpage.h"
#include "ui_frmabout.h"
#include "version.h"

#include <QApplication>
#include <QPushButton>
#include <QTextBrowser>

namespace wv {

QString versionLine()
{
    return QStringLiteral("Version ") + QString::fromLatin1(VersionText);
}

QString creditsText()
{
    // The %1 placeholder gets the Qt version from qVersion(), the one the program runs with.
    return QStringLiteral(
        "<p><b>Synonym data</b></p>"
        "<p>The bundled synonym databases are built from the open thesauri of the LibreOffice "
        "dictionaries, as packaged by Debian:</p>"
        "<ul>"
        "<li><b>English</b> (<tt>mythes-en-us</tt>, <tt>th_en_US_v2</tt>): the English thesaurus "
        "of the LibreOffice project, derived from WordNet &copy; Princeton University.</li>"
        "<li><b>Spanish</b> (<tt>mythes-es</tt>, <tt>th_es_ANY_v2</tt>): the Spanish thesaurus "
        "&copy; Marcelo Garrone, under the GNU Lesser General Public License 2.1.</li>"
        "</ul>"
        "<p>The full copyright and licence texts are in <tt>/usr/share/doc/mythes-en-us/copyright</tt> "
        "and <tt>/usr/share/doc/mythes-es/copyright</tt>. Our thanks to their authors and to the "
        "LibreOffice and Debian maintainers.</p>"
        "<p><b>Built with</b></p>"
        "<ul>"
        "<li>Qt %1 &ndash; &copy; The Qt Company Ltd., GNU LGPL 3.</li>"
        "<li>SQLCipher &ndash; &copy; Zetetic LLC, BSD-style licence; SQLite is in the public domain.</li>"
        "</ul>")
        .arg(QString::fromLatin1(qVersion()));
}

frmAbout::frmAbout(QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::frmAbout>())
{
    ui->setupUi(this);
    // Takes away the title-bar help button that some platforms add to dialogs.
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowIcon(appIcon());
    ui->imgIcon->setPixmap(appIcon().pixmap(72, 72));
    QFont title = ui->lblTitle->font();
    // The title is 1.6 times the form's font size, e.g. 10 pt becomes 16 pt.
    title.setPointSizeF(title.pointSizeF() * 1.6);
    title.setBold(true);
    ui->lblTitle->setFont(title);
    ui->lblVersion->setText(versionLine());
    ui->LblWeb->setText(QStringLiteral("<a href=\"%1\">%2</a>").arg(QString::fromLatin1(ProductWebPage), productWebPageLabel()));
    ui->LblWeb->setCursor(Qt::PointingHandCursor);
    // The label only emits the link it was given; openUrl is what opens it.
    connect(ui->LblWeb, &QLabel::linkActivated, this, [](const QString& link) { openUrl(QUrl(link)); });
    ui->txtCredits->document()->setDocumentMargin(10);
    ui->txtCredits->setHtml(creditsText());
    // Links clicked in the credits are passed on to openUrl.
    connect(ui->txtCredits, &QTextBrowser::anchorClicked, this, [](const QUrl& url) { openUrl(url); });
    connect(ui->cmdOK, &QPushButton::clicked, this, &QDialog::accept);
}

frmAbout::~frmAbout() = default;

frmAbout* showAboutWindow(QWidget* owner, bool modal)
{
    // Only a modeless request looks for an open window; a modal request always builds a new
    // dialog.
    if (!modal) {
        const auto windows = QApplication::topLevelWidgets();
        for (QWidget* w : windows) {
            if (auto* about = qobject_cast<frmAbout*>(w); about && about->isVisible()) {
                about->raise();
                about->activateWindow();
                return about;
            }
        }
    }
    auto* about = new frmAbout(owner);
    // Set before either branch, so both the modal and the modeless dialog free themselves on
    // close.
    about->setAttribute(Qt::WA_DeleteOnClose);
    if (modal) {
        about->exec();
        // exec returns only after the dialog is closed, and a dialog marked delete-on-close is
        // then deleted, so no pointer is handed out.
        return nullptr;
    }
    about->show();
    // The caller gets a pointer that stays valid only until the user closes the window.
    return about;
}

} // namespace wv
