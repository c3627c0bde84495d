#pragma once
#include "cli/command.h"

namespace wv::cli {

// What `./wv run` does without a display: the program's main job, the
// automatic synonymizing, on a document, with its report.
class Demo final : public Command {
public:
    QString name() const override { return QStringLiteral("demo"); }
    QString description() const override { return QStringLiteral("Show the program's main job on a document."); }
    void setUp(QCommandLineParser& parser) const override;

protected:
    int run(const QCommandLineParser& parser) override;
};

} // namespace wv::cli
