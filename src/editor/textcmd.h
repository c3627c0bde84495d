#pragma once
// The editor's own undo list: every typed character is a TextCmd that
// replaces the selection of the document box, recorded in a CommandList.
// Commands work on a TextControl, so the same code drives the rich-text box
// and a plain string in tests and tools.

#include <QList>
#include <QString>
#include <memory>

namespace wv {

// A text with a selection; offsets count a line break as CR LF.
class TextControl {
public:
    virtual ~TextControl() = default;
    virtual int selStart() const = 0;
    virtual int selLength() const = 0;
    virtual QString selText() const = 0;
    virtual void setSelection(int start, int length) = 0;
    // Puts the text in place of the selection and leaves the caret after it.
    virtual void replaceSelection(const QString& text) = 0;
};

// A string with a selection.
class PlainTextControl final : public TextControl {
public:
    explicit PlainTextControl(const QString& text = QString());

    QString text() const { return m_text; }
    void setText(const QString& text);

    int selStart() const override { return m_start; }
    int selLength() const override { return m_length; }
    QString selText() const override { return m_text.mid(m_start, m_length); }
    void setSelection(int start, int length) override;
    void replaceSelection(const QString& text) override;

private:
    QString m_text;
    int m_start = 0;
    int m_length = 0;
};

// One replacement of the selection.
class TextCmd {
public:
    // Takes the box, the new text and, from the box's current selection,
    // OldStart, OldLength and the old text.
    void Initialize(TextControl* ctl, const QString& newText);
    // Selects OldLength characters from OldStart and puts NewText there.
    void Apply();
    // Selects as many characters from OldStart as NewText has and puts the old text back.
    void Undo();

    TextControl* TextCtl = nullptr;
    int OldStart = 0;
    int OldLength = 0;
    QString NewText; // line breaks as CR LF, as the box counts them
    QString OldText;
};

// Commands 1 to index have been applied; those after index can be redone.
class CommandList {
public:
    // Drops the commands after the index, appends, and the index becomes the count.
    void push(std::unique_ptr<TextCmd> command);
    // Undoes the command at the index; false when there was nothing to undo.
    bool undo();
    // Applies the command after the index; false when there was nothing to redo.
    bool redo();

    // Forgets every command: the text changed in a way the list did not record,
    // so its offsets no longer hold.
    void clear();

    int index() const { return m_index; }
    int count() const { return int(m_commands.size()); }
    bool canUndo() const { return m_index > 0; }
    bool canRedo() const { return m_index < count(); }

private:
    std::vector<std::unique_ptr<TextCmd>> m_commands;
    int m_index = 0;
};

} // namespace wv
