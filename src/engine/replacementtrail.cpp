#include "engine/replacementtrail.h"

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

QString ReplacementTrail::entry(qsizetype index) const
{
    if (index < 0 || index >= size())
        return {};
    if (const auto it = m_changed.find(index); it != m_changed.end())
        return it->second;
    if (!m_fromSpans)
        return m_list.at(index);
    const TokenSpan& s = m_spans[size_t(index)];
    return m_text.sliced(s.offset, s.length);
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
    return QString::number(start) + u'!' + entry + Separator + replacement;
}

void ReplacementTrail::recordReplacement(qsizetype index, qsizetype start, const QString& replacement)
{
    if (index < 0 || index >= size())
        return;
    m_changed[index] = formatEntry(start, entry(index), replacement);
}

std::optional<ReplacementTrail::Replacement> ReplacementTrail::parseEntry(const QString& entry)
{
    const qsizetype separator = entry.indexOf(Separator);
    const qsizetype bang = entry.indexOf(u'!');
    if (separator < 0 || bang < 0 || bang > separator)
        return std::nullopt;
    bool ok = false;
    const qsizetype start = entry.first(bang).trimmed().toLongLong(&ok);
    return Replacement{ok ? start : 0, entry.sliced(bang + 1, separator - bang - 1), entry.sliced(separator + 1)};
}

QList<std::pair<qsizetype, ReplacementTrail::Replacement>> ReplacementTrail::replacements() const
{
    QList<std::pair<qsizetype, Replacement>> list;
    const auto add = [&](qsizetype index, const QString& text) {
        if (auto r = parseEntry(text))
            list.append({index, *r});
    };
    if (m_fromSpans) {
        // Tokens of a text: only the entries rewritten since can be replaced ones.
        for (const auto& [index, text] : m_changed)
            add(index, text);
    } else {
        for (qsizetype i = 0; i < size(); ++i)
            add(i, entry(i));
    }
    return list;
}

} // namespace wv
