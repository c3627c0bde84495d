/*
 * Runs the project command, a set of subcommands over the site builder's project database. run
 * picks the Subcommand named by the first positional argument, checks its argument count, and
 * checks that every given option is one the subcommand lists; then it dispatches. init and
 * register work on a file path alone. list, add-project and info need the database opened by
 * openDatabase and its tables checked by checkOpenDatabase, and run closes it again after
 * whichever of them ran. help builds a parser that holds only one subcommand's options, taken from
 * the same projectOptions list.
 */
#include "cli/project.h"

#include "export/projectdatabase.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace wv::cli {

namespace {

namespace Exit {
// A subcommand that ran but could not do what was asked returns NotDone; an error from the
// database while working returns Failed.
inline constexpr int Ok = 0;
inline constexpr int NotDone = 1; // no such project, the name is taken, the file exists
inline constexpr int Usage = 2;
inline constexpr int CannotOpen = 3; // no database, wrong password, locked, not a project database
inline constexpr int Failed = 4; // a database error while working
} // namespace Exit

void fail(const QString& text)
{
    Command::err() << "wordvane-cli project: " << text << Qt::endl;
}

void printJson(const QJsonObject& object)
{
    Command::out() << QJsonDocument(object).toJson(QJsonDocument::Indented);
}

QList<QCommandLineOption> projectOptions()
{
    // One list serves setUp, help and the check in run; each Subcommand names the options it
    // accepts by their first names.
    return {
        {QStringLiteral("db"), QStringLiteral("The project database file (default: the registered one)."), QStringLiteral("file")},
        {QStringLiteral("json"), QStringLiteral("Write the result as JSON.")},
        {QStringLiteral("site-name"), QStringLiteral("add-project: the site's name."), QStringLiteral("text")},
        {QStringLiteral("site-url"), QStringLiteral("add-project: the site's address."), QStringLiteral("url")},
        {QStringLiteral("all-users"),
         QStringLiteral("register: record it for every user of this computer (needs the right to write the machine settings).")},
    };
}

// arguments names the single positional argument and is empty when the subcommand takes none;
// options holds the first names of the projectOptions entries it accepts.
struct Subcommand {
    QString name;
    QString arguments;
    QString argumentHelp;
    QString description;
    QStringList options;
};

const QList<Subcommand>& subcommands()
{
    // Static, so the pointers findSubcommand returns into it stay valid for the whole run.
    static const QList<Subcommand> list{
        {"init", "FILE", "The new project database file.",
         "Create an empty project database: its eight tables, the \"Ver_Update\" property and the project \"_default\".", {}},
        {"register", "FILE", "The project database file.",
         "Record the file as the site builder's project database, so that every export finds it.", {"all-users"}},
        {"list", "", "", "List the projects (\"_default\" is shown as \"New Project\" in the program).", {"db", "json"}},
        {"add-project", "NAME", "The new project's name.", "Add a project.", {"db", "site-name", "site-url"}},
        {"info", "NAME", "The project's name (\"New Project\" stands for \"_default\").",
         "Show a project with its numbers of content boxes and keywords.", {"db", "json"}},
    };
    return list;
}

// An exact, case-sensitive match; an empty or unknown name gives nullptr.
const Subcommand* findSubcommand(const QString& name)
{
    for (const Subcommand& sub : subcommands())
        if (sub.name == name)
            return &sub;
    return nullptr;
}

// Opens --db or the registered database as ProjectDatabase; a message when it cannot.
bool openDatabase(const QCommandLineParser& parser)
{
    const bool given = parser.isSet(QStringLiteral("db"));
    // Without --db the path stays empty; the option's help names the registered database as the
    // default in that case.
    const QString path = given ? QFileInfo(parser.value(QStringLiteral("db"))).absoluteFilePath() : QString();
    if (given && !QFileInfo(path).isFile()) {
        fail(QStringLiteral("Could not find the file %1.").arg(path));
        return false;
    }
    if (DBOpen(path))
        return true;
    const DatabaseErrorRecord& e = LastDatabaseError();
    // Three messages: a wrong password names the setting that holds it, a missing registration
    // gives the bare description, and any other error is prefixed with the path that was tried.
    if (e.number == DbErr::WrongPassword)
        fail(QStringLiteral("%1: Not a valid password. (The project database password is the setting \"%2\".)")
                 .arg(given ? path : SiteBuilderDatabasePath(), QString::fromLatin1(ProjectPasswordValueName)));
    else if (!given && SiteBuilderDatabasePath().isEmpty())
        fail(e.description);
    else
        fail(QStringLiteral("%1: %2").arg(given ? path : SiteBuilderDatabasePath(), e.description));
    return false;
}

// The eight tables must be there before anything is read or written.
bool checkOpenDatabase()
{
    // The path is read back from the open database, so the check covers a registered file as well
    // as one given with --db.
    const QString path = ProjectDatabase()->path();
    if (DBCheckFile(path))
        return true;
    // The database is still open here; run calls DBClose after a failed check.
    fail(LastDatabaseError().description);
    return false;
}

int runInit(const QStringList& args)
{
    // run has already required exactly one argument that is not blank, so args.value(0) is
    // present.
    const QString path = QFileInfo(args.value(0)).absoluteFilePath();
    // An existing file is left untouched, so init never overwrites a database.
    if (QFileInfo::exists(path)) {
        fail(QStringLiteral("The file %1 already exists; it was left as it is.").arg(path));
        return Exit::NotDone;
    }
    try {
        // Failures arrive as DbError and are reported with exit Failed.
        createProjectDatabase(path);
    } catch (const DbError& e) {
        fail(e.message());
        return Exit::Failed;
    }
    Command::out() << "Created the project database " << path << " with the project \"_default\"." << Qt::endl;
    return Exit::Ok;
}

int runRegister(const QCommandLineParser& parser, const QStringList& args)
{
    const QString path = QFileInfo(args.value(0)).absoluteFilePath();
    const bool allUsers = parser.isSet(QStringLiteral("all-users"));
    // --all-users writes the machine-wide settings; otherwise the current user's settings are
    // written.
    const RegistryRoot scope = allUsers ? RegistryRoot::LocalMachine : RegistryRoot::CurrentUser;
    QString reason;
    if (!registerProjectDatabase(path, scope, &reason)) {
        fail(reason);
        // A settings-file error on a file that exists counts as a failure while working; every
        // other refusal, such as a file that does not exist, gives CannotOpen.
        return QFileInfo::exists(path) && reason.startsWith(QLatin1String("The settings file")) ? Exit::Failed
                                                                                              : Exit::CannotOpen;
    }
    Command::out() << "Registered " << path << " as the project database" << (allUsers ? " of every user" : "")
                   << "; exports now add to it." << Qt::endl;
    // After a machine-wide registration, a per-user registration that is still present is named,
    // with the path it holds.
    if (allUsers && KeyExists(RegistryRoot::CurrentUser, SiteBuilderKey()))
        Command::out() << "Your own registration (" << SiteBuilderDatabasePath() << ") still comes first for you." << Qt::endl;
    return Exit::Ok;
}

int runList(bool json)
{
    // The error is cleared first, because an empty list alone cannot tell "no projects" from a
    // failed read.
    clearLastDatabaseError();
    const QStringList names = DBListProjects();
    if (LastDatabaseError().number != 0) {
        fail(LastDatabaseError().description);
        return Exit::Failed;
    }
    if (json) {
        QJsonArray projects;
        for (const QString& name : names) {
            // The JSON form looks up each project to get its Pid; the plain form prints names
            // only.
            const ProjectInfo info = DBGetProject(name);
            projects.append(QJsonObject{{"pid", info.Pid}, {"name", name}, {"shown_as", projectDisplayName(name)}});
        }
        printJson(QJsonObject{{"file", ProjectDatabase()->path()}, {"projects", projects}});
        return Exit::Ok;
    }
    for (const QString& name : names) {
        Command::out() << name;
        // The display name is shown only when it differs from the stored one, as it does for
        // "_default".
        if (projectDisplayName(name) != name)
            Command::out() << "  (shown as \"" << projectDisplayName(name) << "\")";
        Command::out() << '\n';
    }
    if (names.isEmpty())
        Command::out() << "No projects.\n";
    return Exit::Ok;
}

int runAddProject(const QCommandLineParser& parser, const QStringList& args)
{
    try {
        const qint64 pid = addProject(*ProjectDatabase(), args.value(0), parser.value(QStringLiteral("site-name")),
                                      parser.value(QStringLiteral("site-url")));
        Command::out() << "Added the project \"" << args.value(0).trimmed() << "\" (Pid " << pid << ")." << Qt::endl;
        return Exit::Ok;
    } catch (const DbError& e) {
        fail(e.message());
        // A duplicate name, or an error with no SQLite code, gives NotDone; any other database
        // error gives Failed.
        return e.number() == DbErr::DuplicateKey || e.sqliteCode() == 0 ? Exit::NotDone : Exit::Failed;
    }
}

int runInfo(bool json, const QStringList& args)
{
    // The display name is mapped back, so "New Project" finds "_default".
    const QString name = projectNameFromDisplay(args.value(0).trimmed());
    clearLastDatabaseError();
    const ProjectInfo info = DBGetProject(name);
    // A Pid of 0 means either a project that does not exist, marked by NoCurrentRecord, or a
    // database error, which exits with Failed.
    if (info.Pid == 0) {
        const DatabaseErrorRecord& e = LastDatabaseError();
        if (e.number == DbErr::NoCurrentRecord) {
            fail(QStringLiteral("There is no project named \"%1\".").arg(args.value(0).trimmed()));
            return Exit::NotDone;
        }
        fail(e.description);
        return Exit::Failed;
    }
    // Cleared again, so an error found after the two counts comes from them.
    clearLastDatabaseError();
    const qint64 contents = DBRecordCount(QStringLiteral("content"), info.Pid);
    const qint64 keywords = DBRecordCount(QStringLiteral("keywords"), info.Pid);
    if (LastDatabaseError().number != 0) {
        fail(LastDatabaseError().description);
        return Exit::Failed;
    }
    if (json) {
        printJson(QJsonObject{{"pid", info.Pid},
                              {"name", info.name},
                              {"shown_as", projectDisplayName(info.name)},
                              {"site_name", info.site_name},
                              {"site_url", info.site_url},
                              {"designer_name", info.designer_name},
                              {"content_boxes", contents},
                              {"keywords", keywords}});
        return Exit::Ok;
    }
    Command::out() << "Project: " << info.name;
    if (projectDisplayName(info.name) != info.name)
        Command::out() << "  (shown as \"" << projectDisplayName(info.name) << "\")";
    Command::out() << "\nPid: " << info.Pid << "\nSite name: " << info.site_name << "\nSite URL: " << info.site_url
                   << "\nDesigner: " << info.designer_name << "\nContent boxes: " << contents << "\nKeywords: " << keywords
                   << '\n';
    return Exit::Ok;
}

} // namespace

void Project::setUp(QCommandLineParser& parser) const
{
    parser.addPositionalArgument(QStringLiteral("subcommand"),
                                 QStringLiteral("init FILE | register FILE | list | add-project NAME | info NAME"));
    parser.addOptions(projectOptions());
}

// "project SUB --help": that subcommand's usage, description and options only.
QString Project::help(const QCommandLineParser& parser) const
{
    // Without a known subcommand, the command's general help is shown.
    const Subcommand* sub = findSubcommand(parser.positionalArguments().value(0));
    if (!sub)
        return Command::help(parser);
    QCommandLineParser own;
    own.setApplicationDescription(sub->description);
    own.addOption(QCommandLineOption(QStringList{"h", "help"}, QStringLiteral("Show this help.")));
    for (const QCommandLineOption& option : projectOptions()) {
        // Options are matched by first name, the same way run checks them.
        if (sub->options.contains(option.names().constFirst()))
            own.addOption(option);
    }
    if (!sub->arguments.isEmpty())
        own.addPositionalArgument(sub->arguments, sub->argumentHelp);
    return helpText(own, name() + u' ' + sub->name);
}

int Project::run(const QCommandLineParser& parser)
{
    const QStringList positional = parser.positionalArguments();
    const Subcommand* sub = findSubcommand(positional.value(0));
    if (!sub) {
        QStringList names;
        for (const Subcommand& s : subcommands())
            names << s.name;
        fail(QStringLiteral("name a subcommand: %1 (see project --help)").arg(names.join(QStringLiteral(", "))));
        return Exit::Usage;
    }
    const QStringList args = positional.mid(1);
    const bool needsArgument = !sub->arguments.isEmpty();
    // A subcommand with an argument needs exactly one that is not blank after trimming, and one
    // without takes none: "project info" and "project list x" both give usage errors.
    if ((needsArgument && (args.size() != 1 || args[0].trimmed().isEmpty())) || (!needsArgument && !args.isEmpty())) {
        fail(QStringLiteral("usage: wordvane-cli project %1%2").arg(sub->name, needsArgument ? u' ' + sub->arguments : QString()));
        return Exit::Usage;
    }
    // An option outside the subcommand's list is refused rather than ignored: --json with
    // add-project exits with Usage.
    for (const QCommandLineOption& option : projectOptions()) {
        const QString optionName = option.names().constFirst();
        if (parser.isSet(optionName) && !sub->options.contains(optionName)) {
            fail(QStringLiteral("--%1 does not apply to %2").arg(optionName, sub->name));
            return Exit::Usage;
        }
    }
    // init and register work on the given file, so they run before the database is opened.
    if (sub->name == QLatin1String("init"))
        return runInit(args);
    if (sub->name == QLatin1String("register"))
        return runRegister(parser, args);
    if (!openDatabase(parser))
        return Exit::CannotOpen;
    if (!checkOpenDatabase()) {
        DBClose();
        return Exit::CannotOpen;
    }
    const bool json = parser.isSet(QStringLiteral("json"));
    // info is the only subcommand that reaches the final else.
    int code = Exit::Ok;
    if (sub->name == QLatin1String("list"))
        code = runList(json);
    else if (sub->name == QLatin1String("add-project"))
        code = runAddProject(parser, args);
    else
        code = runInfo(json, args);
    // Closed here once for every subcommand that opened the database.
    DBClose();
    return code;
}

} // namespace wv::cli
