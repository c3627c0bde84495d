#include "engine/markup.h"

#include <algorithm>

namespace wv {
namespace {

// 1-based position of the last match starting before offset, 0 when none.
qsizetype lastStartBefore(QStringView text, QStringView needle, qsizetype offset)
{
    if (offset <= 0)
        return 0;
    return text.lastIndexOf(needle, std::min(offset, text.size()) - 1, Qt::CaseInsensitive) + 1;
}

qsizetype lastStartBefore(const std::vector<qsizetype>& starts, qsizetype offset)
{
    const auto it = std::lower_bound(starts.begin(), starts.end(), offset);
    return it == starts.begin() ? 0 : *std::prev(it) + 1;
}

// A "<" after the last ">" means the point is inside a tag.
bool insideTag(qsizetype lastOpen, qsizetype lastClose)
{
    return lastOpen > 0 && lastOpen > lastClose;
}

} // namespace

bool IsMarkupAt(QStringView text, qsizetype offset)
{
    for (const MarkupBlock& block : MarkupBlocks) {
        if (!IsOutsideBlock(lastStartBefore(text, block.open, offset), lastStartBefore(text, block.close, offset)))
            return true;
    }
    return insideTag(lastStartBefore(text, u"<", offset), lastStartBefore(text, u">", offset));
}

MarkupIndex::MarkupIndex(QStringView text)
{
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c == u'>') {
            m_tagCloses.push_back(i);
            continue;
        }
        if (c != u'<')
            continue;
        m_tagOpens.push_back(i);
        const QStringView rest = text.sliced(i);
        for (size_t b = 0; b < MarkupBlocks.size(); ++b) {
            if (rest.startsWith(MarkupBlocks[b].open, Qt::CaseInsensitive))
                m_opens[b].push_back(i);
            else if (rest.startsWith(MarkupBlocks[b].close, Qt::CaseInsensitive))
                m_closes[b].push_back(i);
        }
    }
}

bool MarkupIndex::isMarkup(qsizetype offset) const
{
    for (size_t b = 0; b < MarkupBlocks.size(); ++b) {
        if (!IsOutsideBlock(lastStartBefore(m_opens[b], offset), lastStartBefore(m_closes[b], offset)))
            return true;
    }
    return insideTag(lastStartBefore(m_tagOpens, offset), lastStartBefore(m_tagCloses, offset));
}

bool MarkupIndex::canChangeMarkup(QStringView insertedText)
{
    return insertedText.contains(u'<') || insertedText.contains(u'>');
}

} // namespace wv
