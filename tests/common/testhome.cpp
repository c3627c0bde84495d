/*
 * For its lifetime, TempHome points WORDVANE_HOME at a new temporary folder and installs a
 * ScriptedInteraction; the destructor then puts the earlier value back.
 */
#include "common/testhome.h"

#include <QtTest>

namespace wvtest {

TempHome::TempHome()
    : m_previous(qgetenv("WORDVANE_HOME"))
{
    QVERIFY2(m_dir.isValid(), "no temporary folder");
    qputenv("WORDVANE_HOME", m_dir.path().toUtf8());
    wv::Interaction::install(std::make_unique<wv::ScriptedInteraction>());
}

TempHome::~TempHome()
{
    // An earlier value that was set but empty comes back unset.
    if (m_previous.isEmpty())
        qunsetenv("WORDVANE_HOME");
    else
        qputenv("WORDVANE_HOME", m_previous);
}

QString TempHome::path() const
{
    return m_dir.path() + QLatin1Char('/');
}

wv::ScriptedInteraction& TempHome::ui() const
{
    return *wv::scriptedInteraction();
}

} // namespace wvtest
