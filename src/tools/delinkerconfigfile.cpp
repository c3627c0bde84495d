// The settings file in the data folder (the reading and writing of its text
// is in delinkerconfig.cpp, which needs nothing but QtCore).
#include "tools/delinkerconfig.h"

#include "shell/services.h"
#include "shell/settings.h"

#include <QFile>

namespace wv {

QString delinkerConfigPath()
{
    return AppPath() + QString::fromLatin1(DelinkerConfigFileName);
}

bool saveDelinkerConfig(const DelinkerSettings& settings, QString* error)
{
    QString text = writeDelinkerConfig(settings);
    text.chop(2); // WriteTextFile ends the last line
    if (WriteTextFile(delinkerConfigPath(), text))
        return true;
    if (error)
        *error = QStringLiteral("The settings could not be written to %1.").arg(delinkerConfigPath());
    return false;
}

DelinkerConfigRead loadDelinkerConfig(const DelinkerSettings& start)
{
    const QString path = delinkerConfigPath();
    if (!QFile::exists(path)) {
        DelinkerConfigRead read;
        read.settings = start;
        return read;
    }
    return readDelinkerConfig(ReadTextFile(path), start);
}

} // namespace wv
