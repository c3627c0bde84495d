/*
 * Walks a document's phrases one at a time for step-by-step replacing. The constructor tokenises
 * the text once into tokens, phrase groups and a group-start table. next() and offerAt() then
 * choose each phrase, locate() finds it from a search cursor, and lookup() with ranked() supplies
 * its candidates. replace, replaceAll, undo, goBack and settleGoBack return edits for the caller
 * to apply rather than changing the document, and they keep the walk's report and trail in step.
 * Every replacement and recorded article correction goes onto one process-wide undo stack whose
 * offsets shift() moves after each edit; records carry the walk id, so only their own walk rewinds
 * on them.
 */
#include "engine/stepwalk.h"

#include "engine/articles.h"
#include "engine/sentencefit.h"
#include "engine/wordforms.h"
#include "synonyms/synonymindex.h"

#include <QSet>
#include <algorithm>
#include <atomic>

namespace wv {

namespace {

// Phrases shorter than this ("a", "to") are never offered.
constexpr qsizetype MinimumPhraseLength = 3;

// WordPlaceholder counts as part of a word, so a phrase touching it is not a whole-word match in
// FindWholePhrase.
bool isWordLetter(QChar c)
{
    return c.isLetterOrNumber() || c == WordPlaceholder;
}

// Ids start at 1 and increase even across threads, so the 0 of a default StepUndoRecord never
// matches a walk.
quint64 nextWalkId()
{
    static std::atomic<quint64> id{0};
    return ++id;
}

// Positive when the edit lengthens the text: replacing 3 characters with "large" gives 2.
int editDelta(const DocumentEdit& edit)
{
    return int(edit.text.size()) - edit.length;
}

} // namespace

// A window below 1 counts as 1, and near the end a group shrinks to the tokens left. So n tokens
// with window w give n*w - w*(w-1)/2 phrases when n >= w, for example 6 for three tokens and
// window 3; spans[i] describes phrases[i].
PhraseListData BuildPhraseList(const QStringList& tokens, int window)
{
    PhraseListData out;
    const qsizetype n = tokens.size();
    const qsizetype w = std::max(window, 1);
    for (qsizetype i = 0; i < n; ++i) {
        const qsizetype k = std::min(w, n - i);
        for (qsizetype len = k; len >= 1; --len) {
            out.phrases.append(tokens.mid(i, len).join(u' '));
            out.spans.append({i, len});
        }
    }
    return out;
}

bool InSkipList(const QString& skipList, const QString& phrase)
{
    // The comparison is exact and case-sensitive, word by word of the list; an empty phrase is
    // never in it.
    if (phrase.isEmpty())
        return false;
    const auto words = QStringView(skipList).split(u' ', Qt::SkipEmptyParts);
    return std::any_of(words.cbegin(), words.cend(), [&](QStringView w) { return w == phrase; });
}

// Forms are tried in StemRetrySequence order and the first one with an entry wins, its candidates
// coming from slots 0 to SlotCount inclusive. With no match at all, form stays the phrase, suffix
// is empty and there are no candidates.
StepLookup LookupStepCandidates(const SynonymIndex& index, const QString& phrase, bool extraStrong)
{
    StepLookup out;
    out.form = phrase;
    for (const WordForm& form : StemRetrySequence(phrase)) {
        const std::optional<SynonymMatch> match
            = extraStrong ? index.lookupReverse(form.text, 60) : index.lookupEntry(form.text);
        if (!match)
            continue;
        out.form = form.text;
        out.suffix = form.suffix;
        // seen holds case-folded values, so "Big" and "big" give one candidate, the one in the
        // earlier slot.
        QSet<QString> seen;
        for (int i = 0; i <= SlotCount; ++i) {
            const QString value = RestoreApostrophes(StripWordClassTag(match->entry.value(i).trimmed()));
            const QString folded = value.toCaseFolded();
            if (value.isEmpty() || isNullMarker(value)
                || value.compare(form.text, Qt::CaseInsensitive) == 0 || seen.contains(folded))
                continue;
            seen.insert(folded);
            out.candidates.append(value);
        }
        return out;
    }
    return out;
}

QString StepReportTimeText(int seconds)
{
    // Negative input counts as zero; 3725 seconds gives 1H, 2Min, 5s.
    seconds = std::max(seconds, 0);
    return QStringLiteral("Time of replace: %1H, %2Min, %3s").arg(seconds / 3600).arg(seconds / 60 % 60).arg(seconds % 60);
}

int ReplacedPercentage(int replaced, int totalWords)
{
    // The product is taken in 64 bits so replaced * 100 cannot overflow int; 7 of 30 gives 700 /
    // 30 = 23.
    return totalWords > 0 ? int(qint64(replaced) * 100 / totalWords) : 0;
}

bool InsideSkippedMarkup(QStringView text, qsizetype position)
{
    // Only the text before position is examined; a position past the end is clamped to the whole
    // text.
    const QStringView before = text.first(std::clamp<qsizetype>(position, 0, text.size()));
    const auto last = [&](QStringView needle) { return before.lastIndexOf(needle, -1, Qt::CaseInsensitive); };
    static const std::pair<const char16_t*, const char16_t*> blocks[] = {
        {u"<title>", u"</title>"}, {u"<head>", u"</head>"}, {u"<style", u"</style>"}, {u"<script", u"</script>"}};
    // Opening tags are matched without '>' so attributes may follow; a block is open when its last
    // opening comes after its last closing, which also holds when no closing has appeared yet.
    for (const auto& [open, close] : blocks) {
        const qsizetype o = last(QStringView(open));
        if (o >= 0 && last(QStringView(close)) < o)
            return true;
    }
    // Inside a tag when the last '<' comes after the last '>'; with neither present both are -1
    // and the answer is false.
    return last(u"<") > last(u">");
}

qsizetype FindWholePhrase(QStringView text, const QString& phrase, qsizetype from)
{
    if (phrase.isEmpty())
        return -1;
    // A match with a letter, digit or placeholder on either side is rejected and the search
    // retries one character later, so "cat" in "concat cat" passes over offset 3 and returns 7.
    for (qsizetype at = std::max<qsizetype>(from, 0); at <= text.size();) {
        at = text.indexOf(phrase, at, Qt::CaseInsensitive);
        if (at < 0)
            return -1;
        const qsizetype end = at + phrase.size();
        const bool before = at > 0 && isWordLetter(text[at - 1]);
        const bool after = end < text.size() && isWordLetter(text[end]);
        if (!before && !after)
            return at;
        ++at;
    }
    return -1;
}

QString MatchReplacedCase(const QString& replaced, const QString& replacement)
{
    const bool hasLetter = std::any_of(replaced.cbegin(), replaced.cend(), [](QChar c) { return c.isLetter(); });
    // Text without letters, or differing from its own ProperCase form, leaves the candidate's case
    // as it is.
    if (!hasLetter || replacement.isEmpty() || replaced != ProperCase(replaced))
        return replacement;
    // "Big" -> "Large", but "Dessert" -> "Ice cream", not "Ice Cream".
    if (!replaced.contains(u' '))
        return replacement.front().toUpper() + replacement.mid(1);
    return ProperCase(replacement);
}

// ---- the undo stack ------------------------------------------------------------

void StepUndoStack::push(StepUndoRecord record)
{
    // Numbers count from 1 in stack order; shift renumbers after dropping records.
    record.number = int(m_records.size()) + 1;
    m_records.append(std::move(record));
}

StepUndoRecord StepUndoStack::pop()
{
    // The stack must not be empty; callers check isEmpty or top's walk first.
    return m_records.takeLast();
}

void StepUndoStack::shift(const QList<DocumentEdit>& edits)
{
    for (const DocumentEdit& e : edits) {
        const int delta = editDelta(e);
        const qsizetype editEnd = e.offset + e.length;
        // Going from the top down lets removeAt drop a record without disturbing the indices still
        // to visit.
        for (qsizetype i = m_records.size() - 1; i >= 0; --i) {
            StepUndoRecord& r = m_records[i];
            // A record starting at or after the edit's end moves by the delta, one overlapping the
            // edit is dropped, and one wholly before it stays; a record at 20 moves to 22 when 4
            // characters at 10 become 6.
            if (editEnd <= r.start)
                r.start += delta;
            else if (e.offset < r.start + r.length)
                m_records.removeAt(i); // the text it put in has been changed
        }
    }
    // Renumbering keeps each number equal to its position after removals.
    for (qsizetype i = 0; i < m_records.size(); ++i)
        m_records[i].number = int(i) + 1;
}

StepUndoStack& stepUndoStack()
{
    // Created on first use and shared by every walk in the process.
    static StepUndoStack stack;
    return stack;
}

StepSuspension& stepSuspension()
{
    static StepSuspension suspension;
    return suspension;
}

// ---- the walk ------------------------------------------------------------------

StepWalk::StepWalk(const QString& text, bool html, int wordPairWindow)
    : m_text(text)
    , m_html(html)
    , m_window(std::max(wordPairWindow, 1))
    , m_id(nextWalkId())
{
    // Tokens, phrases and spans come from the text as the walk began; later edits to the document
    // change none of them, only the cursor moves over the live text.
    m_tokenSpans = StepTokenSpans(m_text, html);
    m_tokens.reserve(qsizetype(m_tokenSpans.size()));
    for (const TokenSpan& s : m_tokenSpans)
        m_tokens.append(m_text.sliced(s.offset, s.length));
    PhraseListData list = BuildPhraseList(m_tokens, m_window);
    // m_phrases keeps the order of list.spans, so one phrase index addresses both.
    m_phrases = CleanTokens(std::move(list.phrases));
    for (QString& p : m_phrases)
        p = p.trimmed();
    m_spans = std::move(list.spans);
    m_groupStart.assign(m_tokenSpans.size(), 0);
    // Walking backwards leaves each token with the lowest phrase index starting at it, the longest
    // phrase of its group: three tokens with window 3 give 0, 3 and 5.
    for (qsizetype i = m_spans.size() - 1; i >= 0; --i)
        m_groupStart[size_t(m_spans[i].token)] = i;
    // The trail starts as the phrases themselves; replace and replaceAll turn entries into
    // formatted ones.
    m_trail = m_phrases;
}

StepWalk::~StepWalk() = default;

qsizetype StepWalk::groupStartOf(qsizetype index) const
{
    return m_groupStart[size_t(m_spans[index].token)];
}

void StepWalk::resumeAt(qsizetype index)
{
    // With no phrases the index becomes 0, which next() treats as past the end.
    m_resumeAt = std::clamp<qsizetype>(index, 0, std::max<qsizetype>(m_phrases.size() - 1, 0));
}

// Each phrase of a group is searched from where the group began.
void StepWalk::enterPosition()
{
    if (m_wordPos >= m_phrases.size())
        return;
    // The first phrase of a group records the cursor as the group's origin; later phrases of the
    // group go back to it, so "the old" is searched where "the old man" was.
    if (m_wordPos == 0)
        m_searchFrom = m_groupFrom = 0;
    else if (groupStartOf(m_wordPos) == m_wordPos)
        m_groupFrom = m_searchFrom;
    else
        m_searchFrom = m_groupFrom;
}

bool StepWalk::next(const std::function<bool(const QString&)>& bypassed)
{
    if (!m_started) {
        m_started = true;
        m_wordPos = 0;
        m_searchFrom = m_groupFrom = 0;
        // A resume index is searched from its first token's offset in the walk's original text,
        // whether or not it opens a group.
        if (m_resumeAt && *m_resumeAt < m_phrases.size()) {
            m_wordPos = *m_resumeAt;
            m_searchFrom = m_groupFrom = m_tokenSpans[size_t(m_spans[m_wordPos].token)].offset;
        } else {
            enterPosition();
        }
        m_resumeAt.reset();
    } else if (m_replacedInGroup) {
        // Past the tokens the replaced phrase covered.
        m_replacedInGroup = false;
        const StepPhrase& done = m_spans[m_replacedIndex];
        const qsizetype token = done.token + done.count;
        // Jumps to the group of the first token after the replacement: replacing "the old" (tokens
        // 0 and 1) goes on at token 2's group, and covering the last token ends the walk.
        m_wordPos = token < qsizetype(m_groupStart.size()) ? m_groupStart[size_t(token)] : m_phrases.size();
        enterPosition();
    } else {
        ++m_wordPos;
        enterPosition();
    }
    // Each call offers at most one phrase; passed-over positions advance through enterPosition so
    // the group cursors stay consistent.
    while (m_wordPos < m_phrases.size()) {
        if (offerAt(bypassed))
            return true;
        ++m_wordPos;
        enterPosition();
    }
    return false;
}

bool StepWalk::offerAt(const std::function<bool(const QString&)>& bypassed)
{
    const QString& phrase = m_phrases.at(m_wordPos);
    // A short phrase leaves m_current and the cursor untouched.
    if (phrase.size() < MinimumPhraseLength)
        return false;
    // m_current is set before the bypass test, so a bypassed phrase still becomes current.
    m_current = phrase;
    if (bypassed && bypassed(phrase)) {
        // A bypassed phrase moves the cursor on by its length plus one separator.
        m_searchFrom += phrase.size() + 1;
        return false;
    }
    return true;
}

qsizetype StepWalk::locate(QStringView text)
{
    // In a web document an occurrence inside a tag or the head is passed
    // over, not the phrase: the same word may stand in the text further on.
    // A phrase not found leaves the cursor where it was.
    for (qsizetype from = m_searchFrom;;) {
        const qsizetype at = FindWholePhrase(text, m_current, from);
        if (at < 0)
            return -1;
        if (!m_html || !InsideSkippedMarkup(text, at)) {
            // The cursor goes one past the end of the found phrase.
            m_searchFrom = at + m_current.size() + 1;
            return at;
        }
        from = at + 1;
    }
}

StepLookup StepWalk::lookup(const SynonymIndex& index)
{
    StepLookup found = LookupStepCandidates(index, m_current, m_extraStrong);
    // The suffix is kept so adjusted() can put it back on whichever candidate is chosen.
    m_suffix = found.suffix;
    found.candidates = ranked(found.candidates, index);
    return found;
}

QString StepWalk::adjusted(const QString& candidate) const
{
    return AddSuffix(candidate, m_suffix, m_spanish);
}

// The candidates that fit the sentence first, in their order, then the rest:
// the user still sees every one.
QStringList StepWalk::ranked(const QStringList& candidates, const SynonymIndex& index)
{
    if (candidates.size() < 2 || m_wordPos < 0 || m_wordPos >= m_spans.size())
        return candidates;
    // The sentence fit is built at most once per walk, on the first lookup with two or more
    // candidates; if it throws, the walk keeps the database order from then on.
    if (!m_fitTried) {
        m_fitTried = true;
        const FitSettings settings = readFitSettings();
        if (settings.fitToSentence) {
            try {
                m_fit = std::make_unique<SentenceFit>(m_text, m_tokenSpans, m_html, FitSettings{true, false},
                                                      FitResources::forIndex(index), 100);
            } catch (const std::exception&) {
                m_fit.reset(); // no fit: the database's order
            }
        }
    }
    if (!m_fit)
        return candidates;
    const StepPhrase& span = m_spans[m_wordPos];
    QStringList forms;
    forms.reserve(candidates.size());
    for (const QString& c : candidates)
        forms.append(adjusted(c));
    // Candidates are judged by their suffixed forms over the current phrase's tokens; the split
    // below keeps the original order within each half.
    const QStringList fitting = m_fit->usable(span.token, span.count - 1, m_current, forms);
    QStringList first, rest;
    for (qsizetype i = 0; i < candidates.size(); ++i)
        (fitting.contains(forms[i]) ? first : rest).append(candidates[i]);
    return first + rest;
}

std::optional<DocumentEdit> StepWalk::correctArticle(QString& text, qsizetype start, qsizetype* rStart, bool record)
{
    // No edit from IndefiniteArticle means nothing is changed or recorded.
    std::optional<DocumentEdit> edit = IndefiniteArticle(text, start);
    if (!edit)
        return std::nullopt;
    const QString old = text.mid(edit->offset, edit->length);
    text.replace(edit->offset, edit->length, edit->text);
    // The stack is shifted before any push so the new record is not moved by its own edit; *rStart
    // then moves by the edit's size change.
    stepUndoStack().shift({*edit});
    *rStart += editDelta(*edit);
    // replaceAll passes false: its article corrections reach the document but cannot be taken back
    // one by one.
    if (record) {
        StepUndoRecord r;
        r.start = edit->offset;
        r.length = edit->text.size();
        r.oldText = old;
        r.newText = edit->text;
        r.wordPos = m_wordPos;
        r.article = true;
        r.walk = m_id;
        stepUndoStack().push(std::move(r));
    }
    return edit;
}

StepWalk::Replaced StepWalk::replace(QStringView text, qsizetype start, qsizetype length, const QString& r)
{
    Replaced out;
    StepUndoRecord record;
    record.walk = m_id;
    record.wordPos = m_wordPos;
    record.start = start;
    record.oldText = text.sliced(start, length).toString();
    record.trailBefore = m_trail.at(m_wordPos);
    QString caseModel = record.oldText;
    // m_goBack holds the record Go back popped; choosing again at that position reuses its
    // original text, trail entry and report line.
    if (m_goBack && m_goBack->wordPos == m_wordPos) {
        // Another choice for a replacement: it still replaces the original text.
        record.oldText = caseModel = m_goBack->oldText;
        record.trailBefore = m_goBack->trailBefore;
        record.reportLine = m_goBack->reportLine;
    }
    m_goBack.reset();
    out.replacement = MatchReplacedCase(caseModel, r);
    record.newText = out.replacement;
    record.length = out.replacement.size();

    const DocumentEdit word{int(start), int(length), out.replacement, true};
    // The word edit shifts the stack before the new record goes on and the article correction
    // comes after, so an article record sits above its word record, the order goBack expects.
    stepUndoStack().shift({word});
    out.edits.append(word);
    // A report line reused by Go back is rewritten in place; otherwise a new line is appended and
    // its index stored in the record.
    if (record.reportLine >= 0 && record.reportLine < m_report.size())
        m_report[record.reportLine].second = out.replacement;
    else {
        record.reportLine = int(m_report.size());
        m_report.append({m_current, out.replacement});
    }
    // Copied because record is moved into the stack below.
    const QString trailBefore = record.trailBefore;
    m_phrases[m_wordPos] = out.replacement;
    stepUndoStack().push(std::move(record));

    // work is a private copy with the word already replaced, so correctArticle sees it in place;
    // the caller applies out.edits itself.
    QString work = text.toString();
    work.replace(start, length, out.replacement);
    out.start = start;
    if (std::optional<DocumentEdit> article = correctArticle(work, start, &out.start, true))
        out.edits.append(*article);
    // Searching goes on after the replacement, and next() will jump past the tokens it covered.
    m_searchFrom = out.start + out.replacement.size();
    m_replacedInGroup = true;
    m_replacedIndex = m_wordPos;
    m_trail[m_wordPos] = ReplacementTrail::formatEntry(out.start, trailBefore, out.replacement);
    return out;
}

StepWalk::ReplacedAll StepWalk::replaceAll(QStringView text, const QString& r, const QString& listed)
{
    ReplacedAll out;
    // One report line covers every occurrence.
    m_report.append({m_current, r});
    QString work = text.toString();
    qsizetype from = 0;
    qsizetype trailFrom = 0;
    // Each edit's offset is in work as earlier edits left it; searching resumes after the inserted
    // text, so a replacement containing the phrase is not replaced again.
    for (qsizetype at; (at = FindWholePhrase(work, m_current, from)) >= 0;) {
        // Case is matched per occurrence, so "Big" and "big" each get their own form of r.
        const QString inserted = MatchReplacedCase(work.mid(at, m_current.size()), r);
        const DocumentEdit word{int(at), int(m_current.size()), inserted, true};
        work.replace(at, m_current.size(), inserted);
        stepUndoStack().shift({word});
        out.edits.append(word);
        qsizetype rStart = at;
        if (std::optional<DocumentEdit> article = correctArticle(work, at, &rStart, false))
            out.edits.append(*article);
        out.ranges.append({rStart, inserted.size()});
        // The next entry of the trail that still holds this phrase.
        for (qsizetype i = trailFrom; i < m_trail.size(); ++i) {
            // trailFrom keeps the pairing in order, so each occurrence takes a later trail entry
            // than the one before.
            if (m_trail[i].compare(m_current, Qt::CaseInsensitive) == 0) {
                m_trail[i] = ReplacementTrail::formatEntry(rStart, m_trail[i], inserted);
                trailFrom = i + 1;
                break;
            }
        }
        from = rStart + inserted.size();
    }
    // No undo records are pushed for Replace All; the phrase joins the skip list that
    // currentSkipped tests.
    m_phrases[m_wordPos] = listed;
    m_skipList += m_current + u' ';
    return out;
}

void StepWalk::skip(qsizetype start)
{
    // The cursor moves to start plus the phrase's length.
    m_searchFrom = start + m_phrases.at(m_wordPos).size();
}

void StepWalk::skipAll()
{
    // Each entry ends in a blank, the separator InSkipList splits on.
    m_skipList += m_current + u' ';
}

StepWalk::TakenBack StepWalk::undo(QStringView text)
{
    TakenBack out;
    StepUndoStack& stack = stepUndoStack();
    if (stack.isEmpty())
        return out;
    // The top record is popped even when it no longer applies, so a stale record is dropped
    // instead of blocking Undo.
    const StepUndoRecord record = stack.pop();
    if (record.start < 0 || record.start + record.length > text.size()
        || text.sliced(record.start, record.length) != record.newText)
        return out; // changed since: nothing to take back
    const DocumentEdit edit{int(record.start), int(record.length), record.oldText, false};
    // Remaining records are shifted by the reverse edit.
    stack.shift({edit});
    out.edit = edit;
    out.start = record.start;
    out.length = record.oldText.size();
    // A record of another walk or an article correction only changes the text; a replacement of
    // this walk also rewinds the walk to offer its phrase again.
    if (record.walk != m_id || record.article || record.wordPos >= m_phrases.size())
        return out;
    m_phrases[record.wordPos] = record.oldText;
    m_trail[record.wordPos] = record.trailBefore;
    if (record.reportLine >= 0 && record.reportLine < m_report.size())
        m_report.removeAt(record.reportLine);
    m_wordPos = record.wordPos;
    m_current = record.oldText;
    // Cursor and group origin go to the record's start so locate finds the restored text there.
    m_searchFrom = m_groupFrom = record.start;
    m_replacedInGroup = false;
    out.offerAgain = true;
    return out;
}

StepWalk::TakenBack StepWalk::goBack(QStringView text)
{
    TakenBack out;
    StepUndoStack& stack = stepUndoStack();
    // Go back only acts on this walk's records.
    if (stack.isEmpty() || stack.top().walk != m_id)
        return out;
    QString work = text.toString();
    // An article correction on top belongs to the replacement under it; it is undone first in work
    // so the check below sees the text as it will be.
    if (stack.top().article) {
        const StepUndoRecord article = stack.top();
        // If its text has changed, the article record is dropped and nothing further happens.
        if (work.mid(article.start, article.length) != article.newText) {
            stack.pop();
            return out;
        }
        stack.pop();
        out.edit = DocumentEdit{int(article.start), int(article.length), article.oldText, false};
        stack.shift({*out.edit});
        work.replace(article.start, article.length, article.oldText);
        // Without a word record of this walk beneath it, only the article edit is returned.
        if (stack.isEmpty() || stack.top().walk != m_id || stack.top().article)
            return out;
    }
    const StepUndoRecord& top = stack.top();
    if (top.wordPos >= m_phrases.size() || work.mid(top.start, top.length) != top.newText)
        return out;
    // The record leaves the stack but the document keeps the replacement; replace() reuses it, or
    // settleGoBack() pushes it back.
    m_goBack = stack.pop();
    m_wordPos = m_goBack->wordPos;
    m_current = m_goBack->newText;
    m_searchFrom = m_groupFrom = m_goBack->start;
    m_replacedInGroup = false;
    out.offerAgain = true;
    out.start = m_goBack->start;
    out.length = m_goBack->length;
    return out;
}

std::optional<DocumentEdit> StepWalk::settleGoBack(QStringView text)
{
    if (!m_goBack)
        return std::nullopt;
    StepUndoRecord record = *m_goBack;
    m_goBack.reset();
    // A record whose text has changed is discarded, leaving nothing to take back.
    if (record.start + record.length > text.size() || text.sliced(record.start, record.length) != record.newText)
        return std::nullopt;
    const qsizetype start = record.start;
    const qsizetype savedPos = m_wordPos;
    // m_wordPos is switched so the article record carries the replacement's position, then
    // restored.
    m_wordPos = record.wordPos;
    stepUndoStack().push(std::move(record));
    // work is discarded; the caller applies the returned edit.
    QString work = text.toString();
    qsizetype rStart = start;
    std::optional<DocumentEdit> article = correctArticle(work, start, &rStart, true);
    m_wordPos = savedPos;
    return article;
}

} // namespace wv
