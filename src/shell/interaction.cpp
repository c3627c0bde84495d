/*
 * Keeps the process-wide Interaction in a function-local static slot. If nothing has been
 * installed when current() is first called, a ScriptedInteraction is created there. The scripted
 * service answers from FIFO queues, records each message, file dialog and font request, and falls
 * back to defaults when a queue is empty.
 */
#include "shell/interaction.h"

namespace wv {

namespace {
std::unique_ptr<Interaction>& slot()
{
    static std::unique_ptr<Interaction> service;
    return service;
}

int defaultAnswer(int buttons)
{
    // Only the low three bits choose the button set; icon and default-button flags sit above them.
    // For example, YesNo | Question = 36 gives 4, which answers Yes.
    switch (buttons & 7) {
    case Mb::OkCancel: return Mb::Ok;
    case Mb::AbortRetryIgnore: return Mb::Abort;
    case Mb::YesNoCancel:
    case Mb::YesNo: return Mb::Yes;
    case Mb::RetryCancel: return Mb::Retry;
    default: return Mb::Ok;
    }
}
} // namespace

Interaction& Interaction::current()
{
    // Without an installed service (batch use) nothing may block: answer from an empty script.
    if (!slot())
        slot() = std::make_unique<ScriptedInteraction>();
    return *slot();
}

void Interaction::install(std::unique_ptr<Interaction> service)
{
    slot() = std::move(service);
}

ScriptedInteraction* scriptedInteraction()
{
    // Returns null when the installed service is not the scripted one.
    return dynamic_cast<ScriptedInteraction*>(&Interaction::current());
}

void ScriptedInteraction::setNextFile(const QString& path, int filterIndex)
{
    setNextFiles(QStringList{path}, filterIndex);
}

void ScriptedInteraction::setNextFiles(const QStringList& paths, int filterIndex)
{
    FileDialogResult r;
    r.accepted = true;
    // An empty list still gives an accepted result, with an empty fileName.
    r.fileName = paths.value(0);
    r.fileNames = paths;
    r.filterIndex = filterIndex;
    m_files.push_back(r);
}

void ScriptedInteraction::setNextCancel()
{
    // A default result has accepted false, which counts as a cancel.
    m_files.push_back(FileDialogResult{});
}

void ScriptedInteraction::clear()
{
    m_answers.clear();
    m_files.clear();
    m_folders.clear();
    m_fonts.clear();
    m_fontRequests.clear();
    m_messages.clear();
    m_dialogs.clear();
}

int ScriptedInteraction::message(const MessageRequest& request)
{
    m_messages.append(request);
    // The request is recorded before this check, so messages() lists it whatever the answer.
    if (m_answers.empty())
        return defaultAnswer(request.buttons);
    const int code = m_answers.front();
    m_answers.pop_front();
    return code;
}

FileDialogResult ScriptedInteraction::fileDialog(const FileDialogRequest& request)
{
    m_dialogs.append(request);
    if (m_files.empty())
        return FileDialogResult{};
    FileDialogResult r = m_files.front();
    m_files.pop_front();
    return r;
}

// Unlike the other requests, folder requests are not recorded.
QString ScriptedInteraction::browseForFolder(const QString&, const QString&)
{
    if (m_folders.empty())
        return QString();
    QString f = m_folders.front();
    m_folders.pop_front();
    return f;
}

// With no font queued the dialog is cancelled, like the file dialogs.
std::optional<FontChoice> ScriptedInteraction::chooseFont(const FontChoice& initial, const QString&)
{
    m_fontRequests.append(initial);
    if (m_fonts.empty())
        return std::nullopt;
    FontChoice f = m_fonts.front();
    m_fonts.pop_front();
    return f;
}

} // namespace wv
