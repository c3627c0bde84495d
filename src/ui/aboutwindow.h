#pragma once
// The about window frmAbout: version, what the program is, and the credits
// of the open thesaurus data the bundled synonym databases are built from.

#include <QDialog>
#include <memory>

namespace Ui {
class frmAbout;
}

namespace wv {

class frmAbout final : public QDialog {
    Q_OBJECT
public:
    explicit frmAbout(QWidget* parent = nullptr);
    ~frmAbout() override;

private:
    std::unique_ptr<Ui::frmAbout> ui;
};

// "Version 6.0.0".
QString versionLine();
// The credits (HTML).
QString creditsText();

// Shows the about window owned by owner: modal (waits until it is closed) or
// modeless (an open one is brought to the front).
frmAbout* showAboutWindow(QWidget* owner, bool modal);

} // namespace wv
