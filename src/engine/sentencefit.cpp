#include "engine/sentencefit.h"

#include "engine/languagemodel.h"
#include "engine/postagger.h"
#include "synonyms/senseindex.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <thread>

namespace wv {

namespace {

// Content words this many tokens either side make up a word's context.
constexpr qsizetype ContextReach = 6;
// How much more common (log10) a noun's candidate may be, per step of
// cosine above the grade's least closeness.
constexpr float BroaderGapPerCloseness = 4.0f;
// Above this cosine the model's drops may be larger: by this much (log10)
// per unit of cosine.
constexpr float CloseFrom = 0.70f;
constexpr float CloseLeeway = 8.0f;
// Of the side data's offers for a word without a vector, this many are used.
constexpr qsizetype RareWordOffers = 2;
// The running sum is worked out afresh this often, so rounding never builds up.
constexpr qsizetype ContextRefresh = 4096;
// A noun met at least this often within this many tokens either side, and
// this many times more often than its share of words in general, is the
// passage's own term ("stage" in a text on multistage tubes): another word
// for it once reads as another thing.
constexpr int TermRepeats = 3;
constexpr qsizetype TermReach = 400;
constexpr float TermKeyness = 20.0f;

bool isLetterOrDigit(QChar c)
{
    return c.isLetterOrNumber();
}

// The word inside a token: its punctuation at both ends taken off.
QStringView plainWord(QStringView token)
{
    qsizetype b = 0, e = token.size();
    while (b < e && !isLetterOrDigit(token[b]))
        ++b;
    while (e > b && !isLetterOrDigit(token[e - 1]))
        --e;
    return token.sliced(b, e - b);
}

bool endsSentence(QStringView token)
{
    for (qsizetype k = token.size() - 1; k >= 0; --k) {
        const QChar c = token[k];
        if (c == u'.' || c == u'?' || c == u'!' || c == u':' || c == u'>')
            return true;
        // Closing quotes and brackets after the stop.
        if (c == u'"' || c == u'\'' || c == u')' || c == u']' || c == QChar(0x201D) || c == QChar(0x2019))
            continue;
        return false;
    }
    return false;
}

bool hasUpper(QStringView s)
{
    return std::any_of(s.begin(), s.end(), [](QChar c) { return c.isUpper(); });
}

bool isAllUpper(QStringView s)
{
    int letters = 0;
    for (QChar c : s) {
        if (c.isLower())
            return false;
        letters += c.isLetter();
    }
    return letters >= 2;
}

bool hasDigitOrApostrophe(QStringView s)
{
    return std::any_of(s.begin(), s.end(), [](QChar c) {
        return c.isDigit() || c == u'\'' || c == QChar(0x2019) || c == QChar(0x00B4);
    });
}

// True when a becomes b in at most limit single-letter insertions,
// deletions or changes.
bool editDistanceAtMost(const QString& a, const QString& b, int limit)
{
    if (std::abs(a.size() - b.size()) > limit)
        return false;
    std::vector<int> row(size_t(b.size() + 1));
    for (qsizetype j = 0; j <= b.size(); ++j)
        row[size_t(j)] = int(j);
    for (qsizetype i = 1; i <= a.size(); ++i) {
        int diagonal = row[0];
        row[0] = int(i);
        int best = row[0];
        for (qsizetype j = 1; j <= b.size(); ++j) {
            const int above = row[size_t(j)];
            row[size_t(j)] = std::min({above + 1, row[size_t(j - 1)] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
            best = std::min(best, row[size_t(j)]);
        }
        if (best > limit)
            return false;
    }
    return row[size_t(b.size())] <= limit;
}

// The same word in another spelling ("labour", "centre", "organise",
// "travelled"): no synonym, and in a text written one way a slip.
bool isSpellingVariant(const QString& a, const QString& b)
{
    if (a == b || a.isEmpty() || b.isEmpty() || std::abs(a.size() - b.size()) > 2 || a.front() != b.front())
        return false;
    const auto american = [](QString w) {
        static const QList<std::pair<QLatin1String, QLatin1String>> changes{
            {QLatin1String("our"), QLatin1String("or")}, {QLatin1String("ise"), QLatin1String("ize")},
            {QLatin1String("isa"), QLatin1String("iza")}, {QLatin1String("yse"), QLatin1String("yze")},
            {QLatin1String("ogue"), QLatin1String("og")}, {QLatin1String("ll"), QLatin1String("l")},
            {QLatin1String("ae"), QLatin1String("e")}, {QLatin1String("oe"), QLatin1String("e")},
            {QLatin1String("-"), QLatin1String("")}, {QLatin1String(" "), QLatin1String("")}};
        for (const auto& [from, to] : changes)
            w.replace(from, to);
        // centre -> center, theatres -> theaters
        for (const char* tail : {"re", "res", "red"}) {
            const QLatin1String t(tail);
            if (w.endsWith(t) && w.size() > 4 && !QStringLiteral("aeiou").contains(w[w.size() - t.size() - 1])) {
                w.chop(t.size());
                w += QLatin1String("er") + QLatin1String(tail + 2);
                break;
            }
        }
        return w;
    };
    if (american(a) == american(b))
        return true;
    // Other spellings differ by a letter ("licence", "mould", "grey") or
    // add an ending ("programme"); two different words that close are no
    // synonyms ("house" and "home" differ by two).
    if (std::min(a.size(), b.size()) < 4 || a.left(2) != b.left(2))
        return false;
    return editDistanceAtMost(a, b, 1) || a.startsWith(b) || b.startsWith(a);
}

// Reads quotation marks as they come: straight double quotes toggle, curly
// and angle quotes open and close; a line break ends any quotation (a
// stray mark must not freeze the rest of the text); marks inside markup
// (attribute values) are not read.
struct QuoteState {
    bool html = false;
    bool inTag = false;
    bool open = false;
    // The characters [from, to) of text.
    void feed(QStringView text, qsizetype from, qsizetype to)
    {
        for (qsizetype i = from; i < to; ++i) {
            const QChar c = text[i];
            if (html && c == u'<')
                inTag = true;
            else if (html && c == u'>')
                inTag = false;
            else if (inTag)
                ;
            else if (c == u'\n' || c == u'\r')
                open = false;
            else if (c == u'"')
                straightQuote(i > 0 ? text[i - 1] : QChar(u' '), i + 1 < text.size() ? text[i + 1] : QChar(u' '));
            else if (c == QChar(0x201C) || c == QChar(0x00AB) || c == QChar(0x201E))
                open = true;
            else if (c == QChar(0x201D) || c == QChar(0x00BB))
                open = false;
        }
    }

private:
    // A straight mark opens or closes by what stands around it: a quotation
    // running over paragraphs opens each one again and closes only at its
    // end, and with the paragraphs' line breaks lost (one long line) a
    // plain toggle would take the rest of the text for a quotation.
    void straightQuote(QChar before, QChar after)
    {
        // In a web page a tag stands where text would have a blank.
        const bool spaceBefore = before.isSpace() || QStringView(u"([{-\u2014\u2013").contains(before)
            || (html && before == u'>');
        const bool spaceAfter = after.isSpace() || after.isPunct() || (html && after == u'<');
        if (before.isDigit()) {
            // 5'10": inches, no quotation; but "Route 66" closes one.
            if (open && spaceAfter)
                open = false;
            return;
        }
        if (spaceBefore && !spaceAfter)
            open = true;
        else if (spaceAfter && !spaceBefore)
            open = false;
        else
            open = !open;
    }
};

QStringView lastWord(QStringView s)
{
    const qsizetype blank = s.lastIndexOf(u' ');
    return blank < 0 ? s : s.sliced(blank + 1);
}

bool isVerbTag(PosTag t)
{
    return wordClassOf(t) == WordClass::Verb;
}

} // namespace

FitThresholds fitThresholdsFor(int grade)
{
    switch (grade) {
    case 60: return {0.28f, 0.32f, 60000, 12, 0, 0.0f, 0.32f, 0.40f, 2.5f, 1.5f, 2.0f, 0.25f, 6, 1.8f, 0.0f, 2.6f};
    // At 80 the next grade's offers stay out: they were most of what
    // readers found wrong there ("first" -> "primary", "common" -> "usual").
    case 80: return {0.38f, 0.25f, 45000, 6, 0, 0.0f, 0.52f, 0.30f, 1.6f, 0.9f, 1.1f, 0.42f, 3, 1.3f, 1.2f, 2.3f};
    default: return {0.45f, 0.20f, 35000, 5, 80, 0.52f, 0.62f, 0.25f, 1.2f, 0.6f, 0.8f, 0.62f, 2, 1.0f, 0.9f, 2.0f};
    }
}

SentenceFit::SentenceFit(const QString& text, const std::vector<TokenSpan>& spans, bool html, FitSettings settings,
                         FitResources resources, int grade, const Progress& progress)
    : m_text(text)
    , m_spans(spans)
    , m_settings(settings)
    , m_res(resources)
    , m_grade(grade)
    , m_thresholds(fitThresholdsFor(grade))
{
    if (m_res.language != FitLanguage::English) {
        // The tagger and the vectors are English.
        m_res.tagger = nullptr;
        m_res.vectors = nullptr;
    }
    if (m_res.tagger && !m_res.tagger->isLoaded())
        m_res.tagger = nullptr;
    if (m_res.vectors && !m_res.vectors->isLoaded())
        m_res.vectors = nullptr;
    if (m_res.language != FitLanguage::English || (m_res.languageModel && !m_res.languageModel->isLoaded()))
        m_res.languageModel = nullptr;
    if (m_res.senses && m_res.senses->isEmpty())
        m_res.senses = nullptr;
    if (active())
        prepare(html, progress);
}

SentenceFit::~SentenceFit() = default;

QStringView SentenceFit::plainWordAt(qsizetype i) const
{
    if (i < 0 || size_t(i) >= m_info.size())
        return {};
    const TokenInfo& t = m_info[size_t(i)];
    return QStringView(m_text).sliced(m_spans[size_t(i)].offset + t.wordOffset, t.wordLength);
}

void SentenceFit::prepare(bool html, const Progress& progress)
{
    // Tagging is the first half of the work, the rest the second.
    const qsizetype n = qsizetype(m_spans.size());
    const auto report = [&](qint64 done) {
        if (progress && !m_cancelled && !progress(done, 2 * qint64(n)))
            m_cancelled = true;
        return !m_cancelled;
    };
    m_info.resize(size_t(n));
    QList<QStringView> tokens;
    if (m_res.tagger) {
        tokens.reserve(n);
        for (const TokenSpan& s : m_spans)
            tokens.append(QStringView(m_text).sliced(s.offset, s.length));
    }
    // A long text is prepared in two parts at once, cut where a sentence
    // begins and the tagger starts afresh, so each part comes out as it
    // would in one piece.
    const qsizetype split = html || n < s_threadedFrom ? n : splitPoint(tokens);
    if (split < n) {
        m_tags.resize(m_res.tagger ? n : 0);
        PosTag* const tags = m_tags.data();
        std::atomic<bool> stop = false;
        bool tagged = true;
        // An exception on either side reaches the caller as it would from
        // one thread, after the other side has stopped.
        std::exception_ptr failure;
        std::jthread worker([&] {
            try {
                tagged = tagPart(tokens, split, n, tags, [&](qsizetype k) {
                    probeSecondThread(split + k);
                    return !stop.load(std::memory_order_relaxed);
                });
                if (tagged)
                    preparePart(split, n, [&](qsizetype k) {
                        probeSecondThread(split + k);
                        return !stop.load(std::memory_order_relaxed);
                    });
            } catch (...) {
                tagged = false;
                failure = std::current_exception();
            }
        });
        // Progress comes from this thread only, scaled to the whole text.
        bool done = false;
        try {
            done = tagPart(tokens, 0, split, tags, [&](qsizetype k) { return report(k * n / split); })
                && preparePart(0, split, [&](qsizetype i) { return report(n + i * n / split); });
        } catch (...) {
            stop = true;
            worker.join();
            throw;
        }
        if (!done)
            stop = true;
        worker.join();
        if (failure)
            std::rethrow_exception(failure);
        if (!done || !tagged)
            return;
    } else {
        if (m_res.tagger) {
            m_tags = m_res.tagger->tagDocumentViews(tokens, html, [&](qsizetype done) { return report(done); });
            if (m_cancelled)
                return;
            if (m_tags.size() != n)
                m_tags.clear();
        }
        if (!preparePart(0, n, [&](qsizetype i) { return report(n + i); }))
            return;
    }
    tokens = {};
    QuoteState quotes;
    quotes.html = html;
    qsizetype scanned = 0; // the quotation marks before this offset are read
    const auto feedQuotes = [&](qsizetype to) {
        if (to > scanned) {
            quotes.feed(m_text, scanned, to);
            scanned = to;
        }
    };
    for (qsizetype i = 0; i < n; ++i) {
        const TokenSpan& s = m_spans[size_t(i)];
        TokenInfo& t = m_info[size_t(i)];
        if (s.offset >= scanned) {
            feedQuotes(s.offset + t.wordOffset);
            t.quoted = quotes.open;
            feedQuotes(s.end());
        }
    }
    if (m_settings.fitToSentence)
        markTerms();
}

qsizetype SentenceFit::s_threadedFrom = 1 << 16;
std::function<void(qsizetype)> SentenceFit::s_secondThreadProbe;

std::atomic<bool> SentenceFit::s_keepPlans = true;

void SentenceFit::setKeepPlans(bool keep)
{
    s_keepPlans = keep;
}

void SentenceFit::setThreadedPreparationFrom(qsizetype tokens)
{
    s_threadedFrom = tokens;
}

void SentenceFit::setSecondThreadProbe(std::function<void(qsizetype token)> probe)
{
    s_secondThreadProbe = std::move(probe);
}

void SentenceFit::probeSecondThread(qsizetype token)
{
    if (s_secondThreadProbe)
        s_secondThreadProbe(token);
}

SentenceFit::SentenceFit(const SentenceFit& prepared, LaneTag)
    : m_text(prepared.m_text)
    , m_spans(prepared.m_spans)
    , m_settings(prepared.m_settings)
    , m_res(prepared.m_res)
    , m_grade(prepared.m_grade)
    , m_thresholds(prepared.m_thresholds)
    , m_tags(prepared.m_tags)
    , m_infoStore(prepared.m_infoStore)
    , m_cancelled(prepared.m_cancelled)
{
}

std::unique_ptr<SentenceFit> SentenceFit::newLane() const
{
    return std::unique_ptr<SentenceFit>(new SentenceFit(*this, LaneTag{}));
}

qsizetype SentenceFit::laneStart(qsizetype handoff) const
{
    // contextAt starts its sum afresh where the window's first token enters
    // a new stretch of ContextRefresh tokens, whatever was asked before.
    const qsizetype block = std::max<qsizetype>(0, handoff - ContextReach) / ContextRefresh * ContextRefresh;
    return block == 0 ? 0 : block + ContextReach;
}

SentenceFit::Ahead SentenceFit::usableAhead(qsizetype i, qsizetype L, const QString& word,
                                            const QStringList& candidates, bool userEntry,
                                            const QStringList& previousSynonyms)
{
    // Only repeatsNeighbour reads what the run put before; where it answers
    // the same for every candidate it was asked about, so does usable().
    Ahead ahead;
    m_lastEnd = -1;
    m_lastSynonym.clear();
    const bool follows = i > 0 && !m_info[size_t(i)].sentenceStart && !previousSynonyms.isEmpty();
    m_tested.clear();
    m_recordTested = follows;
    try {
        ahead.usable = usable(i, L, word, candidates, userEntry);
    } catch (...) {
        m_recordTested = false;
        throw;
    }
    m_recordTested = false;
    if (!follows || m_tested.isEmpty())
        return ahead;
    const QStringList tested = std::move(m_tested);
    m_tested = {};
    for (const QString& previous : previousSynonyms) {
        if (std::any_of(ahead.after.begin(), ahead.after.end(), [&](const auto& a) { return a.first == previous; }))
            continue;
        m_lastEnd = i - 1;
        m_lastSynonym = previous;
        const bool changes = std::any_of(tested.begin(), tested.end(), [&](const QString& c) {
            const bool now = repeatsNeighbour(i, L, c);
            m_lastEnd = -1;
            const bool before = repeatsNeighbour(i, L, c);
            m_lastEnd = i - 1;
            return now != before;
        });
        // contextAt answers a second question at the same token unchanged.
        if (changes)
            ahead.after.emplace_back(previous, usable(i, L, word, candidates, userEntry));
        m_lastEnd = -1;
        m_lastSynonym.clear();
    }
    return ahead;
}

const QStringList& SentenceFit::usableNow(qsizetype i, const Ahead& ahead) const
{
    if (m_lastEnd == i - 1 && i > 0 && !m_info[size_t(i)].sentenceStart) {
        for (const auto& [previous, usable] : ahead.after) {
            if (previous == m_lastSynonym)
                return usable;
        }
    }
    return ahead.usable;
}

// The first token from the middle on that begins a sentence for the fit and
// for the tagger alike; the token count when there is none.
qsizetype SentenceFit::splitPoint(const QList<QStringView>& tokens) const
{
    const qsizetype n = qsizetype(m_spans.size());
    for (qsizetype i = std::max<qsizetype>(1, n / 2); i < n; ++i) {
        const TokenSpan& p = m_spans[size_t(i - 1)];
        if (endsSentence(QStringView(m_text).sliced(p.offset, p.length))
            && (!m_res.tagger || m_res.tagger->restartsAfter(tokens[i - 1])))
            return i;
    }
    return n;
}

// Tags of tokens [from, to) into their places in out.
bool SentenceFit::tagPart(const QList<QStringView>& tokens, qsizetype from, qsizetype to, PosTag* out,
                          const std::function<bool(qsizetype)>& keepGoing) const
{
    if (!m_res.tagger)
        return true;
    const QList<PosTag> tags = m_res.tagger->tagDocumentViews(tokens.sliced(from, to - from), false, keepGoing);
    if (tags.size() != to - from)
        return false;
    std::copy(tags.cbegin(), tags.cend(), out + from);
    return true;
}

// Plain words, sentence starts, model ids and vectors of tokens [from, to),
// and the set phrases of their sentences; from begins a sentence.
bool SentenceFit::preparePart(qsizetype from, qsizetype to, const std::function<bool(qsizetype)>& keepGoing)
{
    constexpr qsizetype ReportEvery = 4096;
    const PosTag* tags = m_tags.constData();
    PhraseWordCache phraseWords; // this part's thread's own
    // Words repeat: what the model, the closed-class lists and the vectors
    // say of a word as written is asked once.
    constexpr qint32 NotAsked = -2;
    struct WordFacts {
        qint32 lm = -1;
        qint32 vector = NotAsked;
        bool closed = false;
    };
    constexpr size_t FactsLimit = 1 << 17;
    WordTable<WordFacts> facts;
    qsizetype sentence = from;
    for (qsizetype i = from; i < to; ++i) {
        if ((i - from) % ReportEvery == 0 && !keepGoing(i - from))
            return false;
        const TokenSpan& s = m_spans[size_t(i)];
        const QStringView token = QStringView(m_text).sliced(s.offset, s.length);
        const QStringView word = plainWord(token);
        TokenInfo& t = m_info[size_t(i)];
        t.wordOffset = qint32(word.data() - token.data());
        t.wordLength = qint16(std::min<qsizetype>(word.size(), 0x7fff));
        bool start = i == 0;
        if (!start) {
            const TokenSpan& p = m_spans[size_t(i - 1)];
            const QStringView gap = QStringView(m_text).sliced(p.end(), s.offset - p.end());
            start = endsSentence(QStringView(m_text).sliced(p.offset, p.length)) || gap.contains(u'\n')
                || gap.contains(u'\r');
        }
        t.sentenceStart = start;
        if (start && i > sentence) {
            markSetPhrases(sentence, i, &phraseWords);
            sentence = i;
        }
        if (word.isEmpty())
            continue;
        WordFacts* f = facts.find(word);
        if (!f) {
            if (facts.size() >= FactsLimit)
                facts.clear();
            WordFacts made;
            if (m_res.languageModel
                && std::none_of(word.begin(), word.end(), [](QChar c) { return c.isDigit(); }))
                made.lm = m_res.languageModel->wordId(word);
            made.closed = isClosedClassWord(word, m_res.language);
            f = &facts.insert(word, made);
        }
        t.lm = f->lm;
        t.closed = f->closed;
        if (m_res.vectors && !t.closed && (m_tags.isEmpty() || isContentTag(tags[i]) || tags[i] == PosTag::NNP)) {
            if (f->vector == NotAsked)
                f->vector = m_res.vectors->find(word);
            t.vector = f->vector;
            t.context = t.vector >= 0;
        }
    }
    if (to > sentence)
        markSetPhrases(sentence, to, &phraseWords);
    return true;
}

void SentenceFit::markTerms()
{
    if (m_tags.isEmpty())
        return;
    // The places of each base form; a word as written and tagged is turned
    // into its base form once.
    std::vector<std::pair<QString, std::vector<qsizetype>>> places;
    WordTable<qsizetype> placesOf; // base form -> places
    WordTable<qsizetype> placesOfWord; // tag and word as written -> places
    QString probe;
    const qsizetype n = qsizetype(m_info.size());
    for (qsizetype i = 0; i < n; ++i) {
        const PosTag tag = m_tags[i];
        if (tag != PosTag::NN && tag != PosTag::NNS)
            continue;
        const QStringView w = plainWordAt(i);
        if (w.size() < 3)
            continue;
        probe.truncate(0);
        probe.append(QChar(char16_t(tag)));
        probe.append(w);
        const qsizetype* at = placesOfWord.find(probe);
        if (!at) {
            QString key = m_res.senses ? m_res.senses->lemma(w, tag) : w.toString().toLower();
            if (!m_res.senses && tag == PosTag::NNS && key.endsWith(u's'))
                key.chop(1);
            const qsizetype* group = placesOf.find(key);
            if (!group) {
                group = &placesOf.insert(key, qsizetype(places.size()));
                places.emplace_back(key, std::vector<qsizetype>());
            }
            at = &placesOfWord.insert(probe, *group);
        }
        places[size_t(*at)].second.push_back(i);
    }
    const LanguageModel* lm = m_res.languageModel;
    for (const auto& [key, at] : places) {
        if (at.size() < size_t(TermRepeats))
            continue;
        size_t repeats = TermRepeats;
        if (lm) {
            const qint32 id = lm->wordId(key);
            if (id >= 0) {
                const double expected = (2 * TermReach + 1) * std::pow(10.0, double(lm->logProb(id, -1, -1)));
                repeats = std::max<size_t>(repeats, size_t(std::ceil(TermKeyness * expected)));
            }
        }
        // Positions are in order: a run of that many within reach.
        for (size_t a = 0; a + repeats - 1 < at.size(); ++a) {
            const size_t b = a + repeats - 1;
            if (at[b] - at[a] <= 2 * TermReach) {
                for (size_t k = a; k <= b; ++k)
                    m_info[size_t(at[k])].term = true;
            }
        }
    }
}

// A noun next to a noun ("image intensifier", "oxidation ponds", "BOD
// reduction"): the pair names one thing, and either word changed names
// another or nothing.
bool SentenceFit::inCompound(qsizetype k) const
{
    if (m_tags.isEmpty() || k < 0 || k >= m_tags.size())
        return false;
    const auto noun = [this](qsizetype j) {
        const PosTag t = m_tags[j];
        return t == PosTag::NN || t == PosTag::NNS || t == PosTag::NNP || t == PosTag::NNPS;
    };
    const auto attached = [this](qsizetype j) {
        const TokenSpan& s = m_spans[size_t(j)];
        return s.length > 0 && isLetterOrDigit(m_text[s.end() - 1]);
    };
    if (!noun(k) || m_tags[k] == PosTag::NNP || m_tags[k] == PosTag::NNPS)
        return false;
    if (k + 1 < m_tags.size() && !m_info[size_t(k + 1)].sentenceStart && attached(k) && noun(k + 1))
        return true;
    return k > 0 && !m_info[size_t(k)].sentenceStart && attached(k - 1) && noun(k - 1);
}

// "provided the values are known", "supposing it rains": the participle opens
// a condition; its synonyms as verbs do not.
bool SentenceFit::usedAsConjunction(qsizetype k) const
{
    static const QStringList conditional{QStringLiteral("provided"), QStringLiteral("providing"),
                                         QStringLiteral("supposing"), QStringLiteral("assuming"),
                                         QStringLiteral("considering"), QStringLiteral("granted"),
                                         QStringLiteral("seeing")};
    const QStringView w = plainWordAt(k);
    if (!std::any_of(conditional.begin(), conditional.end(),
                     [&w](const QString& c) { return w.compare(c, Qt::CaseInsensitive) == 0; }))
        return false;
    // As a verb it takes its preposition: "provided by", "provided for".
    const qsizetype next = k + 1;
    if (next >= m_tags.size() || m_info[size_t(next)].sentenceStart)
        return false;
    const PosTag t = m_tags[next];
    return t != PosTag::IN && t != PosTag::TO && t != PosTag::RP;
}

void SentenceFit::markSetPhrases(qsizetype from, qsizetype to, PhraseWordCache* phraseWords)
{
    if (!m_res.senses || !m_settings.leaveNamesAlone)
        return;
    QList<QStringView> words;
    QList<PosTag> tags;
    QList<qsizetype> at;
    for (qsizetype i = from; i < to; ++i) {
        const QStringView w = plainWordAt(i);
        if (w.isEmpty())
            continue;
        words.append(w);
        tags.append(tagAt(i));
        at.append(i);
    }
    if (words.size() < 2)
        return;
    const QList<bool> in = m_res.senses->inSetPhrase(words, tags, phraseWords);
    for (qsizetype k = 0; k < in.size() && k < at.size(); ++k)
        m_info[size_t(at[k])].inPhrase = in[k];
}

bool SentenceFit::mayReplace(qsizetype i, qsizetype L) const
{
    if (!active())
        return true;
    for (qsizetype k = i; k <= i + L; ++k) {
        const QStringView w = plainWordAt(k);
        if (w.isEmpty())
            continue;
        if (m_info[size_t(k)].closed || hasDigitOrApostrophe(w))
            return false;
        const PosTag tag = tagAt(k);
        if (m_settings.fitToSentence && L == 0 && !m_tags.isEmpty() && !isContentTag(tag))
            return false;
        if (m_settings.fitToSentence && L == 0 && m_grade >= 80 && m_res.language == FitLanguage::English
            && isBroadWord(w))
            return false;
        if (m_settings.leaveNamesAlone) {
            if (tag == PosTag::NNP || tag == PosTag::NNPS || isAllUpper(w))
                return false;
            if (w.front().isUpper() && !m_info[size_t(k)].sentenceStart)
                return false;
            if (L == 0 && m_info[size_t(k)].inPhrase)
                return false;
            // Quoted words are someone's own: a quotation, a title, a term.
            if (m_info[size_t(k)].quoted)
                return false;
            if (isAbbreviation(k))
                return false;
        }
        if (m_settings.fitToSentence && L == 0 && (isSetPair(k - 1) || isSetPair(k) || repeatedNearby(k)))
            return false;
        if (m_settings.fitToSentence && L == 0 && (usedAsConjunction(k) || inFixedFrame(k)))
            return false;
    }
    return true;
}

// "2d sess.)", "approx. 5", "vol. ii": a word cut short stands for one the
// thesaurus does not mean. A full stop with a comma or semicolon after it
// ends no sentence; one followed by a small letter, a digit or a closing
// bracket may, so there the word must also be unknown to the language
// model (or, without one, very short).
bool SentenceFit::isAbbreviation(qsizetype k) const
{
    const QStringView w = plainWordAt(k);
    if (w.isEmpty())
        return false;
    qsizetype at = (w.data() - m_text.constData()) + w.size();
    if (at >= m_text.size() || m_text[at] != u'.')
        return false;
    ++at;
    while (at < m_text.size() && m_text[at] == u' ')
        ++at;
    if (at >= m_text.size())
        return false;
    const QChar next = m_text[at];
    if (next == u',' || next == u';' || next == u':')
        return true;
    if (!next.isLower() && !next.isDigit() && next != u')')
        return false;
    return m_res.languageModel ? lmIdAt(k) < 0 : w.size() <= 4;
}

// Frames whose word is fixed by the construction, not by what it says:
// the verb after an existential "there" ("there remain great needs" is no
// "there stay"), an adjective that "it is ... that / to" puts first ("it
// is important that" is no "it is significant that"; also "it's", "it
// will be", "it has been", "it is very ...").
bool SentenceFit::inFixedFrame(qsizetype k) const
{
    if (m_tags.isEmpty() || k < 1 || m_info[size_t(k)].sentenceStart)
        return false;
    const PosTag tag = m_tags[k];
    if (isVerbTag(tag))
        return m_tags[k - 1] == PosTag::EX;
    if (tag != PosTag::JJ || k + 1 >= m_tags.size() || m_info[size_t(k + 1)].sentenceStart)
        return false;
    const auto oneOf = [](QStringView w, std::initializer_list<const char16_t*> list) {
        return std::any_of(list.begin(), list.end(),
                           [&w](const char16_t* s) { return w.compare(QStringView(s), Qt::CaseInsensitive) == 0; });
    };
    if (!oneOf(plainWordAt(k + 1), {u"that", u"to", u"for"}))
        return false;
    qsizetype j = k - 1;
    if (m_tags[j] == PosTag::RB && !m_info[size_t(j + 1)].sentenceStart)
        --j; // "it is very important that"
    const auto word = [&](qsizetype i) {
        return i >= 0 && !m_info[size_t(i + 1)].sentenceStart ? plainWordAt(i) : QStringView();
    };
    if (oneOf(word(j), {u"it's", u"it\u2019s"}))
        return true;
    if (!oneOf(word(j), {u"is", u"was", u"be", u"been", u"are", u"were", u"'s"}))
        return false;
    --j;
    if (oneOf(word(j), {u"will", u"would", u"may", u"might", u"could", u"should", u"must", u"can", u"has", u"have",
                        u"had"}))
        --j;
    return oneOf(word(j), {u"it"});
}

// Tokens a and a + 1 an adjective or noun and a noun that the model pairs far
// more often than chance ("rush hour", "civilized nations").
bool SentenceFit::isSetPair(qsizetype a) const
{
    const LanguageModel* lm = m_res.languageModel;
    if (!lm || m_thresholds.setPairLift <= 0.0f || a < 0 || a + 1 >= m_tags.size()
        || m_info[size_t(a + 1)].sentenceStart)
        return false;
    const WordClass first = wordClassOf(m_tags[a]);
    if ((first != WordClass::Noun && first != WordClass::Adjective) || wordClassOf(m_tags[a + 1]) != WordClass::Noun)
        return false;
    const TokenSpan& s = m_spans[size_t(a)];
    if (s.length == 0 || !isLetterOrDigit(m_text[s.end() - 1]))
        return false; // "prices, costs": no pair across punctuation
    const qint32 u = lmIdAt(a), v = lmIdAt(a + 1);
    if (u < 0 || v < 0 || !lm->hasBigram(u, v))
        return false;
    return lm->logProb(v, u, -1) - lm->logProb(v, -1, -1) >= m_thresholds.setPairLift;
}

// "trip after trip", "day by day", "long, long": the repetition is the
// point; changing one of the two breaks it.
bool SentenceFit::repeatedNearby(qsizetype k) const
{
    const QStringView w = plainWordAt(k);
    const qsizetype n = qsizetype(m_info.size());
    // Next to it, or with one small word between ("after", "by", "and").
    const auto same = [&](qsizetype j, qsizetype between) {
        return plainWordAt(j).compare(w, Qt::CaseInsensitive) == 0
            && (between < 0 || m_info[size_t(between)].closed);
    };
    if (k >= 1 && !m_info[size_t(k)].sentenceStart
        && (same(k - 1, -1) || (k >= 2 && !m_info[size_t(k - 1)].sentenceStart && same(k - 2, k - 1))))
        return true;
    if (k + 1 < n && !m_info[size_t(k + 1)].sentenceStart
        && (same(k + 1, -1) || (k + 2 < n && !m_info[size_t(k + 2)].sentenceStart && same(k + 2, k + 1))))
        return true;
    return false;
}

void SentenceFit::noteReplacement(qsizetype i, qsizetype L, const QString& synonym)
{
    m_lastEnd = i + L;
    m_lastSynonym = synonym.toLower();
}

// "passage passage", "the design is designed": the candidate would repeat a
// word next to it (or one the run has just put there).
bool SentenceFit::repeatsNeighbour(qsizetype i, qsizetype L, const QString& candidate) const
{
    if (m_recordTested)
        m_tested.append(candidate);
    const QString c = candidate.toLower();
    const QStringList parts = c.split(u' ', Qt::SkipEmptyParts);
    const QStringView first = parts.isEmpty() ? QStringView(c) : QStringView(parts.front());
    const QStringView last = parts.isEmpty() ? QStringView(c) : QStringView(parts.back());
    return repeatsAround(i, L, first, last);
}

bool SentenceFit::repeatsAround(qsizetype i, qsizetype L, QStringView first, QStringView last) const
{
    const auto sameStem = [](QStringView a, QStringView b) {
        if (a.compare(b, Qt::CaseInsensitive) == 0)
            return true;
        if (a.size() > b.size())
            std::swap(a, b);
        // "thanks" and "thankful" share "thank".
        if (a.size() >= 5 && (a.endsWith(u's') || a.endsWith(u'S')))
            a.chop(1);
        return a.size() >= 4 && b.size() - a.size() <= 3 && b.startsWith(a, Qt::CaseInsensitive);
    };
    if (m_lastEnd == i - 1 && i > 0 && !m_info[size_t(i)].sentenceStart) {
        const QStringView previous = lastWord(m_lastSynonym);
        if (sameStem(previous, first))
            return true;
    }
    // Near the word a word of the same stem repeats; further off in the
    // sentence the same word does ("in this nation, ... in this nation").
    constexpr qsizetype Reach = 3;
    constexpr qsizetype SentenceReach = 20;
    const auto same = [](QStringView a, QStringView b) {
        return a.size() == b.size() && a.compare(b, Qt::CaseInsensitive) == 0;
    };
    const qsizetype n = qsizetype(m_info.size());
    for (qsizetype k = i - 1; k >= 0 && k >= i - SentenceReach; --k) {
        if (m_info[size_t(k + 1)].sentenceStart)
            break;
        const QStringView w = plainWordAt(k);
        if (!w.isEmpty() && !m_info[size_t(k)].closed && (k >= i - Reach ? sameStem(w, first) : same(w, first)))
            return true;
    }
    for (qsizetype k = i + L + 1; k < n && k <= i + L + SentenceReach; ++k) {
        if (m_info[size_t(k)].sentenceStart)
            break;
        const QStringView w = plainWordAt(k);
        if (!w.isEmpty() && !m_info[size_t(k)].closed && (k <= i + L + Reach ? sameStem(w, last) : same(w, last)))
            return true;
    }
    return false;
}

const WordVectors::Vector& SentenceFit::contextAt(qsizetype i)
{
    const qsizetype n = qsizetype(m_info.size());
    const qsizetype lo = std::max<qsizetype>(0, i - ContextReach);
    const qsizetype hi = std::min(n, i + ContextReach + 1);
    if (lo < m_lo || lo >= m_hi || lo / ContextRefresh != m_lo / ContextRefresh) {
        m_sum.fill(0.0f);
        m_lo = m_hi = lo;
    }
    for (; m_hi < hi; ++m_hi) {
        if (m_info[size_t(m_hi)].context)
            m_res.vectors->addTo(m_sum, m_info[size_t(m_hi)].vector);
    }
    for (; m_lo < lo; ++m_lo) {
        if (m_info[size_t(m_lo)].context)
            m_res.vectors->addTo(m_sum, m_info[size_t(m_lo)].vector, -1.0f);
    }
    m_context = m_sum;
    if (m_info[size_t(i)].context)
        m_res.vectors->addTo(m_context, m_info[size_t(i)].vector, -1.0f);
    return m_context;
}

QStringList SentenceFit::offersFor(const QString& word, PosTag tag, int grade) const
{
    QStringList offers = m_res.senses->offers(word, tag, grade);
    for (QString& o : offers)
        o = o.toLower();
    return offers;
}

// For every synonym: a noun, base verb or adjective does not become an -ing
// or -ed form, and an adverb in -ly keeps its -ly.
bool SentenceFit::keepsForm(const QString& candidate, PosTag tag, const QString& word) const
{
    const QString c = lastWord(candidate).toString();
    const QString w = lastWord(word).toString();
    switch (tag) {
    case PosTag::NN: case PosTag::NNS: case PosTag::VB: case PosTag::VBP: case PosTag::JJ:
        return (!c.endsWith(QLatin1String("ing")) || w.endsWith(QLatin1String("ing")))
            && (!c.endsWith(QLatin1String("ed")) || w.endsWith(QLatin1String("ed")));
    case PosTag::RB:
        return !w.endsWith(QLatin1String("ly")) || c.endsWith(QLatin1String("ly"));
    default:
        return true;
    }
}

// For synonyms the side data does not know (a user's own): the endings that
// the word's inflection asks for.
bool SentenceFit::keepsInflection(const QString& candidate, PosTag tag, const QString& word) const
{
    const QString c = lastWord(candidate).toString().toLower();
    const QString w = lastWord(word).toString().toLower();
    const auto ends = [](const QString& s, const char* tail) { return s.endsWith(QLatin1String(tail)); };
    switch (tag) {
    case PosTag::NNS:
    case PosTag::VBZ:
        return ends(c, "s") || ends(c, "men") || ends(c, "ren") || ends(c, "ice");
    case PosTag::VBG:
        return ends(c, "ing");
    case PosTag::VBD:
    case PosTag::VBN:
        return ends(c, "ed") || ends(c, "en") || ends(c, "t") || ends(c, "wn") || ends(c, "ung") || ends(c, "ang")
            || ends(c, "ook") || ends(c, "ought") || ends(c, "ew") || ends(c, "id");
    case PosTag::JJR:
    case PosTag::RBR:
        return ends(c, "er") || candidate.startsWith(QLatin1String("more "));
    case PosTag::JJS:
    case PosTag::RBS:
        return ends(c, "est") || candidate.startsWith(QLatin1String("most "));
    default:
        // A base form stays a base form.
        if (ends(c, "ing") && !ends(w, "ing"))
            return false;
        if (ends(c, "ed") && !ends(w, "ed"))
            return false;
        return true;
    }
}

// All of a candidate that does not depend on where the word stands.
struct SentenceFit::PlanItem {
    QString candidate; // as the verdict names it
    QString lower;
    QString first, last; // its first and last word, for the neighbour check
    float similarity = 0.0f; // the least cosine for the checks without the model
    bool agreed = false; // the side data offers it for the word as tagged
    bool ours = false; // ... from our own list of synonyms, read in use
    qsizetype offerRank = -1; // its place among the grade's offers
    std::vector<quint16> sameAs; // earlier items equal to it ignoring case
    // The closeness checks, worked out on first use.
    bool evaluated = false;
    bool refusedBefore = false; // refused before the neighbour check ...
    bool refusedAfter = false; // ... or after it, by the rules on the words alone
    enum class Kind : quint8 { Fixed, Phrase, Vector } kind = Kind::Fixed;
    bool fixedPasses = false; // Fixed: passes with and without the model
    float closeness = 0.0f;
    int cv = -1; // Vector: its entry
    // Its words for the model, and their unigram log10 probabilities summed.
    bool modelWords = false;
    int idCount = 0;
    std::array<qint32, 6> ids{};
    float alone = 0.0f;
};

// A word's candidates as usable() meets them: the slots that pass the checks
// on the words alone, then the side data's offers, then the broader grade's.
struct SentenceFit::Plan {
    QStringList candidates; // as asked
    QString lower;
    bool hasOffers = false;
    int wv = -1; // the word's vector entry
    std::vector<PlanItem> items;
    qsizetype slotItems = 0;
};

SentenceFit::Plan& SentenceFit::planFor(qsizetype L, const QString& word, PosTag tag, bool tagged,
                                        const QStringList& candidates)
{
    // The key in a buffer that keeps its memory: most calls find it.
    constexpr qsizetype PlanLimit = 1 << 16;
    thread_local QString key;
    key.truncate(0);
    key.append(QChar(char16_t(tag)));
    key.append(QChar(char16_t(std::min<qsizetype>(L, 0xffff))));
    key.append(word);
    if (!s_keepPlans.load(std::memory_order_relaxed)) {
        m_plans.clear();
        m_seenOnce.clear();
    }
    std::shared_ptr<Plan>* kept = m_plans.find(key);
    if (kept && (*kept)->candidates == candidates)
        return **kept;

    auto made = std::make_shared<Plan>();
    Plan& plan = *made;
    plan.candidates = candidates;
    plan.lower = word.toLower();
    const QString& lower = plan.lower;
    plan.hasOffers = m_res.senses && tagged && m_res.senses->knowsWord(lower);
    const QStringList gradeOffers = plan.hasOffers ? offersFor(lower, tag, m_grade) : QStringList();
    const QStringList ours = plan.hasOffers ? m_res.senses->ourOffers(lower, tag) : QStringList();
    plan.wv = m_res.vectors && L == 0 ? m_res.vectors->find(lower) : -1;
    for (const QString& candidate : candidates) {
        // Names and abbreviations are never brought in for a word.
        if (hasUpper(candidate) || hasDigitOrApostrophe(candidate))
            continue;
        QString c = candidate.toLower();
        bool agreed = false;
        if (plan.hasOffers) {
            agreed = gradeOffers.contains(c);
            if (!agreed && m_res.senses->knowsWord(c))
                continue; // the side data knows it, but not as this kind of word
        }
        if (!agreed) {
            // Judged on its own: a user's synonym, or a word the side data lacks.
            if (c.contains(u' ') && L == 0)
                continue;
            if (tagged && !keepsInflection(c, tag, lower))
                continue;
        }
        if (agreed && tagged && !keepsForm(c, tag, lower))
            continue;
        addPlanItem(plan, candidate, std::move(c), agreed, m_thresholds.similarity, false);
        plan.items.back().offerRank = gradeOffers.indexOf(plan.items.back().lower);
        plan.items.back().ours = agreed && ours.contains(plan.items.back().lower);
    }
    plan.slotItems = qsizetype(plan.items.size());
    // The side data's best offers for the word as tagged here join the
    // slots: the slots hold one inflection and one class of a word only.
    // Each offer equal to none before is taken when reached: past the
    // grade's number of those, no offer is ever reached.
    if (plan.hasOffers) {
        int certain = 0;
        const auto addOffers = [&](const QStringList& offers, float similarity) {
            for (const QString& o : offers) {
                if (certain >= m_thresholds.extraOffers)
                    return;
                if (o != lower && !hasDigitOrApostrophe(o) && keepsForm(o, tag, lower)) {
                    addPlanItem(plan, o, o, true, similarity, true);
                    plan.items.back().offerRank = gradeOffers.indexOf(o);
                    plan.items.back().ours = ours.contains(o);
                    certain += plan.items.back().sameAs.empty();
                }
            }
        };
        addOffers(gradeOffers, m_thresholds.similarity);
        // The next grade's offers too, when they are closer still.
        // Not a noun's at 100 %: mostly its broader nouns, which read as
        // another thing as often as not ("benefits" -> "payments").
        if (m_thresholds.broaderGrade > 0 && !(m_grade >= 100 && wordClassOf(tag) == WordClass::Noun))
            addOffers(offersFor(lower, tag, m_thresholds.broaderGrade), m_thresholds.broaderSimilarity);
    }

    if (kept) {
        *kept = std::move(made);
        return plan;
    }
    // Many words come once: a plan is kept from the second time on, the
    // first only until the next question.
    if (m_plans.size() + m_seenOnce.size() >= PlanLimit) {
        m_plans.clear();
        m_seenOnce.clear();
    }
    if (m_seenOnce.erase(key) > 0) {
        m_plans.insert(key, std::move(made));
    } else {
        m_seenOnce.emplace(key.constData(), key.size());
        m_passing = std::move(made);
    }
    return plan;
}

void SentenceFit::addPlanItem(Plan& plan, const QString& candidate, QString lower, bool agreed, float similarity,
                              bool checkSame) const
{
    PlanItem& item = plan.items.emplace_back();
    if (checkSame) {
        for (size_t k = 0; k + 1 < plan.items.size(); ++k) {
            if (plan.items[k].candidate.compare(candidate, Qt::CaseInsensitive) == 0)
                item.sameAs.push_back(quint16(std::min<size_t>(k, 0xffff)));
        }
    }
    item.candidate = candidate;
    item.lower = std::move(lower);
    item.similarity = similarity;
    item.agreed = agreed;
    // As repeatsNeighbour reads it.
    QString c = item.lower.toLower();
    if (c == item.lower)
        c = item.lower; // shares its text
    if (c.contains(u' ')) {
        const QStringList parts = c.split(u' ', Qt::SkipEmptyParts);
        item.first = parts.isEmpty() ? c : parts.front();
        item.last = parts.isEmpty() ? c : parts.back();
    } else {
        item.first = item.last = c; // split gives the word itself, or nothing for an empty one
    }
    if (const LanguageModel* lm = m_res.languageModel) {
        const QStringList words = candidate.toLower().split(u' ', Qt::SkipEmptyParts);
        item.modelWords = !words.isEmpty() && words.size() <= 6;
        if (item.modelWords) {
            for (const QString& w : words)
                item.ids[size_t(item.idCount++)] = lm->wordId(w);
            float sum = 0.0f;
            for (int k = 0; k < item.idCount; ++k)
                sum += lm->logProb(item.ids[size_t(k)], -1, -1);
            item.alone = sum;
        }
    }
}

// Close to the word, by the rules on the words alone: what usable() checks
// before and after the neighbours.
void SentenceFit::evaluate(const Plan& plan, qsizetype L, PlanItem& item) const
{
    item.evaluated = true;
    item.closeness = m_thresholds.lmSimilarity;
    const QString& c = item.lower;
    const QString& lower = plan.lower;
    const WordVectors* vec = m_res.vectors;
    // "police station" -> "station" drops what the other word said; a
    // light verb needs its own construction ("said it" -> "told it").
    if ((L > 0 && lower.split(u' ').contains(c)) || isClosedClassWord(c, m_res.language)
        || (m_grade >= 80 && m_res.language == FitLanguage::English && isBroadWord(c))
        || isSpellingVariant(c, lower)) {
        item.refusedBefore = true;
        return;
    }
    // "rejoin" -> "join", "repay" -> "pay": the word without its prefix
    // has lost what the prefix said.
    if (!c.contains(u' ') && c.size() + 2 <= lower.size() && lower.endsWith(c)) {
        item.refusedAfter = true;
        return;
    }
    // "smear test" -> "diagnostic test", "fell back" -> "leaned back":
    // a phrase that keeps one word and changes the other is mostly a
    // different thing, not the same said otherwise.
    if (L > 0 && m_grade >= 80) {
        const QStringList mine = lower.split(u' ', Qt::SkipEmptyParts);
        const QStringList theirs = c.split(u' ', Qt::SkipEmptyParts);
        // "end points" -> "ends" keeps one word too, only inflected.
        const auto keeps = [&mine](const QString& w) {
            return std::any_of(mine.begin(), mine.end(), [&w](const QString& m) {
                return w.startsWith(m) || m.startsWith(w);
            });
        };
        // A phrase for a phrase is mostly a description of a broader
        // thing ("cold frame" -> "protective cover", "vice president" ->
        // "executive director"), not the same thing said otherwise.
        if (std::any_of(theirs.begin(), theirs.end(), keeps) || theirs.size() > 1) {
            item.refusedAfter = true;
            return;
        }
    }
    item.fixedPasses = true;
    if (!vec)
        return;
    if (L > 0 || c.contains(u' ')) {
        // A phrase for a word or a word for a phrase ("dark bread" ->
        // "staff of life", "young ladies" -> "girls"): the words' vectors
        // together must be as close as a single word's would.
        const auto phraseVector = [&](const QString& phrase, WordVectors::Vector& sum) {
            sum.fill(0.0f);
            int words = 0;
            for (const QString& part : phrase.split(u' ', Qt::SkipEmptyParts)) {
                if (isClosedClassWord(part, m_res.language))
                    continue;
                const int id = vec->find(part);
                if (id < 0)
                    return false;
                vec->addTo(sum, id);
                ++words;
            }
            return words > 0;
        };
        WordVectors::Vector mine{}, theirs{};
        if (!phraseVector(lower, mine) || !phraseVector(c, theirs)) {
            item.fixedPasses = m_grade < 80;
            return;
        }
        float ab = 0.0f, aa = 0.0f, bb = 0.0f;
        for (int k = 0; k < WordVectors::Dimensions; ++k) {
            ab += mine[size_t(k)] * theirs[size_t(k)];
            aa += mine[size_t(k)] * mine[size_t(k)];
            bb += theirs[size_t(k)] * theirs[size_t(k)];
        }
        item.kind = PlanItem::Kind::Phrase;
        item.closeness = aa > 0.0f && bb > 0.0f ? ab / std::sqrt(aa * bb) : 0.0f;
        return;
    }
    const int cv = vec->find(c);
    if (cv < 0) {
        item.fixedPasses = item.agreed ? c.contains(u' ') : (m_res.senses && !m_res.senses->knowsWord(c));
        return;
    }
    if (vec->rank(cv) > m_thresholds.maxRank) {
        item.fixedPasses = false;
        return;
    }
    if (plan.wv < 0) {
        // A word too rare for a vector: only the side data's first
        // offers for its sense here; further down they drift to broader
        // words ("numerology" -> "study", "stirrup" -> "support").
        if (m_grade >= 80 && m_res.senses) {
            const qsizetype rank = plan.hasOffers ? item.offerRank : -1;
            item.fixedPasses = rank >= 0 && rank < RareWordOffers;
        }
        return;
    }
    item.kind = PlanItem::Kind::Vector;
    item.cv = cv;
    item.closeness = vec->cosine(plan.wv, cv);
}

QStringList SentenceFit::usable(qsizetype i, qsizetype L, const QString& word, const QStringList& candidates, bool userEntry)
{
    if (!m_settings.fitToSentence)
        return candidates;
    PosTag tag = tagAt(i);
    if (L > 0 && !isVerbTag(tag))
        tag = tagAt(i + L); // "ice cream": the last word carries the class
    const bool tagged = !m_tags.isEmpty() && tag != PosTag::Unknown;
    if (userEntry) {
        // The user's own word for it: neither the side data nor the vectors
        // know better; a noun in the plural still wants a plural.
        QStringList result;
        for (const QString& candidate : candidates) {
            if ((!tagged || keepsInflection(candidate, tag, word)) && !repeatsNeighbour(i, L, candidate))
                result.append(candidate);
        }
        return result;
    }
    // A compound's noun or the passage's own term stays (the user's own
    // entries above excepted); the broadest grade lets them change.
    if (L == 0 && m_grade >= 80 && (m_info[size_t(i)].term || inCompound(i)))
        return {};
    // "nearly 180,000", "roughly $2 billion": how exact a figure is given
    // is the writer's choice; a stand-in shifts it ("virtually 180,000").
    if (L == 0 && tag == PosTag::RB && i + 1 < qsizetype(m_info.size()) && !m_info[size_t(i + 1)].sentenceStart) {
        const TokenSpan& next = m_spans[size_t(i + 1)];
        const QChar first = next.length > 0 ? m_text[next.offset] : QChar();
        if (tagAt(i + 1) == PosTag::CD || first.isDigit() || first == u'$')
            return {};
    }
    // A noun before a noun ("care plan", "drag racing") forms a compound
    // whose sense is narrower: only close synonyms keep it.
    const bool modifier = L == 0 && (tag == PosTag::NN || tag == PosTag::NNS) && i + 1 < m_tags.size()
        && (m_tags[i + 1] == PosTag::NN || m_tags[i + 1] == PosTag::NNS) && !m_info[size_t(i + 1)].sentenceStart
        && m_spans[size_t(i)].end() > 0 && isLetterOrDigit(m_text[m_spans[size_t(i)].end() - 1]);
    const float strictness = modifier ? 0.15f : 0.0f;
    // A participle inside a noun phrase ("our reduced spending") reads as
    // an adjective only in a form of its own: "our cut spending" does not;
    // "they reduced spending" may still cut it.
    const auto opensNounPhrase = [](PosTag t) {
        return t == PosTag::DT || t == PosTag::PRPS || t == PosTag::POS || t == PosTag::JJ || t == PosTag::CD;
    };
    const bool beforeNoun = L == 0 && (tag == PosTag::VBN || tag == PosTag::VBD) && i > 0 && i + 1 < m_tags.size()
        && opensNounPhrase(m_tags[i - 1]) && !m_info[size_t(i)].sentenceStart
        && (m_tags[i + 1] == PosTag::NN || m_tags[i + 1] == PosTag::NNS) && !m_info[size_t(i + 1)].sentenceStart
        && m_spans[size_t(i)].length > 0 && isLetterOrDigit(m_text[m_spans[size_t(i)].end() - 1]) && m_res.senses;
    Plan& plan = planFor(L, word, tag, tagged, candidates);
    const WordVectors* vec = m_res.vectors;
    const int wv = plan.wv;
    const WordVectors::Vector* context = wv >= 0 ? &contextAt(i) : nullptr;
    float contextNorm = 0.0f;
    if (context) {
        for (float x : *context)
            contextNorm += x * x;
        contextNorm = std::sqrt(contextNorm);
    }
    const bool contextUsable = contextNorm > 1e-6f;
    const float wordFit = contextUsable ? vec->dot(wv, *context) / contextNorm : 0.0f;

    // Close to the word and at home among its neighbours; without a vector
    // only the side data's phrases and a user's own words get through. The
    // language model, where it knows the word, judges with its own
    // thresholds (forModel), else the vectors' (plain).
    const bool lm = m_res.languageModel;
    std::vector<Judged>& judged = m_judged;
    judged.clear();
    m_inJudged.assign(plan.items.size(), 0);
    const auto judge = [&](size_t k) {
        PlanItem& item = plan.items[k];
        if (!item.evaluated)
            evaluate(plan, L, item);
        // Our own pairs were read in the word's common uses: the rules on
        // the words alone and the vectors have nothing to add ("require"
        // -> "need", "demonstrate" -> "show").
        if (item.refusedBefore && !item.ours)
            return;
        if (m_recordTested)
            m_tested.append(item.lower);
        if (repeatsAround(i, L, item.first, item.last) || (item.refusedAfter && !item.ours))
            return;
        if (beforeNoun && !item.lower.contains(u' ') && m_res.senses->lemma(item.lower, PosTag::VBN) == item.lower)
            return;
        Judged j{&item, false, false, false, item.closeness};
        switch (item.kind) {
        case PlanItem::Kind::Fixed:
            j.plain = j.forModel = item.fixedPasses;
            break;
        case PlanItem::Kind::Phrase:
            j.plain = j.closeness >= item.similarity;
            j.forModel = lm && j.closeness >= m_thresholds.lmSimilarity;
            j.ifPreferred = lm && !j.forModel && j.closeness >= m_thresholds.lmPreferredSimilarity;
            break;
        case PlanItem::Kind::Vector: {
            const float fit = contextUsable ? vec->dot(item.cv, *context) / contextNorm - wordFit : 0.0f;
            j.plain = j.closeness >= item.similarity + strictness && fit >= -m_thresholds.contextSlack;
            j.forModel = lm && j.closeness >= m_thresholds.lmSimilarity + strictness
                && fit >= -m_thresholds.lmContextSlack;
            j.ifPreferred = lm && !j.forModel && j.closeness >= m_thresholds.lmPreferredSimilarity + strictness
                && fit >= -m_thresholds.lmContextSlack;
            break;
        }
        }
        // Where the model cannot judge, ours face the other checks too.
        if (item.ours && lm) {
            j.ours = j.forModel = true;
            j.ifPreferred = false;
            j.closeness = std::max(j.closeness, m_thresholds.lmSimilarity);
        }
        if (j.plain || j.forModel || j.ifPreferred) {
            judged.push_back(j);
            m_inJudged[k] = 1;
        }
    };
    for (qsizetype k = 0; k < plan.slotItems; ++k)
        judge(size_t(k));
    // Of the offers, the first few not judged already.
    int taken = 0;
    for (size_t k = size_t(plan.slotItems); k < plan.items.size() && taken < m_thresholds.extraOffers; ++k) {
        const std::vector<quint16>& same = plan.items[k].sameAs;
        if (std::any_of(same.begin(), same.end(), [this](quint16 s) { return m_inJudged[s] != 0; }))
            continue;
        ++taken;
        judge(k);
    }
    if (lm)
        return judgedByModel(i, L, judged);
    QStringList result;
    for (const Judged& j : judged) {
        if (j.plain)
            result.append(j.item->candidate);
    }
    return result;
}

qint32 SentenceFit::lmIdAt(qsizetype i) const
{
    return i >= 0 && size_t(i) < m_info.size() ? m_info[size_t(i)].lm : -1;
}

bool SentenceFit::lmScore(qsizetype i, qsizetype L, const qint32* ids, int count, float* score) const
{
    const LanguageModel& lm = *m_res.languageModel;
    const qsizetype n = qsizetype(m_info.size());
    if (count <= 0 || count > 6)
        return false;
    // Two words of history inside the sentence, <s> at its start.
    qint32 h1 = -1, h2 = -1;
    if (m_info[size_t(i)].sentenceStart) {
        h1 = lm.sentenceStart();
    } else if (i > 0) {
        h1 = lmIdAt(i - 1);
        h2 = m_info[size_t(i - 1)].sentenceStart ? lm.sentenceStart() : lmIdAt(i - 2);
    }
    qint32 words[8];
    for (int k = 0; k < count; ++k) {
        if (ids[k] < 0)
            return false;
        words[k] = ids[k];
    }
    // The two words after: every trigram that holds the new words is scored.
    int total = count;
    for (qsizetype k = i + L + 1; k <= i + L + 2; ++k) {
        if (k >= n || m_info[size_t(k)].sentenceStart) {
            words[total++] = lm.sentenceEnd();
            break;
        }
        words[total++] = lmIdAt(k);
    }
    *score = lm.sequenceLogProb(h2, h1, words, total);
    return true;
}

// A verb with the preposition or particle it governs ("pointed out",
// "introduced into"), a noun inside a compound ("operand column"): the
// neighbour constrains which words can stand here.
bool SentenceFit::boundToNeighbour(qsizetype i, qsizetype L) const
{
    if (m_tags.isEmpty())
        return false;
    const PosTag tag = tagAt(i + L);
    const qsizetype next = i + L + 1;
    const bool nextInSentence = next < m_tags.size() && !m_info[size_t(next)].sentenceStart;
    const auto attached = [this](qsizetype k) {
        const TokenSpan& s = m_spans[size_t(k)];
        return s.length > 0 && isLetterOrDigit(m_text[s.end() - 1]);
    };
    const WordClass c = wordClassOf(tag);
    if (c == WordClass::Verb && nextInSentence && attached(i + L)) {
        const PosTag t = m_tags[next];
        if (t == PosTag::IN || t == PosTag::RP || t == PosTag::TO)
            return true;
    }
    if (c == WordClass::Noun) {
        if (nextInSentence && attached(i + L) && wordClassOf(m_tags[next]) == WordClass::Noun)
            return true;
        if (i > 0 && !m_info[size_t(i)].sentenceStart && attached(i - 1) && wordClassOf(m_tags[i - 1]) == WordClass::Noun)
            return true;
    }
    return false;
}

// The language model's word: each candidate in place of the word, scored over
// every trigram that holds it, against the word itself. Clearly worse goes
// ("worry things" for "worry about things", "meal room"), and so does one the
// neighbours call for much less than the word once its own frequency is set
// aside; of the rest the closest few stay for the random choice.
QStringList SentenceFit::judgedByModel(qsizetype i, qsizetype L, const std::vector<Judged>& judged) const
{
    const LanguageModel& lm = *m_res.languageModel;
    QStringList kept;
    qint32 ids[6];
    int count = 0;
    for (qsizetype k = i; k <= i + L; ++k) {
        if (plainWordAt(k).isEmpty())
            continue;
        if (count == 6)
            return kept;
        ids[count++] = lmIdAt(k);
    }
    const auto alone = [&lm](const qint32* w, int n) {
        float sum = 0.0f;
        for (int k = 0; k < n; ++k)
            sum += lm.logProb(w[k], -1, -1);
        return sum;
    };
    float original = 0.0f;
    if (!lmScore(i, L, ids, count, &original)) {
        // The model does not know the word: it cannot judge here.
        for (const Judged& j : judged) {
            if (j.plain)
                kept.append(j.item->candidate);
        }
        return kept;
    }
    const qint32 wordId = count == 1 ? ids[0] : -1;
    const bool noun = wordClassOf(tagAt(i + L)) == WordClass::Noun;
    const float originalLift = original - alone(ids, count);
    const float drop = boundToNeighbour(i, L) ? m_thresholds.lmBoundDrop : m_thresholds.lmDrop;
    std::vector<std::pair<float, qsizetype>> ranked;
    for (qsizetype k = 0; k < qsizetype(judged.size()); ++k) {
        const Judged& j = judged[size_t(k)];
        if (!j.forModel && !j.ifPreferred)
            continue;
        if (!j.item->modelWords)
            continue;
        const int n = j.item->idCount;
        std::copy_n(j.item->ids.begin(), n, ids);
        float score = 0.0f;
        if (!lmScore(i, L, ids, n, &score))
            continue; // a word the model never saw is too rare to bring in
        const float lift = score - j.item->alone;
        // A near-identical word ("particularly" -> "especially") may read a
        // little less usual and still be right.
        const float leeway = CloseLeeway * std::max(0.0f, j.closeness - CloseFrom);
        // Our own pairs only need to read as usual here: how much more
        // common the synonym is says nothing against them ("require" -> "need").
        if (j.ours ? score < original - drop - leeway
                   : j.forModel ? score < original - drop - leeway || lift < originalLift - m_thresholds.lmLiftDrop - leeway
                                : score < original || lift < originalLift)
            continue;
        if (wordId >= 0 && n == 1) {
            if (!sideFits(i, L, wordId, ids[0]))
                continue;
            if (j.ours) {
                ranked.push_back({j.closeness, k});
                continue;
            }
            // The closer in meaning, the more common the candidate may be
            // ("automobile" -> "car" is close, "kitchen" -> "room" is not).
            if (noun && m_thresholds.lmBroaderGap > 0.0f
                && lm.logProb(ids[0], -1, -1) - lm.logProb(wordId, -1, -1)
                    > m_thresholds.lmBroaderGap + BroaderGapPerCloseness * std::max(0.0f, j.closeness - m_thresholds.lmSimilarity))
                continue;
        }
        ranked.push_back({j.closeness, k});
    }
    std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (size_t k = 0; k < ranked.size() && int(k) < m_thresholds.lmKeep; ++k)
        kept.append(judged[size_t(ranked[k].second)].item->candidate);
    return kept;
}

// The candidate with each content-word neighbour alone, against the word:
// the sentence total can hide one bad pairing ("sensational eagerness").
bool SentenceFit::sideFits(qsizetype i, qsizetype L, qint32 word, qint32 candidate) const
{
    const LanguageModel& lm = *m_res.languageModel;
    const qsizetype n = qsizetype(m_info.size());
    const auto contentAt = [&](qsizetype k) {
        const QStringView w = plainWordAt(k);
        return !w.isEmpty() && !m_info[size_t(k)].closed && (m_tags.isEmpty() || isContentTag(m_tags[k]))
            && lmIdAt(k) >= 0;
    };
    const auto attached = [this](qsizetype k) {
        const TokenSpan& s = m_spans[size_t(k)];
        return s.length > 0 && isLetterOrDigit(m_text[s.end() - 1]);
    };
    const auto judge = [&](qint32 before, qint32 wordHere, qint32 candidateHere, qint32 after) {
        // Pairs "before after" with the word, then with the candidate, in place.
        const qint32 wb = before >= 0 ? before : wordHere, wa = before >= 0 ? wordHere : after;
        const qint32 cb = before >= 0 ? before : candidateHere, ca = before >= 0 ? candidateHere : after;
        if (lm.hasBigram(wb, wa) && !lm.hasBigram(cb, ca))
            return false;
        const float wordLift = lm.logProb(wa, wb, -1) - lm.logProb(wa, -1, -1);
        const float candidateLift = lm.logProb(ca, cb, -1) - lm.logProb(ca, -1, -1);
        return candidateLift >= wordLift - m_thresholds.lmSideDrop;
    };
    if (i > 0 && !m_info[size_t(i)].sentenceStart && attached(i - 1) && contentAt(i - 1)
        && !judge(lmIdAt(i - 1), word, candidate, -1))
        return false;
    const qsizetype next = i + L + 1;
    if (next < n && !m_info[size_t(next)].sentenceStart && attached(i + L) && contentAt(next)
        && !judge(-1, word, candidate, lmIdAt(next)))
        return false;
    return true;
}

} // namespace wv
