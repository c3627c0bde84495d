/*
 * Runs one phrase mix from a window. ConfigureSubsets reads the seed files and shows the method's
 * subset dialog. runPhraseFileMix then hands the chosen settings to PhraseFileMix and turns a
 * failed result into messages and an error report.
 */
#include "paragen/phrasefilemixrun.h"

#include "paragen/frmcfgsbt.h"
#include "paragen/frmcntgen.h"
#include "paragen/subsetdialog.h"
#include "shell/errorlog.h"
#include "shell/services.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <memory>

namespace wv {

namespace {

inline constexpr const char* ProtectionFault = "Wordvane Protection Fault: all the open files were closed.";

} // namespace

bool ConfigureSubsets(QWidget* parent, MixMethod method, const QString& folder, const QStringList& names,
                      MixSettings& settings, QString* failedName, QString* error)
{
    QList<SeedSummary> rows;
    // An unreadable seed stops here with failedName set, which runPhraseFileMix tells apart from a
    // cancel.
    if (!LoadSeedSummaries(seedPathsOf(folder, names), rows, failedName, error))
        return false;
    std::unique_ptr<SubsetDialog> dialog;
    if (method == MixMethod::Column)
        dialog = std::make_unique<FrmCfgSBt>(parent);
    else
        dialog = std::make_unique<FrmCntGen>(parent);
    // A dialog that fails to load returns false with failedName empty, which the caller treats
    // like a cancel.
    if (!dialog->load())
        return false;
    dialog->setRows(rows);
    // Only the row combination's dialog has a project list.
    if (auto* row = qobject_cast<FrmCntGen*>(dialog.get()))
        row->loadProjects();
    // The dialog waits with the normal pointer even when the caller shows the busy one.
    const bool busy = QApplication::overrideCursor() != nullptr;
    if (busy)
        QApplication::setOverrideCursor(Qt::ArrowCursor);
    dialog->exec();
    if (busy)
        QApplication::restoreOverrideCursor();
    if (dialog->cancelled())
        return false;
    settings = dialog->settings();
    return true;
}

QString leftBehindText(const QStringList& paths)
{
    if (paths.isEmpty())
        return QString();
    QString text = QStringLiteral("These working files were left behind (the next run on the same files replaces them):");
    for (const QString& path : paths)
        text += QStringLiteral("\r\n") + QDir::toNativeSeparators(path);
    return text;
}

void runPhraseFileMix(QWidget* parent, MixMethod method, const QString& folder, const QStringList& names)
{
    // The window's object name identifies the module in the error report.
    const QString module = parent ? parent->window()->objectName() : QStringLiteral("Wordvane");
    MixSettings settings;
    QString failedName;
    QString error;
    if (!ConfigureSubsets(parent, method, folder, names, settings, &failedName, &error)) {
        if (failedName.isEmpty())
            return; // cancelled: nothing changed
        ShowPlainMessage(QStringLiteral("Wrong file format in \"") + failedName + u'"', Mb::Information);
        ShowMessage(QLatin1String(ProtectionFault), Mb::Information);
        return;
    }
    PhraseFileMix mix(settings);
    const MixResult result = mix.run(method);
    if (result.ok)
        return;
    // A cancel and a seed that gave no phrase are not reported as errors; a seed without phrases
    // has already shown its own message.
    if (!result.cancelled && !result.noPhrases)
        ErrorReporter(75, result.error, QStringLiteral("Wordvane"), QStringLiteral("RunPhraseFileMix"), module);
    QString text = QLatin1String(ProtectionFault);
    // A cancelled run names the seed file it stopped at.
    if (result.cancelled)
        text = QStringLiteral("The run was stopped at [") + result.failedName + QStringLiteral("].\r\n") + text;
    if (!result.leftBehind.isEmpty())
        text += QStringLiteral("\r\n\r\n") + leftBehindText(result.leftBehind);
    ShowPlainMessage(text, Mb::Information);
}

} // namespace wv
