/*
 * Edits plain text through undoable commands. A control holds text and a clamped selection. Each
 * command records the selection and its text at Initialize, so Apply swaps in the new text and
 * Undo puts the old back. A command list keeps an index past the last applied command and moves it
 * on undo and redo.
 */
#include "editor/textcmd.h"

#include "editor/documentedit.h"

#include <algorithm>

namespace wv {

PlainTextControl::PlainTextControl(const QString& text)
    : m_text(text)
{
}

void PlainTextControl::setText(const QString& text)
{
    m_text = text;
    m_start = m_length = 0;
}

void PlainTextControl::setSelection(int start, int length)
{
    m_start = std::clamp(start, 0, int(m_text.size()));
    // For text of length 5, setSelection(3, 10) gives start 3 and length 2.
    m_length = std::clamp(length, 0, int(m_text.size()) - m_start);
}

void PlainTextControl::replaceSelection(const QString& text)
{
    m_text.replace(m_start, m_length, text);
    m_start += int(text.size());
    m_length = 0;
}

void TextCmd::Initialize(TextControl* ctl, const QString& newText)
{
    TextCtl = ctl;
    NewText = normalizeLineBreaks(newText);
    OldStart = ctl->selStart();
    OldLength = ctl->selLength();
    OldText = ctl->selText();
}

void TextCmd::Apply()
{
    TextCtl->setSelection(OldStart, OldLength);
    TextCtl->replaceSelection(NewText);
}

void TextCmd::Undo()
{
    // This assumes the text is unchanged since Apply left NewText at OldStart.
    TextCtl->setSelection(OldStart, int(NewText.size()));
    TextCtl->replaceSelection(OldText);
}

void CommandList::push(std::unique_ptr<TextCmd> command)
{
    // A new command discards every undone command after the index, so they can no longer be
    // redone.
    while (count() > m_index)
        m_commands.pop_back();
    m_commands.push_back(std::move(command));
    m_index = count();
}

void CommandList::clear()
{
    m_commands.clear();
    m_index = 0;
}

bool CommandList::undo()
{
    if (m_index <= 0)
        return false;
    m_commands[m_index - 1]->Undo();
    --m_index;
    return true;
}

bool CommandList::redo()
{
    if (m_index >= count())
        return false;
    ++m_index;
    m_commands[m_index - 1]->Apply();
    return true;
}

} // namespace wv
