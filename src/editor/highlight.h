#pragma once
// Change highlighting and restore, as plain-text logic: where the marks
// "replaced->" go in front of the replacements of the last run, which spans
// of the document the insert tool's items cover, and the process-wide state
// these read (the replacement trail of the last run, the inserted items).
// The editor's toggle (highlighttoggle.h) applies the results to its box.

#include "engine/replacementtrail.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace wv {

// Captions of the toggle chkHighlight: no marks shown / marks shown.
inline constexpr const char* HighlightCaption = "Highlight changes";
inline constexpr const char* NoHighlightCaption = "Do not Highlight changes";

// By step, Automatic and the insert tool refuse to start while the toggle is pressed.
QString pressNoHighlightMessage(); // "Press 'Do not Highlight changes' "

// "&Restore original".
QString restoreWhileMarksMessage(); // "Please, you have to press 'Do not Highlight changes'"
QString restoreNoChangesMessage(); // "There are not changes performed on this document."
// "If you want to load the original document, all changes will be lost\n\nDo
// you want to proceed?", escapes not yet decoded (ShowMessage decodes them).
QString restoreQuestion();

// The mark written in front of a replacement: the replaced text and "->",
// joined so that it never breaks across lines (blanks as no-break spaces, a
// word joiner U+2060 wherever a line could break, as after the "-").
QString highlightMarkText(const QString& replaced);

// One mark: insert text at offset, offsets counting CR LF as two characters
// in the text as it stands when the mark is inserted (after the marks before
// it in the list). Applying the list in order gives the marked text.
struct HighlightMark {
    qsizetype offset = 0;
    QString text;
    bool operator==(const HighlightMark&) const = default;
};

// For every replaced entry of the trail, in trail order: the replacement is
// searched, ignoring case, from 0-based offset start + shift - 1 (from 0 when
// that is below 0), shift being the length of the marks written so far; an
// entry whose replacement is not found gets no mark.
QList<HighlightMark> highlightMarks(const QString& text, const ReplacementTrail& trail);

// The text with the marks inserted.
QString applyHighlightMarks(QString text, const QList<HighlightMark>& marks);

// The insert tool's list of inserted items (item 0 is never used) and its mode
// opt_Check ("word", "number", "word_phrase"); the toggle colours these items.
struct InsertedItems {
    QStringList items;
    QString mode;
};
// getWordsInserts: the list the insert tool handed over last (process-wide).
const InsertedItems& getWordsInserts();
void setWordsInserts(InsertedItems inserted);
// DelWordsInserts: empties the list.
void DelWordsInserts();
bool hasWordsInserts();

// A span of the document to colour, offsets counting CR LF as two.
struct ColourSpan {
    qsizetype offset = 0;
    qsizetype length = 0;
    bool operator==(const ColourSpan&) const = default;
};

// Where the inserted items stand in the document's plain text, each found
// after the previous one. An item is cut by 3 characters (by 1 in "word"
// mode; one less for the last item, which has no closing blank), its trimmed
// form searched case-sensitively in the rest of the text; the span starts
// there and is as long as the cut item. An item that is not found (or blank)
// colours nothing and the next one is searched from the same point.
QList<ColourSpan> insertedItemSpans(const QString& text, const InsertedItems& inserted);

// InsertMarkColour: empty (-1) at start, then alternately red (255) and black (0).
int nextInsertMarkColour(int current);

// The replacement trail of the last synonymizing run (automatic or step by
// step), process-wide; null before the first run.
const ReplacementTrail* lastReplacementTrail();
void setLastReplacementTrail(ReplacementTrail trail);
void clearLastReplacementTrail();

// "&Restore original" empties the step-by-step dialog's StepUndoStack through
// the function that dialog registers here.
void setStepUndoStackClearer(std::function<void()> clear);
void clearStepUndoStack();

} // namespace wv
