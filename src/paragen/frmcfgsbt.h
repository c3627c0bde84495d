#pragma once
// FrmCfgSBt: the subset dialog of the column combination.

#include "paragen/subsetdialog.h"

#include <memory>

namespace Ui {
class FrmCfgSBt;
}

namespace wv {

class FrmCfgSBt final : public SubsetDialog {
    Q_OBJECT
public:
    explicit FrmCfgSBt(QWidget* parent = nullptr);
    ~FrmCfgSBt() override;

    void goOn() override;

protected:
    QString countLabelText(bool noRepetition) const override;

private:
    std::unique_ptr<Ui::FrmCfgSBt> ui;
};

} // namespace wv
