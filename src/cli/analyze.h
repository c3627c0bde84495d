#pragma once
#include "cli/command.h"

namespace wv::cli {

// `analyze`: every figure of the language analyzer for a text: counts and
// frequencies, average word length, readability, "...ing" words, the four
// word-list searches and the words without synonyms.
class Analyze final : public Command {
public:
    QString name() const override { return QStringLiteral("analyze"); }
    QString description() const override
    {
        return QStringLiteral("Word counts, frequencies, readability and the word-list searches of the language analyzer.");
    }
    void setUp(QCommandLineParser& parser) const override;

protected:
    int run(const QCommandLineParser& parser) override;
};

} // namespace wv::cli
