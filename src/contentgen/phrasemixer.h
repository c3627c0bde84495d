#pragma once
// The phrase mixer: the sentences of the editor's document in other orders,
// each order one "content" added to a project of the project database. The
// sequential method walks the orders by fixed swaps (and can synonymize one
// sentence per content); the random method gives every content each
// sentence exactly once in a new order.

#include "engine/autorun.h"
#include "engine/sentencefit.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace wv {

class SynonymIndex;

// k! as a floating-point number (1 for k <= 1).
double Factorial(int k);
// "Maximum Possible Contents: " shows this: n! for the n full stops of the
// text, "XXX" past 169.
QString GenerarCont(const QString& text);

struct MixerOptions {
    int howMany = 5; // "How Many:"
    bool randomizeParagraphs = false; // "Randomize Paragraphs *": the sequential method (with n < 7)
    bool synonymize = true; // "Synonymize": in the sequential method
    // The synonyms are chosen as the automatic run chooses them.
    int grade = 100;
    FitSettings fit;
    std::optional<FitResources> fitResources;
    std::optional<quint64> seed; // unset: the clock, once per run
};

struct MixerRun {
    bool refused = false; // too few sentences: nothing made
    bool sequential = false;
    bool cancelled = false;
    bool failed = false; // a content could not be added
    QStringList contents; // those emitted, in order
    QList<ReplacedWord> replacements; // the report's "Word:" / "Replaced by::"
    int maxContents = 0; // the progress maximum
    quint64 seed = 0;
};

// One content as it is added: the pieces at the given positions of the
// order, empty ones skipped, each trimmed and followed by "." on a line.
QString BuildContentText(const QStringList& pieces, const QList<int>& order, qsizetype positions);

// "The text must have at least four paragraphs in order to generate content."
QString tooFewParagraphsMessage();
// "The contents were saved in the project."
QString contentsSavedMessage();
// "The process was canceled."
QString processCanceledMessage();

// Called with each content; false stops the run (the content was not kept).
using ContentSink = std::function<bool(const QString& content)>;
// Called after each step of the bar (done, maximum); false cancels.
using MixerProgress = std::function<bool(qint64 done, qint64 maximum)>;

// Makes the contents of source (the document's plain text) and hands each to
// sink. No message is shown.
MixerRun MixContents(const QString& source, const MixerOptions& options, const SynonymIndex& index,
                     const ContentSink& sink, const MixerProgress& progress = {});

// The content row as the phrase mixer adds it: "'" stored as "´". False
// (LastDatabaseError says why) when it could not be added.
bool InsertContentRow(qint64 pid, const QString& text);

// The whole export into the project named target ("New Project" is
// "_default"): the progress window "Generating Contents", the messages, the
// continue flag. The report's lists come back in the result.
MixerRun CrearContents(const QString& target, const QString& source, const MixerOptions& options,
                       const SynonymIndex& index);

} // namespace wv
