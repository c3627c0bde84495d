#pragma once
// The step-by-step walk: the document's phrases offered one at a time, each
// replaced, skipped or taken back by the user. This is the walk's state and
// every rule of it as plain-text logic; the dialog (editor/frmreplace.h)
// shows the phrase and candidates and applies the edits it gets back to the
// document box.
//
// Phrases come in groups: for each token, up to `WordPairWindow` phrases
// beginning with it, longest first. Every phrase of a group is searched from
// where the group began; a replacement jumps past the tokens it covered.

#include "editor/documentedit.h"
#include "engine/replacementtrail.h"
#include "engine/tokenizer.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace wv {

class SentenceFit;
class SynonymIndex;

// The phrases of a token list with the tokens each covers.
struct StepPhrase {
    qsizetype token = 0; // first token
    qsizetype count = 1; // tokens covered
};
struct PhraseListData {
    QStringList phrases; // joined by single blanks, not yet cleaned
    QList<StepPhrase> spans;
};
// the old man with a window of 3: the old man, the old, the, old man, old, man.
PhraseListData BuildPhraseList(const QStringList& tokens, int window);

// SkipList holds phrases each followed by a blank; a phrase is in it when one
// of its blank-separated words equals the phrase exactly.
bool InSkipList(const QString& skipList, const QString& phrase);

// The candidates for a phrase: the entry found for the phrase (as head word,
// or with extraStrong anywhere in an entry), else for the simpler forms of
// the stem retry. form is what was looked up, suffix what was stripped to
// get it. Candidates are the head word and the nine synonyms in slot order,
// without "<Null>", without the looked-up form and without repeats (both
// ignoring case), apostrophes as written.
struct StepLookup {
    QString form;
    QString suffix;
    QStringList candidates;
};
StepLookup LookupStepCandidates(const SynonymIndex& index, const QString& phrase, bool extraStrong);

// "Time of replace: 0H, 2Min, 5s".
QString StepReportTimeText(int seconds);
// Rounded down; 0 for an empty document.
int ReplacedPercentage(int replaced, int totalWords);

// True when the 0-based position of a web document lies inside a tag or in
// the title, head, style or script block: nothing there is offered.
bool InsideSkippedMarkup(QStringView text, qsizetype position);

// Where the phrase stands as a whole word (letters and digits do not touch
// it), ignoring case, at or after from; -1 when nowhere.
qsizetype FindWholePhrase(QStringView text, const QString& phrase, qsizetype from);

// The replacement as it goes into the text in place of `replaced`: a
// capitalised word gets a capitalised replacement, a title-case run of words
// a title-case one; anything else keeps the candidate's own letter case.
QString MatchReplacedCase(const QString& replaced, const QString& replacement);

// One step that Undo and Go back can take back: a replacement or the article
// correction that followed it.
struct StepUndoRecord {
    int number = 0; // position in the stack, from 1
    qsizetype start = 0; // 0-based offset in the document's plain text
    qsizetype length = 0; // of newText
    QString oldText;
    QString newText;
    qsizetype wordPos = 0;
    bool article = false;
    // Where the walk recorded it, to take the record back out of the report
    // and the trail: walk 0 is none.
    quint64 walk = 0;
    int reportLine = -1;
    QString trailBefore;
};

// Process-wide: it outlives a walk, and "&Restore original" empties it.
class StepUndoStack {
public:
    bool isEmpty() const { return m_records.isEmpty(); }
    qsizetype size() const { return m_records.size(); }
    void push(StepUndoRecord record);
    StepUndoRecord pop();
    const StepUndoRecord& top() const { return m_records.constLast(); }
    void clear() { m_records.clear(); }
    // The document changed by these edits (offsets before any of them):
    // records after an edit move with it; a record an edit touches can no
    // longer be taken back and is dropped.
    void shift(const QList<DocumentEdit>& edits);
    const QList<StepUndoRecord>& records() const { return m_records; }

private:
    QList<StepUndoRecord> m_records;
};
StepUndoStack& stepUndoStack();

// What Suspend leaves for Resume, and the Resume button's request.
struct StepSuspension {
    QString phrase; // empty: nothing suspended
    qsizetype index = 0;
    bool resumeRequested = false;
};
StepSuspension& stepSuspension();

// One walk over a document.
class StepWalk {
public:
    StepWalk(const QString& text, bool html, int wordPairWindow);
    ~StepWalk();
    StepWalk(const StepWalk&) = delete;
    StepWalk& operator=(const StepWalk&) = delete;

    int totalWords() const { return int(m_tokens.size()); }
    const QStringList& phrases() const { return m_phrases; }
    const QList<StepPhrase>& phraseSpans() const { return m_spans; }
    int wordPairWindow() const { return m_window; }
    qsizetype wordPos() const { return m_wordPos; }
    QString currentPhrase() const { return m_current; }
    qsizetype searchCursor() const { return m_searchFrom; }
    const QString& skipList() const { return m_skipList; }
    bool extraStrong() const { return m_extraStrong; }
    void setExtraStrong(bool on) { m_extraStrong = on; }
    // Suffixes go back on Spanish words by the Spanish rule.
    void setSpanish(bool on) { m_spanish = on; }
    quint64 id() const { return m_id; }

    // Moves to the next phrase to offer; false when the walk is over. The
    // first call offers from the start, or from the suspended phrase when
    // resuming. Phrases under 3 characters are passed over, bypassed ones
    // (the test is given) too.
    bool next(const std::function<bool(const QString&)>& bypassed);
    // Resume: the walk goes on at this phrase index, searched from where
    // its first token stands in the text the walk was made from.
    void resumeAt(qsizetype index);

    // Finds the current phrase in the text from the search cursor, moving the
    // cursor past it; -1 when it is not there (or inside markup of a web
    // document): the phrase is then passed over.
    qsizetype locate(QStringView text);
    // True when the current phrase was chosen with Skip All or Replace All.
    bool currentSkipped() const { return InSkipList(m_skipList, m_current); }

    // The lookup of the current phrase, the best-fitting candidates first.
    StepLookup lookup(const SynonymIndex& index);
    // The candidate with the suffix of the lookup put back.
    QString adjusted(const QString& candidate) const;
    QString lookupSuffix() const { return m_suffix; }

    // Replace of the occurrence at start (length characters, the text as it
    // stands) by r. Returns the edits in the order to apply them (each on the
    // text left by the one before), with where r ends up.
    struct Replaced {
        QList<DocumentEdit> edits; // the word, then an article correction
        qsizetype start = 0; // of r once the edits are applied
        QString replacement; // r as inserted (letter case matched)
    };
    Replaced replace(QStringView text, qsizetype start, qsizetype length, const QString& r);
    // Replace All of the current phrase by r (listed: the candidate as shown,
    // for the phrase list). The edits are on the text as it stands, in text
    // order; ranges are where the replacements stand afterwards.
    struct ReplacedAll {
        QList<DocumentEdit> edits;
        QList<std::pair<qsizetype, qsizetype>> ranges; // start, length in the new text
    };
    ReplacedAll replaceAll(QStringView text, const QString& r, const QString& listed);
    void skip(qsizetype start);
    void skipAll();

    // Undo: the edit that takes the top record back, or none (a record whose
    // text is no longer in place is dropped: the document changed since).
    // A replacement of this walk is offered again; an article correction
    // leaves the offer as it is.
    struct TakenBack {
        std::optional<DocumentEdit> edit;
        bool offerAgain = false; // the walk is back at the record's phrase
        qsizetype start = 0;
        qsizetype length = 0;
    };
    TakenBack undo(QStringView text);
    // Go back: the last replacement is offered for another choice; the
    // document keeps it until another one is chosen. An article correction
    // above it is taken back first (its edit is returned).
    TakenBack goBack(QStringView text);
    // Leaving a phrase offered by Go back without a new choice: the
    // replacement stands as before, its article corrected again.
    std::optional<DocumentEdit> settleGoBack(QStringView text);
    bool goBackPending() const { return m_goBack.has_value(); }

    // The report's lines (phrase, replacement) and the trail.
    const QList<std::pair<QString, QString>>& reportLines() const { return m_report; }
    ReplacementTrail trail() const { return ReplacementTrail(m_trail); }
    const QStringList& trailEntries() const { return m_trail; }

private:
    bool offerAt(const std::function<bool(const QString&)>& bypassed);
    std::optional<DocumentEdit> correctArticle(QString& text, qsizetype start, qsizetype* rStart, bool record);
    qsizetype groupStartOf(qsizetype index) const;
    QStringList ranked(const QStringList& candidates, const SynonymIndex& index);
    void enterPosition();

    QString m_text; // as the walk began
    bool m_html;
    int m_window;
    quint64 m_id;
    QStringList m_tokens;
    std::vector<TokenSpan> m_tokenSpans;
    QStringList m_phrases;
    QList<StepPhrase> m_spans;
    std::vector<qsizetype> m_groupStart; // first phrase of each token's group
    QStringList m_trail;
    QList<std::pair<QString, QString>> m_report;

    qsizetype m_wordPos = -1;
    QString m_current;
    qsizetype m_searchFrom = 0;
    qsizetype m_groupFrom = 0;
    bool m_replacedInGroup = false;
    bool m_started = false;
    std::optional<qsizetype> m_resumeAt;
    QString m_skipList;
    bool m_extraStrong = false;
    bool m_spanish = false;
    qsizetype m_replacedIndex = 0;
    QString m_suffix; // of the last lookup
    std::optional<StepUndoRecord> m_goBack;
    std::unique_ptr<SentenceFit> m_fit;
    bool m_fitTried = false;
};

} // namespace wv
