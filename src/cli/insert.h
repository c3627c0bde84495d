#pragma once
#include "cli/command.h"

namespace wv::cli {

// `insert`: after every N words a word (typed or from a file) or a running
// number, or after every N paragraphs or sentences a phrase from a file.
class Insert final : public Command {
public:
    QString name() const override { return QStringLiteral("insert"); }
    QString description() const override
    {
        return QStringLiteral("Insert a word, words or phrases from a file, or running numbers at regular intervals.");
    }
    void setUp(QCommandLineParser& parser) const override;

protected:
    int run(const QCommandLineParser& parser) override;
};

} // namespace wv::cli
