#include "synonyms/thesaurus/thesaurusmapping.h"

#include "synonyms/thesaurus/offensivewords.h"

#include <QHash>
#include <algorithm>

namespace wv {

namespace {

constexpr int GradeCount = 3;
constexpr int SlotsPerGrade = 3;
constexpr int MaxHeadWords = 3;

QString storedForm(const QString& text)
{
    QString stored = simplifiedText(text);
    stored.replace(QChar(u'\''), QChar(u'\u00B4'));
    stored.replace(QChar(u'\u2019'), QChar(u'\u00B4'));
    return stored;
}

bool hasLetter(const QString& text)
{
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.isLetter(); });
}

// Characters the engine turns into blanks before a lookup.
bool hasLookupSeparator(const QString& text)
{
    static const QString separators = QStringLiteral(".;,|:\"/\\*?\u00BF!\u00A1$[]{=%+<>&)(\u00AB\u00BB_\t");
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return separators.contains(c); });
}

bool hasUpper(const QString& text)
{
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.isUpper(); });
}

struct Candidate {
    QString text;
    int grade = 0; // 0 = 100 %, 1 = 80 %, 2 = 60 %
    int meaning = 0;
    bool phrase = false;
    int position = 0;
};

int gradeOf(ThesaurusRelation relation)
{
    switch (relation) {
    case ThesaurusRelation::Synonym: return 0;
    case ThesaurusRelation::Similar: return 1;
    case ThesaurusRelation::Related: return 2;
    }
    return 2;
}

std::vector<Candidate> candidatesOf(const ThesaurusEntry& entry)
{
    std::vector<Candidate> candidates;
    const QString head = simplifiedText(entry.head);
    // A contraction reads well spelled out ("don't": "do not"); a lower-case
    // head word whose every synonym has capitals is a name itself ("alá").
    const bool headPhrase = head.contains(QLatin1Char(' ')) || head.contains(QLatin1Char('\'')) || head.contains(QChar(u'\u2019'));
    bool anyLower = false;
    for (const ThesaurusMeaning& meaning : entry.meanings) {
        for (const ThesaurusTerm& term : meaning.terms)
            anyLower = anyLower || !hasUpper(term.text);
    }
    const bool headLower = !hasUpper(head) && anyLower;
    int position = 0;
    for (int m = 0; m < int(entry.meanings.size()); ++m) {
        // A meaning that spells the head word with capitals is a name's
        // ("laws": "Laws", the Torah; "rhode island": "Rhode Island").
        const auto& terms = entry.meanings[m].terms;
        if (std::any_of(terms.cbegin(), terms.cend(), [&](const ThesaurusTerm& t) {
                const QString text = simplifiedText(t.text);
                return hasUpper(text) && text != head && text.compare(head, Qt::CaseInsensitive) == 0;
            }))
            continue;
        for (const ThesaurusTerm& term : terms) {
            const QString text = storedForm(term.text);
            if (text.isEmpty() || text.size() > SynonymMaxLength || !hasLetter(text))
                continue;
            // A single word is never replaced by several, nor a common word by
            // a name ("city" by "City of London", "laws" by "Pentateuch").
            if (!headPhrase && text.contains(QLatin1Char(' ')))
                continue;
            if (headLower && hasUpper(text))
                continue;
            candidates.push_back({text, gradeOf(term.relation), m, text.contains(QLatin1Char(' ')), position++});
        }
    }
    std::stable_sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
        if (a.meaning != b.meaning)
            return a.meaning < b.meaning;
        if (a.phrase != b.phrase)
            return !a.phrase;
        return a.position < b.position;
    });
    return candidates;
}

} // namespace

QString usableHeadWord(const QString& head)
{
    const QString stored = storedForm(head);
    if (stored.isEmpty() || stored.size() > HeadWordMaxLength || !hasLetter(stored)
        || hasLookupSeparator(stored)) {
        return QString();
    }
    if (stored.count(QLatin1Char(' ')) + 1 > MaxHeadWords || isOffensiveTerm(stored))
        return QString();
    return stored;
}

std::optional<SynonymEntry> mapThesaurusEntry(const ThesaurusEntry& entry)
{
    SynonymEntry result;
    result.head = usableHeadWord(entry.head);
    if (result.head.isEmpty())
        return std::nullopt;

    // At most ten texts (the head word and nine slots): a list is enough.
    std::vector<QString> used{result.head};
    const auto isUsed = [&used](const QString& text) {
        return std::any_of(used.cbegin(), used.cend(),
                           [&text](const QString& u) { return u.compare(text, Qt::CaseInsensitive) == 0; });
    };
    const std::vector<Candidate> candidates = candidatesOf(entry);
    std::vector<const Candidate*> overflow;
    bool any = false;
    for (int grade = 0; grade < GradeCount; ++grade) {
        std::vector<const Candidate*> queue;
        for (const Candidate& c : candidates) {
            if (c.grade == grade)
                queue.push_back(&c);
        }
        queue.insert(queue.end(), overflow.begin(), overflow.end());
        overflow.clear();
        int filled = 0;
        for (const Candidate* c : queue) {
            if (isUsed(c->text) || isOffensiveTerm(c->text))
                continue;
            if (filled == SlotsPerGrade) {
                overflow.push_back(c);
                continue;
            }
            used.push_back(c->text);
            result.synonyms[size_t(grade * SlotsPerGrade + filled++)] = c->text;
            any = true;
        }
    }
    if (!any)
        return std::nullopt;
    return result;
}

std::vector<SynonymEntry> mapThesaurus(const std::vector<ThesaurusEntry>& entries)
{
    // Spellings that the database would treat as one head word are merged;
    // the thesaurus files have few, so only those are copied.
    std::vector<std::vector<size_t>> groups;
    QHash<QString, size_t> groupByKey;
    groupByKey.reserve(qsizetype(entries.size()));
    for (size_t i = 0; i < entries.size(); ++i) {
        const QString head = usableHeadWord(entries[i].head);
        if (head.isEmpty())
            continue;
        const QString key = head.toCaseFolded();
        const auto found = groupByKey.constFind(key);
        if (found == groupByKey.constEnd()) {
            groupByKey.insert(key, groups.size());
            groups.push_back({i});
        } else {
            groups[*found].push_back(i);
        }
    }
    std::vector<SynonymEntry> result;
    result.reserve(groups.size());
    for (std::vector<size_t> group : groups) {
        // A name ("Austin", "Rhode Island") is left as written: its
        // synonyms are other names or abbreviations. A word that is also a
        // name ("polish", "Polish") keeps only its common meanings.
        std::erase_if(group, [&](size_t i) { return hasUpper(entries[i].head); });
        if (group.empty())
            continue;
        std::optional<SynonymEntry> mapped;
        if (group.size() == 1) {
            mapped = mapThesaurusEntry(entries[group.front()]);
        } else {
            ThesaurusEntry merged = entries[group.front()];
            for (size_t k = 1; k < group.size(); ++k) {
                const auto& more = entries[group[k]].meanings;
                merged.meanings.insert(merged.meanings.end(), more.begin(), more.end());
            }
            mapped = mapThesaurusEntry(merged);
        }
        if (mapped)
            result.push_back(std::move(*mapped));
    }
    return result;
}

} // namespace wv
