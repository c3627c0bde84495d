#pragma once
// Every test runs against a fresh data folder (WORDVANE_HOME) and a scripted
// interaction service, never the user's files or a real dialog.

#include "shell/interaction.h"

#include <QString>
#include <QTemporaryDir>

namespace wvtest {

class TempHome {
public:
    TempHome();
    ~TempHome();
    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;

    // The data folder, with a trailing separator.
    QString path() const;
    QString file(const QString& name) const { return path() + name; }
    wv::ScriptedInteraction& ui() const;

private:
    QTemporaryDir m_dir;
    QByteArray m_previous;
};

} // namespace wvtest
