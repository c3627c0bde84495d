/*
 * Builds phrase files for the tests as UTF-8 rows of wv::PhraseColumnCount comma-terminated fields
 * ending in CR LF, and reads written text files back as lines. writeSeed fails the current test
 * when the file cannot be opened.
 */
#include "common/seedfiles.h"

#include "phrasegen/phrasefile.h"

#include <QFile>
#include <QtTest>

namespace wvtest {

void writeSeed(const QString& path, const QList<QStringList>& rows)
{
    QByteArray bytes;
    for (const QStringList& row : rows) {
        for (int c = 0; c < wv::PhraseColumnCount; ++c)
            bytes += row.value(c).toUtf8() + ',';
        bytes += "\r\n";
    }
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

void writeNumberedSeed(const QString& path, const QString& word, int count)
{
    QList<QStringList> rows;
    // There are always at least two rows, so column 2 gets its two entries "x0" and "x1" even for
    // a count of 0 or 1; with a count of 1 the second row's column 1 stays empty.
    for (int r = 0; r < qMax(count, 2); ++r)
        rows.append({r == 0 ? word : QString(), r < count ? QString::number(r + 1) : QString(),
                     r < 2 ? QStringLiteral("x%1").arg(r) : QString()});
    writeSeed(path, rows);
}

QStringList fileLines(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {QStringLiteral("<missing %1>").arg(path)};
    QString text = QString::fromUtf8(f.readAll());
    // Without this chop the final CR LF would make split add an empty last line.
    if (text.endsWith(QLatin1String("\r\n")))
        text.chop(2);
    return text.split(QStringLiteral("\r\n"));
}

} // namespace wvtest
