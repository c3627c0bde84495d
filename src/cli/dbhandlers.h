#pragma once
// Handlers of the `db` subcommands. Each gets the parsed options and the
// arguments after the subcommand and returns the exit code.

#include <QCommandLineParser>
#include <QString>
#include <QStringList>

namespace wv::cli {

// Exit codes of `db`.
namespace DbExit {
inline constexpr int Ok = 0;
inline constexpr int NotDone = 1; // not found, or refused (the word exists, ...)
inline constexpr int Usage = 2;
inline constexpr int CannotOpen = 3; // missing file, wrong password, other format
inline constexpr int Failed = 4; // a database error while working
} // namespace DbExit

struct DbRequest {
    const QCommandLineParser& parser;
    QStringList args; // after the subcommand
    QString path; // the database file chosen by --db / --language / the stored language
    bool json = false;
};

int dbInfo(const DbRequest& request);
int dbLookup(const DbRequest& request);
int dbCreate(const DbRequest& request);
int dbAdd(const DbRequest& request);
int dbUpdate(const DbRequest& request);
int dbClear(const DbRequest& request);
int dbBackup(const DbRequest& request);
int dbBypass(const DbRequest& request);
int dbImport(const DbRequest& request);

} // namespace wv::cli
