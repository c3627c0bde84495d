/*
 * Builds and parses the fixed-length records of the error file. A writer/reader pair handles
 * little-endian numbers and blank-padded Windows-1252 text, and every record is padded with zero
 * bytes to ErrorRecordLength. Record 1 is the header, which holds the error count; error k is
 * stored k records into the file. ErrorReporter reads errno first, builds the record, appends it
 * (record first, then the rewritten header), builds the report text, shows it through
 * ShowPlainMessage and then runs the cleanup hook installed by setErrorReportCleanup. InitErrorLog
 * creates the file with its header once, guarded by a settings marker.
 */
#include "shell/errorlog.h"

#include "shell/services.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <pwd.h>
#include <unistd.h>

namespace wv {

namespace {

// Field widths of the two record kinds, in file order.
constexpr int UserNameWidth = 32;
constexpr int FolderWidth = 255;
// 1 + 2 + 2 + 4 + 32 + 255 = 296 bytes; the rest of record 1 is zero fill.
constexpr int HeaderSize = 1 + 2 + 2 + 4 + UserNameWidth + FolderWidth;
constexpr int DescriptionWidth = 255;
constexpr int NameWidth = 16;
constexpr int SystemMessageWidth = 250;

std::function<void()>& cleanupHook()
{
    // A function-local static holds the hook; it stays empty until setErrorReportCleanup sets it,
    // and runCleanup then does nothing.
    static std::function<void()> hook;
    return hook;
}

void runCleanup()
{
    if (cleanupHook())
        cleanupHook()();
}

class RecordWriter {
public:
    RecordWriter() { m_bytes.reserve(ErrorRecordLength); }
    void u8(quint8 v) { m_bytes.append(char(v)); }
    void i16(qint16 v) { put(qToLittleEndian(v)); }
    void i32(qint32 v) { put(qToLittleEndian(v)); }
    void f64(double v)
    {
        quint64 bits = 0;
        // Copies the bit pattern of the double instead of casting pointers, then stores its 8
        // bytes little-endian.
        std::memcpy(&bits, &v, sizeof bits);
        put(qToLittleEndian(bits));
    }
    void text(const QString& value, int width)
    {
        // The field is truncated by encoded bytes, not characters, then padded with blanks. "abc"
        // in a field of 16 becomes "abc" followed by 13 spaces.
        QByteArray field = encodeWindows1252(value).left(width);
        field.append(width - field.size(), ' ');
        m_bytes.append(field);
    }
    // The whole record: unused tail filled with zero bytes.
    QByteArray record() const
    {
        QByteArray full = m_bytes;
        full.append(ErrorRecordLength - full.size(), '\0');
        return full;
    }

private:
    template<typename T> void put(T v) { m_bytes.append(reinterpret_cast<const char*>(&v), sizeof v); }
    QByteArray m_bytes;
};

class RecordReader {
public:
    explicit RecordReader(const QByteArray& bytes)
        : m_bytes(bytes)
    {
    }
    quint8 u8() { return quint8(take(1).at(0)); }
    qint16 i16() { return qFromLittleEndian<qint16>(take(2).constData()); }
    qint32 i32() { return qFromLittleEndian<qint32>(take(4).constData()); }
    double f64()
    {
        const quint64 bits = qFromLittleEndian<quint64>(take(8).constData());
        double v = 0;
        std::memcpy(&v, &bits, sizeof v);
        return v;
    }
    QString text(int width)
    {
        QString value = decodeWindows1252(take(width));
        // Trailing blanks are removed, so a value that itself ended in spaces reads back without
        // them.
        while (value.endsWith(QLatin1Char(' ')))
            value.chop(1);
        return value;
    }

private:
    QByteArray take(int n)
    {
        QByteArray piece = m_bytes.mid(m_pos, n);
        // A short input is padded with zero bytes, so a truncated record decodes its missing
        // fields as zeros or empty text. The position still advances by n.
        piece.append(n - piece.size(), '\0');
        m_pos += n;
        return piece;
    }
    QByteArray m_bytes;
    qsizetype m_pos = 0;
};

QByteArray headerRecord(const ErrorLogHeader& header)
{
    RecordWriter w;
    w.u8(header.formatMark);
    w.i16(header.closedFlag);
    w.i16(header.count);
    w.i32(header.reserved);
    w.text(header.userName, UserNameWidth);
    w.text(header.applicationFolder, FolderWidth);
    return w.record();
}

ErrorLogHeader parseHeader(const QByteArray& bytes)
{
    RecordReader r(bytes);
    ErrorLogHeader h;
    h.formatMark = r.u8();
    h.closedFlag = r.i16();
    h.count = r.i16();
    h.reserved = r.i32();
    h.userName = r.text(UserNameWidth);
    h.applicationFolder = r.text(FolderWidth);
    return h;
}

QString systemUserName()
{
    // USER comes first; the password entry of the real user id is the fallback. The name is cut to
    // 32 characters, and text() cuts it again by encoded bytes.
    QString name = qEnvironmentVariable("USER");
    if (name.isEmpty()) {
        if (const passwd* entry = ::getpwuid(::getuid()))
            name = QString::fromLocal8Bit(entry->pw_name);
    }
    return name.left(UserNameWidth);
}

qint16 fileNumber(qint32 number)
{
    // The file holds 16 bits; a wider number is kept at the nearest limit
    // rather than losing the whole report.
    return qint16(std::clamp<qint32>(number, std::numeric_limits<qint16>::min(),
                                      std::numeric_limits<qint16>::max()));
}

QByteArray errorRecord(const QDateTime& now, qint32 number, const QString& description, const QString& source,
                       const QString& area, const QString& module, int systemCode)
{
    const double moment = toOleDate(now);
    RecordWriter w;
    // The day count and the fraction of the day are stored as two doubles: 100.25 becomes 100 and
    // 0.25, which is 06:00.
    w.f64(std::floor(moment));
    w.f64(moment - std::floor(moment));
    w.text(description, DescriptionWidth);
    w.text(source, NameWidth);
    // The field order is description, source, module, area; readErrorLogRecord reads them in the
    // same order.
    w.text(module, NameWidth);
    w.text(area, NameWidth);
    // The system message and the flag below are filled only when errno was non-zero when the
    // report started.
    w.text(systemCode != 0 ? qt_error_string(systemCode) : QString(), SystemMessageWidth);
    w.i16(fileNumber(number));
    w.u8(systemCode != 0 ? 1 : 0);
    return w.record();
}

// Appends the record and updates the header; false when the file cannot be
// opened, read or written, or is full.
bool appendToErrorFile(const QByteArray& record)
{
    QFile file(toFileSystemPath(ErrorLogFile()));
    if (!file.open(QIODevice::ReadWrite))
        return false;
    const QByteArray first = file.read(HeaderSize);
    ErrorLogHeader header;
    if (first.size() < HeaderSize) {
        // A file created here (the one of InitErrorLog was removed): blank header.
        header.formatMark = 1;
    } else {
        header = parseHeader(first);
    }
    // A count of 32767 cannot grow in a qint16, so the file is treated as full; a negative count
    // is refused too.
    if (header.count < 0 || header.count == std::numeric_limits<qint16>::max())
        return false;
    header.count = qint16(header.count + 1);
    header.closedFlag = -1;
    // The new count also gives the slot: the first error (count 1) goes at byte 868, the second
    // record, which is where readErrorLogRecord looks for record number 2.
    const qint64 at = qint64(header.count) * ErrorRecordLength;
    if (!file.seek(at) || file.write(record) != record.size())
        return false;
    // The header is written only after the record, so a failed record write leaves the stored
    // count unchanged.
    if (!file.seek(0) || file.write(headerRecord(header)) != ErrorRecordLength)
        return false;
    return file.flush();
}

} // namespace

QString ErrorLogFile()
{
    return AppPath() + QString::fromLatin1(ErrorLogFileName);
}

double toOleDate(const QDateTime& moment)
{
    static const QDate epoch(1899, 12, 30);
    const QDateTime local = moment.toLocalTime();
    // Converts to local time first, then adds the milliseconds since midnight as a fraction: 12:00
    // adds 0.5.
    return double(epoch.daysTo(local.date())) + local.time().msecsSinceStartOfDay() / 86400000.0;
}

void InitErrorLog(RegistryRoot root)
{
    // Either guard skips creation. Once the marker is set, a removed file is not recreated here;
    // appendToErrorFile then starts it with a blank header.
    if (FileExists(ErrorLogFile()))
        return;
    if (!ReadSettingText(root, SevKey(), QStringLiteral("SEV")).isEmpty())
        return;
    // The marker is written before the file is opened, so a failed open still leaves the marker
    // set.
    WriteSetting(root, SevKey(), QStringLiteral("SEV"), QStringLiteral("True"));

    ErrorLogHeader header;
    header.formatMark = 1;
    header.closedFlag = -1;
    header.userName = systemUserName();
    header.applicationFolder = AppPath();
    QFile file(toFileSystemPath(ErrorLogFile()));
    if (file.open(QIODevice::WriteOnly))
        file.write(headerRecord(header));
}

void ErrorReporter(qint32 number, const QString& description, const QString& source, const QString& area,
                   const QString& module)
{
    // Read before anything else, since the calls that follow can change errno.
    const int systemCode = errno;
    const QByteArray record
        = errorRecord(QDateTime::currentDateTime(), number, description, source, area, module, systemCode);
    // A report that cannot be logged is still shown: the user must not lose
    // the error because the error file is unwritable or the disk is full.
    const bool logged = appendToErrorFile(record);
    const QString crlf = QStringLiteral("\r\n");
    const QString text = QStringLiteral("ERROR:") + crlf
        + QStringLiteral("Number: ") + QString::number(number) + crlf
        + QStringLiteral("Description: ") + description + crlf
        + QStringLiteral("Source: ") + source + crlf
        + QStringLiteral("System: ") + (systemCode != 0 ? QStringLiteral("True") : QStringLiteral("False")) + crlf
        + QStringLiteral("Area: ") + area + crlf
        + crlf
        + (logged ? QStringLiteral("This, were logged into Err.Sev")
                  : QStringLiteral("This could not be logged into Err.Sev (%1).").arg(QDir::toNativeSeparators(ErrorLogFile())));
    ShowPlainMessage(text, Mb::OkOnly | Mb::Information, QString::fromLatin1(ErrorReportTitle));
    // The cleanup runs whether or not the record was logged.
    runCleanup();
}

void ErrorReporter(const std::exception& error, const QString& area, const QString& module)
{
    // The dynamic_cast also catches types derived from std::bad_alloc.
    const bool memory = dynamic_cast<const std::bad_alloc*>(&error) != nullptr;
    ErrorReporter(memory ? 7 : 5, QString::fromLocal8Bit(error.what()), QStringLiteral("Wordvane"), area, module);
}

void setErrorReportCleanup(std::function<void()> cleanup)
{
    cleanupHook() = std::move(cleanup);
}

bool readErrorLogHeader(const QString& path, ErrorLogHeader& header)
{
    QFile file(toFileSystemPath(path));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.read(HeaderSize);
    if (bytes.size() < HeaderSize)
        return false;
    header = parseHeader(bytes);
    return true;
}

bool readErrorLogRecord(const QString& path, int recordNumber, ErrorLogRecord& record)
{
    QFile file(toFileSystemPath(path));
    // Record 1 is the header, so numbers below 2 are refused; record n starts at (n - 1) * 868
    // bytes.
    if (recordNumber < 2 || !file.open(QIODevice::ReadOnly) || !file.seek(qint64(recordNumber - 1) * ErrorRecordLength))
        return false;
    const QByteArray bytes = file.read(ErrorRecordLength);
    // Only a read that returns no bytes fails; a partial record is accepted, and its missing
    // fields come out zero or empty.
    if (bytes.isEmpty())
        return false;
    RecordReader r(bytes);
    record.date = r.f64();
    record.time = r.f64();
    record.description = r.text(DescriptionWidth);
    record.source = r.text(NameWidth);
    record.module = r.text(NameWidth);
    record.area = r.text(NameWidth);
    record.systemMessage = r.text(SystemMessageWidth);
    record.number = r.i16();
    record.systemFlag = r.u8();
    return true;
}

} // namespace wv
