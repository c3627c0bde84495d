#pragma once
// The automatic synonymizing run from the editor: "&Automatic" (Ctrl+A, and
// the tool bar's "ByAuto") shows the synonymization options and runs; the
// hidden items "100%", "80%" and "60%" run at once with that grade. The
// engine works on the document's plain text; its edits go into the document
// box in one edit block, then the report is filled.

#include "engine/autorun.h"

namespace wv {

class FrmMain;

// StartAutomatic: checks, the backup for "&Restore original", the options
// window, the run.
void StartAutomatic(FrmMain& editor);
// A percentage item: the same checks and backup, then a run of that grade
// with the pattern "Everything" and the report.
void StartAutomaticWithGrade(FrmMain& editor, int grade);

// RunAutomatic: one run over the document with the options (word pairs,
// HTML mode and visual feedback are taken from the editor). Returns the
// number of words replaced, or -1 when the run failed (reported).
int RunAutomaticInEditor(FrmMain& editor, AutoRunOptions options, bool showReport);

// Registers the editor's handlers of the synonymizing run and of change
// highlighting: mnuAutomatic, tbByAuto, mnuPercent100/80/60, chkHighlight,
// cmdRestore, and those of the step-by-step walk. Call before an editor
// window is made.
void registerSynonymizingTools();

} // namespace wv
