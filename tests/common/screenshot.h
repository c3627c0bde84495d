#pragma once
// Pictures of the windows for a look at the layout, in the build folder's
// screenshots/; under a real X server (xvfb-run) the whole screen too.

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QProcess>
#include <QWidget>
#include <QtTest>

namespace wvtest {

// screenshots/<folder>/<name> in the build folder, the folder made.
inline QString shotPath(const QString& folder, const QString& name)
{
    const QString path = QStringLiteral(WV_BINARY_DIR "/screenshots/") + folder;
    QDir().mkpath(path);
    return path + QLatin1Char('/') + name;
}

// Saves what widget shows as screenshots/<folder>/<name>.
inline void saveShot(QWidget* widget, const QString& folder, const QString& name)
{
    const QString path = shotPath(folder, name);
    QCoreApplication::processEvents();
    QVERIFY(widget->grab().save(path));
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        QProcess::execute(QStringLiteral("import"),
                          {"-window", "root", shotPath(folder, QStringLiteral("screen-") + name)});
}

} // namespace wvtest
