#pragma once
// Every modal exchange with the user (message boxes, file and folder
// dialogs, the font dialog) goes through one service, so that tests can script the answers
// and the core library stays free of widgets.

#include <QList>
#include <QString>
#include <QStringList>
#include <deque>
#include <memory>
#include <optional>

namespace wv {

// Message-box codes (buttons, icons and answers) as the program uses them.
namespace Mb {
inline constexpr int OkOnly = 0;
inline constexpr int OkCancel = 1;
inline constexpr int AbortRetryIgnore = 2;
inline constexpr int YesNoCancel = 3;
inline constexpr int YesNo = 4;
inline constexpr int RetryCancel = 5;
inline constexpr int Critical = 16;
inline constexpr int Question = 32;
inline constexpr int Exclamation = 48;
inline constexpr int Information = 64;
inline constexpr int DefaultButton2 = 256;
inline constexpr int DefaultButton3 = 512;
// answers
inline constexpr int Ok = 1;
inline constexpr int Cancel = 2;
inline constexpr int Abort = 3;
inline constexpr int Retry = 4;
inline constexpr int Ignore = 5;
inline constexpr int Yes = 6;
inline constexpr int No = 7;
} // namespace Mb

struct MessageRequest {
    QString prompt; // already decoded
    int buttons = 0;
    QString title;
};

enum class DialogKind { Open = 1, Save = 2, Font = 3, Printer = 4, Colour = 5, Help = 6 };

struct FileDialogRequest {
    DialogKind kind = DialogKind::Open;
    QString filter; // "Text (*.txt)|*.txt|All (*.*)|*.*" style, pairs split at '|'
    int filterIndex = 1; // 1-based, as the program remembers it
    QString title;
    QString fileName;
    QString initialDir;
    bool multiSelect = false;
};

struct FileDialogResult {
    bool accepted = false;
    QString fileName; // first (or only) chosen file, full path
    QStringList fileNames; // all chosen files for a multiple selection
    int filterIndex = 1;
};

// A font as the font dialog shows and returns it.
struct FontChoice {
    QString family;
    double pointSize = 0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
};

class Interaction {
public:
    virtual ~Interaction() = default;

    // Shows a message box and returns the code of the pressed button
    // (0 when no box could be shown).
    virtual int message(const MessageRequest& request) = 0;
    virtual FileDialogResult fileDialog(const FileDialogRequest& request) = 0;
    // The chosen folder, or empty when cancelled.
    virtual QString browseForFolder(const QString& title, const QString& startDir) = 0;
    // The font dialog, opened on `initial`; nothing when cancelled.
    virtual std::optional<FontChoice> chooseFont(const FontChoice& initial, const QString& title) = 0;

    static Interaction& current();
    // Installs the service for the whole process; the previous one is dropped.
    static void install(std::unique_ptr<Interaction> service);
};

// Answers from a queue prepared in advance and records every request.
// With an empty queue a message gets the default answer for its buttons
// (OK, or Yes) and a dialog is cancelled, so nothing ever blocks.
class ScriptedInteraction final : public Interaction {
public:
    void setNextAnswer(int code) { m_answers.push_back(code); }
    void setNextFile(const QString& path, int filterIndex = 1);
    void setNextFiles(const QStringList& paths, int filterIndex = 1);
    void setNextCancel(); // the next file dialog is cancelled
    void setNextFolder(const QString& path) { m_folders.push_back(path); }
    void setNextFont(const FontChoice& font) { m_fonts.push_back(font); }

    const QList<MessageRequest>& messages() const { return m_messages; }
    const QList<FileDialogRequest>& dialogs() const { return m_dialogs; }
    // The initial font of every font dialog asked for.
    const QList<FontChoice>& fontRequests() const { return m_fontRequests; }
    QString lastPrompt() const { return m_messages.isEmpty() ? QString() : m_messages.last().prompt; }
    void clear();

    int message(const MessageRequest& request) override;
    FileDialogResult fileDialog(const FileDialogRequest& request) override;
    QString browseForFolder(const QString& title, const QString& startDir) override;
    std::optional<FontChoice> chooseFont(const FontChoice& initial, const QString& title) override;

private:
    std::deque<int> m_answers;
    std::deque<FileDialogResult> m_files;
    std::deque<QString> m_folders;
    std::deque<FontChoice> m_fonts;
    QList<FontChoice> m_fontRequests;
    QList<MessageRequest> m_messages;
    QList<FileDialogRequest> m_dialogs;
};

// The service tests install; null when another service is installed.
ScriptedInteraction* scriptedInteraction();

} // namespace wv
