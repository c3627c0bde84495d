#pragma once
// The launcher's part in export: the project database opens whenever the
// launcher is activated, and "Project Database..." lets a user without the
// site builder create or choose the project database every export uses.

#include <QString>

class QWidget;

namespace wv {

// Unless the program was started by the site builder or a connection is
// open, opens the project database at its default place (DBOpen("")).
void openProjectDatabaseOnActivation();

// Asks whether to create a new project database or choose an existing one,
// checks the file, records it as the user's site-builder database and opens
// it. Returns the file registered, or empty when nothing changed.
QString chooseProjectDatabase();

// Installs both on the launcher.
void installLauncherProjectHooks();

} // namespace wv
