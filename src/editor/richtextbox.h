#pragma once
// The rich-text box: a text widget with the operations the editor, the engine
// and the text tools rely on. Every offset counts a line break as the two
// characters CR LF, as text() returns it ("one\r\ntwo": "two" starts at 5),
// however the widget stores the text inside.

#include "editor/documentedit.h"
#include "editor/rtfdocument.h"
#include "editor/rtfwriter.h"

#include <QColor>
#include <QTextEdit>
#include <functional>
#include <optional>

class QPagedPaintDevice;
class QTextBlock;

namespace wv {

// An attribute of a selection whose characters do not all agree is Mixed.
enum class TriState { Off, On, Mixed };

// A key as the key handlers see it. A handler swallows the key by setting
// suppressed; in keyPress it may also change text to type something else.
struct RichTextKey {
    int key = 0;
    Qt::KeyboardModifiers modifiers;
    QString text;
    bool suppressed = false;
};

class RichTextBox : public QTextEdit {
    Q_OBJECT
public:
    enum FindOption { WholeWord = 2, MatchCase = 4, NoHighlight = 8 };
    Q_DECLARE_FLAGS(FindOptions, FindOption)
    enum class FileFormat { Rtf, Text };

    explicit RichTextBox(QWidget* parent = nullptr);

    // The whole document. setText gives all of the text the format of its first character.
    QString text() const;
    void setText(const QString& text);
    int textLength() const;
    QByteArray rtf() const;
    void setRtf(const QByteArray& rtf);
    RichDocument richDocument() const;
    void setRichDocument(const RichDocument& doc);

    // Selection. Setting the start collapses the selection there; the length
    // extends it from the start. Offsets beyond the text are clamped to its end.
    int selStart() const;
    void setSelStart(int offset);
    int selLength() const;
    void setSelLength(int length);
    QString selText() const;
    // Puts the text in place of the selection, in the format of the selection's
    // first character (or the format set at the caret), and leaves the caret after it.
    void setSelText(const QString& text);
    QByteArray selRtf() const;
    void setSelRtf(const QByteArray& rtf);

    // Attributes of the selection, or of the caret when nothing is selected.
    // The whole document not bold, the caret at its start.
    void clearAllBold();
    TriState selBold() const;
    void setSelBold(bool on);
    TriState selItalic() const;
    void setSelItalic(bool on);
    TriState selUnderline() const;
    void setSelUnderline(bool on);
    TriState selStrikethru() const;
    void setSelStrikethru(bool on);
    // none: mixed; an invalid colour: the automatic text colour.
    std::optional<QColor> selColor() const;
    void setSelColor(const QColor& color);
    std::optional<ParagraphAlignment> selAlignment() const;
    void setSelAlignment(ParagraphAlignment alignment);
    std::optional<QString> selFontName() const;
    void setSelFontName(const QString& name);
    std::optional<qreal> selFontSize() const; // points
    void setSelFontSize(qreal points);

    // A locked box refuses the user's edits; the program's still go through.
    bool locked() const { return isReadOnly(); }
    void setLocked(bool locked);

    // The offset of the first occurrence at or after start that ends by end
    // (-1: the end of the text), or -1. Selects it unless NoHighlight is given.
    int find(const QString& what, int start = 0, int end = -1, FindOptions options = {});

    // Loads Rich Text Format when the file holds it, else plain text (UTF-8, or
    // Windows-1252 when it is not valid UTF-8). The undo history starts afresh.
    bool loadFile(const QString& path, QString* error = nullptr);
    // Plain text is written as UTF-8 with CR LF line ends. Atomic.
    bool saveFile(const QString& path, FileFormat format, QString* error = nullptr) const;

    void printTo(QPagedPaintDevice* printer, bool selectionOnly = false) const;

    // Applies an edit list in one undo step and one repaint. Offsets refer to the
    // text before any of the edits. False, and nothing changed, when the edits
    // overlap or reach beyond the text.
    bool applyEdits(QList<DocumentEdit> edits);

    // Between our offsets and the widget's positions (one character per break).
    int toPosition(int offset) const;
    int toOffset(int position) const;

Q_SIGNALS:
    void changed(); // the text changed (not for formatting alone)
    void clicked();
    void mouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint position);
    void mouseUp(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint position);
    void keyDown(wv::RichTextKey* key);
    void keyPress(wv::RichTextKey* key);
    void keyUp(wv::RichTextKey* key);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    QMimeData* createMimeDataFromSelection() const override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    class OwnEdit;

    void onContentsChange(int position, int removed, int added);
    void replaceSelection(const RichDocument& content, const QString& plain);
    void insertPlain(QTextCursor& cursor, const QString& normalized, const QTextCharFormat& format) const;
    void insertRich(QTextCursor& cursor, const RichDocument& doc) const;
    void rebuildDocument(const std::function<void(QTextCursor&)>& fill);
    QTextCharFormat formatAt(int position) const;
    QTextCharFormat formatInBlock(const QTextBlock& block, int position) const;
    QTextCharFormat insertionFormat(const QTextCursor& cursor) const;
    void mergeSelectionFormat(const QTextCharFormat& format);
    RichDocument modelOf(int from, int to) const;
    CharFormat toModel(const QTextCharFormat& format) const;
    QTextCharFormat toQt(const CharFormat& format) const;
    RtfWriteOptions writeOptions() const;

    // text() kept between calls: rebuilt after the user's edits, patched by our own.
    mutable QString m_text;
    mutable bool m_textValid = false;
    int m_ownEdits = 0; // while set, changes come from this class and are accounted for here
};

Q_DECLARE_OPERATORS_FOR_FLAGS(RichTextBox::FindOptions)

} // namespace wv
