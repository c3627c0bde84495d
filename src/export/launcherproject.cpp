/*
 * Lets the launcher open the project database when it is activated, and lets the user create or
 * pick one. A Yes/No/Cancel question leads to a save or an open dialog, and a new file gets the
 * project schema. The chosen file is then checked and recorded in the current user's settings, and
 * only after that is the shared connection closed and reopened on it. A failure at any step is
 * shown as a message box with ChoiceTitle as caption and ends the choice with an empty result.
 */
#include "export/launcherproject.h"

#include "export/projectdatabase.h"
#include "shell/launcher.h"
#include "shell/services.h"
#include "shell/startup.h"

#include <QFileInfo>

namespace wv {

namespace {

const QString ChoiceTitle = QStringLiteral("Project Database");
const QString DatabaseFilter = QStringLiteral("Project Databases (*.mdb)|*.mdb|All Files (*)|*");

// Returns the trimmed path from the save dialog, or empty on cancel or a blank name. A name
// without an extension gets ".mdb", so "projects" becomes "projects.mdb" while "projects.db" stays
// as typed.
QString askForNewFile()
{
    FileDialogRequest request;
    request.kind = DialogKind::Save;
    request.title = QStringLiteral("New Project Database");
    request.filter = DatabaseFilter;
    request.fileName = QStringLiteral("porch.mdb");
    FileDialogResult result;
    if (!ShowCommonDialog(request, result) || result.fileName.trimmed().isEmpty())
        return QString();
    QString path = toFileSystemPath(result.fileName.trimmed());
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".mdb");
    return path;
}

QString askForExistingFile()
{
    FileDialogRequest request;
    request.kind = DialogKind::Open;
    request.title = QStringLiteral("Open Project Database");
    request.filter = DatabaseFilter;
    // The dialog starts at the registered data file name, which is empty when no site-builder key
    // exists.
    request.fileName = SiteBuilderDataFile();
    FileDialogResult result;
    if (!ShowCommonDialog(request, result) || result.fileName.trimmed().isEmpty())
        return QString();
    return toFileSystemPath(result.fileName.trimmed());
}

// A new file is made; an existing one is never overwritten, only checked.
bool createIfMissing(const QString& path)
{
    // An existing file is neither replaced nor opened here; registerProjectDatabase checks its
    // tables and password afterwards.
    if (QFileInfo::exists(path))
        return true;
    try {
        createProjectDatabase(path);
        return true;
    } catch (const DbError& e) {
        ShowPlainMessage(QStringLiteral("The project database could not be created:\r\n") + e.message(), Mb::Critical,
                         ChoiceTitle);
        return false;
    }
}

} // namespace

void openProjectDatabaseOnActivation()
{
    // A program started by the site builder leaves the connection to it, and an open connection is
    // kept. A failed DBOpen only stores its error, so nothing is shown.
    if (!SiteBuilderLaunch() && !DBIsOpen())
        DBOpen(QString());
}

QString chooseProjectDatabase()
{
    QString prompt = QStringLiteral("Exports add their keywords and contents to a project database.\r\n");
    const QString current = SiteBuilderDatabasePath();
    if (!current.isEmpty())
        prompt += QStringLiteral("Now: ") + current + QStringLiteral("\r\n");
    prompt += QStringLiteral("\r\nDo you want to create a new project database?\r\n"
                             "Yes creates one; No lets you choose an existing file.");
    // Cancel, or closing the box, returns empty without touching settings or the connection.
    const int answer = ShowPlainMessage(prompt, Mb::YesNoCancel | Mb::Question, ChoiceTitle);
    QString path;
    if (answer == Mb::Yes) {
        path = askForNewFile();
        if (path.isEmpty() || !createIfMissing(path))
            return QString();
    } else if (answer == Mb::No) {
        path = askForExistingFile();
        if (path.isEmpty())
            return QString();
    } else {
        return QString();
    }
    QString reason;
    // The check comes before any setting is written, so a rejected file leaves the earlier
    // registration in place.
    if (!registerProjectDatabase(path, RegistryRoot::CurrentUser, &reason)) {
        ShowPlainMessage(QStringLiteral("This file cannot be used as the project database:\r\n") + reason,
                         Mb::Exclamation, ChoiceTitle);
        return QString();
    }
    const QString registered = QFileInfo(path).absoluteFilePath();
    // From here on the file stays registered even when reopening fails, so its path is returned in
    // every branch. DBClose refuses while a DBTransaction is running.
    if (!DBClose()) {
        ShowMessage(QStringLiteral("The current loaded database could not be closed at this moment. Please wait until all "
                                   "processes have terminated and try again."));
        return registered;
    }
    if (!DBOpen(registered)) {
        ShowPlainMessage(LastDatabaseError().text, Mb::Critical, ChoiceTitle);
        return registered;
    }
    ShowPlainMessage(QStringLiteral("Exports now add to the project database:\r\n") + registered, Mb::Information,
                     ChoiceTitle);
    return registered;
}

void installLauncherProjectHooks()
{
    // Both hooks ignore the startup window they are given and the result of the choice.
    setLauncherActivationStep([](FrmStartUp&) { openProjectDatabaseOnActivation(); });
    setLauncherProjectChoice([](FrmStartUp&) { chooseProjectDatabase(); });
}

} // namespace wv
