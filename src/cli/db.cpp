#include "cli/db.h"

#include "cli/dbhandlers.h"
#include "shell/settings.h"

#include <QFileInfo>

namespace wv::cli {

namespace {

const QStringList Subcommands{"info", "lookup", "create", "add", "bypass"};

// --db wins, then --language, then the stored language.
bool chooseDatabase(const QCommandLineParser& parser, QString& path)
{
    if (parser.isSet(QStringLiteral("db"))) {
        path = QFileInfo(parser.value(QStringLiteral("db"))).absoluteFilePath();
        return true;
    }
    if (parser.isSet(QStringLiteral("language"))) {
        const QString language = parser.value(QStringLiteral("language")).toLower();
        if (language != QLatin1String("english") && language != QLatin1String("spanish")) {
            Command::err() << "wordvane-cli db: --language is english or spanish, not '" << language << "'" << Qt::endl;
            return false;
        }
        path = language == QLatin1String("spanish") ? SpanishDatabasePath() : EnglishDatabasePath();
        return true;
    }
    applyStoredLanguage();
    path = SynonymDatabasePath();
    return true;
}

} // namespace

void Db::setUp(QCommandLineParser& parser) const
{
    parser.addPositionalArgument(QStringLiteral("subcommand"),
                                 QStringLiteral("info | lookup WORD | create FILE | add WORD | bypass list|add WORD|remove WORD"));
    parser.addOptions({
        {QStringLiteral("db"), QStringLiteral("The synonym database file (default: that of the stored language)."), QStringLiteral("file")},
        {QStringLiteral("language"), QStringLiteral("Use the database of this language: english or spanish."), QStringLiteral("language")},
        {QStringLiteral("json"), QStringLiteral("Write the result as JSON.")},
        {QStringLiteral("grade"), QStringLiteral("lookup: grade 100, 80 or 60 (default: the whole entry)."), QStringLiteral("grade")},
        {QStringLiteral("extra-strong"), QStringLiteral("lookup: also find the word among the synonyms (needs --grade).")},
        {QStringLiteral("syn100"), QStringLiteral("add: up to three 100 % synonyms, separated by commas."), QStringLiteral("list")},
        {QStringLiteral("syn80"), QStringLiteral("add: up to three 80 % synonyms, separated by commas."), QStringLiteral("list")},
        {QStringLiteral("syn60"), QStringLiteral("add: up to three 60 % synonyms, separated by commas."), QStringLiteral("list")},
    });
}

int Db::run(const QCommandLineParser& parser)
{
    const QStringList positional = parser.positionalArguments();
    if (positional.isEmpty() || !Subcommands.contains(positional[0])) {
        err() << "wordvane-cli db: name a subcommand: " << Subcommands.join(QStringLiteral(", ")) << " (see db --help)" << Qt::endl;
        return DbExit::Usage;
    }
    DbRequest request{parser, positional.mid(1), QString(), parser.isSet(QStringLiteral("json"))};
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
    return dbBypass(request);
}

} // namespace wv::cli
