/*
 * Runs the `db` command. run first checks that the first argument names a row of the subcommands
 * table, then picks the database path with chooseDatabase. It then calls the matching handler with
 * a DbRequest holding the parser, the remaining arguments, the path and the --json flag. Every
 * option from dbOptions is registered on the main parser for all subcommands. help uses the same
 * table to build a separate parser per subcommand, holding only that subcommand's options and
 * argument.
 */
#include "cli/db.h"

#include "cli/dbhandlers.h"
#include "shell/settings.h"

#include <QFileInfo>

namespace wv::cli {

namespace {

// --db wins, then --language, then the stored language.
bool chooseDatabase(const QCommandLineParser& parser, QString& path)
{
    if (parser.isSet(QStringLiteral("db"))) {
        // A relative --db path becomes absolute; whether the file exists is left to the handlers.
        path = QFileInfo(parser.value(QStringLiteral("db"))).absoluteFilePath();
        return true;
    }
    if (parser.isSet(QStringLiteral("language"))) {
        // The language is lowered first, so "Spanish" and "SPANISH" are both accepted.
        const QString language = parser.value(QStringLiteral("language")).toLower();
        if (language != QLatin1String("english") && language != QLatin1String("spanish")) {
            Command::err() << "wordvane-cli db: --language is english or spanish, not '" << language << "'" << Qt::endl;
            return false;
        }
        path = language == QLatin1String("spanish") ? SpanishDatabasePath() : EnglishDatabasePath();
        return true;
    }
    // applyStoredLanguage is called before SynonymDatabasePath is read, so the path returned is
    // the one for the stored language.
    applyStoredLanguage();
    path = SynonymDatabasePath();
    return true;
}

} // namespace

namespace {

QList<QCommandLineOption> dbOptions()
{
    // A single list for all subcommands; each Subcommand names the options it uses by their first
    // name here.
    return {
        {QStringLiteral("db"), QStringLiteral("The synonym database file (default: that of the stored language)."), QStringLiteral("file")},
        {QStringLiteral("language"), QStringLiteral("Use the database of this language: english or spanish."), QStringLiteral("language")},
        {QStringLiteral("json"), QStringLiteral("Write the result as JSON.")},
        {QStringLiteral("grade"), QStringLiteral("lookup: grade 100, 80 or 60 (default: the whole entry)."), QStringLiteral("grade")},
        {QStringLiteral("extra-strong"), QStringLiteral("lookup: also find the word among the synonyms (needs --grade).")},
        {QStringLiteral("syn100"), QStringLiteral("add: up to three 100 % synonyms, separated by commas."), QStringLiteral("list")},
        {QStringLiteral("syn80"), QStringLiteral("add: up to three 80 % synonyms, separated by commas."), QStringLiteral("list")},
        {QStringLiteral("syn60"), QStringLiteral("add: up to three 60 % synonyms, separated by commas."), QStringLiteral("list")},
        {QStringLiteral("yes"), QStringLiteral("clear: really delete every synonym (a dated backup is made first).")},
        {QStringLiteral("report"), QStringLiteral("import: write the repeated-words report here (default: Repeated_synonyms.txt in the data folder)."),
         QStringLiteral("file")},
    };
}

// One row per subcommand. It is used for validation, for the list of names in the usage error, and
// for the subcommand's own help page.
struct Subcommand {
    QString name;
    QString arguments; // as the usage line shows them
    QString argumentHelp;
    QString description;
    // First names of dbOptions entries; only these appear in the subcommand's help.
    QStringList options;
};

const QList<Subcommand>& subcommands()
{
    // The order of this list is the order of names shown when no valid subcommand is given.
    static const QList<Subcommand> list{
        {"info", "", "", "Show the database's file, language, layout and counts.", {"db", "language", "json"}},
        {"lookup", "WORD", "The word to look up (quote a word with blanks).",
         "Look a word up: its whole entry, or the synonyms of one grade.", {"db", "language", "json", "grade", "extra-strong"}},
        {"create", "FILE", "The new database file.", "Create an empty synonym database (encrypted with the database password).", {}},
        {"add", "WORD", "The new head word (quote a word with blanks).", "Add a head word with its synonyms.",
         {"db", "language", "json", "syn100", "syn80", "syn60"}},
        {"update", "WORD", "The head word to change (quote a word with blanks).",
         "Replace the synonyms of a head word, grade by grade: a grade given gets the values listed (slots left over "
         "become empty), a grade not given keeps its synonyms.",
         {"db", "language", "json", "syn100", "syn80", "syn60"}},
        {"clear", "", "",
         "Delete every synonym (the head words stay), after copying the database into DBBackups in the data folder "
         "as NAME_mm-dd-yyyy.mdb. Nothing is deleted when that copy cannot be made (one a day).",
         {"db", "language", "json", "yes"}},
        {"backup", "FILE", "The copy to write (an existing file is replaced).", "Copy the synonym database to a file.",
         {"db", "language", "json"}},
        {"import", "FILE", "The spreadsheet: .xlsx, .xls, .ods or .csv.",
         "Import head words and synonyms from the first sheet of a spreadsheet: column A the head word, B to D the "
         "100 % synonyms, E to G the 80 %, H to J the 60 %, from row 1 (no header) to the first row with column A "
         "empty. All rows or none. Head words already present are not imported; they are listed in the report.",
         {"db", "language", "json", "report"}},
        {"bypass", "list | add WORD | remove WORD", "List the words, or add or remove one.",
         "Show or edit the bypass list, the words never replaced.", {"db", "language", "json"}},
    };
    return list;
}

const Subcommand* findSubcommand(const QString& name)
{
    // An exact, case-sensitive match of the name; the result is null when the name is missing or
    // unknown.
    for (const Subcommand& sub : subcommands())
        if (sub.name == name)
            return &sub;
    return nullptr;
}

} // namespace

void Db::setUp(QCommandLineParser& parser) const
{
    parser.addPositionalArgument(QStringLiteral("subcommand"),
                                 QStringLiteral("info | lookup WORD | create FILE | add WORD | update WORD | clear | backup FILE | "
                                                "import FILE | bypass list|add WORD|remove WORD"));
    parser.addOptions(dbOptions());
}

// "db SUB --help": that subcommand's usage, description and options only.
QString Db::help(const QCommandLineParser& parser) const
{
    // Without a known subcommand as the first argument, the command's general help is shown.
    const Subcommand* sub = findSubcommand(parser.positionalArguments().value(0));
    if (!sub)
        return Command::help(parser);
    QCommandLineParser own;
    own.setApplicationDescription(sub->description);
    // The fresh parser knows no options, so -h/--help is added by hand.
    own.addOption(QCommandLineOption(QStringList{"h", "help"}, QStringLiteral("Show this help.")));
    for (const QCommandLineOption& option : dbOptions()) {
        // Each option is kept when its first name appears in the subcommand's list.
        if (sub->options.contains(option.names().constFirst()))
            own.addOption(option);
    }
    // info and clear have an empty argument text, so no positional argument is listed for them.
    if (!sub->arguments.isEmpty())
        own.addPositionalArgument(sub->arguments, sub->argumentHelp);
    return helpText(own, name() + u' ' + sub->name);
}

int Db::run(const QCommandLineParser& parser)
{
    const QStringList positional = parser.positionalArguments();
    // The subcommand is validated before the database is chosen, so an unknown name is a usage
    // error even when --language is also bad.
    if (positional.isEmpty() || !findSubcommand(positional[0])) {
        QStringList names;
        for (const Subcommand& sub : subcommands())
            names << sub.name;
        err() << "wordvane-cli db: name a subcommand: " << names.join(QStringLiteral(", ")) << " (see db --help)" << Qt::endl;
        return DbExit::Usage;
    }
    // args holds what follows the subcommand. For example, "db bypass add foo" gives {"add",
    // "foo"}.
    DbRequest request{parser, positional.mid(1), QString(), parser.isSet(QStringLiteral("json"))};
    // The path is chosen for every subcommand, create included, so a bad --language also stops
    // create.
    if (!chooseDatabase(parser, request.path))
        return DbExit::Usage;
    const QString& sub = positional[0];
    if (sub == QLatin1String("info"))
        return dbInfo(request);
    if (sub == QLatin1String("lookup"))
        return dbLookup(request);
    if (sub == QLatin1String("create"))
        return dbCreate(request);
    if (sub == QLatin1String("add"))
        return dbAdd(request);
    if (sub == QLatin1String("update"))
        return dbUpdate(request);
    if (sub == QLatin1String("clear"))
        return dbClear(request);
    if (sub == QLatin1String("backup"))
        return dbBackup(request);
    if (sub == QLatin1String("import"))
        return dbImport(request);
    // run has already validated the name against the table, so the only name still unmatched at
    // this point is "bypass".
    return dbBypass(request);
}

} // namespace wv::cli
