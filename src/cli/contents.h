#pragma once
#include "cli/command.h"

namespace wv::cli {

// `contents`: many documents from one source, its sentences synonymized and
// its paragraphs shuffled, into numbered files or a project's content boxes.
class Contents final : public Command {
public:
    QString name() const override { return QStringLiteral("contents"); }
    QString description() const override { return QStringLiteral("Generate many different documents from one source text."); }
    void setUp(QCommandLineParser& parser) const override;

protected:
    int run(const QCommandLineParser& parser) override;
};

// `mix`: the phrase mixer, the sentences of a document in other orders.
class Mix final : public Command {
public:
    QString name() const override { return QStringLiteral("mix"); }
    QString description() const override { return QStringLiteral("Make contents from a document's sentences in other orders."); }
    void setUp(QCommandLineParser& parser) const override;

protected:
    int run(const QCommandLineParser& parser) override;
};

} // namespace wv::cli
