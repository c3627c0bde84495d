#pragma once
// The content generator: many documents from one source text. The source is
// cut into sentences, every sentence is rewritten with a share of its words
// replaced by synonyms, the paragraphs of each document may be put in a new
// order, and the documents go into numbered files or a project's content
// boxes. The synonyms are chosen as the automatic run chooses them (fitted to
// the sentence, names left alone); the sentence analysis is done once per
// run, so a thousand documents cost little more than one.

#include "engine/autorun.h"
#include "engine/sentencefit.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace wv {

class SynonymIndex;

// Paragraph breaks are marked with this character for generation; one typed
// by the user acts as a marker too.
inline constexpr QChar ParagraphMarker = u'_';

// Every CR LF becomes CR followed by the marker.
QString MarkParagraphs(const QString& text);

// The frame "Stats" of step 2.
struct ContentStats {
    int paragraphs = 0; // CR count + 1
    int sentences = 0; // "." count
    int words = 0; // space count
    int characters = 0;
};
ContentStats contentStats(const QString& markedText);
QStringList contentStatsLines(const ContentStats& stats); // "Paragraphs: 3", ...

// "&Next" needs more than two pieces when the text is cut at every ".".
bool enoughPhrases(const QString& text);
QString notEnoughPhrasesMessage(); // "You need to enter at least two phrases"

// The word step of one sentence whose last word index is lastWord: 0 leaves
// it alone, 1 replaces every word with a synonym.
int wordStep(int lastWord, int step, bool everyMode);

// One of the nine slots (1 to 9) drawn as the plain run draws it: slots 1 to
// 8 equally likely, slot 9 half as likely.
int drawSlot(RunRandom& random);

// The plain look-up of one word in slot 1..9: empty slots are filled with the
// usable synonyms in turn. The word itself when it is no head word; empty
// when the entry has no usable synonym or the word cannot be looked up
// (punctuation attached, a quote).
QString LookupSynonym(const SynonymIndex& index, const QString& word, int slot);

// The paragraphs of a finished document in a new order: every paragraph once,
// each keeping its closing "." and CR LF.
QString ShuffleParagraphs(const QString& document, RunRandom& random);
// A generated document as it is written: paragraph markers become line
// breaks (after a shuffle with the mixer on), HTML wraps it in a paragraph tag.
QString FinishParagraphs(const QString& document, bool mixer, bool html, RunRandom& random);

struct ContentOptions {
    int count = 1; // N, the number of documents
    int step = 100; // the percentage, or n with everyMode
    bool everyMode = false; // "One Every (n) Words"
    bool mixer = true; // "Paragraph Mixer": random paragraph order
    bool html = false; // "HTML format"
    // As the automatic run: grade, word pairs and the fit.
    int grade = 100;
    bool wordPairs = true;
    FitSettings fit;
    std::optional<FitResources> fitResources; // unset: FitResources::forIndex
    std::optional<quint64> seed; // unset: the clock, once per run
};

// How different a set of documents is: the share of word 4-grams (in %) a
// document has in common with another document of the set and with the source.
struct Distinctness {
    double sharedBetween = 0; // mean over compared pairs; 0 with one document
    double sharedBetweenMax = 0;
    double sharedWithSource = 0; // mean over the documents
    int comparedPairs = 0;
    QString message() const; // one sentence for the end-of-run message
};
// Documents and source as plain text; each document is compared with up to
// eight others, so the cost stays linear in the set.
Distinctness measureDistinctness(const QStringList& documents, const QString& source);

// Called after each document (done, total); false cancels the run.
using ContentProgress = std::function<bool(int done, int total)>;

struct ContentRun {
    QStringList documents; // finished, in order; only whole documents
    bool cancelled = false;
    int cancelledAt = 0; // the document (1-based) the cancel stopped
    int replacedWords = 0; // over all documents
    int totalWords = 0; // words of the sentences used, over all documents
    quint64 seed = 0;
    qint64 preparationMs = 0; // the sentence analysis
    qint64 generationMs = 0; // the documents
};

// Builds the documents from the marked source (MarkParagraphs). The text
// after the last "." is not used; nothing is made without a ".".
ContentRun CreateDocuments(const QString& markedSource, const ContentOptions& options, const SynonymIndex& index,
                           const ContentProgress& progress = {});

// Where the files go. Project mode never writes files.
struct ContentFileTarget {
    QString folder; // empty or missing: the fallback folders
    QString prefix = QStringLiteral("Wordvane"); // empty: "ContentGenerator"
    QString extension = QStringLiteral(".txt"); // empty: ".htm" with HTML, else ".txt"
    bool html = false;
};
// The folder used when the chosen one does not exist: the site builder's
// default project folder when its project folder is known, else AppPath()
// "docgen", else AppPath(); created when missing. Ends with "/".
QString contentFallbackFolder();
// Writes document e as folder/prefix_e.ext, replacing an existing file.
// Returns the paths written; stops at the first failure (error says which).
QStringList writeContentFiles(const QStringList& documents, const ContentFileTarget& target, QString* error = nullptr);
// Adds the documents as content boxes of the project (a shown "New Project"
// is "_default", whose boxes are cleared first), all in one transaction.
// The number added; -1 when the project is missing or the write failed.
int exportContentsToProject(const QStringList& documents, const QString& projectName, QString* error = nullptr);

// "<count> content boxes were successfully generated."
QString contentsGeneratedMessage(int count);
// "Do you want to keep <count> generated content boxes before cancel this process?"
QString keepContentsQuestion(int count);

// The plain text of a document as written, for the distinctness figures.
QString documentPlainText(const QString& finished, bool html);

// One whole generation as the window runs it: the documents, the question
// after a Cancel, the files or content boxes, the closing message with the
// distinctness figures.
struct ContentRequest {
    QString markedSource;
    ContentOptions options;
    bool toProject = false;
    QString project; // as shown ("New Project" is "_default")
    ContentFileTarget files;
};
struct ContentOutcome {
    ContentRun run;
    Distinctness distinctness;
    int written = 0; // files or content boxes
    QStringList files;
    bool kept = true; // false: "No" after a Cancel
    QString error; // a failure, already shown
};
ContentOutcome GenerateContent(const ContentRequest& request, const SynonymIndex& index,
                               const ContentProgress& progress = {});

} // namespace wv
