#include "engine/sentencefit.h"

#include "engine/languagemodel.h"
#include "engine/postagger.h"
#include "synonyms/senseindex.h"

#include <algorithm>
#include <cmath>

namespace wv {

namespace {

// Content words this many tokens either side make up a word's context.
constexpr qsizetype ContextReach = 6;
// The running sum is worked out afresh this often, so rounding never builds up.
constexpr qsizetype ContextRefresh = 4096;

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
    case 60: return {0.28f, 0.32f, 60000, 12, 0, 0.0f, 1.5f, 0.8f, 0.08f, 0.5f, 5};
    case 80: return {0.38f, 0.25f, 45000, 6, 60, 0.50f, 1.2f, 0.6f, 0.08f, 0.4f, 4};
    default: return {0.45f, 0.20f, 35000, 5, 80, 0.52f, 1.0f, 0.5f, 0.08f, 0.3f, 3};
    }
}

SentenceFit::SentenceFit(const QString& text, const std::vector<TokenSpan>& spans, bool html, FitSettings settings,
                         FitResources resources, int grade)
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
        prepare(html);
}

SentenceFit::~SentenceFit() = default;

QStringView SentenceFit::plainWordAt(qsizetype i) const
{
    if (i < 0 || size_t(i) >= m_info.size())
        return {};
    const TokenInfo& t = m_info[size_t(i)];
    return QStringView(m_text).sliced(m_spans[size_t(i)].offset + t.wordOffset, t.wordLength);
}

void SentenceFit::prepare(bool html)
{
    const qsizetype n = qsizetype(m_spans.size());
    m_info.resize(size_t(n));
    if (m_res.tagger) {
        QStringList tokens;
        tokens.reserve(n);
        for (const TokenSpan& s : m_spans)
            tokens.append(m_text.sliced(s.offset, s.length));
        m_tags = m_res.tagger->tagDocumentTokens(tokens, html);
        if (m_tags.size() != n)
            m_tags.clear();
    }
    qsizetype sentence = 0;
    for (qsizetype i = 0; i < n; ++i) {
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
            markSetPhrases(sentence, i);
            sentence = i;
        }
        if (m_res.languageModel && !word.isEmpty()
            && std::none_of(word.begin(), word.end(), [](QChar c) { return c.isDigit(); }))
            t.lm = m_res.languageModel->wordId(word);
        if (m_res.vectors && !word.isEmpty() && !isClosedClassWord(word, m_res.language)
            && (m_tags.isEmpty() || isContentTag(m_tags[i]) || m_tags[i] == PosTag::NNP)) {
            t.vector = m_res.vectors->find(word);
            t.context = t.vector >= 0;
        }
    }
    if (n > sentence)
        markSetPhrases(sentence, n);
}

void SentenceFit::markSetPhrases(qsizetype from, qsizetype to)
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
    const QList<bool> in = m_res.senses->inSetPhrase(words, tags);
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
        if (isClosedClassWord(w, m_res.language) || hasDigitOrApostrophe(w))
            return false;
        const PosTag tag = tagAt(k);
        if (m_settings.fitToSentence && L == 0 && !m_tags.isEmpty() && !isContentTag(tag))
            return false;
        if (m_settings.leaveNamesAlone) {
            if (tag == PosTag::NNP || tag == PosTag::NNPS || isAllUpper(w))
                return false;
            if (w.front().isUpper() && !m_info[size_t(k)].sentenceStart)
                return false;
            if (L == 0 && m_info[size_t(k)].inPhrase)
                return false;
        }
    }
    return true;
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

const QStringList& SentenceFit::offersFor(const QString& word, PosTag tag, int grade)
{
    const QString key = QString::number(grade) + posTagName(tag).toString() + u' ' + word;
    auto it = m_offers.find(key);
    if (it == m_offers.end()) {
        QStringList offers = m_res.senses->offers(word, tag, grade);
        for (QString& o : offers)
            o = o.toLower();
        it = m_offers.insert(key, offers);
    }
    return *it;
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

qint32 SentenceFit::lmIdAt(qsizetype i) const
{
    return i >= 0 && size_t(i) < m_info.size() ? m_info[size_t(i)].lm : -1;
}

bool SentenceFit::lmScore(qsizetype i, qsizetype L, const qint32* ids, int count, float* score) const
{
    const LanguageModel& lm = *m_res.languageModel;
    const qsizetype n = qsizetype(m_info.size());
    // Two words of history inside the sentence, <s> at its start.
    qint32 h1 = -1, h2 = -1;
    if (m_info[size_t(i)].sentenceStart) {
        h1 = lm.sentenceStart();
    } else if (i > 0) {
        h1 = lmIdAt(i - 1);
        h2 = m_info[size_t(i - 1)].sentenceStart ? lm.sentenceStart() : lmIdAt(i - 2);
    }
    qint32 words[8];
    if (count > 6)
        return false;
    for (int k = 0; k < count; ++k) {
        if (ids[k] < 0)
            return false;
        words[k] = ids[k];
    }
    // The two words after: every n-gram that holds the new words is scored.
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
        if (i > 0 && !m_info[size_t(i)].sentenceStart && attached(i - 1)
            && wordClassOf(m_tags[i - 1]) == WordClass::Noun)
            return true;
    }
    return false;
}

QStringList SentenceFit::usable(qsizetype i, qsizetype L, const QString& word, const QStringList& candidates)
{
    if (!m_settings.fitToSentence)
        return candidates;
    PosTag tag = tagAt(i);
    if (L > 0 && !isVerbTag(tag))
        tag = tagAt(i + L); // "ice cream": the last word carries the class
    const bool tagged = !m_tags.isEmpty() && tag != PosTag::Unknown;
    // A noun before a noun ("care plan", "drag racing") forms a compound
    // whose sense is narrower: only close synonyms keep it.
    const bool modifier = L == 0 && (tag == PosTag::NN || tag == PosTag::NNS) && i + 1 < m_tags.size()
        && (m_tags[i + 1] == PosTag::NN || m_tags[i + 1] == PosTag::NNS) && !m_info[size_t(i + 1)].sentenceStart
        && m_spans[size_t(i)].end() > 0 && isLetterOrDigit(m_text[m_spans[size_t(i)].end() - 1]);
    const float strictness = modifier ? 0.15f : 0.0f;
    const QString lower = word.toLower();
    const bool known = m_res.senses && tagged && m_res.senses->knowsWord(lower);
    const QStringList* offers = known ? &offersFor(lower, tag, m_grade) : nullptr;
    const WordVectors* vec = m_res.vectors;
    const int wv = vec && L == 0 ? vec->find(lower) : -1;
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
    // only the side data's phrases and a user's own words get through. With
    // the language model, one a little less close may stay if the model
    // likes it in its place (Loose).
    const LanguageModel* lm = m_res.languageModel;
    enum Verdict { Reject, Loose, Pass };
    const auto closeEnough = [&](const QString& c, bool agreed, float similarity) -> Verdict {
        // "police station" -> "station" drops what the other word said; a
        // light verb needs its own construction ("said it" -> "told it").
        if ((L > 0 && lower.split(u' ').contains(c)) || isClosedClassWord(c, m_res.language))
            return Reject;
        if (!vec)
            return Pass;
        const int cv = c.contains(u' ') ? -1 : vec->find(c);
        if (cv < 0)
            return (agreed ? c.contains(u' ') : (m_res.senses && !m_res.senses->knowsWord(c))) ? Pass : Reject;
        if (vec->rank(cv) > m_thresholds.maxRank)
            return Reject;
        if (wv < 0)
            return Pass;
        const float cosine = vec->cosine(wv, cv);
        if (cosine < similarity + strictness - (lm ? m_thresholds.lmLooserSimilarity : 0.0f))
            return Reject;
        if (contextUsable && vec->dot(cv, *context) / contextNorm < wordFit - m_thresholds.contextSlack)
            return Reject;
        return cosine < similarity + strictness ? Loose : Pass;
    };

    QStringList result;
    std::vector<int> verdicts;
    for (const QString& candidate : candidates) {
        // Names and abbreviations are never brought in for a word.
        if (hasUpper(candidate) || hasDigitOrApostrophe(candidate))
            continue;
        const QString c = candidate.toLower();
        bool agreed = false;
        if (offers) {
            agreed = offers->contains(c);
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

        if (const Verdict v = closeEnough(c, agreed, m_thresholds.similarity); v != Reject) {
            result.append(candidate);
            verdicts.push_back(int(v));
        }
    }
    // The side data's best offers for the word as tagged here join the
    // slots: the slots hold one inflection and one class of a word only.
    if (offers) {
        int taken = 0;
        const auto offer = [&](const QString& o, float similarity) {
            if (taken >= m_thresholds.extraOffers || o == lower || hasDigitOrApostrophe(o)
                || result.contains(o, Qt::CaseInsensitive) || !keepsForm(o, tag, lower))
                return;
            ++taken;
            if (const Verdict v = closeEnough(o, true, similarity); v != Reject) {
                result.append(o);
                verdicts.push_back(int(v));
            }
        };
        for (const QString& o : *offers)
            offer(o, m_thresholds.similarity);
        // The next grade's offers too, when they are closer still.
        if (m_thresholds.broaderGrade > 0) {
            for (const QString& o : offersFor(lower, tag, m_thresholds.broaderGrade))
                offer(o, m_thresholds.broaderSimilarity);
        }
    }
    if (!lm)
        return result;
    return judgedByModel(i, L, result, verdicts);
}

// The language model's word: each candidate in place of the word, scored over
// every trigram that holds it, against the word itself. Those clearly worse
// go ("worry things" for "worry about things", "meal room"); of the rest the
// best few stay for the random choice.
QStringList SentenceFit::judgedByModel(qsizetype i, qsizetype L, const QStringList& candidates,
                                       const std::vector<int>& verdicts) const
{
    constexpr int Loose = 1;
    QStringList kept;
    qint32 ids[8];
    int count = 0;
    for (qsizetype k = i; k <= i + L && count < 6; ++k) {
        if (!plainWordAt(k).isEmpty())
            ids[count++] = lmIdAt(k);
    }
    float original = 0.0f;
    if (count == 0 || !lmScore(i, L, ids, count, &original)) {
        // The model does not know the word: it cannot judge here.
        for (qsizetype k = 0; k < candidates.size(); ++k) {
            if (verdicts[size_t(k)] != Loose)
                kept.append(candidates[k]);
        }
        return kept;
    }
    const float slack = boundToNeighbour(i, L) ? m_thresholds.lmBoundSlack : m_thresholds.lmSlack;
    std::vector<std::pair<float, qsizetype>> scored;
    for (qsizetype k = 0; k < candidates.size(); ++k) {
        const QStringList words = candidates[k].toLower().split(u' ', Qt::SkipEmptyParts);
        int n = 0;
        for (const QString& w : words) {
            if (n == 6)
                break;
            ids[n++] = m_res.languageModel->wordId(w);
        }
        float score = 0.0f;
        if (n == 0 || n != words.size() || !lmScore(i, L, ids, n, &score))
            continue; // a word the model never saw is too rare to bring in
        const float allowed = verdicts[size_t(k)] == Loose ? std::min(slack, m_thresholds.lmLooserSlack) : slack;
        if (score >= original - allowed)
            scored.push_back({score, k});
    }
    std::stable_sort(scored.begin(), scored.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (size_t k = 0; k < scored.size() && int(k) < m_thresholds.lmKeep; ++k)
        kept.append(candidates[scored[k].second]);
    return kept;
}

} // namespace wv
