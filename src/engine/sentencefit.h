#pragma once
// Which synonyms read naturally in their sentence. The automatic run asks this
// before it replaces a word: closed-class words, names and words of set
// phrases are left alone, and of a word's synonyms only those that are the
// same kind of word (word class and inflection, from the tagger and the
// thesaurus side data), close in meaning (word vectors) and at home among the
// neighbouring content words stay candidates. The random choice is then made
// among those, so variants still differ.
//
// Every piece may be missing (no tagger model, a database without side data,
// no vectors, a Spanish text): the checks that need it are then skipped or
// replaced by simpler ones, and the run goes on.

#include "engine/closedclass.h"
#include "engine/postag.h"
#include "engine/tokenizer.h"
#include "engine/wordvectors.h"
#include "shell/wordhash.h"

#include <QHash>
#include <QSet>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <atomic>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace wv {

class LanguageModel;
class PhraseWordCache;
class PosTagger;
class SenseIndex;
class SynonymIndex;

// What the run leaves alone and how it chooses. Both off: the plain run.
struct FitSettings {
    bool fitToSentence = true; // "Fit synonyms to the sentence"
    bool leaveNamesAlone = true; // "Leave names alone"
    bool any() const { return fitToSentence || leaveNamesAlone; }
};

// The two check boxes as the settings remember them (both on when never set).
FitSettings readFitSettings();
void writeFitSettings(const FitSettings& settings);
inline constexpr auto FitSynonymsValueName = "FitSynonyms";
inline constexpr auto LeaveNamesAloneValueName = "LeaveNamesAlone";

// The knowledge the fit draws on; null members are missing pieces.
struct FitResources {
    FitLanguage language = FitLanguage::English;
    const PosTagger* tagger = nullptr;
    const SenseIndex* senses = nullptr;
    const WordVectors* vectors = nullptr;
    const LanguageModel* languageModel = nullptr;

    // The bundled tagger, vectors and language model for English, the side data of the
    // index's database (loaded once per file and change); for the Spanish
    // database only the language. Without a language, that of the database
    // by the language settings (languageOfDatabase).
    static FitResources forIndex(const SynonymIndex& index);
    static FitResources forIndex(const SynonymIndex& index, FitLanguage language);
};

// The thresholds, by grade (100: the safest, 60: the broadest).
struct FitThresholds {
    float similarity; // cosine of word and candidate at least this
    float contextSlack; // the candidate's fit with the context may fall this far below the word's
    int maxRank; // rarer candidates than this place in the frequency order are not used
    int extraOffers; // of the side data's offers for the word as tagged, this many may join the slots
    int broaderGrade; // that grade's offers may join too (0: none) ...
    float broaderSimilarity; // ... when at least this close to the word
    // With the language model judging (the word known to it), in place of
    // similarity and contextSlack: the cosine at least this, the fit with
    // the context words no worse than this below the word's ...
    float lmSimilarity;
    float lmContextSlack;
    // ... the log10 probability of every trigram that holds the candidate no
    // more than this below the word's (lmBoundDrop where the word is bound to
    // its neighbour: a verb and its preposition, a noun in a compound) ...
    float lmDrop;
    float lmBoundDrop;
    // ... and the same less the candidate's own frequency (how much the
    // neighbours call for it) no more than this below.
    float lmLiftDrop;
    // Less close (down to this cosine), a candidate stays only when the model
    // likes it in place at least as much as the word, on both counts.
    float lmPreferredSimilarity;
    int lmKeep; // of those, the closest this many are kept for the random choice
    // With each content-word neighbour on its own: how much more the
    // neighbour calls for the candidate than chance may fall this far below
    // what it does for the word; a pair the model has seen with the word but
    // never with the candidate is refused outright.
    float lmSideDrop;
    // A noun that the model finds this much (log10) more often than the word
    // is likely the broader, vaguer term ("kitchen" -> "room"); 0: no check.
    float lmBroaderGap;
    // An adjective or noun before a noun that the model pairs this much
    // (log10) more often than chance is a set term ("rush hour"): both stay.
    float setPairLift;
};
FitThresholds fitThresholdsFor(int grade);

// One run's view of the document: tags, plain words, sentence starts and set
// phrases are worked out once; the context is a running sum of the nearby
// content words' vectors, moved along as the run goes forward.
class SentenceFit {
public:
    // The preparation (tagging, set phrases) reports progress(done, total)
    // every few thousand tokens and stops when it returns false.
    using Progress = std::function<bool(qint64 done, qint64 total)>;
    SentenceFit(const QString& text, const std::vector<TokenSpan>& spans, bool html, FitSettings settings,
                FitResources resources, int grade, const Progress& progress = {});
    ~SentenceFit();

    bool active() const { return m_settings.any(); }
    // True when the progress callback stopped the preparation: the fit then
    // knows nothing and must not be used.
    bool cancelled() const { return m_cancelled; }

    // False when tokens i .. i + L must stay as they are: a closed-class
    // word, a name, a word of a set phrase, a word that is no content word.
    bool mayReplace(qsizetype i, qsizetype L) const;

    // Of the candidates (trimmed synonyms as stored, without the word-class
    // tag) for the word at tokens i .. i + L, those that fit, in their order.
    // userEntry: the entry was written by hand (SynonymIndex::isUserEntry);
    // its synonyms are taken as the user gave them, only the inflection the
    // sentence asks for is checked.
    QStringList usable(qsizetype i, qsizetype L, const QString& word, const QStringList& candidates, bool userEntry = false);
    // The run put synonym in place of tokens i .. i + L: a word after it may
    // not repeat it.
    void noteReplacement(qsizetype i, qsizetype L, const QString& synonym);

    PosTag tagAt(qsizetype i) const { return i >= 0 && i < m_tags.size() ? m_tags[i] : PosTag::Unknown; }
    QStringView plainWordAt(qsizetype i) const;
    bool startsSentence(qsizetype i) const
    {
        return i >= 0 && size_t(i) < m_info.size() && m_info[size_t(i)].sentenceStart;
    }

    // Texts of at least this many tokens are prepared, and walked by the
    // automatic run, on two threads (the result is the same); for tests and
    // benchmarks.
    static void setThreadedPreparationFrom(qsizetype tokens);
    static qsizetype threadedFrom() { return s_threadedFrom; }
    // Called on the second thread as it takes up tokens (preparation and
    // automatic run); for tests, which throw from it.
    static void setSecondThreadProbe(std::function<void(qsizetype token)> probe);
    static void probeSecondThread(qsizetype token);
    // Off: usable() works out afresh each time what it otherwise keeps per
    // word, tag and span length; for tests, which compare the two.
    static void setKeepPlans(bool keep);

    // A second walker over the same prepared document, for another thread:
    // it shares the preparation (read only) and keeps its own running state.
    std::unique_ptr<SentenceFit> newLane() const;
    // A lane that is to judge like the run from token handoff on must judge
    // every span from this token on: the running context is summed afresh
    // there.
    qsizetype laneStart(qsizetype handoff) const;

    // usable() worked out ahead of the run, on a lane: the answer when the run
    // has put no synonym right before token i, and for those of
    // previousSynonyms (lower case, the synonyms the run may have just put in
    // place of the tokens ending at i - 1) that would change it, the answer
    // then.
    struct Ahead {
        QStringList usable;
        std::vector<std::pair<QString, QStringList>> after;
    };
    Ahead usableAhead(qsizetype i, qsizetype L, const QString& word, const QStringList& candidates, bool userEntry,
                      const QStringList& previousSynonyms);
    // Of an answer worked out ahead, the one usable() would give now.
    const QStringList& usableNow(qsizetype i, const Ahead& ahead) const;

private:
    struct TokenInfo {
        qint32 wordOffset = 0; // the plain word inside the token's text
        qint16 wordLength = 0;
        // Bits, so that a token takes 16 bytes: a long text has a million.
        bool sentenceStart : 1 = false;
        bool inPhrase : 1 = false;
        bool quoted : 1 = false; // inside quotation marks: quoted speech, a title, a term
        bool context : 1 = false; // a content word with a vector: part of the running sum
        bool term : 1 = false; // a noun the passage keeps coming back to: its own term
        bool closed : 1 = false; // a closed-class word (isClosedClassWord)
        qint32 vector = -1;
        qint32 lm = -1; // id in the language model
    };

    struct LaneTag {};
    SentenceFit(const SentenceFit& prepared, LaneTag);
    void prepare(bool html, const Progress& progress);
    qsizetype splitPoint(const QList<QStringView>& tokens) const;
    bool tagPart(const QList<QStringView>& tokens, qsizetype from, qsizetype to, PosTag* out,
                 const std::function<bool(qsizetype)>& keepGoing) const;
    bool preparePart(qsizetype from, qsizetype to, const std::function<bool(qsizetype)>& keepGoing);
    void markSetPhrases(qsizetype from, qsizetype to, PhraseWordCache* phraseWords);
    void markTerms();
    bool inCompound(qsizetype k) const;
    bool usedAsConjunction(qsizetype k) const;
    bool isAbbreviation(qsizetype k) const;
    bool inFixedFrame(qsizetype k) const;
    const WordVectors::Vector& contextAt(qsizetype i);
    bool keepsInflection(const QString& candidate, PosTag tag, const QString& word) const;
    QStringList offersFor(const QString& word, PosTag tag, int grade) const;
    bool keepsForm(const QString& candidate, PosTag tag, const QString& word) const;
    struct PlanItem;
    struct Plan;
    Plan& planFor(qsizetype L, const QString& word, PosTag tag, bool tagged, const QStringList& candidates);
    void addPlanItem(Plan& plan, const QString& candidate, QString lower, bool agreed, float similarity,
                     bool checkSame) const;
    void evaluate(const Plan& plan, qsizetype L, PlanItem& item) const;
    qint32 lmIdAt(qsizetype i) const;
    // log10 probability of words (ids) in place of tokens i .. i + L, with the
    // two words after them; false when a word is unknown to the model.
    bool lmScore(qsizetype i, qsizetype L, const qint32* ids, int count, float* score) const;
    bool boundToNeighbour(qsizetype i, qsizetype L) const;
    bool repeatsNeighbour(qsizetype i, qsizetype L, const QString& candidate) const;
    // The same with the candidate's first and last word in lower case.
    bool repeatsAround(qsizetype i, qsizetype L, QStringView first, QStringView last) const;
    bool isSetPair(qsizetype a) const;
    bool repeatedNearby(qsizetype k) const;
    bool sideFits(qsizetype i, qsizetype L, qint32 word, qint32 candidate) const;
    struct Judged {
        const PlanItem* item; // the candidate and what is known of it
        bool plain; // passes the checks without the model
        bool forModel; // close enough for the model to judge
        bool ifPreferred; // ... only if the model prefers it to the word
        float closeness; // cosine to the word
        bool ours = false; // from our own list: only its construction is judged
    };
    QStringList judgedByModel(qsizetype i, qsizetype L, const std::vector<Judged>& judged) const;

    const QString& m_text;
    const std::vector<TokenSpan>& m_spans;
    const FitSettings m_settings;
    FitResources m_res;
    const int m_grade;
    const FitThresholds m_thresholds;

    static qsizetype s_threadedFrom;
    static std::function<void(qsizetype)> s_secondThreadProbe;
    static std::atomic<bool> s_keepPlans;
    QList<PosTag> m_tags;
    // Shared with the lanes.
    std::shared_ptr<std::vector<TokenInfo>> m_infoStore = std::make_shared<std::vector<TokenInfo>>();
    std::vector<TokenInfo>& m_info = *m_infoStore;
    bool m_cancelled = false;

    // The running context: content-word vectors of tokens [m_lo, m_hi).
    WordVectors::Vector m_sum{};
    qsizetype m_lo = 0, m_hi = 0;
    WordVectors::Vector m_context{};
    // What usable() works out once per word, tag and span length (bounded:
    // cleared when it grows large), and its buffers.
    WordTable<std::shared_ptr<Plan>> m_plans;
    WordHashSet m_seenOnce; // keys asked once, whose plan was not kept
    std::shared_ptr<Plan> m_passing; // the plan of the last such question
    std::vector<Judged> m_judged;
    std::vector<char> m_inJudged;
    qsizetype m_lastEnd = -1; // the last token the run replaced ...
    QString m_lastSynonym; // ... and its synonym, in lower case
    // While usableAhead asks: the candidates checked against the synonym
    // right before.
    mutable QStringList m_tested;
    mutable bool m_recordTested = false;
};

} // namespace wv
