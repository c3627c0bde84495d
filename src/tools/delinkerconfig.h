#pragma once
// delinker_config.txt in the data folder: the delinker window's settings, one
// a line, written whole at every run and read when the window opens. Option
// lines apply to the members of their group in the order the lines come (the
// index written in a line is not read), so a file whose lines were moved
// about still applies to members 0, 1, 2 ...

#include "tools/delinker.h"

#include <QString>
#include <QStringList>

namespace wv {

inline constexpr const char* DelinkerConfigFileName = "delinker_config.txt";

// AppPath() + "delinker_config.txt".
QString delinkerConfigPath();

// The file's text, every line ending in CR LF.
QString writeDelinkerConfig(const DelinkerSettings& settings);

struct DelinkerConfigRead {
    DelinkerSettings settings;
    // One message per refused line (a value that is no Boolean or number, a
    // seventh option of a group); the other lines still apply.
    QStringList problems;
};

// Reads the text over the given settings (the window's as they stand at load).
DelinkerConfigRead readDelinkerConfig(const QString& text, const DelinkerSettings& start = DelinkerSettings());

// The file itself: false (and error set) when it cannot be written.
bool saveDelinkerConfig(const DelinkerSettings& settings, QString* error = nullptr);
// No file: the start settings and no problems.
DelinkerConfigRead loadDelinkerConfig(const DelinkerSettings& start = DelinkerSettings());

// "True", "False", "verdadero", "falso" in any case, or a number (0 is false).
bool parseConfigBoolean(const QString& value, bool& ok);

} // namespace wv
