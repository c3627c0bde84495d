#pragma once
// wordvane-cli run as a separate process on a test's data folder, the way a
// user's shell runs it.

#include <QByteArray>
#include <QString>
#include <QStringList>

class QObject;
class QProcess;

namespace wvtest {

class TempHome;

// The command-line program the build made.
QString cliProgram();

// What a run gave: the exit code (128 + the signal when one ended it, as a
// shell reports it; -1 when it did not end in time)
// and its standard output and error as bytes...
struct CliBytes {
    int code = -1;
    QByteArray out;
    QByteArray err;
};

// ...or read as UTF-8 text.
struct CliRun {
    int code = -1;
    QString out;
    QString err;
};

// Runs wordvane-cli args with WORDVANE_HOME and the working folder set to
// home, input on its standard input (then closed), and waits for its end.
CliBytes runCliBytes(const TempHome& home, const QStringList& args, const QByteArray& input = {});
CliRun runCli(const TempHome& home, const QStringList& args, const QByteArray& input = {});

// For runs side by side: starts one on the data folder home and returns at
// once; finishCli waits for it.
QProcess* startCli(const QString& home, const QStringList& args, QObject* parent);
CliRun finishCli(QProcess* process);

} // namespace wvtest
