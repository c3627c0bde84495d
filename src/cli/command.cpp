#include "cli/command.h"

#include <cstdio>

namespace wv::cli {

QTextStream& Command::out()
{
    static QTextStream s(stdout);
    return s;
}

QTextStream& Command::err()
{
    static QTextStream s(stderr);
    return s;
}

int Command::execute(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(description());
    parser.addHelpOption();
    setUp(parser);
    if (!parser.parse(arguments)) {
        err() << "wordvane-cli " << name() << ": " << parser.errorText() << Qt::endl;
        return 2;
    }
    if (parser.isSet(QStringLiteral("help"))) {
        out() << parser.helpText().replace(QStringLiteral("wordvane-cli"),
                                           QStringLiteral("wordvane-cli ") + name())
              << Qt::flush;
        return 0;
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
