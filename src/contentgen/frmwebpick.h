#pragma once
// The small web window of the content generator: it opens a web page (when
// there is a network) or a local HTML file, shows the text of its body, and
// "Pick up DOCUMENT TEXT!" hands that text to the generator.

#include <QDialog>
#include <memory>

class QNetworkAccessManager;
class QNetworkReply;

namespace Ui {
class frmWebPick;
}

namespace wv {

class frmWebPick final : public QDialog {
    Q_OBJECT
public:
    explicit frmWebPick(QWidget* parent = nullptr);
    ~frmWebPick() override;

    // A local file path (or file: URL) is read at once; an http(s) address
    // is fetched. False when a local file could not be read.
    bool openAddress(const QString& address);
    bool openFile(const QString& path);
    // The body text of the page shown (CR LF between blocks).
    QString bodyText() const { return m_body; }
    // Set by "Pick up DOCUMENT TEXT!": the text the generator takes.
    bool picked() const { return m_picked; }

private:
    void showPage(const QByteArray& page, const QString& from);
    void fetch(const QUrl& url);
    void fetched(QNetworkReply* reply);

    std::unique_ptr<Ui::frmWebPick> ui;
    QNetworkAccessManager* m_network = nullptr;
    QString m_body;
    bool m_picked = false;
};

} // namespace wv
