#pragma once
#include "cli/command.h"

namespace wv::cli {

// `paragraphs`: mixes several phrase files into paragraphs by column (one
// output file per phrase file) or by row (content boxes as text files or
// rows of a project), as the paragraph generator does, without dialogs.
class Paragraphs final : public Command {
public:
    QString name() const override { return QStringLiteral("paragraphs"); }
    QString description() const override { return QStringLiteral("Mix several phrase files (.pgf) into paragraphs."); }
    void setUp(QCommandLineParser& parser) const override;

protected:
    int run(const QCommandLineParser& parser) override;
};

} // namespace wv::cli
