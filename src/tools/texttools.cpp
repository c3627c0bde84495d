/*
 * Wires editor commands, looked up by name through registerEditorTool, to the text tools: the
 * insert dialog, the delinker dialog and the delinker help panel. Both dialog handlers first copy
 * the document to the backup and then run their dialog modally on the editor's document.
 */
#include "tools/texttools.h"

#include "editor/frmmain.h"
#include "editor/highlight.h"
#include "editor/highlighttoggle.h"
#include "editor/richtextbox.h"
#include "shell/interaction.h"
#include "shell/services.h"
#include "tools/delinkerhelp.h"
#include "tools/frmdelinker.h"
#include "tools/frminsertword.h"

namespace wv {

bool StartInsertWords(FrmMain& editor)
{
    ChangeHighlighter& highlighter = ChangeHighlighter::of(editor);
    // While the highlighting toggle is pressed nothing is backed up or shown; the user only gets a
    // message.
    if (highlighter.isPressed()) {
        ShowMessage(pressNoHighlightMessage());
        return false;
    }
    // The backup is taken before the dialog opens, so it is replaced even when the dialog is then
    // cancelled.
    editor.copyToBackup();
    frminsertword window(editor.document(), &editor);
    // Any result but Accepted, closing the window included, leaves the trail and the toggle as
    // they were.
    if (window.exec() != QDialog::Accepted)
        return false;
    // The document is no longer the one the last run's trail describes: the
    // toggle colours the inserted items and marks nothing of before.
    clearLastReplacementTrail();
    highlighter.enableToggle();
    return true;
}

void StartDelinker(FrmMain& editor)
{
    editor.copyToBackup();
    frmDelinker window(editor.document(), &editor);
    window.exec();
}

void ShowDelinkerHelp(FrmMain& editor)
{
    DelinkerHelpPanel::showNear(&editor);
}

void registerTextTools()
{
    registerEditorTool(QStringLiteral("mnuInsertWords"), [](FrmMain& e) { StartInsertWords(e); });
    registerEditorTool(QStringLiteral("cmddelinker"), [](FrmMain& e) { StartDelinker(e); });
    // Three command names share this one help handler.
    registerEditorTool(QStringLiteral("mnuHelpDelinker"), [](FrmMain& e) { ShowDelinkerHelp(e); });
    registerEditorTool(QStringLiteral("mnuHelpAboutDelinker"), [](FrmMain& e) { ShowDelinkerHelp(e); });
    registerEditorTool(QStringLiteral("cmdhelpdelinker"), [](FrmMain& e) { ShowDelinkerHelp(e); });
}

} // namespace wv
