#pragma once
// The editor's text tools: "Insert words/numbers/phrases" (Actions menu), the
// "Delinker (beta)" button and the delinker help (Help menu, the button's
// pop-up menu and the small help button). FrmMain only hosts them.

namespace wv {

class FrmMain;

// Copies the document into RTF2 and shows frminsertword; refused while the
// highlighting toggle is pressed. Returns whether anything was inserted.
bool StartInsertWords(FrmMain& editor);
// Copies the document into RTF2 and shows frmDelinker.
void StartDelinker(FrmMain& editor);
void ShowDelinkerHelp(FrmMain& editor);

void registerTextTools();

} // namespace wv
