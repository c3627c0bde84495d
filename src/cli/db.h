#pragma once
#include "cli/command.h"

namespace wv::cli {

// `db`: the synonym database from the command line -- info, lookup, create,
// add, update, clear, backup, import from a spreadsheet and the bypass list. One command, dispatching to small handlers
// (dbhandlers.h) on its first argument.
class Db final : public Command {
public:
    QString name() const override { return QStringLiteral("db"); }
    QString description() const override { return QStringLiteral("Inspect and edit the synonym database."); }
    void setUp(QCommandLineParser& parser) const override;

protected:
    QString help(const QCommandLineParser& parser) const override;
    int run(const QCommandLineParser& parser) override;
};

} // namespace wv::cli
