/*
 * Runs the built wordvane-cli in its own process on a test's data folder. startCli points
 * WORDVANE_HOME and the working folder at that folder and starts the program. finish waits up to
 * two minutes, kills a hung run, and collects the exit code and both output streams. The text
 * forms decode those streams as UTF-8.
 */
#include "common/cliprocess.h"

#include "common/testhome.h"

#include <QProcess>

namespace wvtest {

namespace {

// Generous: the machine running the tests may be busy.
constexpr int FinishMs = 120000;

CliBytes finish(QProcess& p)
{
    CliBytes r;
    // On a timeout the process is killed and the code stays -1.
    if (!p.waitForFinished(FinishMs)) {
        p.kill();
        p.waitForFinished();
    } else if (p.exitStatus() == QProcess::NormalExit) {
        r.code = p.exitCode();
    } else if (p.exitCode() > 0) {
        r.code = 128 + p.exitCode(); // ended by that signal, as a shell reports it
    }
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

CliRun asText(const CliBytes& r)
{
    return {r.code, QString::fromUtf8(r.out), QString::fromUtf8(r.err)};
}

} // namespace

QString cliProgram()
{
    return QStringLiteral(WV_BINARY_DIR "/bin/wordvane-cli");
}

QProcess* startCli(const QString& home, const QStringList& args, QObject* parent)
{
    auto* p = new QProcess(parent);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("WORDVANE_HOME"), home);
    p->setProcessEnvironment(env);
    p->setWorkingDirectory(home);
    p->start(cliProgram(), args);
    return p;
}

CliRun finishCli(QProcess* process)
{
    return asText(finish(*process));
}

CliBytes runCliBytes(const TempHome& home, const QStringList& args, const QByteArray& input)
{
    // owner parents the QProcess, so the process object is deleted when this function returns,
    // after finish has read its output.
    QObject owner;
    QProcess* p = startCli(home.path(), args, &owner);
    p->write(input);
    p->closeWriteChannel();
    return finish(*p);
}

CliRun runCli(const TempHome& home, const QStringList& args, const QByteArray& input)
{
    return asText(runCliBytes(home, args, input));
}

} // namespace wvtest
