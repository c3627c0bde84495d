#include "shell/toolregistry.h"

#include "analyzer/frmlanganalyzer.h"
#include "editor/autorunaction.h"
#include "editor/frmmain.h"
#include "synonyms/frmoptions.h"
#include "tools/texttools.h"

namespace wv {

// One line per tool window built into the program, e.g.
//   registerToolFactory(Tool::Editor, [] { return new FrmMain; });
// A tool that is not listed stays disabled in the launcher with
// "This tool is not available yet.".
void registerBuiltInTools()
{
    registerToolFactory(Tool::Editor, [] { return new FrmMain; });
    registerSynonymizingTools();
    registerMaintenanceTools();
    registerAnalyzerTools();
    registerTextTools();
}

} // namespace wv
