/*
 * Tests the error log kept in Err.sev inside a fresh temporary home for each test, so neither the
 * file nor the SEV setting carries over between tests. InitErrorLog writes a one-record header and
 * sets the SEV marker to "True"; each ErrorReporter call appends one fixed-length record, raises
 * the header count and shows a message through the test UI. The tests check the raw bytes with the
 * helpers below and also read them back through readErrorLogHeader and readErrorLogRecord.
 */
#include "common/testhome.h"
#include "shell/errorlog.h"
#include "shell/services.h"
#include "shell/settings.h"

#include <QtTest>

#include <cerrno>
#include <cstring>
#include <pwd.h>
#include <unistd.h>

namespace {

// Gives an empty array when the file cannot be opened, so a missing file fails the later size or
// content comparison.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Cuts the text to width and fills the rest with spaces, as the fixed-width text fields are
// stored; padded("FrmMain", 16) is 7 letters followed by 9 spaces.
QByteArray padded(const QByteArray& text, int width)
{
    QByteArray field = text.left(width);
    field.append(width - field.size(), ' ');
    return field;
}

// Builds the two-byte little-endian form: int16le(-1) is FF FF, and int16le(3078) is 06 0C because
// 3078 is 0x0C06.
QByteArray int16le(qint16 v)
{
    return QByteArray(1, char(v & 0xFF)) + QByteArray(1, char((v >> 8) & 0xFF));
}

double doubleAt(const QByteArray& bytes, int offset)
{
    double v = 0;
    std::memcpy(&v, bytes.constData() + offset, sizeof v); // the test host is little-endian
    return v;
}

// Gives an empty string when the marker is unset, which tells whether InitErrorLog wrote it.
QString sevValue()
{
    return wv::ReadSettingText(wv::RegistryRoot::CurrentUser, wv::SevKey(), QStringLiteral("SEV"));
}

} // namespace

class TestErrorLog : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The header is exactly one record long: byte 0 is 1, bytes 1-2 are -1, bytes 3-4 hold the
    // record count (0 here), bytes 5-8 are zero, 9-40 hold the user name, 41-295 hold the home
    // path, and the rest is zero.
    void initCreatesTheHeader()
    {
        wvtest::TempHome home;
        wv::InitErrorLog(wv::RegistryRoot::CurrentUser);
        QCOMPARE(sevValue(), QStringLiteral("True"));

        // USER is used when it is set; otherwise the name comes from the passwd entry for the real
        // uid.
        QByteArray user = qgetenv("USER");
        if (user.isEmpty())
            user = ::getpwuid(::getuid())->pw_name;
        const QByteArray bytes = fileBytes(home.file(QStringLiteral("Err.sev")));
        QCOMPARE(bytes.size(), wv::ErrorRecordLength);
        QCOMPARE(bytes.at(0), char(1));
        QCOMPARE(bytes.mid(1, 2), int16le(-1));
        QCOMPARE(bytes.mid(3, 2), int16le(0));
        QCOMPARE(bytes.mid(5, 4), QByteArray(4, '\0'));
        QCOMPARE(bytes.mid(9, 32), padded(user, 32));
        QCOMPARE(bytes.mid(41, 255), padded(home.path().toUtf8(), 255));
        QCOMPARE(bytes.mid(296), QByteArray(wv::ErrorRecordLength - 296, '\0'));
    }

    // An existing Err.sev is left as it is and the marker stays unset; once the marker reads
    // "True", a missing file is not recreated either.
    void initDoesNothingWhenFileOrMarkerExists()
    {
        wvtest::TempHome home;
        QVERIFY(wv::WriteTextFile(home.file(QStringLiteral("Err.sev")), QStringLiteral("other")));
        wv::InitErrorLog(wv::RegistryRoot::CurrentUser);
        QCOMPARE(fileBytes(home.file(QStringLiteral("Err.sev"))), QByteArray("other\r\n"));
        QVERIFY(sevValue().isEmpty());

        QVERIFY(QFile::remove(home.file(QStringLiteral("Err.sev"))));
        wv::WriteSetting(wv::RegistryRoot::CurrentUser, wv::SevKey(), QStringLiteral("SEV"), QStringLiteral("True"));
        wv::InitErrorLog(wv::RegistryRoot::CurrentUser);
        QVERIFY(!QFileInfo::exists(home.file(QStringLiteral("Err.sev"))));
    }

    // Record 1 is the header, so the first report starts at offset ErrorRecordLength. The
    // arguments run number, description, source, area, module, yet the module is stored at 287 and
    // the area at 303.
    void firstReportIsRecordTwo()
    {
        wvtest::TempHome home;
        wv::InitErrorLog(wv::RegistryRoot::CurrentUser);
        const QByteArray header = fileBytes(home.file(QStringLiteral("Err.sev"))).left(296);
        // The reading before and the reading after bracket the stored moment. The 1e-6 tolerance
        // below, about 0.09 s in day units, allows for rounding when the day and the fraction are
        // added.
        const double before = wv::toOleDate(QDateTime::currentDateTime());
        // With errno cleared the report has no system error, so the system text is 250 spaces, the
        // flag at 571 is 0, and the prompt says "System: False".
        errno = 0;
        wv::ErrorReporter(3078, QStringLiteral("Table not found"), QStringLiteral("DAO.Database"),
                          QStringLiteral("Me:Load"), QStringLiteral("FrmMain"));
        const double after = wv::toOleDate(QDateTime::currentDateTime());

        const QByteArray bytes = fileBytes(home.file(QStringLiteral("Err.sev")));
        QCOMPARE(bytes.size(), 2 * wv::ErrorRecordLength);
        // Header: only the count changed.
        QCOMPARE(bytes.left(3), header.left(3));
        QCOMPARE(bytes.mid(3, 2), int16le(1));
        QCOMPARE(bytes.mid(5, 291), header.mid(5));

        const QByteArray rec = bytes.mid(wv::ErrorRecordLength);
        const double date = doubleAt(rec, 0);
        const double time = doubleAt(rec, 8);
        QCOMPARE(date, std::floor(date));
        QVERIFY(time >= 0 && time < 1);
        QVERIFY(date + time >= before - 1e-6 && date + time <= after + 1e-6);
        QCOMPARE(rec.mid(16, 255), padded("Table not found", 255));
        QCOMPARE(rec.mid(271, 16), padded("DAO.Database", 16));
        QCOMPARE(rec.mid(287, 16), padded("FrmMain", 16));
        QCOMPARE(rec.mid(303, 16), padded("Me:Load", 16));
        QCOMPARE(rec.mid(319, 250), QByteArray(250, ' '));
        QCOMPARE(rec.mid(569, 2), int16le(3078));
        QCOMPARE(rec.at(571), char(0));
        QCOMPARE(rec.mid(572), QByteArray(wv::ErrorRecordLength - 572, '\0'));

        const auto& box = home.ui().messages();
        QCOMPARE(box.size(), 1);
        QCOMPARE(box[0].title, QStringLiteral("Wordvane Errors Report"));
        QCOMPARE(box[0].buttons, wv::Mb::Information);
        QCOMPARE(box[0].prompt, QStringLiteral("ERROR:\r\nNumber: 3078\r\nDescription: Table not found\r\n"
                                               "Source: DAO.Database\r\nSystem: False\r\nArea: Me:Load\r\n\r\n"
                                               "This, were logged into Err.Sev"));
    }

    // The count reaches 2, the flag at bytes 1-2 stays -1, and the second report sits in record 3
    // of a three-record file.
    void secondReportIsRecordThree()
    {
        wvtest::TempHome home;
        wv::InitErrorLog(wv::RegistryRoot::CurrentUser);
        wv::ErrorReporter(1, QStringLiteral("one"), QString(), QString(), QString());
        wv::ErrorReporter(2, QStringLiteral("two"), QString(), QString(), QString());
        wv::ErrorLogHeader header;
        QVERIFY(wv::readErrorLogHeader(wv::ErrorLogFile(), header));
        QCOMPARE(header.count, qint16(2));
        QCOMPARE(header.closedFlag, qint16(-1));
        wv::ErrorLogRecord record;
        QVERIFY(wv::readErrorLogRecord(wv::ErrorLogFile(), 3, record));
        QCOMPARE(record.description, QStringLiteral("two"));
        QCOMPARE(record.number, qint16(2));
        QCOMPARE(fileBytes(wv::ErrorLogFile()).size(), 3 * wv::ErrorRecordLength);
    }

    // No InitErrorLog here, yet the report still lands at record 2. ENOENT makes strerror's text
    // fill the system field, sets the flag to 1 and puts "System: True" in the prompt.
    void systemErrorIsRecorded()
    {
        wvtest::TempHome home;
        errno = ENOENT;
        wv::ErrorReporter(53, QStringLiteral("File not found"), QStringLiteral("Wordvane"), QStringLiteral("cmdOpen"),
                          QStringLiteral("FrmMain"));
        const QByteArray rec = fileBytes(wv::ErrorLogFile()).mid(wv::ErrorRecordLength);
        QCOMPARE(rec.mid(319, 250), padded(QByteArray(std::strerror(ENOENT)), 250));
        QCOMPARE(rec.at(571), char(1));
        QVERIFY(home.ui().lastPrompt().contains(QStringLiteral("\r\nSystem: True\r\n")));
    }

    // With the marker set, Init does not recreate the deleted file. The next report then writes a
    // header whose count is 1 and whose user and path fields are all spaces, in place of the
    // values Init would write.
    void missingFileWithMarkerGivesBlankHeader()
    {
        wvtest::TempHome home;
        wv::InitErrorLog(wv::RegistryRoot::CurrentUser);
        wv::ErrorReporter(1, QStringLiteral("one"), QString(), QString(), QString());
        QVERIFY(QFile::remove(wv::ErrorLogFile()));
        wv::InitErrorLog(wv::RegistryRoot::CurrentUser);
        QVERIFY(!QFileInfo::exists(wv::ErrorLogFile()));

        wv::ErrorReporter(2, QStringLiteral("two"), QString(), QString(), QString());
        const QByteArray bytes = fileBytes(wv::ErrorLogFile());
        QCOMPARE(bytes.size(), 2 * wv::ErrorRecordLength);
        QCOMPARE(bytes.at(0), char(1));
        QCOMPARE(bytes.mid(1, 2), int16le(-1));
        QCOMPARE(bytes.mid(3, 2), int16le(1));
        QCOMPARE(bytes.mid(9, 32 + 255), QByteArray(32 + 255, ' '));
        wv::ErrorLogRecord record;
        QVERIFY(wv::readErrorLogRecord(wv::ErrorLogFile(), 2, record));
        QCOMPARE(record.description, QStringLiteral("two"));
    }

    // Only the file cuts the text: 250 'd' plus "ENDOFTEXT" keeps its first 255 bytes, "…ENDOF",
    // while the prompt keeps the whole description. Each character takes one byte, é as 0xE9 and €
    // as 0x80; characters with no such byte, like those in the module name, become '?'.
    void longTextIsCutInTheFileOnly()
    {
        wvtest::TempHome home;
        const QString description = QString(250, QLatin1Char('d')) + QStringLiteral("ENDOFTEXT");
        wv::ErrorReporter(5, description, QStringLiteral("a very long source name"), QStringLiteral("café €"),
                          QStringLiteral("日本"));
        const QByteArray rec = fileBytes(wv::ErrorLogFile()).mid(wv::ErrorRecordLength);
        QCOMPARE(rec.mid(16, 255), QByteArray(250, 'd') + QByteArray("ENDOF"));
        QCOMPARE(rec.mid(271, 16), QByteArray("a very long sour"));
        QCOMPARE(rec.mid(287, 16), padded("??", 16));
        QCOMPARE(rec.mid(303, 16), padded("caf\xE9 \x80", 16));
        QVERIFY(home.ui().lastPrompt().contains(QStringLiteral("Description: ") + description + QStringLiteral("\r\n")));
    }

    // Numbers outside the int16 range are stored at the nearest limit, while the prompt shows the
    // number as it was passed.
    void wideNumberIsKeptAtTheLimit()
    {
        wvtest::TempHome home;
        wv::ErrorReporter(70000, QStringLiteral("x"), QString(), QString(), QString());
        wv::ErrorReporter(-70000, QStringLiteral("y"), QString(), QString(), QString());
        wv::ErrorLogRecord record;
        QVERIFY(wv::readErrorLogRecord(wv::ErrorLogFile(), 2, record));
        QCOMPARE(record.number, qint16(32767));
        QVERIFY(wv::readErrorLogRecord(wv::ErrorLogFile(), 3, record));
        QCOMPARE(record.number, qint16(-32768));
        QVERIFY(home.ui().messages().first().prompt.contains(QStringLiteral("Number: 70000\r\n")));
    }

    // Backslashes in the description reach the prompt unchanged rather than being read as escapes.
    void descriptionIsShownAsItIs()
    {
        wvtest::TempHome home;
        wv::ErrorReporter(75, QStringLiteral("Path error C:\\new\\table"), QString(), QString(), QString());
        QVERIFY(home.ui().lastPrompt().contains(QStringLiteral("C:\\new\\table")));
    }

    // A directory at the log path makes the write fail, yet exactly one message still appears and
    // ends with the native path. The cleanup runs once for each report, whether the write failed
    // or, after rmdir, succeeded.
    void failureInsideTheReporterStillShowsTheError()
    {
        wvtest::TempHome home;
        int cleanups = 0;
        wv::setErrorReportCleanup([&] { ++cleanups; });
        QVERIFY(QDir().mkpath(wv::ErrorLogFile()));
        wv::ErrorReporter(1, QStringLiteral("x"), QString(), QString(), QString());
        QCOMPARE(home.ui().messages().size(), 1);
        QVERIFY(home.ui().lastPrompt().contains(QStringLiteral("Description: x\r\n")));
        QVERIFY(home.ui().lastPrompt().endsWith(QStringLiteral("This could not be logged into Err.Sev (")
                                                + QDir::toNativeSeparators(wv::ErrorLogFile()) + QStringLiteral(").")));
        QCOMPARE(cleanups, 1);
        home.ui().clear();
        QVERIFY(QDir().rmdir(wv::ErrorLogFile()));
        wv::ErrorReporter(1, QStringLiteral("x"), QString(), QString(), QString());
        QCOMPARE(home.ui().messages().size(), 1);
        QCOMPARE(cleanups, 2);
        // The callback captures the local counter by reference, so it is cleared before the
        // counter goes out of scope.
        wv::setErrorReportCleanup({});
    }

    // The exception's what() becomes the description and the number is stored as 5; the area and
    // module come from the arguments.
    void exceptionsAreReported()
    {
        wvtest::TempHome home;
        wv::ErrorReporter(std::runtime_error("broken"), QStringLiteral("Sub Main"), QStringLiteral("BasRegistry"));
        wv::ErrorLogRecord record;
        QVERIFY(wv::readErrorLogRecord(wv::ErrorLogFile(), 2, record));
        QCOMPARE(record.description, QStringLiteral("broken"));
        QCOMPARE(record.number, qint16(5));
        QCOMPARE(record.area, QStringLiteral("Sub Main"));
        QCOMPARE(record.module, QStringLiteral("BasRegistry"));
    }

    // Days count from 1899-12-30, and the time is a fraction of a day: 1900-01-01 06:00 is 2 days
    // plus 0.25, giving 2.25.
    void oleDates()
    {
        QCOMPARE(wv::toOleDate(QDateTime(QDate(1899, 12, 30), QTime(0, 0))), 0.0);
        QCOMPARE(wv::toOleDate(QDateTime(QDate(1900, 1, 1), QTime(6, 0))), 2.25);
        QCOMPARE(wv::toOleDate(QDateTime(QDate(2000, 1, 1), QTime(12, 0))), 36526.5);
    }
};

QTEST_GUILESS_MAIN(TestErrorLog)
#include "test_errorlog.moc"
