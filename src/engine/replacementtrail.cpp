/*
 * Holds a run's entries either as a string list or as spans into one text, and keeps each
 * replacement apart in m_changes, sorted by index, instead of rewriting the entry. Reading an
 * entry finds its change by binary search and formats the mark on the fly. replacements() parses
 * those marks back, and recordReplacement keeps the order that the search relies on.
 */
#include "engine/replacementtrail.h"

#include <algorithm>

namespace wv {

ReplacementTrail::ReplacementTrail(QStringList entries) : m_list(std::move(entries)) {}

ReplacementTrail::ReplacementTrail(QString text, std::vector<TokenSpan> spans)
    : m_text(std::move(text)), m_spans(std::move(spans)), m_fromSpans(true)
{
}

qsizetype ReplacementTrail::size() const
{
    return m_fromSpans ? qsizetype(m_spans.size()) : m_list.size();
}

QString ReplacementTrail::originalEntry(qsizetype index) const
{
    if (!m_fromSpans)
        return m_list.at(index);
    // In span form the entry is cut from m_text when asked, so no per-token string is stored.
    const TokenSpan& s = m_spans[size_t(index)];
    return m_text.sliced(s.offset, s.length);
}

const ReplacementTrail::Change* ReplacementTrail::changeOf(qsizetype index) const
{
    // The binary search is valid only because recordReplacement keeps m_changes sorted by index
    // with no duplicates.
    const auto it = std::lower_bound(m_changes.begin(), m_changes.end(), index,
                                     [](const Change& c, qsizetype i) { return c.index < i; });
    return it != m_changes.end() && it->index == index ? &*it : nullptr;
}

QString ReplacementTrail::format(const Change& change, const QString& entry)
{
    // An empty replaced field means the mark names the entry itself.
    return formatEntry(change.start, change.replaced.isEmpty() ? entry : change.replaced, change.replacement);
}

QString ReplacementTrail::entry(qsizetype index) const
{
    // An index outside the entries gives an empty string, not an error.
    if (index < 0 || index >= size())
        return {};
    if (const Change* c = changeOf(index))
        return format(*c, originalEntry(index));
    return originalEntry(index);
}

QStringList ReplacementTrail::entries() const
{
    QStringList list;
    list.reserve(size());
    for (qsizetype i = 0; i < size(); ++i)
        list.append(entry(i));
    return list;
}

QString ReplacementTrail::formatEntry(qsizetype start, const QString& entry, const QString& replacement)
{
    // For example, start 12, entry "house" and replacement "abode" give "12!house", Chr(1),
    // "abode".
    return QString::number(start) + u'!' + entry + Separator + replacement;
}

void ReplacementTrail::recordReplacement(qsizetype index, qsizetype start, const QString& replacement,
                                         const QString& replaced)
{
    // Out-of-range indices are dropped silently.
    if (index < 0 || index >= size())
        return;
    Change change{index, start, replacement, replaced};
    // Appending when the index exceeds the last keeps the order for free; only out-of-order calls
    // pay for search and insert.
    if (m_changes.empty() || m_changes.back().index < index) {
        m_changes.push_back(std::move(change)); // a run records in token order
        return;
    }
    const auto it = std::lower_bound(m_changes.begin(), m_changes.end(), index,
                                     [](const Change& c, qsizetype i) { return c.index < i; });
    if (it != m_changes.end() && it->index == index) {
        // Replaced once more: the mark still names what the document held
        // before the run, and the entry keeps one start, one "!" and one Chr(1).
        if (change.replaced.isEmpty())
            change.replaced = it->replaced.isEmpty() ? originalEntry(index) : it->replaced;
        *it = std::move(change);
    } else {
        m_changes.insert(it, std::move(change));
    }
}

std::optional<ReplacementTrail::Replacement> ReplacementTrail::parseEntry(const QString& entry)
{
    // The replacement comes from the database; the replaced text is the
    // document's and may itself hold Chr(1).
    const qsizetype separator = entry.lastIndexOf(Separator);
    const qsizetype bang = entry.indexOf(u'!');
    if (separator < 0 || bang < 0 || bang > separator)
        return std::nullopt;
    bool ok = false;
    // For "12!house", Chr(1), "abode": bang is 2 and separator is 8, giving start 12, replaced
    // "house" and replacement "abode"; a non-numeric start becomes 0.
    const qsizetype start = entry.first(bang).trimmed().toLongLong(&ok);
    return Replacement{ok ? start : 0, entry.sliced(bang + 1, separator - bang - 1), entry.sliced(separator + 1)};
}

QList<std::pair<qsizetype, ReplacementTrail::Replacement>> ReplacementTrail::replacements() const
{
    QList<std::pair<qsizetype, Replacement>> list;
    const auto add = [&](qsizetype index) {
        if (auto r = parseEntry(entry(index)))
            list.append({index, *r});
    };
    if (m_fromSpans) {
        // Tokens of a text: only the entries rewritten since can be replaced ones.
        for (const Change& c : m_changes)
            add(c.index);
    } else {
        // In list form any entry may already carry a mark, so each one is parsed and those that
        // fail are skipped.
        for (qsizetype i = 0; i < size(); ++i)
            add(i);
    }
    return list;
}

} // namespace wv
