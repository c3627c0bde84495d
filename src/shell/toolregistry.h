#pragma once
// The tool windows the launcher (and a site-builder start) can open, by the
// index of the launcher's Cmd buttons. Each tool's folder provides a factory;
// registerBuiltInTools() (tools.cpp) registers those that exist. A tool
// without a factory is shown as not available.

#include "shell/startup.h"

#include <QString>
#include <functional>

class QWidget;

namespace wv {

namespace Tool {
inline constexpr int Editor = 0; // FrmMain, "1.- Text Enrichment"
inline constexpr int PhraseGenerator = 1; // FrmKeyPhraseGen, "4.- Phrase Generator"
inline constexpr int ParagraphGenerator = 2; // frmParGen, "5.- Paragraph (Multi Phrase) Generator"
inline constexpr int ContentGenerator = 3; // frmSynonGenerator, "3.- Synonymizing, Pharagraph-Mixing Generator"
inline constexpr int Start = 4; // the hidden "&Start" button: opens nothing
inline constexpr int LanguageAnalyzer = 5; // frmLangAnalyzer, "2.- Language Analyzer"
} // namespace Tool

// Creates the tool window (top-level, not yet shown), or returns null when it
// cannot be created (the factory has told the user why).
using ToolFactory = std::function<QWidget*()>;

void registerToolFactory(int toolIndex, ToolFactory factory);
// Removes the factory (tests).
void unregisterToolFactory(int toolIndex);
bool isToolAvailable(int toolIndex);
// Null when the tool has no factory or the factory failed.
QWidget* createToolWindow(int toolIndex);

// The object name of a tool's window ("FrmMain", ...); empty for other indices.
QString toolWindowObjectName(int toolIndex);
// The tool index of a window a command line names; -1 for None.
int toolIndexOf(ToolWindow window);

// The phrase generator opening a phrase generator file named on the command
// line (no file dialog). Returns the window to show, or null.
using PhraseFileOpener = std::function<QWidget*(const QString& path)>;
void registerPhraseFileOpener(PhraseFileOpener opener);
bool isPhraseFileOpenerAvailable();
QWidget* openPhraseFileWindow(const QString& path);

// Registers the factories of every tool built into this program. main.cpp
// calls it once; each tool adds its one line in tools.cpp.
void registerBuiltInTools();

} // namespace wv
