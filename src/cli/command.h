#pragma once
// One batch command of wordvane-cli: a name, a one-line description, its
// options and execute(). Adding a command is one new file and one line in
// commands.cpp.

#include <QCommandLineParser>
#include <QString>
#include <QStringList>
#include <QTextStream>
#include <memory>
#include <vector>

namespace wv::cli {

class Command {
public:
    virtual ~Command() = default;
    virtual QString name() const = 0;
    virtual QString description() const = 0;
    // Adds the command's options and positional arguments.
    virtual void setUp(QCommandLineParser& parser) const { Q_UNUSED(parser); }
    // arguments: the command's own arguments, arguments[0] being the command name.
    // Returns the process exit code.
    virtual int execute(const QStringList& arguments);

    static QTextStream& out();
    static QTextStream& err();

    // Qt's help text with the usage line naming "wordvane-cli" and usageName
    // (not the path the program was started by).
    static QString helpText(const QCommandLineParser& parser, const QString& usageName);

protected:
    // What --help shows; a command with subcommands shows the one named.
    virtual QString help(const QCommandLineParser& parser) const;
    // Runs after the parser accepted the arguments.
    virtual int run(const QCommandLineParser& parser) = 0;
    // Whether the command reads the synonym databases, which a fresh data
    // folder gets from the bundled copies first.
    virtual bool usesSynonymDatabases() const { return true; }
};

const std::vector<std::unique_ptr<Command>>& commands();
Command* findCommand(const QString& name);

} // namespace wv::cli
