#pragma once
#include "cli/command.h"
#include "editor/rtfdocument.h"
#include "engine/autorun.h"

#include <QString>
#include <memory>
#include <optional>

namespace wv {
class SynonymIndex;
}

namespace wv::cli {

// `synonymize`: the automatic run on a plain text, RTF or web source file
// (or standard input), writing the text with its synonyms.
class Synonymize final : public Command {
public:
    QString name() const override { return QStringLiteral("synonymize"); }
    QString description() const override { return QStringLiteral("Replace words of a document by synonyms."); }
    void setUp(QCommandLineParser& parser) const override;

protected:
    int run(const QCommandLineParser& parser) override;

private:
    // --output-dir: several documents with one index.
    int runBatch(const QCommandLineParser& parser);
};

// Pieces shared with `demo`. Each failure comes back as a message for the user.

struct DocumentText {
    QString text; // plain text, CR LF line breaks
    bool web = false; // named like a web document (.htm .html .php .asp .xml)
    std::optional<RichDocument> rich; // an RTF source, whose plain text is text
};
// A file (plain text in UTF-8 or Windows-1252, RTF or web source), or
// standard input when path is empty or "-". Bytes that are no text (NUL
// bytes near the start, as in programs and pictures) are refused.
std::optional<DocumentText> readDocumentText(const QString& path, QString& error);

// The database of the stored language, after copying the bundled databases
// the data folder lacks.
QString defaultDatabasePath();
std::unique_ptr<SynonymIndex> loadSynonymIndex(const QString& path, QString& error);

// The report window's figures and its two lists, one pair a line.
void writeReport(QTextStream& stream, const AutoRunResult& result);

} // namespace wv::cli
