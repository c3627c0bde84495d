#pragma once
#include "cli/command.h"

namespace wv::cli {

// `phrases`: every phrase of a phrase generator file, streamed to a file or
// standard output, counted, or added to a project as keywords.
class Phrases final : public Command {
public:
    QString name() const override { return QStringLiteral("phrases"); }
    QString description() const override { return QStringLiteral("Generate the phrases of a phrase generator file (.pgf)."); }
    void setUp(QCommandLineParser& parser) const override;

protected:
    int run(const QCommandLineParser& parser) override;
    // Phrases come from the file alone: a run copies no database into place.
    bool usesSynonymDatabases() const override { return false; }
};

} // namespace wv::cli
