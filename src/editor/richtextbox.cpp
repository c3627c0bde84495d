/*
 * Wraps a QTextEdit as a text box addressed by offsets in which each line break counts as the two
 * characters CR LF, while Qt positions count it as one. An offset is the position plus the number
 * of the block that holds it. The plain text is cached in m_text and rebuilt from the blocks only
 * after changes the class did not make itself. Its own edits run under OwnEdit, patch the cache
 * directly and emit changed() once. Rich text moves through the RichDocument model to and from
 * RTF, and key and mouse events are re-emitted for handlers.
 */
#include "editor/richtextbox.h"

#include "editor/rtfreader.h"
#include "shell/services.h"

#include <QFile>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPagedPaintDevice>
#include <QSaveFile>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextDocumentFragment>

namespace wv {

namespace {

const QString kRtfMime = QStringLiteral("text/rtf");
// Checked in this order when pasting, so text/rtf wins when a source offers several types.
const QStringList kRtfMimes = {kRtfMime, QStringLiteral("application/rtf"), QStringLiteral("text/richtext")};

// What counts as part of a word for whole-word find: letters, digits, combining marks and the
// underscore.
bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c.isMark() || c == u'_';
}

Qt::Alignment toQtAlignment(ParagraphAlignment a)
{
    switch (a) {
    case ParagraphAlignment::Center:
        return Qt::AlignHCenter;
    case ParagraphAlignment::Right:
        return Qt::AlignRight;
    case ParagraphAlignment::Justify:
        return Qt::AlignJustify;
    case ParagraphAlignment::Left:
        break;
    }
    return Qt::AlignLeft;
}

ParagraphAlignment fromQtAlignment(Qt::Alignment a)
{
    // Center is tested first, so a value carrying several horizontal flags maps to the first one
    // that matches. No flag at all gives Left.
    if (a & Qt::AlignHCenter)
        return ParagraphAlignment::Center;
    if (a & Qt::AlignRight)
        return ParagraphAlignment::Right;
    if (a & Qt::AlignJustify)
        return ParagraphAlignment::Justify;
    return ParagraphAlignment::Left;
}

// The one value all text fragments of [from, to) agree on, none when they differ,
// or the value at from when the range holds no text (only line breaks).
template <typename T, typename Get>
std::optional<T> commonValue(const QTextDocument* doc, int from, int to, const QTextCharFormat& atFrom, Get get)
{
    // Fragments never include the block separators, so a break inside the range takes no part. An
    // empty range, such as a bare caret, reaches no fragment and reports atFrom.
    std::optional<T> value;
    for (QTextBlock b = doc->findBlock(from); b.isValid() && b.position() < to; b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            if (f.position() >= to || f.position() + f.length() <= from)
                continue;
            const T v = get(f.charFormat());
            if (!value)
                value = v;
            else if (!(*value == v))
                return std::nullopt;
        }
    }
    if (!value)
        value = get(atFrom);
    return value;
}

TriState toTriState(const std::optional<bool>& v)
{
    // Values that differ across the range come back as Mixed.
    if (!v)
        return TriState::Mixed;
    return *v ? TriState::On : TriState::Off;
}

} // namespace

// Marks a change this class makes and accounts for itself: the cached text is
// patched by the caller, and change notifications are sent by it once.
class RichTextBox::OwnEdit {
public:
    explicit OwnEdit(RichTextBox* box)
        : m_box(box)
    {
        // A counter, not a flag, so nested OwnEdit scopes keep notifications off until the
        // outermost one ends.
        ++m_box->m_ownEdits;
    }
    ~OwnEdit() { --m_box->m_ownEdits; }
    OwnEdit(const OwnEdit&) = delete;
    OwnEdit& operator=(const OwnEdit&) = delete;

private:
    RichTextBox* m_box;
};

RichTextBox::RichTextBox(QWidget* parent)
    : QTextEdit(parent)
{
    setAcceptRichText(false); // pastes go through insertFromMimeData: RTF or plain text only
    connect(document(), &QTextDocument::contentsChange, this, &RichTextBox::onContentsChange);
}

void RichTextBox::onContentsChange(int, int, int)
{
    // Changes made by this class are skipped here. Any other change, such as typing or undo, drops
    // the cached text, and the next text() rebuilds it.
    if (m_ownEdits > 0)
        return;
    m_textValid = false;
    emit changed();
}

// ---- offsets ----------------------------------------------------------------

int RichTextBox::toOffset(int position) const
{
    const QTextDocument* doc = document();
    // Positions beyond the last character clamp to it, since the final paragraph separator is not
    // text. Example: in "ab\r\ncd", position 3 is 'c' in block 1, which gives offset 4.
    position = std::clamp(position, 0, doc->characterCount() - 1);
    return position + doc->findBlock(position).blockNumber();
}

// Every break before a block adds one character to our offsets, so the block
// holding an offset is found by bisection over the block numbers.
int RichTextBox::toPosition(int offset) const
{
    const QTextDocument* doc = document();
    if (offset <= 0)
        return 0;
    int lo = 0;
    int hi = doc->blockCount() - 1;
    while (lo < hi) {
        // The upper middle is taken so that lo = mid always makes progress. The loop ends at the
        // last block whose start, as an offset, is at or before offset.
        const int mid = (lo + hi + 1) / 2;
        if (doc->findBlockByNumber(mid).position() + mid <= offset)
            lo = mid;
        else
            hi = mid - 1;
    }
    const QTextBlock block = doc->findBlockByNumber(lo);
    // Example in "ab\r\ncd": offset 2 (the CR) lies in block 0 with within 2, equal to its text
    // length, and gives position 2 at the end of "ab". Offset 3 (the LF) gives within 3 and falls
    // to the start of block 1, position 3.
    const int within = offset - (block.position() + lo);
    const int textLength = block.length() - 1;
    if (within <= textLength)
        return block.position() + within;
    // Inside or past the CR LF that ends the block: the next block's start.
    return std::min(block.position() + block.length(), doc->characterCount() - 1);
}

int RichTextBox::textLength() const
{
    const QTextDocument* doc = document();
    // The characters without the final paragraph separator, plus one more for each break. Example:
    // "ab\r\ncd" has 5 + 1 = 6.
    return doc->characterCount() - 1 + doc->blockCount() - 1;
}

// ---- whole document ---------------------------------------------------------

QString RichTextBox::text() const
{
    // Rebuilt lazily from the blocks joined with CR LF, so the indexes of the result are exactly
    // the offsets used by this class.
    if (!m_textValid) {
        QString text;
        text.reserve(textLength());
        for (QTextBlock b = document()->begin(); b.isValid(); b = b.next()) {
            if (b != document()->begin())
                text += QLatin1String("\r\n");
            text += b.text();
        }
        m_text = text;
        m_textValid = true;
    }
    return m_text;
}

void RichTextBox::setText(const QString& text)
{
    const QString normalized = normalizeLineBreaks(text);
    {
        OwnEdit own(this);
        // Taken before the rebuild, so the new text keeps the format of the old first character.
        const QTextCharFormat format = formatAt(0);
        rebuildDocument([&](QTextCursor& c) {
            c.setBlockCharFormat(format); // what is typed into an empty text
            insertPlain(c, normalized, format);
        });
    }
    // The cache is set directly and changed() is sent once, because OwnEdit suppressed the
    // notifications of the rebuild itself.
    m_text = normalized;
    m_textValid = true;
    emit changed();
}

QByteArray RichTextBox::rtf() const
{
    return RtfWriter::write(richDocument(), writeOptions());
}

void RichTextBox::setRtf(const QByteArray& rtf)
{
    setRichDocument(RtfReader::read(rtf));
}

RichDocument RichTextBox::richDocument() const
{
    // The whole text, up to but not including the final paragraph separator.
    return modelOf(0, document()->characterCount() - 1);
}

void RichTextBox::setRichDocument(const RichDocument& doc)
{
    {
        OwnEdit own(this);
        rebuildDocument([&](QTextCursor& c) { insertRich(c, doc); });
    }
    // The cache relies on the model's plain text matching what insertRich put in.
    m_text = doc.plainText();
    m_textValid = true;
    emit changed();
}

// ---- selection --------------------------------------------------------------

int RichTextBox::selStart() const
{
    // Only the start counts, whichever way the selection was made.
    return toOffset(textCursor().selectionStart());
}

void RichTextBox::setSelStart(int offset)
{
    QTextCursor c = textCursor();
    // Collapses any selection to a caret at that offset; setSelLength then extends from there.
    c.setPosition(toPosition(offset));
    setTextCursor(c);
}

int RichTextBox::selLength() const
{
    const QTextCursor c = textCursor();
    return toOffset(c.selectionEnd()) - toOffset(c.selectionStart());
}

void RichTextBox::setSelLength(int length)
{
    QTextCursor c = textCursor();
    const int start = c.selectionStart();
    c.setPosition(start);
    // Measured in offsets from the selection start, and a negative length selects nothing.
    // Example: from offset 0 in "ab\r\ncd", length 3 ends on the LF and selects "ab" together with
    // the break.
    c.setPosition(toPosition(toOffset(start) + std::max(length, 0)), QTextCursor::KeepAnchor);
    setTextCursor(c);
}

QString RichTextBox::selText() const
{
    const QTextCursor c = textCursor();
    if (!c.hasSelection())
        return QString();
    const int start = toOffset(c.selectionStart());
    // Read from the cached text, so breaks come back as CR LF.
    return text().mid(start, toOffset(c.selectionEnd()) - start);
}

void RichTextBox::setSelText(const QString& text)
{
    const QString normalized = normalizeLineBreaks(text);
    QTextCursor c = textCursor();
    const int start = toOffset(c.selectionStart());
    const int oldLength = toOffset(c.selectionEnd()) - start;
    {
        OwnEdit own(this);
        // The first replaced character gives the format, or the caret's format when nothing is
        // selected. It is read before the removal changes it.
        const QTextCharFormat format = insertionFormat(c);
        // One edit block, so the removal and the insertion undo as a single step.
        c.beginEditBlock();
        c.removeSelectedText();
        insertPlain(c, normalized, format);
        c.endEditBlock();
        setTextCursor(c);
    }
    // An invalid cache is left for text() to rebuild. A valid one is patched using offsets taken
    // before the edit.
    if (m_textValid)
        m_text.replace(start, oldLength, normalized);
    emit changed();
}

QByteArray RichTextBox::selRtf() const
{
    const QTextCursor c = textCursor();
    return RtfWriter::write(modelOf(c.selectionStart(), c.selectionEnd()), writeOptions());
}

void RichTextBox::setSelRtf(const QByteArray& rtf)
{
    const RichDocument doc = RtfReader::read(rtf);
    replaceSelection(doc, doc.plainText());
}

void RichTextBox::replaceSelection(const RichDocument& content, const QString& plain)
{
    QTextCursor c = textCursor();
    const int start = toOffset(c.selectionStart());
    const int oldLength = toOffset(c.selectionEnd()) - start;
    {
        OwnEdit own(this);
        c.beginEditBlock();
        c.removeSelectedText();
        insertRich(c, content);
        c.endEditBlock();
        setTextCursor(c);
    }
    // plain must match, offset for offset, the text insertRich put in; otherwise the patched cache
    // drifts from the document.
    if (m_textValid)
        m_text.replace(start, oldLength, plain);
    emit changed();
}

// ---- attributes -------------------------------------------------------------

void RichTextBox::clearAllBold()
{
    // Leaves a caret at the start, not a selection.
    selectAll();
    setSelBold(false);
    setSelStart(0);
}

TriState RichTextBox::selBold() const
{
    const QTextCursor c = textCursor();
    // Any weight from DemiBold up counts as bold. A selection that mixes bold and normal gives
    // Mixed.
    return toTriState(commonValue<bool>(document(), c.selectionStart(), c.selectionEnd(), c.charFormat(),
                                        [](const QTextCharFormat& f) { return f.fontWeight() >= QFont::DemiBold; }));
}

void RichTextBox::setSelBold(bool on)
{
    QTextCharFormat f;
    f.setFontWeight(on ? QFont::Bold : QFont::Normal);
    mergeSelectionFormat(f);
}

TriState RichTextBox::selItalic() const
{
    const QTextCursor c = textCursor();
    return toTriState(commonValue<bool>(document(), c.selectionStart(), c.selectionEnd(), c.charFormat(),
                                        [](const QTextCharFormat& f) { return f.fontItalic(); }));
}

void RichTextBox::setSelItalic(bool on)
{
    QTextCharFormat f;
    f.setFontItalic(on);
    mergeSelectionFormat(f);
}

TriState RichTextBox::selUnderline() const
{
    const QTextCursor c = textCursor();
    return toTriState(commonValue<bool>(document(), c.selectionStart(), c.selectionEnd(), c.charFormat(),
                                        [](const QTextCharFormat& f) { return f.fontUnderline(); }));
}

void RichTextBox::setSelUnderline(bool on)
{
    QTextCharFormat f;
    f.setFontUnderline(on);
    mergeSelectionFormat(f);
}

TriState RichTextBox::selStrikethru() const
{
    const QTextCursor c = textCursor();
    return toTriState(commonValue<bool>(document(), c.selectionStart(), c.selectionEnd(), c.charFormat(),
                                        [](const QTextCharFormat& f) { return f.fontStrikeOut(); }));
}

void RichTextBox::setSelStrikethru(bool on)
{
    QTextCharFormat f;
    f.setFontStrikeOut(on);
    mergeSelectionFormat(f);
}

std::optional<QColor> RichTextBox::selColor() const
{
    const QTextCursor c = textCursor();
    return commonValue<QColor>(document(), c.selectionStart(), c.selectionEnd(), c.charFormat(),
                               [](const QTextCharFormat& f) {
                                   // No brush is reported as the invalid QColor, so the automatic
                                   // colour compares equal only to itself.
                                   return f.foreground().style() == Qt::NoBrush ? QColor() : f.foreground().color();
                               });
}

void RichTextBox::setSelColor(const QColor& color)
{
    QTextCharFormat f;
    if (color.isValid()) {
        f.setForeground(color);
        mergeSelectionFormat(f);
        return;
    }
    // The automatic colour is the absence of one, which a merge cannot express.
    OwnEdit own(this);
    QTextCursor c = textCursor();
    if (!c.hasSelection()) {
        // With only a caret, the format for the next typed text loses its colour.
        QTextCharFormat current = c.charFormat();
        current.clearForeground();
        setCurrentCharFormat(current);
        return;
    }
    struct Piece {
        int from;
        int to;
        QTextCharFormat format;
    };
    QList<Piece> pieces; // collected first: setting formats splits and merges the fragments
    const int from = c.selectionStart();
    const int to = c.selectionEnd();
    for (QTextBlock b = document()->findBlock(from); b.isValid() && b.position() < to; b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            const int s = std::max(frag.position(), from);
            const int e = std::min(frag.position() + frag.length(), to);
            if (s < e) {
                // Each piece keeps every other attribute of its fragment. setCharFormat below
                // replaces the format whole, so only the colour goes.
                pieces.append({s, e, frag.charFormat()});
                pieces.last().format.clearForeground();
            }
        }
    }
    // One edit block makes all pieces a single undo step.
    c.beginEditBlock();
    for (const Piece& piece : pieces) {
        QTextCursor part(document());
        part.setPosition(piece.from);
        part.setPosition(piece.to, QTextCursor::KeepAnchor);
        part.setCharFormat(piece.format);
    }
    c.endEditBlock();
}

std::optional<ParagraphAlignment> RichTextBox::selAlignment() const
{
    const QTextCursor c = textCursor();
    std::optional<ParagraphAlignment> value;
    // Starts at the block of the selection start and stops after the block holding the selection
    // end, so a caret checks only its own block. Differing alignments give none.
    for (QTextBlock b = document()->findBlock(c.selectionStart()); b.isValid(); b = b.next()) {
        const ParagraphAlignment a = fromQtAlignment(b.blockFormat().alignment());
        if (value && *value != a)
            return std::nullopt;
        value = a;
        if (b.position() + b.length() > c.selectionEnd())
            break;
    }
    return value;
}

void RichTextBox::setSelAlignment(ParagraphAlignment alignment)
{
    OwnEdit own(this);
    QTextCursor c = textCursor();
    QTextBlockFormat f;
    f.setAlignment(toQtAlignment(alignment));
    // Merges into every block the selection touches, or into the caret's block.
    c.mergeBlockFormat(f);
}

std::optional<QString> RichTextBox::selFontName() const
{
    const QTextCursor c = textCursor();
    // Fragments without a family report the default font's family through toModel.
    return commonValue<QString>(document(), c.selectionStart(), c.selectionEnd(), c.charFormat(),
                                [this](const QTextCharFormat& f) { return toModel(f).fontName; });
}

void RichTextBox::setSelFontName(const QString& name)
{
    QTextCharFormat f;
    f.setFontFamilies(QStringList{name});
    mergeSelectionFormat(f);
}

std::optional<qreal> RichTextBox::selFontSize() const
{
    const QTextCursor c = textCursor();
    const qreal fallback = document()->defaultFont().pointSizeF();
    return commonValue<qreal>(document(), c.selectionStart(), c.selectionEnd(), c.charFormat(),
                              [fallback](const QTextCharFormat& f) {
                                  return f.hasProperty(QTextFormat::FontPointSize) ? f.fontPointSize() : fallback;
                              });
}

void RichTextBox::setSelFontSize(qreal points)
{
    // A size of zero or below is ignored.
    if (points <= 0)
        return;
    QTextCharFormat f;
    f.setFontPointSize(points);
    mergeSelectionFormat(f);
}

void RichTextBox::mergeSelectionFormat(const QTextCharFormat& format)
{
    // Only formats change here, so the cached text stays valid and no changed() is emitted.
    OwnEdit own(this);
    QTextCursor c = textCursor();
    // Without a selection, the format applies to what is typed next, not to any existing text.
    if (c.hasSelection())
        c.mergeCharFormat(format);
    else
        mergeCurrentCharFormat(format);
}

void RichTextBox::setLocked(bool locked)
{
    setReadOnly(locked);
    // Unlocking relies on setReadOnly(false), which in QTextEdit restores the editor's own
    // interaction flags.
    if (locked) // still a caret and keyboard selection, as an editor that only refuses changes
        setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
}

// ---- find -------------------------------------------------------------------

int RichTextBox::find(const QString& what, int start, int end, FindOptions options)
{
    // Searches the cached text, so start, end and the result are all offsets. An end below 0 or
    // past the text means the end of the text, and a match must end at or before it.
    const QString needle = normalizeLineBreaks(what);
    const QString& haystack = text();
    const int length = int(haystack.size());
    const int limit = end < 0 || end > length ? length : end;
    start = std::max(start, 0);
    if (needle.isEmpty() || start > length)
        return -1;
    const Qt::CaseSensitivity cs = options.testFlag(MatchCase) ? Qt::CaseSensitive : Qt::CaseInsensitive;
    for (qsizetype at = haystack.indexOf(needle, start, cs); at >= 0; at = haystack.indexOf(needle, at + 1, cs)) {
        const qsizetype after = at + needle.size();
        // Matches come in rising order, so the first one that ends past the limit ends the search.
        if (after > limit)
            return -1;
        // Example: in "cat scat", a whole-word search for "cat" from offset 1 finds offset 5. The
        // 's' before it rules it out, and the search returns -1.
        if (options.testFlag(WholeWord)
            && ((at > 0 && isWordChar(haystack.at(at - 1))) || (after < length && isWordChar(haystack.at(after)))))
            continue;
        // The match is selected unless NoHighlight is set; its offset is returned either way.
        if (!options.testFlag(NoHighlight)) {
            setSelStart(int(at));
            setSelLength(int(needle.size()));
        }
        return int(at);
    }
    return -1;
}

// ---- files and printing -----------------------------------------------------

bool RichTextBox::loadFile(const QString& path, QString* error)
{
    QFile file(toFileSystemPath(path));
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = tr("Cannot open \"%1\": %2").arg(path, file.errorString());
        return false;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        if (error)
            *error = tr("Cannot read \"%1\": %2").arg(path, file.errorString());
        return false;
    }
    // RTF is recognised by the content of the bytes. Anything else is decoded as plain text.
    if (RtfReader::looksLikeRtf(bytes))
        setRtf(bytes);
    else
        setText(decodeText(bytes));
    // The load itself cannot be undone back to the previous document.
    document()->clearUndoRedoStacks();
    return true;
}

bool RichTextBox::saveFile(const QString& path, FileFormat format, QString* error) const
{
    QSaveFile file(toFileSystemPath(path));
    // Plain text is written as UTF-8, with the CR LF breaks of text().
    const QByteArray bytes = format == FileFormat::Rtf ? rtf() : text().toUtf8();
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves the old file as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        if (error)
            *error = tr("Cannot write \"%1\": %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

void RichTextBox::printTo(QPagedPaintDevice* printer, bool selectionOnly) const
{
    const QTextCursor c = textCursor();
    if (!selectionOnly || !c.hasSelection()) {
        document()->print(printer);
        return;
    }
    // Only the selection is copied into a scratch document with the same default font, and that
    // document is printed.
    QTextDocument part;
    part.setDefaultFont(document()->defaultFont());
    QTextCursor(&part).insertFragment(c.selection());
    part.print(printer);
}

// ---- edit lists -------------------------------------------------------------

bool RichTextBox::applyEdits(QList<DocumentEdit> edits)
{
    // When sortEdits refuses the list, false is returned and nothing changes.
    if (!sortEdits(edits, textLength()))
        return false;
    if (edits.isEmpty())
        return true;
    struct Step {
        int from;
        int to;
        QString text;
        QTextCharFormat format;
    };
    // Positions and formats are taken before anything changes, in one sweep over
    // the blocks (the offsets only grow); applying from the last edit backwards
    // then keeps the earlier positions valid.
    const QTextDocument* doc = document();
    QTextBlock block = doc->begin();
    int blockNumber = 0;
    int blockOffset = 0; // our offset of the block's start
    auto positionOf = [&](int offset) {
        // Moves block forward while the next block's start, as an offset, is at or before offset.
        // It never moves back, so the edits must come in rising offset order.
        for (QTextBlock next = block.next(); next.isValid(); next = block.next()) {
            const int nextOffset = next.position() + blockNumber + 1;
            if (nextOffset > offset)
                break;
            block = next;
            ++blockNumber;
            blockOffset = nextOffset;
        }
        const int within = offset - blockOffset;
        // A within below the block's length covers its text and the CR, which maps to the end of
        // the block. The LF maps to the start of the next block, as in toPosition.
        if (within < block.length())
            return block.position() + within;
        return std::min(block.position() + block.length(), doc->characterCount() - 1);
    };
    QList<Step> steps;
    steps.reserve(edits.size());
    for (const DocumentEdit& e : edits) {
        const int from = positionOf(e.offset);
        // Replaced text gives its format; an insertion takes that of the character
        // before it, as typing does, or of the next one at a line start.
        const bool replaces = e.length > 0;
        // Read before the second positionOf call below, which can move block past this edit's
        // start.
        QTextCharFormat format = formatInBlock(block, replaces || from == block.position() ? from : from - 1);
        if (e.bold)
            format.setFontWeight(*e.bold ? QFont::Bold : QFont::Normal);
        // Example: replacing offset 4, length 2, in "ab\r\ncd" gives from 3 and to 5, which is
        // "cd".
        steps.append({from, positionOf(e.offset + e.length), normalizeLineBreaks(e.text), format});
    }
    {
        OwnEdit own(this);
        QTextCursor c(document());
        c.beginEditBlock();
        // Applied from the last step backwards, so each edit changes only text after the positions
        // still to be used.
        for (auto it = steps.crbegin(); it != steps.crend(); ++it) {
            c.setPosition(it->from);
            c.setPosition(it->to, QTextCursor::KeepAnchor);
            c.removeSelectedText();
            insertPlain(c, it->text, it->format);
        }
        c.endEditBlock();
    }
    if (m_textValid)
        m_text = wv::applyEdits(m_text, edits);
    emit changed();
    return true;
}

// ---- conversions ------------------------------------------------------------

// Qt lays out a document rebuilt from empty in one edit block lazily, a step at
// a time; a replaced one is laid out whole before the call returns, seconds
// for megabytes on screen. Replacing the whole text was never undoable (the
// history's offsets would be wrong), so no undo record is kept meanwhile.
void RichTextBox::rebuildDocument(const std::function<void(QTextCursor&)>& fill)
{
    // Without a caret while text goes in: a caret carried along would be
    // asked where it is on screen, laying the document out whole.
    setTextCursor(QTextCursor());
    // Undo is off only during the rebuild and is then set back to its earlier state.
    const bool undo = document()->isUndoRedoEnabled();
    document()->setUndoRedoEnabled(false);
    QTextCursor block(document());
    block.beginEditBlock();
    document()->clear();
    QTextCursor c(document());
    QTextBlockFormat first = c.blockFormat();
    // The first block starts left-aligned; insertRich sets its alignment from the first paragraph.
    first.setAlignment(Qt::AlignLeft);
    c.setBlockFormat(first);
    fill(c);
    block.endEditBlock();
    document()->setUndoRedoEnabled(undo);
    // Puts a fresh caret at the start of the rebuilt text.
    setTextCursor(QTextCursor(document()));
}

// The format of the character at position, looked up in its block.
QTextCharFormat RichTextBox::formatInBlock(const QTextBlock& block, int position) const
{
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment f = it.fragment();
        if (position >= f.position() && position < f.position() + f.length())
            return f.charFormat();
    }
    // A position in no fragment, such as the block's end or an empty block, gives the block's
    // character format.
    return block.charFormat();
}

// The format of the character at position (the first one of a block at its start).
QTextCharFormat RichTextBox::formatAt(int position) const
{
    QTextCursor c(const_cast<QTextDocument*>(document()));
    const QTextBlock block = document()->findBlock(position);
    // A cursor reports the character before it, so it is placed one past position; at a block
    // start it already reports the first character. The result is clamped to the last valid
    // position.
    c.setPosition(position == block.position() ? position : std::min(position + 1, document()->characterCount() - 1));
    return c.charFormat();
}

QTextCharFormat RichTextBox::insertionFormat(const QTextCursor& cursor) const
{
    // A caret gives the format typing would use; a selection gives the format of its first
    // character.
    if (!cursor.hasSelection())
        return cursor.charFormat();
    return formatAt(cursor.selectionStart());
}

void RichTextBox::insertPlain(QTextCursor& cursor, const QString& normalized, const QTextCharFormat& format) const
{
    qsizetype start = 0;
    while (true) {
        const qsizetype br = normalized.indexOf(QLatin1String("\r\n"), start);
        const QString line = normalized.mid(start, br < 0 ? -1 : br - start);
        // An empty line inserts no text, but its break still opens a block that carries format.
        // Example: "a\r\n\r\nb" gives the blocks "a", "" and "b".
        if (!line.isEmpty())
            cursor.insertText(line, format);
        if (br < 0)
            break;
        // The new block copies the current block's format, alignment included.
        cursor.insertBlock(cursor.blockFormat(), format);
        start = br + 2;
    }
}

void RichTextBox::insertRich(QTextCursor& cursor, const RichDocument& doc) const
{
    // A document uses a handful of formats; converting each run's anew costs
    // as much as inserting it.
    QList<std::pair<CharFormat, QTextCharFormat>> converted;
    auto qtFormat = [&](const CharFormat& format) -> const QTextCharFormat& {
        for (const auto& [model, qt] : std::as_const(converted)) {
            if (model == format)
                return qt;
        }
        // At most 64 converted formats are kept, and the oldest is dropped first. The returned
        // reference is used at once, before the next lookup can drop it.
        if (converted.size() >= 64)
            converted.removeFirst();
        converted.append({format, toQt(format)});
        return converted.last().second;
    };
    const bool atBlockStart = cursor.atBlockStart();
    for (qsizetype i = 0; i < doc.paragraphs.size(); ++i) {
        const RichParagraph& p = doc.paragraphs.at(i);
        QTextBlockFormat block = cursor.blockFormat();
        block.setAlignment(toQtAlignment(p.alignment));
        // An empty paragraph takes the cursor's format, because it has no run to give one.
        const QTextCharFormat first = p.isEmpty() ? cursor.charFormat() : qtFormat(p.runs().first().format);
        // The first paragraph joins the cursor's current block, and its alignment is applied only
        // when the insertion starts at a block start. A paste inside a line therefore leaves that
        // line's alignment alone. Each later paragraph opens a new block.
        if (i > 0)
            cursor.insertBlock(block, first);
        else if (atBlockStart)
            cursor.setBlockFormat(block);
        for (const RichRun& run : p.runs())
            cursor.insertText(run.text, qtFormat(run.format));
    }
}

RichDocument RichTextBox::modelOf(int from, int to) const
{
    RichDocument doc;
    // An empty or reversed range gives a document with no paragraphs.
    if (to <= from)
        return doc;
    // One paragraph per block touched, with fragments clipped to [from, to). A range that ends
    // just after a break, with to at the next block's start, also takes that block as an empty
    // paragraph standing for the break.
    for (QTextBlock b = document()->findBlock(from); b.isValid() && b.position() <= to; b = b.next()) {
        RichParagraph p;
        p.alignment = fromQtAlignment(b.blockFormat().alignment());
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            const int s = std::max(f.position(), from);
            const int e = std::min(f.position() + f.length(), to);
            if (s < e)
                p.append(f.text().mid(s - f.position(), e - s), toModel(f.charFormat()));
        }
        doc.paragraphs.append(p);
        if (b.position() + b.length() - 1 >= to)
            break; // the range ends before this block's break
    }
    return doc;
}

CharFormat RichTextBox::toModel(const QTextCharFormat& format) const
{
    const QFont base = document()->defaultFont();
    CharFormat m;
    m.bold = format.fontWeight() >= QFont::DemiBold;
    m.italic = format.fontItalic();
    m.underline = format.fontUnderline();
    m.strike = format.fontStrikeOut();
    if (format.foreground().style() != Qt::NoBrush)
        m.color = format.foreground().color().rgb() & 0xFFFFFF;
    const QStringList families = format.fontFamilies().toStringList();
    m.fontName = !families.isEmpty() ? families.first() : base.family();
    const qreal points = format.hasProperty(QTextFormat::FontPointSize) ? format.fontPointSize() : base.pointSizeF();
    // Half points, rounded: 10.5 pt gives 21. A size that is not positive gives 20.
    m.halfPoints = points > 0 ? qRound(points * 2) : 20;
    return m;
}

QTextCharFormat RichTextBox::toQt(const CharFormat& m) const
{
    QTextCharFormat f;
    f.setFontWeight(m.bold ? QFont::Bold : QFont::Normal);
    f.setFontItalic(m.italic);
    f.setFontUnderline(m.underline);
    f.setFontStrikeOut(m.strike);
    if (m.color)
        f.setForeground(QColor(QRgb(0xFF000000u | *m.color)));
    if (!m.fontName.isEmpty())
        f.setFontFamilies(QStringList{m.fontName});
    // A size of zero or below stays unset, so the default font's size applies.
    if (m.halfPoints > 0)
        f.setFontPointSize(m.halfPoints / 2.0);
    return f;
}

RtfWriteOptions RichTextBox::writeOptions() const
{
    const QFont base = document()->defaultFont();
    RtfWriteOptions options;
    options.defaultFontName = base.family();
    if (base.pointSizeF() > 0)
        options.defaultHalfPoints = qRound(base.pointSizeF() * 2);
    return options;
}

// ---- events -----------------------------------------------------------------

void RichTextBox::keyPressEvent(QKeyEvent* event)
{
    RichTextKey key{event->key(), event->modifiers(), event->text(), false};
    // Handlers may set suppressed to swallow the key before the text edit sees it.
    emit keyDown(&key);
    if (key.suppressed) {
        event->accept();
        return;
    }
    if (!key.text.isEmpty()) {
        const QString typed = key.text;
        emit keyPress(&key);
        // Suppressing the key or emptying its text swallows the key.
        if (key.suppressed || key.text.isEmpty()) {
            event->accept();
            return;
        }
        // A handler replaced the typed text, so that text goes in instead unless the box is
        // read-only. The original key is swallowed either way.
        if (key.text != typed) {
            if (!isReadOnly())
                insertPlainText(key.text);
            event->accept();
            return;
        }
    }
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        && event->modifiers().testFlag(Qt::ShiftModifier)) {
        // A soft line break would be one character where our offsets count two.
        QKeyEvent plain(event->type(), event->key(), event->modifiers() & ~Qt::ShiftModifier, event->text(),
                        event->isAutoRepeat(), ushort(event->count()));
        QTextEdit::keyPressEvent(&plain);
        event->setAccepted(plain.isAccepted());
        return;
    }
    QTextEdit::keyPressEvent(event);
}

void RichTextBox::keyReleaseEvent(QKeyEvent* event)
{
    RichTextKey key{event->key(), event->modifiers(), event->text(), false};
    emit keyUp(&key);
    if (key.suppressed) {
        event->accept();
        return;
    }
    QTextEdit::keyReleaseEvent(event);
}

void RichTextBox::mousePressEvent(QMouseEvent* event)
{
    emit mouseDown(event->button(), event->modifiers(), event->position().toPoint());
    QTextEdit::mousePressEvent(event);
}

void RichTextBox::mouseReleaseEvent(QMouseEvent* event)
{
    // The base class runs first, so mouseUp and clicked handlers see the selection the click made.
    QTextEdit::mouseReleaseEvent(event);
    emit mouseUp(event->button(), event->modifiers(), event->position().toPoint());
    // Only a left-button release counts as a click.
    if (event->button() == Qt::LeftButton)
        emit clicked();
}

bool RichTextBox::canInsertFromMimeData(const QMimeData* source) const
{
    for (const QString& mime : kRtfMimes) {
        if (source->hasFormat(mime))
            return true;
    }
    return source->hasText();
}

QMimeData* RichTextBox::createMimeDataFromSelection() const
{
    auto* data = new QMimeData;
    // Plain text with LF breaks, next to the RTF of the selection.
    data->setText(selText().replace(QLatin1String("\r\n"), QLatin1String("\n")));
    data->setData(kRtfMime, selRtf());
    return data;
}

void RichTextBox::insertFromMimeData(const QMimeData* source)
{
    // A locked box takes no paste or drop.
    if (isReadOnly())
        return;
    for (const QString& mime : kRtfMimes) {
        // The first RTF type in kRtfMimes order wins over plain text.
        if (source->hasFormat(mime)) {
            const RichDocument doc = RtfReader::read(source->data(mime));
            replaceSelection(doc, doc.plainText());
            ensureCursorVisible();
            return;
        }
    }
    if (source->hasText()) {
        setSelText(source->text());
        ensureCursorVisible();
    }
}

} // namespace wv
