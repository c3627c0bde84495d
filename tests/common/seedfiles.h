#pragma once
// Phrase files ("seeds") for the paragraph generator's tests, and the text
// files it writes read back.

#include <QList>
#include <QString>
#include <QStringList>

namespace wvtest {

// A phrase file from its rows: ten fields a row, each followed by a comma.
void writeSeed(const QString& path, const QList<QStringList>& rows);

// A seed whose column 0 holds one entry (so it is not counted), column 1
// the numbered words and column 2 two entries: k = 2 and `count` phrases
// "<word> 1." to "<word> N.".
void writeNumberedSeed(const QString& path, const QString& word, int count);

// The CR LF lines of a UTF-8 file, without the last line break; one line
// "<missing PATH>" when it cannot be read.
QStringList fileLines(const QString& path);

} // namespace wvtest
