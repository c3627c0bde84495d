#include "editor/highlight.h"

#include <QTextBoundaryFinder>

#include <algorithm>
#include <optional>

namespace wv {

namespace {

InsertedItems& insertedStore()
{
    static InsertedItems inserted;
    return inserted;
}

std::optional<ReplacementTrail>& trailStore()
{
    static std::optional<ReplacementTrail> trail;
    return trail;
}

std::function<void()>& stepUndoClearer()
{
    static std::function<void()> clear;
    return clear;
}

// Marks that each lie after the one before can be written in one pass.
bool inTextOrder(const QList<HighlightMark>& marks)
{
    qsizetype end = 0;
    for (const HighlightMark& m : marks) {
        if (m.offset < end)
            return false;
        end = m.offset + m.text.size();
    }
    return true;
}

} // namespace

QString pressNoHighlightMessage()
{
    return QStringLiteral("Press 'Do not Highlight changes' ");
}

QString restoreWhileMarksMessage()
{
    return QStringLiteral("Please, you have to press 'Do not Highlight changes'");
}

QString restoreNoChangesMessage()
{
    return QStringLiteral("There are not changes performed on this document.");
}

QString restoreQuestion()
{
    return QStringLiteral("If you want to load the original document, all changes will be lost\\n\\nDo you want to proceed?");
}

QString highlightMarkText(const QString& replaced)
{
    QString mark = replaced + QStringLiteral("->");
    mark.replace(u' ', QChar::Nbsp);
    QString joined;
    joined.reserve(mark.size() + 4);
    QTextBoundaryFinder lines(QTextBoundaryFinder::Line, mark);
    qsizetype from = 0;
    for (qsizetype at = lines.toNextBoundary(); at > 0 && at < mark.size(); at = lines.toNextBoundary()) {
        joined += QStringView(mark).sliced(from, at - from);
        joined += QChar(0x2060);
        from = at;
    }
    joined += QStringView(mark).sliced(from);
    return joined;
}

// While every mark so far lies before the point the next search starts from,
// the marked text from there on is the plain text shifted by the marks, so
// the search runs on the plain text. A trail whose replacements are out of
// text order (edited by hand, or a step-by-step run) makes the marks land
// before earlier ones; from then on the marked text is kept and searched.
QList<HighlightMark> highlightMarks(const QString& text, const ReplacementTrail& trail)
{
    QList<HighlightMark> marks;
    qsizetype shift = 0;
    qsizetype lastMarkEnd = 0;
    std::optional<QString> marked;
    for (const auto& [index, r] : trail.replacements()) {
        Q_UNUSED(index);
        const qsizetype from = std::max<qsizetype>(r.start + shift - 1, 0);
        qsizetype found = -1;
        if (!marked && from >= lastMarkEnd) {
            found = text.indexOf(r.replacement, from - shift, Qt::CaseInsensitive);
            if (found >= 0)
                found += shift;
        } else {
            if (!marked)
                marked = applyHighlightMarks(text, marks);
            found = marked->indexOf(r.replacement, from, Qt::CaseInsensitive);
        }
        if (found < 0)
            continue;
        QString mark = highlightMarkText(r.replaced);
        if (marked)
            marked->insert(found, mark);
        shift += mark.size();
        lastMarkEnd = found + mark.size();
        marks.append({found, std::move(mark)});
    }
    return marks;
}

QString applyHighlightMarks(QString text, const QList<HighlightMark>& marks)
{
    if (!inTextOrder(marks)) {
        for (const HighlightMark& m : marks)
            text.insert(std::clamp<qsizetype>(m.offset, 0, text.size()), m.text);
        return text;
    }
    QString out;
    qsizetype total = text.size();
    for (const HighlightMark& m : marks)
        total += m.text.size();
    out.reserve(total);
    qsizetype copied = 0; // of text
    for (const HighlightMark& m : marks) {
        const qsizetype at = std::clamp<qsizetype>(m.offset - (out.size() - copied), copied, text.size());
        out.append(QStringView(text).sliced(copied, at - copied));
        copied = at;
        out.append(m.text);
    }
    out.append(QStringView(text).sliced(copied));
    return out;
}

const InsertedItems& getWordsInserts()
{
    return insertedStore();
}

void setWordsInserts(InsertedItems inserted)
{
    insertedStore() = std::move(inserted);
}

void DelWordsInserts()
{
    insertedStore() = InsertedItems();
}

bool hasWordsInserts()
{
    return !insertedStore().items.isEmpty();
}

QList<ColourSpan> insertedItemSpans(const QString& text, const InsertedItems& inserted)
{
    QList<ColourSpan> spans;
    const qsizetype cutBy = inserted.mode == QLatin1String("word") ? 1 : 3;
    qsizetype restStart = 0; // the rest of the text begins here
    qsizetype offset = 0;
    qsizetype length = 0;
    for (qsizetype i = 1; i < inserted.items.size(); ++i) {
        restStart = std::min(restStart + offset + length, text.size());
        const QString& item = inserted.items.at(i);
        // The cut takes the blank that closes every item but the last; the
        // last has none, so its own text loses one character less.
        const qsizetype by = item.endsWith(u' ') ? cutBy : cutBy - 1;
        const QString cut = item.left(std::max<qsizetype>(item.size() - by, 0));
        const QString sought = cut.trimmed();
        const qsizetype found = sought.isEmpty() ? -1 : text.indexOf(sought, restStart, Qt::CaseSensitive);
        if (found < 0) {
            offset = length = 0; // nothing to colour: the next item is looked for from here
            continue;
        }
        offset = found - restStart;
        length = cut.size();
        spans.append({found, std::min(length, text.size() - found)});
    }
    return spans;
}

int nextInsertMarkColour(int current)
{
    return current <= 0 ? 255 : 0;
}

const ReplacementTrail* lastReplacementTrail()
{
    return trailStore() ? &*trailStore() : nullptr;
}

void setLastReplacementTrail(ReplacementTrail trail)
{
    trailStore() = std::move(trail);
}

void clearLastReplacementTrail()
{
    trailStore().reset();
}

void setStepUndoStackClearer(std::function<void()> clear)
{
    stepUndoClearer() = std::move(clear);
}

void clearStepUndoStack()
{
    if (stepUndoClearer())
        stepUndoClearer()();
}

} // namespace wv
