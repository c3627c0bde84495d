/*
 * Shared plumbing of the command-line commands. out() and err() are lazily created streams on
 * stdout and stderr that every command shares. execute() runs a fixed sequence: parse, help,
 * install the bundled databases, run, flush. findCommand looks a command up by exact name in the
 * list commands() returns.
 */
#include "cli/command.h"

#include "synonyms/thesaurus/bundleddatabases.h"

#include <QCoreApplication>

#include <cstdio>

namespace wv::cli {

QTextStream& Command::out()
{
    // A function-local static, so it is built on first use and every caller writes through the one
    // buffered stream; execute flushes it at the end.
    static QTextStream s(stdout);
    return s;
}

QTextStream& Command::err()
{
    static QTextStream s(stderr);
    return s;
}

QString Command::helpText(const QCommandLineParser& parser, const QString& usageName)
{
    QString text = parser.helpText();
    const QString program = QCoreApplication::arguments().value(0);
    const QString usage = QStringLiteral("Usage: ");
    // The text is replaced only when the help starts with "Usage: " followed by the program's own
    // path. For example, "Usage: ./wv [options]" becomes "Usage: wordvane-cli analyze [options]".
    if (!program.isEmpty() && text.startsWith(usage + program))
        text.replace(usage.size(), program.size(), QStringLiteral("wordvane-cli ") + usageName);
    return text;
}

QString Command::help(const QCommandLineParser& parser) const
{
    return helpText(parser, name());
}

int Command::execute(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(description());
    // Our own -h: addHelpOption() would offer --help-all, Qt's options.
    parser.addOption(QCommandLineOption(QStringList{"h", "help"}, QStringLiteral("Show this help.")));
    setUp(parser);
    if (!parser.parse(arguments)) {
        err() << "wordvane-cli " << name() << ": " << parser.errorText() << Qt::endl;
        return 2;
    }
    if (parser.isSet(QStringLiteral("help"))) {
        out() << help(parser) << Qt::flush;
        return 0;
    }
    // As the desktop program at start: a fresh data folder gets the bundled
    // databases before any command looks for them.
    if (usesSynonymDatabases()) {
        const BundledInstallResult installed = installBundledDatabases();
        for (const QString& failure : installed.failures)
            err() << "wordvane-cli: " << failure << Qt::endl;
    }
    const int code = run(parser);
    out().flush();
    err().flush();
    return code;
}

Command* findCommand(const QString& name)
{
    for (const auto& c : commands())
        if (c->name() == name)
            return c.get();
    return nullptr;
}

} // namespace wv::cli
