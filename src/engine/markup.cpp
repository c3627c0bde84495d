/*
 * Decides whether a text offset falls inside markup: inside an unclosed tag, or between an opening
 * and a closing text of one of the MarkupBlocks. IsMarkupAt searches backwards from the offset on
 * each call, while MarkupIndex records the positions of '<' and '>' once and answers with binary
 * searches. MarkupIndex::inserted notes tag and block texts in text inserted at a source offset,
 * keeping the latest place of each kind, so isMarkup weighs them against the original text without
 * rebuilding the index.
 */
#include "engine/markup.h"

#include <QString>

#include <algorithm>

namespace wv {
namespace {

// 1-based position of the last match starting before offset, 0 when none.
qsizetype lastStartBefore(QStringView text, QStringView needle, qsizetype offset)
{
    if (offset <= 0)
        return 0;
    // lastIndexOf starts at offset - 1, so the match begins before the offset; a miss gives -1 and
    // so 0. For "a<b" and "<" at offset 3 the result is 2.
    return text.lastIndexOf(needle, std::min(offset, text.size()) - 1, Qt::CaseInsensitive) + 1;
}

// A "<" after the last ">" means the point is inside a tag.
bool insideTag(qsizetype lastOpen, qsizetype lastClose)
{
    // For "<b>x" at offset 1 the last open is 1 and the last close 0, so the point is inside; at
    // offset 4 the close at 3 comes last.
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
        // Block texts are looked for only where a '<' stands.
        for (size_t b = 0; b < MarkupBlocks.size(); ++b) {
            if (rest.startsWith(MarkupBlocks[b].open, Qt::CaseInsensitive))
                m_opens[b].push_back(i);
            else if (rest.startsWith(MarkupBlocks[b].close, Qt::CaseInsensitive))
                m_closes[b].push_back(i);
        }
    }
}

MarkupIndex::Place MarkupIndex::lastBefore(const std::vector<qsizetype>& starts, qsizetype offset, Place inserted)
{
    // lower_bound finds the first start at or after offset, so the one before it is the last start
    // strictly before.
    const auto it = std::lower_bound(starts.begin(), starts.end(), offset);
    const Place source = it == starts.begin() ? Place{} : Place{*std::prev(it), 0};
    // An inserted place counts only when its source offset comes before the asked offset.
    return inserted.source < offset ? std::max(source, inserted) : source;
}

bool MarkupIndex::isMarkup(qsizetype offset) const
{
    for (size_t b = 0; b < MarkupBlocks.size(); ++b) {
        // IsOutsideBlock over places: outside when the last closing is not before the last opening.
        if (lastBefore(m_closes[b], offset, m_insertedClose[b]) < lastBefore(m_opens[b], offset, m_insertedOpen[b]))
            return true;
    }
    return lastBefore(m_tagCloses, offset, m_insertedTagClose) < lastBefore(m_tagOpens, offset, m_insertedTagOpen);
}

void MarkupIndex::inserted(qsizetype sourceOffset, QStringView text, QStringView following)
{
    if (!canChangeMarkup(text))
        return;
    // A block text starting in the inserted text may run on into what follows.
    constexpr qsizetype LongestBlockText = 9;
    QString window;
    if (text.contains(u'<')) {
        window = text.toString();
        window += following.first(std::min(following.size(), LongestBlockText));
    }
    for (qsizetype i = 0; i < text.size(); ++i) {
        // The second field is the position after the character, counted within the inserted text.
        const Place here{sourceOffset, i + 1};
        if (text[i] == u'>') {
            m_insertedTagClose = here;
            continue;
        }
        if (text[i] != u'<')
            continue;
        m_insertedTagOpen = here;
        // window is filled whenever text holds a '<', which is the only case that reaches here.
        const QStringView rest = QStringView(window).sliced(i);
        for (size_t b = 0; b < MarkupBlocks.size(); ++b) {
            if (rest.startsWith(MarkupBlocks[b].open, Qt::CaseInsensitive))
                m_insertedOpen[b] = here;
            else if (rest.startsWith(MarkupBlocks[b].close, Qt::CaseInsensitive))
                m_insertedClose[b] = here;
        }
    }
}

bool MarkupIndex::canChangeMarkup(QStringView insertedText)
{
    return insertedText.contains(u'<') || insertedText.contains(u'>');
}

} // namespace wv
