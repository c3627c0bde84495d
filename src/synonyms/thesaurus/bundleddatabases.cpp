/*
 * Finds the synonym databases shipped with the program and copies into a target folder each one it
 * lacks. bundledDatabaseFolders builds an ordered, duplicate-free list of candidate folders,
 * findBundledDatabase takes the first readable file of a name in that order, and
 * installBundledDatabases skips every name already present at the target before copying the rest
 * through copyWithoutOverwrite. The result sorts names into copied paths, names found in no
 * folder, and error messages.
 */
#include "synonyms/thesaurus/bundleddatabases.h"

#include "shell/settings.h"
#include "synonyms/thesaurus/installpaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

namespace wv {

QStringList bundledDatabaseNames()
{
    return {QStringLiteral("synonyms.mdb"), QStringLiteral("synonyms-spa.mdb")};
}

QStringList bundledDatabaseFolders(const QString& applicationDir)
{
    QStringList candidates;
    if (!applicationDir.isEmpty()) {
        candidates << applicationDir + QStringLiteral("/../data")
                   << applicationDir + QStringLiteral("/../share/wordvane");
    }
    candidates << QStringLiteral(WV_INSTALL_DATADIR "/wordvane");
    QString xdg = qEnvironmentVariable("XDG_DATA_DIRS");
    // The default used when the variable is unset or empty.
    if (xdg.isEmpty())
        xdg = QStringLiteral("/usr/local/share:/usr/share");
    for (const QString& dir : xdg.split(QLatin1Char(':'), Qt::SkipEmptyParts))
        candidates << dir + QStringLiteral("/wordvane");

    QStringList folders;
    for (const QString& candidate : candidates) {
        // cleanPath lets "bin/../data" and "data" count as one folder, so no folder is searched
        // twice.
        const QString clean = QDir::cleanPath(candidate);
        if (!folders.contains(clean))
            folders << clean;
    }
    return folders;
}

QStringList bundledDatabaseFolders()
{
    return bundledDatabaseFolders(QCoreApplication::applicationDirPath());
}

QString findBundledDatabase(const QString& fileName, const QStringList& folders)
{
    for (const QString& folder : folders) {
        const QFileInfo info(QDir(folder).filePath(fileName));
        // Folder order decides: a copy beside the application wins over the installed or XDG ones.
        if (info.isFile() && info.isReadable())
            return info.absoluteFilePath();
    }
    return QString();
}

namespace {

struct CopyOutcome {
    bool copied = false;
    QString error;
};

// Copies through a temporary file in the target folder and renames it into
// place only when complete; the rename never replaces an existing file.
CopyOutcome copyWithoutOverwrite(const QString& source, const QString& target)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return {false, QStringLiteral("Cannot read %1: %2").arg(source, in.errorString())};
    const QString folder = QFileInfo(target).absolutePath();
    // The temporary file lies in the target folder, so the final rename stays on one file system.
    QTemporaryFile out(folder + QStringLiteral("/.wordvane-copy-XXXXXX"));
    if (!out.open())
        return {false, QStringLiteral("Cannot write in %1: %2").arg(folder, out.errorString())};
    while (!in.atEnd()) {
        const QByteArray block = in.read(1 << 20);
        // read() returns an empty block on failure, which only the error state tells apart from
        // the end of the file.
        if (block.isEmpty() && in.error() != QFileDevice::NoError)
            return {false, QStringLiteral("Cannot read %1: %2").arg(source, in.errorString())};
        if (out.write(block) != block.size())
            return {false, QStringLiteral("Cannot write %1: %2").arg(target, out.errorString())};
    }
    if (!out.flush())
        return {false, QStringLiteral("Cannot write %1: %2").arg(target, out.errorString())};
    // Adds owner read and write bits so the copy can later be opened for writing.
    out.setPermissions(out.permissions() | QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // rename() refuses an existing target, so a copy made meanwhile survives.
    if (!out.rename(target)) {
        if (QFileInfo::exists(target))
            return {false, QString()};
        return {false, QStringLiteral("Cannot create %1: %2").arg(target, out.errorString())};
    }
    // After the rename the temporary file is the target, which must outlive this object; on every
    // earlier return the temporary is removed.
    out.setAutoRemove(false);
    return {true, QString()};
}

} // namespace

BundledInstallResult installBundledDatabases(const QStringList& folders, const QString& targetFolder)
{
    BundledInstallResult result;
    const QDir target(targetFolder);
    if (!target.exists() && !QDir().mkpath(targetFolder)) {
        result.failures << QStringLiteral("Cannot create the folder %1.").arg(targetFolder);
        return result;
    }
    for (const QString& name : bundledDatabaseNames()) {
        const QString targetPath = target.filePath(name);
        // exists() is false for a dangling symlink, so isSymLink() is checked too and a link at
        // the target is never replaced.
        if (QFileInfo::exists(targetPath) || QFileInfo(targetPath).isSymLink())
            continue;
        const QString source = findBundledDatabase(name, folders);
        if (source.isEmpty()) {
            result.missing << name;
            continue;
        }
        const CopyOutcome outcome = copyWithoutOverwrite(source, targetPath);
        if (outcome.copied)
            result.copied << targetPath;
        else if (!outcome.error.isEmpty())
            result.failures << outcome.error;
    }
    return result;
}

BundledInstallResult installBundledDatabases()
{
    return installBundledDatabases(bundledDatabaseFolders(), AppPath());
}

} // namespace wv
