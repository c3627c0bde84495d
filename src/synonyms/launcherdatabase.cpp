#include "synonyms/launcherdatabase.h"

#include "shell/interaction.h"
#include "shell/launcher.h"
#include "shell/services.h"
#include "shell/settings.h"
#include "synonyms/database.h"
#include "synonyms/frmnormal.h"
#include "synonyms/synonymdb.h"
#include "synonyms/synonymschema.h"
#include "synonyms/thesaurus/bundleddatabases.h"

#include <memory>

namespace wv {

namespace {

std::unique_ptr<Database>& launcherConnection()
{
    static std::unique_ptr<Database> db;
    return db;
}

// A copy that failed is worth knowing about even when an older copy or the
// other language is there to work with.
void reportCopyFailures(const BundledInstallResult& result)
{
    if (result.failures.isEmpty())
        return;
    ShowPlainMessage(QStringLiteral("The synonym databases delivered with Wordvane could not be copied into ") + AppPath()
                         + QStringLiteral(":\r\n\r\n") + result.failures.join(QStringLiteral("\r\n")),
                     Mb::OkOnly | Mb::Exclamation);
}

QString openFailureReason(const DbError& error)
{
    if (error.number() == DbErr::WrongPassword)
        return QStringLiteral("The file is protected by a password other than the one Wordvane is set to use "
                              "(setting \"%1\").")
            .arg(QString::fromLatin1(SynonymsPasswordValueName));
    if (error.number() == DbErr::Locked)
        return QStringLiteral("The file is locked by another program.");
    return error.message();
}

void tellUnusable(const QString& path, const QString& reason)
{
    ShowPlainMessage(QStringLiteral("The synonym database could not be opened:\r\n") + path + QStringLiteral("\r\n\r\n") + reason
                         + QStringLiteral("\r\n\r\nWordvane will close now."),
                     Mb::OkOnly | Mb::Critical);
}

// Which layout the open database is in; Legacy is the launcher's Normalizar.
SynonymLayout VerificarTablas(Database& DB)
{
    return detectSynonymLayout(DB);
}

} // namespace

bool openLauncherDatabase(FrmStartUp& launcher, const QStringList& bundledFolders)
{
    closeLauncherDatabase();
    reportCopyFailures(installBundledDatabases(bundledFolders, AppPath()));
    const QString path = chooseLauncherDatabase(); // tells the user when there is none
    if (path.isEmpty())
        return false;

    std::unique_ptr<Database> DB;
    SynonymLayout layout = SynonymLayout::Unknown;
    try {
        DB = openSynonymDatabaseFile(path);
        layout = VerificarTablas(*DB);
    } catch (const DbError& error) {
        tellUnusable(path, openFailureReason(error));
        return false;
    }
    if (layout == SynonymLayout::Unknown) {
        tellUnusable(path, QStringLiteral("The file holds no synonym tables: it is not a Wordvane synonym database."));
        return false;
    }
    // The editor's Words recordset on DB (Obtain) is opened by the editor itself once it exists.
    const bool Normalizar = layout == SynonymLayout::Legacy;
    if (Normalizar) {
        // Whatever the answer, the launcher closes: a converted database is
        // used from the next start on, an outdated one not at all.
        askAndConvertWithFrmNormal(*DB);
        return false;
    }
    launcherConnection() = std::move(DB);
    QObject::connect(&launcher, &QObject::destroyed, [held = launcherDatabase()] {
        if (launcherDatabase() == held)
            closeLauncherDatabase();
    });
    return true;
}

bool openLauncherDatabase(FrmStartUp& launcher)
{
    return openLauncherDatabase(launcher, bundledDatabaseFolders());
}

void installLauncherDatabaseStep()
{
    setLauncherDatabaseStep([](FrmStartUp& launcher) { return openLauncherDatabase(launcher); });
}

Database* launcherDatabase()
{
    return launcherConnection().get();
}

void closeLauncherDatabase()
{
    launcherConnection().reset();
}

} // namespace wv
