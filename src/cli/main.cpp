#include "cli/command.h"
#include "cli/interrupt.h"
#include "version.h"

#include <QCoreApplication>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

using wv::cli::Command;

static void printUsage()
{
    auto& out = Command::out();
    out << "Usage: wordvane-cli COMMAND [OPTIONS]\n\n"
           "Batch use of the Wordvane Text Tools engines.\n\n"
           "Commands:\n";
    for (const auto& c : wv::cli::commands())
        out << "  " << c->name().leftJustified(14) << c->description() << '\n';
    out << "\nOptions:\n"
           "  -h, --help     Show this help, or a command's help after its name.\n"
           "  -v, --version  Show the version.\n";
    out.flush();
}

int main(int argc, char** argv)
{
    wv::cli::handleInterruptions();
#if defined(__GLIBC__)
    // A batch run builds and drops text buffers of many megabytes; left to
    // glibc each one is a fresh mapping whose pages fault in again (a third
    // of an analysis went to the kernel). Keep them in the heap instead.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
#endif
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("wordvane-cli"));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(wv::VersionText));
    const QStringList args = app.arguments();
    if (args.size() < 2 || args[1] == QLatin1String("-h") || args[1] == QLatin1String("--help")) {
        printUsage();
        return args.size() < 2 ? 2 : 0;
    }
    if (args[1] == QLatin1String("-v") || args[1] == QLatin1String("--version")) {
        Command::out() << "wordvane-cli " << wv::VersionText << Qt::endl;
        return 0;
    }
    Command* command = wv::cli::findCommand(args[1]);
    if (!command) {
        Command::err() << "wordvane-cli: unknown command '" << args[1] << "' (see --help)" << Qt::endl;
        return 2;
    }
    return command->execute(args.mid(1));
}
