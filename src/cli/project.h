#pragma once
#include "cli/command.h"

namespace wv::cli {

// `project`: the site builder's project database from the command line --
// make one, record it as the database every export uses, list its projects,
// add a project and show one.
class Project final : public Command {
public:
    QString name() const override { return QStringLiteral("project"); }
    QString description() const override { return QStringLiteral("Make, register and inspect the project database exports write to."); }
    void setUp(QCommandLineParser& parser) const override;

protected:
    QString help(const QCommandLineParser& parser) const override;
    int run(const QCommandLineParser& parser) override;
};

} // namespace wv::cli
