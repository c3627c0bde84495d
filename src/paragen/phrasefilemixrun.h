#pragma once
// The paragraph generator's run as the windows start it: the subset dialog
// of the method (FrmCfgSBt for the column combination, FrmCntGen for the
// row combination), then the mix, with the failure path of a window: every
// message, what a failed or cancelled run left behind, the error report.
// The phrase generator window's toolbar commands 4 and 5 call it too.

#include "paragen/phrasemix.h"

#include <QString>
#include <QStringList>

class QWidget;

namespace wv {

// ConfigureSubsets: reads every seed file for its maximum phrases, fills the
// method's dialog and shows it modally. False when the user cancelled or a
// file could not be read (failedName names it); settings holds the choice.
bool ConfigureSubsets(QWidget* parent, MixMethod method, const QString& folder, const QStringList& names,
                      MixSettings& settings, QString* failedName = nullptr, QString* error = nullptr);

// RunPhraseFileMix for seed files names (without folder) in folder; the
// callers have checked that at least two were chosen.
void runPhraseFileMix(QWidget* parent, MixMethod method, const QString& folder, const QStringList& names);

// The message of a run that stopped early: what it left behind.
QString leftBehindText(const QStringList& paths);

} // namespace wv
