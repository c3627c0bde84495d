/*
 * Maps each launcher tool index to a window factory and keeps one phrase-file opener, both as
 * statics created on first use. The rest of the program registers factories at start and later
 * asks for availability or a new window by index. It also translates between tool indices, window
 * object names and the command line's ToolWindow values.
 */
#include "shell/toolregistry.h"

#include <QWidget>
#include <map>

namespace wv {

namespace {
std::map<int, ToolFactory>& factories()
{
    static std::map<int, ToolFactory> map;
    return map;
}

PhraseFileOpener& phraseFileOpener()
{
    static PhraseFileOpener opener;
    return opener;
}
} // namespace

void registerToolFactory(int toolIndex, ToolFactory factory)
{
    // An empty factory erases the entry, so every stored factory is callable and createToolWindow
    // can call it unchecked.
    if (factory)
        factories()[toolIndex] = std::move(factory);
    else
        factories().erase(toolIndex);
}

void unregisterToolFactory(int toolIndex)
{
    factories().erase(toolIndex);
}

bool isToolAvailable(int toolIndex)
{
    return factories().count(toolIndex) > 0;
}

QWidget* createToolWindow(int toolIndex)
{
    const auto it = factories().find(toolIndex);
    // An unregistered index and a failed factory both give null, so callers cannot tell them
    // apart.
    return it == factories().end() ? nullptr : it->second();
}

QString toolWindowObjectName(int toolIndex)
{
    switch (toolIndex) {
    case Tool::Editor: return QStringLiteral("FrmMain");
    case Tool::PhraseGenerator: return QStringLiteral("FrmKeyPhraseGen");
    case Tool::ParagraphGenerator: return QStringLiteral("frmParGen");
    case Tool::ContentGenerator: return QStringLiteral("frmSynonGenerator");
    case Tool::LanguageAnalyzer: return QStringLiteral("frmLangAnalyzer");
    // Tool::Start (4) and any unknown index have no window and give an empty name.
    default: return QString();
    }
}

int toolIndexOf(ToolWindow window)
{
    switch (window) {
    case ToolWindow::Editor: return Tool::Editor;
    case ToolWindow::PhraseGenerator: return Tool::PhraseGenerator;
    case ToolWindow::ParagraphGenerator: return Tool::ParagraphGenerator;
    case ToolWindow::ContentGenerator: return Tool::ContentGenerator;
    // None leaves the switch and gives -1; Start and LanguageAnalyzer have no ToolWindow value.
    case ToolWindow::None: break;
    }
    return -1;
}

void registerPhraseFileOpener(PhraseFileOpener opener)
{
    phraseFileOpener() = std::move(opener);
}

bool isPhraseFileOpenerAvailable()
{
    return bool(phraseFileOpener());
}

QWidget* openPhraseFileWindow(const QString& path)
{
    // With no opener registered this gives null instead of calling an empty function.
    return phraseFileOpener() ? phraseFileOpener()(path) : nullptr;
}

} // namespace wv
