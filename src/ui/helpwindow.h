#pragma once
// The help window frmHelp: what each tool does, how the synonym grades work,
// where the program keeps its files. Modeless, one at a time.

#include <QDialog>
#include <memory>

namespace Ui {
class frmHelp;
}

namespace wv {

class frmHelp final : public QDialog {
    Q_OBJECT
public:
    explicit frmHelp(QWidget* parent = nullptr);
    ~frmHelp() override;

private:
    std::unique_ptr<Ui::frmHelp> ui;
};

// The help text (HTML), with the data folder of this run.
QString helpText();

// Shows the help window modeless, owned by owner; brings an open one to the front.
frmHelp* showHelpWindow(QWidget* owner);

} // namespace wv
