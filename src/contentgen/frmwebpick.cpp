/*
 * Loads a page, either a local file or an http(s) address fetched asynchronously, and shows its
 * body text. showPage is the common end of both paths; it sets m_body, the Pick button and the
 * status. A fetch runs fetch, then fetched when the reply finishes, with Go disabled in between.
 * Pick sets m_picked and accepts the dialog, and the caller reads picked() and bodyText() after
 * exec returns.
 */
#include "contentgen/frmwebpick.h"
#include "ui_frmwebpick.h"

#include "contentgen/htmlbodytext.h"
#include "shell/interaction.h"
#include "shell/services.h"

#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

namespace wv {

namespace {

// Bigger pages are not read whole: a source text is a few pages at most.
constexpr qint64 MaxPageBytes = 8 * 1024 * 1024;
// This is the transfer timeout, in milliseconds (20 s), set on each request.
constexpr int FetchTimeoutMs = 20000;

} // namespace

frmWebPick::frmWebPick(QWidget* parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::frmWebPick>())
{
    ui->setupUi(this);
    // This removes the title-bar help button.
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    // Link clicks are not followed, so the shown text changes only through Go, Enter or Open file.
    ui->txtPage->setOpenLinks(false);
    // Pick stays disabled until showPage has some text.
    ui->cmdPick->setEnabled(false);
    connect(ui->cmdGo, &QPushButton::clicked, this, [this] { openAddress(ui->txtAddress->text()); });
    connect(ui->txtAddress, &QLineEdit::returnPressed, this, [this] { openAddress(ui->txtAddress->text()); });
    connect(ui->cmdOpenFile, &QPushButton::clicked, this, [this] {
        FileDialogRequest request;
        request.kind = DialogKind::Open;
        request.title = QStringLiteral("Open a web page");
        request.filter = QStringLiteral("Web pages (*.htm *.html *.php *.asp)|*.htm;*.html;*.php;*.asp|All files (*.*)|*.*");
        FileDialogResult result;
        // A cancelled dialog opens nothing.
        if (ShowCommonDialog(request, result))
            openFile(result.fileName);
    });
    connect(ui->cmdPick, &QPushButton::clicked, this, [this] {
        m_picked = true;
        accept();
    });
    connect(ui->cmdClose, &QPushButton::clicked, this, &QDialog::reject);
}

frmWebPick::~frmWebPick() = default;

bool frmWebPick::openAddress(const QString& address)
{
    const QString text = address.trimmed();
    if (text.isEmpty())
        return false;
    // Results that are local files go to openFile; anything else must be http or https, so an ftp
    // address, for example, is refused.
    const QUrl url = QUrl::fromUserInput(text, QString(), QUrl::AssumeLocalFile);
    if (url.isLocalFile())
        return openFile(url.toLocalFile());
    if (url.scheme() != u"http" && url.scheme() != u"https") {
        ShowPlainMessage(QStringLiteral("Only web addresses (http, https) and local files can be opened."), Mb::Exclamation);
        return false;
    }
    // True means only that the fetch started; its result appears later in the status label.
    fetch(url);
    return true;
}

bool frmWebPick::openFile(const QString& path)
{
    const QFileInfo info(path);
    // Missing paths, directories and files larger than MaxPageBytes are refused before anything is
    // read.
    if (!info.isFile() || info.size() > MaxPageBytes) {
        ShowPlainMessage(QStringLiteral("The file %1 could not be read.").arg(path), Mb::Exclamation);
        return false;
    }
    ui->txtAddress->setText(info.absoluteFilePath());
    showPage(ReadFileBytes(path), info.fileName());
    return true;
}

void frmWebPick::showPage(const QByteArray& page, const QString& from)
{
    m_body = htmlBodyText(page);
    ui->txtPage->setPlainText(m_body);
    ui->cmdPick->setEnabled(!m_body.isEmpty());
    ui->lblStatus->setText(m_body.isEmpty() ? QStringLiteral("%1 holds no text.").arg(from)
                                            : QStringLiteral("%1: %2 characters of text.").arg(from).arg(m_body.size()));
}

void frmWebPick::fetch(const QUrl& url)
{
    if (!m_network)
        m_network = new QNetworkAccessManager(this);
    QNetworkRequest request(url);
    // The request is aborted when no data arrives for 20 s, and redirects are followed except
    // those from https to http.
    request.setTransferTimeout(FetchTimeoutMs);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply* reply = m_network->get(request);
    ui->lblStatus->setText(QStringLiteral("Opening %1 ...").arg(url.toDisplayString()));
    // Go stays disabled until fetched runs, so only one fetch runs at a time.
    ui->cmdGo->setEnabled(false);
    // The context object is the reply, so the size watch ends with it; aborting makes the reply
    // finish with an error.
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64) {
        if (received > MaxPageBytes)
            reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply] { fetched(reply); });
}

void frmWebPick::fetched(QNetworkReply* reply)
{
    // The reply is deleted after this handler returns, whatever the outcome.
    reply->deleteLater();
    ui->cmdGo->setEnabled(true);
    // On error, the previous page, text and Pick state stay as they were.
    if (reply->error() != QNetworkReply::NoError) {
        ui->lblStatus->setText(QStringLiteral("The page could not be opened: %1").arg(reply->errorString()));
        return;
    }
    // The status line names the host.
    showPage(reply->readAll(), reply->url().host());
}

} // namespace wv
