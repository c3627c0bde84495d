#pragma once
// An edit list: what the engines and text tools hand back to the editor, which
// applies it to its rich-text box in one step. Offsets count a line break as
// the two characters CR LF, as the box's offsets do.

#include "editor/rtfdocument.h"

#include <QList>
#include <QString>
#include <optional>

namespace wv {

struct DocumentEdit {
    int offset = 0; // into the text as it was before any edit of the list
    int length = 0; // characters replaced
    QString text; // the new text; any line-break convention
    std::optional<bool> bold; // none: the new text takes the format of the text it replaces

    bool operator==(const DocumentEdit&) const = default;
};

// Puts the edits in text order (edits at the same offset keep their order).
// False when an edit lies outside 0..textLength or two edits overlap.
bool sortEdits(QList<DocumentEdit>& edits, int textLength);

// The plain text after the edits; the text as it was when the edits are not valid.
QString applyEdits(const QString& text, QList<DocumentEdit> edits);

// Applies the edits to a rich document as the rich-text box does: replaced
// text passes its format on to the new text, an insertion takes the format
// of the character before it (of the next one at a paragraph start), a line
// break in new text splits its paragraph, both halves keeping the alignment.
// Everything outside the edits keeps its format. False (and the document
// untouched) when the edits are not valid for the document's plain text.
bool applyEdits(RichDocument& doc, QList<DocumentEdit> edits);

// Every line break (CR LF, CR, LF, vertical tab, line and paragraph separators)
// as CR LF: the form in which the rich-text box gives its text back.
QString normalizeLineBreaks(const QString& text);

// Lone CR and lone LF as CR LF, every other character as it is: the line ends
// of plain text files. Text that never goes through the box (a batch run)
// keeps its vertical tabs, line separators and noncharacters.
QString crLfLineEnds(const QString& text);

} // namespace wv
