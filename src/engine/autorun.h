#pragma once
// The automatic synonymizing run over a document's plain text: the tokens are
// walked in order, spans of up to three tokens looked up in the synonym index,
// a synonym picked at random among the usable slots, capitalisation and the
// article a/an kept, and the changes handed back as an edit list (synonyms in
// bold) with the replacement trail and the report figures. The editor applies
// the edits; the engine itself touches no window, file or database.

#include "editor/documentedit.h"
#include "engine/patterns.h"
#include "engine/replacementtrail.h"
#include "engine/sentencefit.h"
#include "synonyms/synonymschema.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <functional>
#include <optional>
#include <random>

namespace wv {

class Progress;
class SynonymIndex;

// Spans looked up at each token: up to three words with "Use Words Pair
// Detection" checked, one without.
constexpr int WordPairWindow(bool wordPairDetection) { return wordPairDetection ? 3 : 1; }
// The status bar text after toggling "Use Words Pair Detection".
QString wordPairStatusText(bool wordPairDetection);

struct AutoRunOptions {
    int grade = 100; // 100, 80 or 60
    ReplacePattern pattern; // "Everything" by default
    bool extraStrong = false; // "Extra strong replacement": the reverse lookup
    bool wordPairs = true; // "Use Words Pair Detection"
    bool html = false; // the document is web source: markup is never replaced
    // The editor hides the document while the run works when this is off;
    // the edits are the same either way.
    bool visualFeedback = true;
    // The generator is seeded once per run: from this, or from the clock.
    std::optional<quint64> seed;
    // "Fit synonyms to the sentence" and "Leave names alone"; both off is
    // the plain run.
    FitSettings fit;
    // What the fit draws on; unset: FitResources::forIndex of the run's index.
    std::optional<FitResources> fitResources;
};

// One line of the report's lists: the word found ("Word:") and the synonym
// put in its place ("Replaced by::").
struct ReplacedWord {
    QString word;
    QString synonym;
    qsizetype offset = 0; // where the synonym begins in the text after the run
    bool operator==(const ReplacedWord&) const = default;
};

struct AutoRunResult {
    QString text; // the plain text after the run (CR LF line breaks kept)
    // Against the text before the run, in text order, not overlapping:
    // synonyms bold, article corrections in the format of the article.
    QList<DocumentEdit> edits;
    ReplacementTrail trail;
    int totalWords = 0; // the token count
    int replacedWords = 0;
    QList<ReplacedWord> replacements;
    qint64 elapsedMs = 0;
    bool cancelled = false;
    quint64 seed = 0; // the seed the run used

    // The integer part of replaced words x 100 / total words.
    int replacedPercentage() const;
    int minutes() const { return int(elapsedMs / 60000); }
    int seconds() const { return int(elapsedMs / 1000 % 60); }
    // "Time of replace: " [minutes " minutes, "] seconds " seconds".
    QString timeText() const;
};

// Called every few hundred tokens with the tokens done and the token count;
// returning false ends the run (the edits made so far stay).
using AutoRunProgress = std::function<bool(qint64 done, qint64 total)>;

// Fewer than three words: the run does not start.
bool EnoughWordsForRun(QStringView text);
QString notEnoughWordsMessage(); // "You must enter at least 3 words."
QString noWordsReplacedMessage(); // "No words to replace were found."
QString noWordsReplacedTitle(); // "Wordvane 2.5"

// text: the document's plain text with CR LF line breaks, as the editor's box
// gives it. An invalid grade replaces nothing.
AutoRunResult RunAutomatic(const QString& text, const AutoRunOptions& options, const SynonymIndex& index,
                           const AutoRunProgress& progress = {});

// The same with the progress bar window (wv::openProgress) and the
// process-wide ContinueFlag, which it sets at the start; Cancel clears it.
AutoRunResult RunAutomaticWithProgress(const QString& text, const AutoRunOptions& options, const SynonymIndex& index);

// The run's choices ---------------------------------------------------------------

// Uniform numbers in [0, 1) from one generator seeded once.
class RunRandom {
public:
    explicit RunRandom(quint64 seed) : m_engine(seed) {}
    double next();

private:
    std::mt19937_64 m_engine;
};

// A seed from the clock.
quint64 clockSeed();

// Trimmed and compared ignoring case as the index compares words, neither the
// "<Null>" marker (nor empty) nor the looked-up word itself.
bool isUsableSynonym(const QString& value, const QString& word);

// The candidate at index round(u x (n - 1)), halves to even; empty for none.
QString Random_word(const QStringList& candidates, double u);

// A usable synonym of the entry for the grade, widening to higher grades when
// the grade's own slots hold none; empty when there is none. word is the
// looked-up text, entry values in stored form ("´" for "'"), the result not.
QString asigna_word(const SynonymEntry& entry, int grade, const QString& word, RunRandom& random);

} // namespace wv
