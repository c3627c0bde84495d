#pragma once
// Whether a point of a web document lies in markup, where the synonymizing
// engines must not replace anything: inside a title, head, style or script
// block, or inside a tag.

#include <QStringView>
#include <array>
#include <vector>

namespace wv {

// openPos and closePos: 1-based positions of the last opening and the last
// closing text of a block before a point, 0 when absent. The point is outside
// the block when no opening text comes after the last closing one.
constexpr bool IsOutsideBlock(qsizetype openPos, qsizetype closePos)
{
    return closePos >= openPos;
}

struct MarkupBlock {
    QStringView open;
    QStringView close;
};

// Tested in this order, ignoring case. "<style" and "<script" carry no ">"
// because those tags usually have attributes.
inline constexpr std::array<MarkupBlock, 4> MarkupBlocks{{
    {u"<title>", u"</title>"},
    {u"<head>", u"</head>"},
    {u"<style", u"</style>"},
    {u"<script", u"</script>"},
}};

// True when the 0-based offset of an HTML text lies in markup. Only text
// before the offset counts: matches of the block texts that start before it,
// and the last "<" or ">" before it (a "<" last means inside a tag).
// Searches backwards through the text; for many points use MarkupIndex.
bool IsMarkupAt(QStringView text, qsizetype offset);

// The same answers as IsMarkupAt for one text, from positions gathered in
// one pass, each query costing a few binary searches.
//
// Replacing a stretch that starts outside markup and holds no "<" or ">" by
// text without them changes no answer outside the stretch, so an engine that
// only makes such edits may keep querying in the coordinates of the text the
// index was built on, undoing the length change of its earlier edits.
class MarkupIndex {
public:
    MarkupIndex() = default;
    explicit MarkupIndex(QStringView text);

    bool isMarkup(qsizetype offset) const;

    // Whether inserting this text may change later answers (then call inserted).
    static bool canChangeMarkup(QStringView insertedText);

    // An engine walking forward put text in place of a stretch that starts
    // at sourceOffset of the indexed text, lies outside markup and holds no
    // "<" or ">" (so no block text of the source crosses it); following is
    // the text after it as it stands. Queries at later offsets, still in the
    // coordinates of the indexed text, then answer for the edited text. Each
    // call costs the length of the inserted text: a long run stays linear.
    void inserted(qsizetype sourceOffset, QStringView text, QStringView following);

private:
    // A place in the edited text: the source offset, and 1 + the place within
    // the text inserted there for characters that came with an insertion.
    struct Place {
        qsizetype source = -1; // -1: none
        qsizetype within = 0;
        auto operator<=>(const Place&) const = default;
    };
    static Place lastBefore(const std::vector<qsizetype>& starts, qsizetype offset, Place inserted);

    std::array<std::vector<qsizetype>, MarkupBlocks.size()> m_opens;
    std::array<std::vector<qsizetype>, MarkupBlocks.size()> m_closes;
    std::vector<qsizetype> m_tagOpens; // every "<"
    std::vector<qsizetype> m_tagCloses; // every ">"
    // The last of each that inserted text brought (insertions come in text order).
    std::array<Place, MarkupBlocks.size()> m_insertedOpen;
    std::array<Place, MarkupBlocks.size()> m_insertedClose;
    Place m_insertedTagOpen;
    Place m_insertedTagClose;
};

} // namespace wv
