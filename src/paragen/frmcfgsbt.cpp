/*
 * The column combination's subset dialog: SubsetDialog does the work, and this class only binds
 * its form, words the count label by LinesPerFile and applies the subset settings when the user
 * goes on.
 */
#include "paragen/frmcfgsbt.h"

#include "ui_frmcfgsbt.h"

namespace wv {

FrmCfgSBt::FrmCfgSBt(QWidget* parent)
    : SubsetDialog(parent, QStringLiteral("frmCfgSBt")), ui(std::make_unique<Ui::FrmCfgSBt>())
{
    ui->setupUi(this);
    bindControls(ui->Lbl_5);
}

FrmCfgSBt::~FrmCfgSBt() = default;

QString FrmCfgSBt::countLabelText(bool noRepetition) const
{
    return QString::number(LinesPerFile(selectedCounts(), noRepetition))
           + (noRepetition ? QStringLiteral(" lines to generate for each file &not allowing repetition.")
                           : QStringLiteral(" lines to generate for each file &allowing repetition."));
}

void FrmCfgSBt::goOn()
{
    ApplySubsetSettings();
}

} // namespace wv
