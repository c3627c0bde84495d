/*
 * Applies edits, each an offset, a length and replacement text, either to plain text or to a rich
 * document of paragraphs and formatted runs. In the rich document a paragraph break counts as two
 * characters, CR LF, so offsets match the plain text. sortEdits orders and checks a list first. On
 * a bad list the plain version returns the text unchanged, and the rich version returns false and
 * leaves the document untouched. The rich version lays the document out as pieces and rebuilds it
 * by copying untouched spans and inserting new text, which CR LF splits into paragraphs. Inserted
 * text goes through normalizeLineBreaks first.
 */
#include "editor/documentedit.h"

#include <algorithm>
#include <limits>

namespace wv {

bool sortEdits(QList<DocumentEdit>& edits, int textLength)
{
    // A stable sort keeps edits at the same offset in their given order, so two insertions there
    // apply in list order.
    std::stable_sort(edits.begin(), edits.end(),
                     [](const DocumentEdit& a, const DocumentEdit& b) { return a.offset < b.offset; });
    int end = 0;
    for (const DocumentEdit& e : edits) {
        // Edits may touch but not overlap, and a negative offset fails against the starting end of
        // 0. For example, with length 10, {2,3} then {4,1} fails because 4 < 5.
        if (e.offset < end || e.length < 0 || e.length > textLength - e.offset)
            return false;
        end = e.offset + e.length;
    }
    return true;
}

QString applyEdits(const QString& text, QList<DocumentEdit> edits)
{
    if (!sortEdits(edits, int(text.size())))
        return text;
    QString out;
    qsizetype added = 0;
    for (const DocumentEdit& e : edits)
        added += e.text.size() + 1;
    // Reserving space is only a hint, since normalizing can lengthen the inserted text.
    out.reserve(text.size() + added);
    int from = 0;
    for (const DocumentEdit& e : edits) {
        // Copies the untouched text between the previous edit's end and this edit's offset.
        out += QStringView(text).mid(from, e.offset - from);
        out += normalizeLineBreaks(e.text);
        from = e.offset + e.length;
    }
    out += QStringView(text).mid(from);
    return out;
}

namespace {

// The document as one strip of pieces at plain-text offsets: the runs, and
// the CR LF that ends every paragraph but the last.
struct Piece {
    qsizetype start = 0;
    qsizetype length = 0;
    // For a break, this is the paragraph the break ends.
    int paragraph = 0;
    const RichRun* run = nullptr; // null: a paragraph break
};

// Collects paragraphs. The current paragraph is stored at each break and at finish, so even an
// empty source yields one paragraph.
class RichBuilder {
public:
    explicit RichBuilder(ParagraphAlignment first) { m_paragraph.alignment = first; }

    void text(const QString& text, const CharFormat& format)
    {
        // Empty text is dropped, so no empty runs are made and lastFormat changes only on real
        // text.
        if (text.isEmpty())
            return;
        m_paragraph.append(text, format);
        m_lastFormat = format;
        m_hasFormat = true;
    }
    void breakParagraph(ParagraphAlignment next)
    {
        m_doc.paragraphs.append(m_paragraph);
        m_paragraph = RichParagraph();
        m_paragraph.alignment = next;
    }
    ParagraphAlignment alignment() const { return m_paragraph.alignment; }
    // The format last written, for new text that has no character to take one from.
    std::optional<CharFormat> lastFormat() const { return m_hasFormat ? std::optional(m_lastFormat) : std::nullopt; }
    RichDocument finish()
    {
        m_doc.paragraphs.append(m_paragraph);
        return std::move(m_doc);
    }

private:
    RichDocument m_doc;
    RichParagraph m_paragraph;
    CharFormat m_lastFormat;
    bool m_hasFormat = false;
};

} // namespace

bool applyEdits(RichDocument& doc, QList<DocumentEdit> edits)
{
    QList<Piece> pieces;
    qsizetype length = 0;
    for (int p = 0; p < doc.paragraphs.size(); ++p) {
        if (p > 0) {
            // For example, "ab" then "cd" gives a run at 0, a break at 2 of length 2, and a run at
            // 4.
            pieces.append({length, 2, p - 1, nullptr});
            length += 2;
        }
        for (const RichRun& run : doc.paragraphs.at(p).runs()) {
            pieces.append({length, run.text.size(), p, &run});
            length += run.text.size();
        }
    }
    // Lengths past int are refused because sortEdits works in int offsets.
    if (length > std::numeric_limits<int>::max() || !sortEdits(edits, int(length)))
        return false;
    // No edits leaves the document untouched, without a rebuild.
    if (edits.isEmpty())
        return true;

    RichBuilder out(doc.paragraphs.isEmpty() ? ParagraphAlignment::Left : doc.paragraphs.first().alignment);
    qsizetype next = 0; // first piece not wholly copied
    // Copies [from, to) into out. next only moves forward because calls come in rising order. A
    // break is written only when its start lies in the range, so each break is written at most
    // once.
    auto copy = [&](qsizetype from, qsizetype to) {
        while (next < pieces.size() && pieces.at(next).start + pieces.at(next).length <= from)
            ++next;
        for (qsizetype i = next; i < pieces.size() && pieces.at(i).start < to; ++i) {
            const Piece& piece = pieces.at(i);
            if (!piece.run) {
                if (piece.start >= from)
                    out.breakParagraph(doc.paragraphs.at(piece.paragraph + 1).alignment);
                continue;
            }
            // Clips the run to the range, so a partly covered run gives a slice.
            const qsizetype a = std::max(from, piece.start);
            const qsizetype b = std::min(to, piece.start + piece.length);
            out.text(piece.run->text.sliced(a - piece.start, b - a), piece.run->format);
        }
    };
    // The run holding the character at offset; none for a paragraph break or the end.
    auto runAt = [&](qsizetype offset) -> const RichRun* {
        // upper_bound finds the first piece starting after offset, and the piece before it is the
        // one that may hold offset.
        auto it = std::upper_bound(pieces.cbegin(), pieces.cend(), offset,
                                   [](qsizetype o, const Piece& p) { return o < p.start; });
        if (it == pieces.cbegin())
            return nullptr;
        --it;
        return offset < it->start + it->length ? it->run : nullptr;
    };
    // Used as the format when nothing has been written yet.
    const RichRun* firstRun = nullptr;
    for (const Piece& p : std::as_const(pieces)) {
        if (p.run) {
            firstRun = p.run;
            break;
        }
    }

    qsizetype copied = 0;
    for (const DocumentEdit& e : std::as_const(edits)) {
        copy(copied, e.offset);
        // A replacement takes the format of its first replaced character. A pure insertion takes
        // the character before it, as typing would, or the one at the offset when nothing precedes
        // it. For example, an insertion at 4 after "ab" and a break finds no run at 3 and uses
        // "cd".
        const RichRun* before = e.offset > 0 ? runAt(e.offset - 1) : nullptr;
        const RichRun* source = e.length > 0 || !before ? runAt(e.offset) : before;
        // An empty paragraph: the format written last, as typing there would.
        CharFormat format = source ? source->format
                                   : out.lastFormat().value_or(firstRun ? firstRun->format : CharFormat());
        if (e.bold)
            format.bold = *e.bold;
        const QString text = normalizeLineBreaks(e.text);
        qsizetype start = 0;
        while (true) {
            const qsizetype br = text.indexOf(QLatin1String("\r\n"), start);
            // Splits the text at each CR LF. Each one starts a paragraph with the current
            // alignment, so "x\r\ny" gives "x", a break, then "y".
            out.text(text.mid(start, br < 0 ? -1 : br - start), format);
            if (br < 0)
                break;
            out.breakParagraph(out.alignment());
            start = br + 2;
        }
        // The replaced span is skipped by the next copy.
        copied = e.offset + e.length;
    }
    // Copies the rest after the last edit.
    copy(copied, length);
    doc = out.finish();
    return true;
}

QString normalizeLineBreaks(const QString& text)
{
    QString out;
    out.reserve(text.size());
    // A CR LF pair, a lone CR or LF, VT, U+2028 and U+2029 each become one CR LF. For example,
    // "a\rb" becomes "a\r\nb".
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n') {
            out += QLatin1String("\r\n");
            ++i;
        } else if (c == u'\r' || c == u'\n' || c == u'\v' || c == QChar::LineSeparator
                   || c == QChar::ParagraphSeparator) {
            out += QLatin1String("\r\n");
        } else if (c.unicode() == 0xFDD0 || c.unicode() == 0xFDD1) {
            out += QChar::ReplacementCharacter; // the text document's frame marks
        } else {
            out += c;
        }
    }
    return out;
}

QString crLfLineEnds(const QString& text)
{
    // Only CR and LF are handled here. The first pass counts the lone ones, and text with none
    // comes back as it was.
    qsizetype lone = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        else if (text[i] == u'\r' || text[i] == u'\n')
            ++lone;
    }
    if (lone == 0)
        return text;
    QString out;
    // Each lone CR or LF adds exactly one character, so "a\nb" gives 4 characters.
    out.reserve(text.size() + lone);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
            out += QLatin1String("\r\n");
            ++i;
        } else if (c == u'\r' || c == u'\n') {
            out += QLatin1String("\r\n");
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace wv
