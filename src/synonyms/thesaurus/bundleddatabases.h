#pragma once
// The synonym databases delivered with the program. On start the ones the
// data folder lacks are copied there from the first folder that has them;
// a copy the user already has is never replaced, since it holds their edits.

#include <QString>
#include <QStringList>

namespace wv {

// "synonyms.mdb" and "synonyms-spa.mdb".
QStringList bundledDatabaseNames();

// Folders searched for the bundled files, in this order:
//  1. applicationDir/../data             (the build tree: bin/ beside data/)
//  2. applicationDir/../share/wordvane   (an installation, wherever its prefix)
//  3. the data folder chosen at configure time (CMAKE_INSTALL_FULL_DATADIR/wordvane)
//  4. "wordvane" in each system XDG data folder ($XDG_DATA_DIRS)
// Each folder once, without a trailing separator.
QStringList bundledDatabaseFolders(const QString& applicationDir);
// The same for the running program.
QStringList bundledDatabaseFolders();

// The first folder in folders that holds the file name, or empty.
QString findBundledDatabase(const QString& fileName, const QStringList& folders);

struct BundledInstallResult {
    QStringList copied;   // target paths that were created
    QStringList failures; // one message per file that could not be copied
    QStringList missing;  // names found in no folder
};

// Copies each bundled database that targetFolder lacks from the first folder
// of folders holding it. An existing target file, even an empty one, is kept.
// The copy goes to a temporary name first, so a failed copy leaves no
// partial database behind, and is made writable for its owner.
BundledInstallResult installBundledDatabases(const QStringList& folders, const QString& targetFolder);
// For the running program: bundledDatabaseFolders() into AppPath().
BundledInstallResult installBundledDatabases();

} // namespace wv
