#pragma once
// The synonym-database steps of the launcher's load: copy the bundled
// databases the data folder lacks, open the database of the stored language
// (falling back to English) as the launcher connection DB, and offer the
// conversion of a database still in the legacy layout. The launcher closes
// (which ends the program) when there is no usable database, after a
// conversion, and when the user declines it.

#include <QStringList>

namespace wv {

class Database;
class FrmStartUp;

// The step itself; bundledFolders are searched for the bundled databases
// (see installBundledDatabases). False when the launcher must close.
bool openLauncherDatabase(FrmStartUp& launcher, const QStringList& bundledFolders);
// The same with the running program's bundled-database folders.
bool openLauncherDatabase(FrmStartUp& launcher);

// Makes the launcher run openLauncherDatabase when it loads.
void installLauncherDatabaseStep();

// The launcher connection DB while the launcher lives; null before its load,
// after a conversion and once the launcher is gone.
Database* launcherDatabase();
void closeLauncherDatabase();

} // namespace wv
