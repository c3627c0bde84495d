#pragma once
#include "cli/command.h"

namespace wv::cli {

// `delink`: rewrites the links and images of a web page's source, and blanks
// blocks between two tags (the Descripter).
class Delink final : public Command {
public:
    QString name() const override { return QStringLiteral("delink"); }
    QString description() const override
    {
        return QStringLiteral("Rewrite or remove the links and images of a web page; blank blocks between two tags.");
    }
    void setUp(QCommandLineParser& parser) const override;
    // "--descripter START END" takes two values.
    int execute(const QStringList& arguments) override;

protected:
    int run(const QCommandLineParser& parser) override;
};

} // namespace wv::cli
