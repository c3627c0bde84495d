#pragma once
// The error reporter: every trapped failure that a handler does not handle
// itself is appended to the error file "Err.sev" in the application folder
// and shown in a fixed report box.
//
// "Err.sev" is a fixed-record file, 868 bytes per record, little-endian,
// 8-bit (Windows-1252) text fields padded with blanks, dates as OLE
// Automation day counts. Record 1 is the header, error k is record k + 1.

#include "shell/settings.h"

#include <QDateTime>
#include <QString>
#include <QtGlobal>
#include <exception>
#include <functional>

namespace wv {

inline constexpr int ErrorRecordLength = 868;
inline constexpr const char* ErrorLogFileName = "Err.sev";
inline constexpr const char* ErrorReportTitle = "Wordvane Errors Report";

// AppPath() & "Err.sev".
QString ErrorLogFile();

// Creates "Err.sev" with its header on the first run (marker "SEV" under
// SevKey() in the given scope).
void InitErrorLog(RegistryRoot root = RegistryRoot::CurrentUser);

// Appends the error to "Err.sev" and shows the report box. area is the
// reporting procedure's label (or the active control's name), module the
// window's or module's name. When the file cannot be written the box still
// shows the error and says that it was not logged.
void ErrorReporter(qint32 number, const QString& description, const QString& source,
                   const QString& area, const QString& module);
// A C++ exception caught by a handler: number 7 ("Out of memory") for
// std::bad_alloc, otherwise 5, its what() as description, source "Wordvane".
void ErrorReporter(const std::exception& error, const QString& area, const QString& module);

// Run after every report: the GUI closes the progress window when it is in
// front and restores the mouse pointer.
void setErrorReportCleanup(std::function<void()> cleanup);

// Decoded header and records, for tests and diagnostics.
struct ErrorLogHeader {
    quint8 formatMark = 0;
    qint16 closedFlag = 0;
    qint16 count = 0;
    qint32 reserved = 0;
    QString userName; // trailing blanks removed
    QString applicationFolder;
};

struct ErrorLogRecord {
    double date = 0; // OLE Automation date: whole days
    double time = 0; // the time of day as a fraction of a day
    QString description;
    QString source;
    QString module;
    QString area;
    QString systemMessage;
    qint16 number = 0;
    quint8 systemFlag = 0;
};

bool readErrorLogHeader(const QString& path, ErrorLogHeader& header);
bool readErrorLogRecord(const QString& path, int recordNumber, ErrorLogRecord& record);

// OLE Automation date of a local date and time (days since 30 December 1899).
double toOleDate(const QDateTime& moment);

} // namespace wv
