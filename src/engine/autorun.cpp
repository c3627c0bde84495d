#include "engine/autorun.h"

#include "engine/articles.h"
#include "engine/gradechoices.h"
#include "engine/markup.h"
#include "engine/tokenizer.h"
#include "engine/wordforms.h"
#include "shell/progress.h"
#include "shell/wordhash.h"
#include "synonyms/synonymindex.h"

#include <QElapsedTimer>
#include <QHash>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <iterator>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace wv {

namespace {

constexpr qsizetype ProgressEvery = 512;

// Token count of the plain text, stopping at three.
int countWords(QStringView text)
{
    int words = 0;
    bool inWord = false;
    for (QChar c : text) {
        const bool blank = c == u' ' || c == u'\r' || c == u'\n';
        if (!blank && !inWord && ++words >= 3)
            return words;
        inWord = !blank;
    }
    return words;
}

QStringList usableValues(const SynonymEntry& entry, const QList<int>& tables, qsizetype from, qsizetype to,
                         const QString& word)
{
    QStringList values;
    for (qsizetype k = from; k <= to && k < tables.size(); ++k) {
        const QString value = fromStoredText(entry.value(tables[k]).trimmed());
        if (isUsableSynonym(value, word))
            values.append(value);
    }
    return values;
}

// What asigna_word chooses from, widening to higher grades when the grade's
// own slots hold nothing usable.
QStringList asignaCandidates(const SynonymEntry& entry, int grade, const QString& word)
{
    const QList<int> tables = gradeTableIndexes(grade);
    QStringList candidates = usableValues(entry, tables, 0, 3, word);
    if (candidates.isEmpty()) {
        if (grade == 80) {
            candidates = usableValues(entry, tables, 3, 6, word);
        } else if (grade == 60) {
            candidates = usableValues(entry, tables, 3, 5, word);
            if (candidates.isEmpty())
                candidates = usableValues(entry, tables, 6, 9, word);
        }
    }
    return candidates;
}

// A synonym as it goes into the text: trimmed, without a word-class tag,
// capitalised like the word it replaces.
QString insertedForm(const QString& synonym, const QString& word)
{
    return ApplyInitialCapital(word, StripWordClassTag(synonym.trimmed()));
}

// Everything the run needs to know about one looked-up text; the same text
// always gives the same answers, so they are worked out once per run.
struct SpanInfo {
    bool bypassed = false;
    QString word; // the lookup form, apostrophes as written: the text searched in the document
    std::array<QString, 2> firstChoice; // slot 1 and 2 of the grade, inserted form; empty: unusable
    QStringList fallback; // asigna_word's candidates, inserted form
    QStringList choices; // all of them as stored, for the fitted choice
    bool userEntry = false; // written by hand: the fit takes its synonyms as given
};

struct SpanInfo;

// The spans of a long text's second part and what the fit says of each,
// worked out on a second thread while the run walks the first. Which spans
// the walk finds does not depend on its random choices, and the fit's
// verdict on a span only on the synonym put right before it
// (SentenceFit::usableAhead), so the run there only draws.
struct JudgedSpan {
    qsizetype index = -1; // tokens index .. index + last
    qsizetype last = 0;
    qsizetype occurrence = 0;
    const SpanInfo* info = nullptr; // the judging run's, which outlives the walk
    SentenceFit::Ahead ahead; // unless bypassed
};

class JudgedAhead {
public:
    explicit JudgedAhead(qsizetype handoff) : handoff(handoff) {}
    ~JudgedAhead() { stop(); }

    // The first token of the part judged ahead.
    const qsizetype handoff;

    void start(std::function<void(JudgedAhead&)> work)
    {
        m_worker = std::jthread([this, work = std::move(work)] {
            std::exception_ptr failure;
            try {
                work(*this);
            } catch (...) {
                failure = std::current_exception();
            }
            const std::lock_guard lock(m_mutex);
            std::move(m_batch.begin(), m_batch.end(), std::back_inserter(m_spans));
            m_failure = failure;
            m_finished = true;
            m_ready.notify_all();
        });
    }

    bool stopping() const { return m_stop.load(std::memory_order_relaxed); }

    // Handed over in batches: the walk that takes them is faster, and would
    // otherwise be woken for every span.
    void publish(JudgedSpan&& span)
    {
        m_batch.push_back(std::move(span));
        if (m_batch.size() < BatchSize)
            return;
        const std::lock_guard lock(m_mutex);
        std::move(m_batch.begin(), m_batch.end(), std::back_inserter(m_spans));
        m_batch.clear();
        m_ready.notify_all();
    }

    // The next span judged, in walk order; false when the worker ended
    // without it. An exception on the worker is thrown here.
    bool take(JudgedSpan& out)
    {
        if (m_taken.empty()) {
            std::unique_lock lock(m_mutex);
            m_ready.wait(lock, [this] { return !m_spans.empty() || m_finished; });
            if (m_spans.empty()) {
                if (m_failure)
                    std::rethrow_exception(m_failure);
                return false;
            }
            std::swap(m_taken, m_spans);
        }
        out = std::move(m_taken.front());
        m_taken.pop_front();
        return true;
    }

    void stop()
    {
        m_stop = true;
        if (m_worker.joinable())
            m_worker.join();
    }

private:
    static constexpr size_t BatchSize = 256;
    std::atomic<bool> m_stop = false;
    std::vector<JudgedSpan> m_batch; // the worker's, not yet handed over
    std::deque<JudgedSpan> m_taken; // the walk's, handed over
    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::deque<JudgedSpan> m_spans;
    bool m_finished = false;
    std::exception_ptr m_failure;
    std::jthread m_worker;
};

// One run over one text. The document changes only behind the point the walk
// has reached, so the text after the run is built as it goes: m_out holds it
// up to the last synonym, the source from m_copied on is still untouched.
class AutomaticRun {
public:
    AutomaticRun(const QString& text, const AutoRunOptions& options, const SynonymIndex& index,
                 const AutoRunProgress& progress)
        : m_text(text)
        , m_options(options)
        , m_index(index)
        , m_progress(progress)
        , m_tables(gradeTableIndexes(options.grade))
        , m_seed(options.seed.value_or(clockSeed()))
        , m_random(m_seed)
    {
    }
    // A throw out of the walk leaves the judging thread running: it reads
    // the spans and the preparation, which the members below go with, so it
    // is stopped before any of them.
    ~AutomaticRun()
    {
        m_ahead.reset();
        m_judge.reset();
    }
    AutomaticRun(const AutomaticRun&) = delete;
    AutomaticRun& operator=(const AutomaticRun&) = delete;

    AutoRunResult run()
    {
        QElapsedTimer timer;
        timer.start();
        m_result.trail = ReplacementTrail(m_text, DocumentTokenSpans(m_text, m_options.html));
        const std::vector<TokenSpan>& spans = m_result.trail.tokenSpans();
        m_spans = &spans;
        m_result.totalWords = int(spans.size());
        m_result.seed = m_seed;
        if (m_options.html)
            m_markup = MarkupIndex(m_text);
        m_out.reserve(m_text.size() + m_text.size() / 8);
        // At most one synonym a token, and an article before some: memory not
        // written to is never touched, so reserving generously costs nothing.
        const qsizetype tokens = qsizetype(spans.size());
        m_result.edits.reserve(tokens + tokens / 4);
        m_result.replacements.reserve(tokens);
        m_result.trail.reserveReplacements(tokens);
        if (m_options.fit.any() && !spans.empty()) {
            // The fit's preparation is the first half of the bar, the run the second.
            m_progressBase = tokens;
            SentenceFit::Progress prepared;
            if (m_progress) {
                prepared = [&](qint64 done, qint64 total) {
                    return m_progress(total > 0 ? done * tokens / total : 0, 2 * tokens);
                };
            }
            m_fit = std::make_unique<SentenceFit>(m_text, spans, m_options.html, m_options.fit,
                                                  m_options.fitResources.value_or(FitResources::forIndex(m_index)),
                                                  m_options.grade, prepared);
            m_result.cancelled = m_fit->cancelled();
        }
        if (!spans.empty() && !m_tables.isEmpty() && !m_result.cancelled) {
            judgeSecondPartAhead();
            Reemp(qsizetype(spans.size()) - 1);
            m_ahead.reset(); // stops the worker when the run was cancelled
            m_judge.reset();
        }
        recordPending();
        m_out.append(QStringView(m_text).sliced(m_copied));
        m_result.text = std::move(m_out);
        m_result.elapsedMs = timer.elapsed();
        return std::move(m_result);
    }

private:
    const TokenSpan& span(qsizetype i) const { return (*m_spans)[size_t(i)]; }

    // A long text's fitted choices: a second run on another thread judges
    // the spans from a point near the middle on (JudgedAhead).
    void judgeSecondPartAhead()
    {
        const qsizetype tokens = qsizetype(m_spans->size());
        if (!m_fit || !m_options.fit.fitToSentence || tokens < SentenceFit::threadedFrom() || tokens < 2)
            return;
        // The walk there starts afresh at a token no span reaches over, so
        // it finds the spans this walk will; at a sentence start, so no
        // synonym of this walk stands right before its first.
        qsizetype handoff = tokens / 2;
        while (handoff < tokens && !(m_fit->startsSentence(handoff) && startsFresh(handoff)))
            ++handoff;
        if (handoff >= tokens)
            return;
        // The lane's running context must be summed as this walk's would be.
        const qsizetype judgeFrom = m_fit->laneStart(handoff);
        qsizetype from = judgeFrom;
        while (from > 0 && !startsFresh(from))
            --from;
        static const AutoRunProgress noProgress;
        m_judge = std::make_unique<AutomaticRun>(m_text, m_options, m_index, noProgress);
        m_judge->m_spans = m_spans;
        m_judge->m_fit = m_fit->newLane();
        m_ahead = std::make_unique<JudgedAhead>(handoff);
        try {
            m_ahead->start([judge = m_judge.get(), from, judgeFrom](JudgedAhead& ahead) {
                judge->judge(from, judgeFrom, ahead);
            });
        } catch (const std::system_error&) {
            // No second thread: the run walks the whole text itself.
            m_ahead.reset();
            m_judge.reset();
        }
    }

    // True when no span of several tokens found by the walk can reach over
    // token i - 1 into token i.
    bool startsFresh(qsizetype i)
    {
        const qsizetype window = WordPairWindow(m_options.wordPairs);
        for (qsizetype j = std::max<qsizetype>(0, i - window + 1); j < i; ++j) {
            for (qsizetype L = i - j; L < window && j + L < qsizetype(m_spans->size()); ++L) {
                const QString w = lookupForm(j, L);
                if (w.isEmpty())
                    continue;
                if (spanInfo(w, false) && m_fit->mayReplace(j, L))
                    return false;
            }
        }
        return true;
    }

    // The walk of Reemp from token from on, without the random choices: the
    // verdicts of the spans from judgeFrom on, published from the handoff.
    void judge(qsizetype from, qsizetype judgeFrom, JudgedAhead& ahead)
    {
        m_judging = &ahead;
        m_judgeFrom = judgeFrom;
        const qsizetype pairWindow = WordPairWindow(m_options.wordPairs);
        const qsizetype lastIndex = qsizetype(m_spans->size()) - 1;
        for (qsizetype i = from; i <= lastIndex; ++i) {
            if (ahead.stopping())
                return;
            SentenceFit::probeSecondThread(i);
            qsizetype L = std::min(pairWindow - 1, lastIndex - i);
            for (; L >= 0; --L) {
                if (trySpan(i, L))
                    break;
            }
            if (L > 0)
                i += L;
            else if (L < 0)
                m_searchCursor = std::max(m_searchCursor, span(i).end());
        }
    }

    // On the judging run: a span found, with the fit's verdict from the
    // handoff on; before it only the running context is summed.
    void judgeSpan(qsizetype i, qsizetype L, const SpanInfo& info, qsizetype occurrence)
    {
        if (i < m_judging->handoff) {
            if (i >= m_judgeFrom && !info.bypassed)
                m_fit->usable(i, L, info.word, info.choices, info.userEntry);
            return;
        }
        if (info.bypassed) {
            m_judging->publish({i, L, occurrence, &info, {}});
            return;
        }
        // The synonyms the run may have put right before: those of the
        // span judged last, when it ends there.
        QStringList previous;
        if (m_previousJudged.index >= 0 && m_previousJudged.index + m_previousJudged.last == i - 1) {
            const auto add = [&](const QStringList& usable) {
                for (const QString& u : usable) {
                    const QString synonym = insertedForm(u, m_previousWord).toLower();
                    if (!previous.contains(synonym))
                        previous.append(synonym);
                }
            };
            add(m_previousJudged.ahead.usable);
            for (const auto& after : m_previousJudged.ahead.after)
                add(after.second);
        }
        JudgedSpan judged{i, L, occurrence, &info,
                          m_fit->usableAhead(i, L, info.word, info.choices, info.userEntry, previous)};
        m_previousJudged = judged;
        m_previousWord = info.word;
        m_judging->publish(std::move(judged));
    }

    // The fit's verdict on a span: from the judging run past the handoff.
    QStringList fittedChoices(qsizetype i, qsizetype L, const SpanInfo& info)
    {
        if (m_judged)
            return m_fit->usableNow(i, m_judged->ahead);
        return m_fit->usable(i, L, info.word, info.choices, info.userEntry);
    }

    // The walk past the handoff: the spans the judging run found, in order.
    // Progress is told at the tokens Reemp would tell it at, so a cancelled
    // run stops where it would.
    bool drawJudged(qsizetype lastIndex, qsizetype& nextProgress)
    {
        qsizetype next = m_ahead->handoff; // tokens before this were walked
        const auto walkedThrough = [&](qsizetype to) {
            while (m_progress) {
                const qsizetype i = std::max(nextProgress, next);
                if (i > to)
                    break;
                nextProgress = i + ProgressEvery;
                if (!m_progress(m_progressBase + i, m_progressBase + lastIndex + 1)) {
                    m_result.cancelled = true;
                    return false;
                }
            }
            return true;
        };
        JudgedSpan judged;
        while (m_ahead->take(judged)) {
            const qsizetype i = judged.index;
            if (!walkedThrough(i))
                return false;
            next = i + judged.last + 1;
            ++m_windowCount;
            m_judged = &judged;
            chooseAndReplace(i, judged.last, *judged.info, judged.occurrence);
            m_judged = nullptr;
        }
        return walkedThrough(lastIndex);
    }

    void Reemp(qsizetype lastIndex)
    {
        const qsizetype pairWindow = WordPairWindow(m_options.wordPairs);
        qsizetype nextProgress = 0; // i jumps over the tokens of a found span
        for (qsizetype i = 0; i <= lastIndex; ++i) {
            if (m_ahead && i == m_ahead->handoff) {
                if (!drawJudged(lastIndex, nextProgress))
                    return;
                break;
            }
            if (i >= nextProgress && m_progress) {
                nextProgress = i + ProgressEvery;
                if (!m_progress(m_progressBase + i, m_progressBase + lastIndex + 1)) {
                    m_result.cancelled = true;
                    return;
                }
            }
            qsizetype L = std::min(pairWindow - 1, lastIndex - i);
            for (; L >= 0; --L) { // longest span first
                if (trySpan(i, L))
                    break;
            }
            if (L > 0)
                i += L; // the tokens of a found span are not looked up again
            else if (L < 0)
                m_searchCursor = std::max(m_searchCursor, span(i).end());
        }
        if (m_progress)
            m_progress(m_progressBase + lastIndex + 1, m_progressBase + lastIndex + 1);
    }

    // Tokens i to i + L as one span; true when it was found (and located).
    bool trySpan(qsizetype i, qsizetype L)
    {
        const QString w = lookupForm(i, L);
        if (w.isEmpty() || (w.size() == 1 && w.front() == u'\n'))
            return false;
        const SpanInfo* info = spanInfo(w, L == 0);
        if (!info || (m_fit && !m_fit->mayReplace(i, L)))
            return false;
        const qsizetype occurrence = locate(info->word, i, L);
        if (occurrence < 0)
            return false; // the span's text is not in the document as one piece: try shorter spans
        if (m_judging) {
            m_searchCursor = occurrence + info->word.size();
            judgeSpan(i, L, *info, occurrence);
            return true;
        }
        ++m_windowCount;
        m_searchCursor = occurrence;
        chooseAndReplace(i, L, *info, occurrence);
        return true;
    }

    // NormalizeForLookup of tokens i to i + L joined by blanks, trimmed. The
    // lookup form changes characters one by one and then shrinks runs of
    // blanks, so it is the tokens' own forms, without their outer blanks,
    // joined by one blank; each token's form is worked out once.
    QString lookupForm(qsizetype i, qsizetype L)
    {
        if (L == 0)
            return trimmedForm(tokenForm(i).form);
        // Plain words one blank apart are their own lookup form: no copy needed.
        bool plain = isSourceText(i);
        for (qsizetype k = 1; plain && k <= L; ++k) {
            const qsizetype gap = span(i + k - 1).end();
            plain = span(i + k).offset == gap + 1 && m_text[gap] == u' ' && isSourceText(i + k);
        }
        if (plain)
            return trimmedForm(QString::fromRawData(m_text.constData() + span(i).offset, span(i + L).end() - span(i).offset));
        m_raw.truncate(0);
        for (qsizetype k = 0; k <= L; ++k) {
            const QString& form = tokenForm(i + k).form;
            if (form.isEmpty())
                continue;
            if (!m_raw.isEmpty())
                m_raw.append(u' ');
            m_raw.append(form);
        }
        return trimmedForm(m_raw);
    }

    bool isSourceText(qsizetype i)
    {
        const QString& form = tokenForm(i).form;
        return form.size() == span(i).length && form.constData() == m_text.constData() + span(i).offset;
    }

    // Forms have no blanks at their ends; other white space is rare.
    static QString trimmedForm(const QString& form)
    {
        if (form.isEmpty() || (!form.front().isSpace() && !form.back().isSpace()))
            return form;
        return form.trimmed();
    }

    // The lookup form of one token without blanks at its ends.
    struct TokenForm {
        qsizetype index = -1;
        QString form;
    };

    const TokenForm& tokenForm(qsizetype i)
    {
        TokenForm& slot = m_forms[size_t(i) % m_forms.size()];
        if (slot.index == i)
            return slot;
        // Most tokens need no change: their form is then the source text itself.
        QString form = NormalizeForLookup(QString::fromRawData(m_text.constData() + span(i).offset, span(i).length),
                                          Apostrophes::AsWritten);
        const QChar* c = form.constData(); // read only: keeps the source text shared
        qsizetype start = 0, end = form.size();
        while (start < end && c[start] == u' ')
            ++start;
        while (end > start && c[end - 1] == u' ')
            --end;
        slot.form = start == 0 && end == form.size() ? std::move(form) : form.sliced(start, end - start);
        slot.index = i;
        return slot;
    }

    // Spans of several words are seldom entries: head words hold at most 15
    // characters and synonyms 20, and the plain head word test comes first.
    bool mayBeFound(const QString& w) const
    {
        if (m_options.extraStrong)
            return w.size() <= std::max(HeadWordMaxLength, SynonymMaxLength);
        return w.size() <= HeadWordMaxLength && m_index.hasHeadWord(w);
    }

    // The answers for a looked-up text, or nothing when it is no entry. The
    // same text always gets the same answers, so they are worked out once.
    const SpanInfo* spanInfo(const QString& w, bool singleToken)
    {
        if (!singleToken && !mayBeFound(w))
            return nullptr;
        if (const qint32* known = m_known.find(w))
            return *known < 0 ? nullptr : &m_infos[size_t(*known)];
        const std::optional<SynonymMatch> match = m_options.extraStrong ? m_index.lookupReverse(w, m_options.grade)
                                                                        : m_index.lookupGrade(w, m_options.grade);
        if (!match) {
            // Words repeat; most spans of several words do not, and would
            // only fill the table.
            if (singleToken)
                m_known.insert(w, -1);
            return nullptr;
        }
        SynonymEntry entry = match->entry;
        // The reverse lookup offers the head word, stored in lower case even
        // for a name; it goes in with the capitals the synonyms give it.
        if (m_options.extraStrong)
            entry.head = m_index.writtenForm(entry.head);
        SpanInfo& info = m_infos.emplace_back();
        info.word = QString(w.constData(), w.size()); // goes into the result: its own copy
        info.bypassed = m_index.IsBypassed(info.word);
        for (int r = 0; r < 2; ++r) {
            const QString value = fromStoredText(entry.value(m_tables[r]).trimmed());
            if (isUsableSynonym(value, info.word))
                info.firstChoice[size_t(r)] = insertedForm(value, info.word);
        }
        for (const QString& candidate : asignaCandidates(entry, m_options.grade, info.word))
            info.fallback.append(insertedForm(candidate, info.word));
        if (m_fit) {
            info.choices = fitChoices(match->entry, info.word);
            info.userEntry = m_index.isUserEntry(match->id);
        }
        m_known.insert(w, qint32(m_infos.size() - 1));
        return &info;
    }

    // The grade's first-choice slots and asigna_word's candidates, each once,
    // as the fit judges them.
    QStringList fitChoices(const SynonymEntry& entry, const QString& word) const
    {
        return gradeChoices(entry, m_options.grade, word);
    }

    // The search is anchored to the span's own tokens: an occurrence further
    // on would make the walk skip everything in between. Case-sensitive, no
    // word boundaries; -1 when the span's text does not hold the word.
    qsizetype locate(const QString& word, qsizetype i, qsizetype L) const
    {
        const qsizetype from = std::max(m_searchCursor, span(i).offset);
        const qsizetype end = span(i + L).end();
        if (from >= end)
            return -1;
        const qsizetype at = QStringView(m_text).sliced(from, end - from).indexOf(word);
        return at < 0 ? -1 : from + at;
    }

    void chooseAndReplace(qsizetype i, qsizetype L, const SpanInfo& info, qsizetype occurrence)
    {
        m_searchCursor = occurrence + info.word.size();
        const int r = int(2 * m_random.next());
        if (info.bypassed)
            return;
        QString synonym = info.firstChoice[size_t(r)];
        if (m_fit && m_options.fit.fitToSentence) {
            const QStringList usable = fittedChoices(i, L, info);
            if (usable.isEmpty())
                return;
            synonym = insertedForm(Random_word(usable, m_random.next()), info.word);
        } else if (synonym.isEmpty()) {
            if (info.fallback.isEmpty())
                return;
            synonym = Random_word(info.fallback, m_random.next());
        }
        const bool markup = m_options.html && isMarkup(occurrence);
        if (m_options.pattern.skips(m_windowCount)) {
            if (!markup && m_options.pattern.windowComplete(m_windowCount))
                m_windowCount = 0;
            return;
        }
        if (markup)
            return;
        const qsizetype start = replace(occurrence, info.word.size(), synonym);
        recordPending();
        m_pending = {i, info.word, synonym, start, m_text.sliced(occurrence, info.word.size())};
        ++m_result.replacedWords;
        if (m_fit)
            m_fit->noteReplacement(i, L, synonym);
    }

    // A synonym goes into the trail and the report once the next one is in:
    // an article correction may still change it ("so an" + "large" gives
    // "so a large").
    void recordPending()
    {
        if (m_pending.index < 0)
            return;
        m_result.trail.recordReplacement(m_pending.index, m_pending.offset, m_pending.synonym, m_pending.replaced);
        m_result.replacements.append({m_pending.word, m_pending.synonym, m_pending.offset});
        m_pending.index = -1;
    }

    bool isMarkup(qsizetype occurrence) const { return m_markup.isMarkup(occurrence); }

    // Puts the synonym in place of source[occurrence, +length) and corrects
    // the article before it; returns where the synonym begins afterwards.
    qsizetype replace(qsizetype occurrence, qsizetype length, const QString& synonym)
    {
        m_out.append(QStringView(m_text).sliced(m_copied, occurrence - m_copied));
        qsizetype start = m_out.size();
        m_out.append(synonym);
        // Between the previous synonym and this one the text is the source's.
        const qsizetype gapStart = m_previousEnd;
        const qsizetype gapSource = m_previousSourceEnd;
        if (const std::optional<DocumentEdit> article = IndefiniteArticle(m_out, start)) {
            const qsizetype at = article->offset;
            const qsizetype articleEnd = at + article->length;
            bool applied = true;
            if (at >= gapStart) {
                m_result.edits.append({int(at - gapStart + gapSource), article->length, article->text, std::nullopt});
            } else if (at >= m_previousStart && articleEnd <= m_previousEnd) {
                // The article is (the end of) the previous synonym.
                m_result.edits.last().text.replace(at - m_previousStart, article->length, article->text);
                m_pending.synonym.replace(at - m_previousStart, article->length, article->text);
            } else {
                applied = false; // straddles the previous synonym: cannot be one edit
            }
            if (applied) {
                m_out.replace(at, article->length, article->text);
                start += article->text.size() - article->length;
            }
        }
        m_result.edits.append({int(occurrence), int(length), synonym, true});
        m_copied = occurrence + length;
        m_previousStart = start;
        m_previousEnd = start + synonym.size();
        m_previousSourceEnd = m_copied;
        // A synonym holding "<" or ">" changes what is markup after it.
        if (m_options.html)
            m_markup.inserted(occurrence, synonym, QStringView(m_text).sliced(m_copied));
        return start;
    }

    const QString& m_text;
    const AutoRunOptions& m_options;
    const SynonymIndex& m_index;
    const AutoRunProgress& m_progress;
    const QList<int> m_tables; // GradeTableList as fixed indexes
    const quint64 m_seed;
    RunRandom m_random;

    const std::vector<TokenSpan>* m_spans = nullptr;
    std::unique_ptr<SentenceFit> m_fit;
    std::unique_ptr<AutomaticRun> m_judge; // the run that judges the second part ...
    std::unique_ptr<JudgedAhead> m_ahead; // ... on its thread, and its verdicts
    // On a judging run (judge()): where the verdicts go, from which token on
    // spans are judged, and the last span judged with its word.
    JudgedAhead* m_judging = nullptr;
    qsizetype m_judgeFrom = 0;
    JudgedSpan m_previousJudged;
    QString m_previousWord;
    const JudgedSpan* m_judged = nullptr; // the span being drawn past the handoff
    qint64 m_progressBase = 0; // the steps of the fit's preparation before the run's
    MarkupIndex m_markup; // of the source, told of the synonyms that bring markup
    int m_windowCount = 0;
    // SearchCursor: 0-based source offset from which the next span is searched.
    qsizetype m_searchCursor = 0;

    QString m_out;
    qsizetype m_copied = 0; // source text before this is in m_out
    qsizetype m_previousStart = 0; // last synonym in m_out
    qsizetype m_previousEnd = 0;
    qsizetype m_previousSourceEnd = 0; // where the text it replaced ended in the source
    // Lookup forms already asked (views of the text or copies), with their
    // answers in m_infos or -1 for no entry.
    WordTable<qint32> m_known;
    struct Pending {
        qsizetype index = -1; // token; -1: none
        QString word;
        QString synonym;
        qsizetype offset = 0;
        QString replaced; // the document's text it took the place of
    } m_pending;
    std::deque<SpanInfo> m_infos;
    QString m_raw; // the span being tried
    std::array<TokenForm, 4> m_forms; // of the last tokens tried
    AutoRunResult m_result;
};

} // namespace

QString wordPairStatusText(bool wordPairDetection)
{
    return wordPairDetection ? QStringLiteral("Words pair detection enabled")
                             : QStringLiteral("Words pair detection disabled");
}

int AutoRunResult::replacedPercentage() const
{
    return totalWords > 0 ? int(qint64(replacedWords) * 100 / totalWords) : 0;
}

QString AutoRunResult::timeText() const
{
    QString text = QStringLiteral("Time of replace: ");
    if (minutes() >= 1)
        text += QString::number(minutes()) + QStringLiteral(" minutes, ");
    return text + QString::number(seconds()) + QStringLiteral(" seconds");
}

bool EnoughWordsForRun(QStringView text)
{
    return countWords(text) >= 3;
}

QString notEnoughWordsMessage()
{
    return QStringLiteral("You must enter at least 3 words.");
}

QString noWordsReplacedMessage()
{
    return QStringLiteral("No words to replace were found.");
}

QString noWordsReplacedTitle()
{
    return QStringLiteral("Wordvane 2.5");
}

AutoRunResult RunAutomatic(const QString& text, const AutoRunOptions& options, const SynonymIndex& index,
                           const AutoRunProgress& progress)
{
    return AutomaticRun(text, options, index, progress).run();
}

AutoRunResult RunAutomaticWithProgress(const QString& text, const AutoRunOptions& options, const SynonymIndex& index)
{
    setContinueFlag(true);
    std::unique_ptr<Progress> progress = openProgress(ProgressStyle::Bar);
    AutoRunResult result = RunAutomatic(text, options, index, [&](qint64 done, qint64 total) {
        return progress->update(done, std::max<qint64>(total, 1)) && continueFlag();
    });
    progress->close();
    return result;
}

double RunRandom::next()
{
    return double(m_engine() >> 11) * 0x1.0p-53;
}

quint64 clockSeed()
{
    return quint64(std::chrono::system_clock::now().time_since_epoch().count())
        ^ quint64(std::chrono::steady_clock::now().time_since_epoch().count());
}

bool isUsableSynonym(const QString& value, const QString& word)
{
    const QString v = value.trimmed();
    if (v.isEmpty() || isNullMarker(v))
        return false;
    const QString w = word.trimmed();
    const auto ascii = [](const QString& s) {
        return std::all_of(s.cbegin(), s.cend(), [](QChar c) { return c.unicode() < 0x80; });
    };
    // Upper-casing ASCII is letter by letter: no copies needed.
    if (ascii(v) && ascii(w))
        return v.compare(w, Qt::CaseInsensitive) != 0;
    // As the index compares: "don’t" and "cancio" + U+0301 + "n" are their entries.
    return indexKey(v) != indexKey(w);
}

QString Random_word(const QStringList& candidates, double u)
{
    if (candidates.isEmpty())
        return {};
    const qsizetype last = candidates.size() - 1;
    const qsizetype index = std::clamp<qsizetype>(qsizetype(roundHalfEven(u * double(last))), 0, last);
    return candidates.at(index);
}

QStringList gradeChoices(const SynonymEntry& entry, int grade, const QString& word)
{
    const QList<int> tables = gradeTableIndexes(grade);
    QStringList values;
    for (int r = 0; r < 2 && r < tables.size(); ++r)
        values.append(fromStoredText(entry.value(tables[r]).trimmed()));
    values.append(asignaCandidates(entry, grade, word));
    QStringList choices;
    for (const QString& value : values) {
        if (!isUsableSynonym(value, word))
            continue;
        const QString choice = StripWordClassTag(value.trimmed());
        if (!choices.contains(choice, Qt::CaseInsensitive))
            choices.append(choice);
    }
    return choices;
}

QString asigna_word(const SynonymEntry& entry, int grade, const QString& word, RunRandom& random)
{
    const QStringList candidates = asignaCandidates(entry, grade, word);
    return candidates.isEmpty() ? QString() : Random_word(candidates, random.next());
}

} // namespace wv
