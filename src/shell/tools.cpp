#include "shell/toolregistry.h"

#include "analyzer/frmlanganalyzer.h"
#include "contentgen/frmsynongenerator.h"
#include "contentgen/phrasemixertab.h"
#include "editor/autorunaction.h"
#include "editor/frmanalysis.h"
#include "editor/frmmain.h"
#include "export/frmaddtoproject.h"
#include "paragen/frmpargen.h"
#include "paragen/phrasefilemixrun.h"
#include "phrasegen/frmkeyphrasegen.h"
#include "synonyms/frmimportbd.h"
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
    registerParagraphGeneratorTools();
    registerPhraseGeneratorTools();
    // The phrase generator's row and column buttons start the paragraph generator's runs.
    FrmKeyPhraseGen::setPhraseFileMixRunner(
        [](QWidget* parent, PhraseMixMethod method, const QString& folder, const QStringList& names) {
            runPhraseFileMix(parent, method == PhraseMixMethod::Row ? MixMethod::Row : MixMethod::Column,
                             folder, names);
        });
    registerContentGeneratorTools();
    // The phrase mixer's "Add to Portalis Project" opens the export window in contents mode.
    setContentsExportWindow(&FrmAddtoProject::openForContents);
    registerWordWindows();
    registerImportTools();
    registerTextTools();
}

} // namespace wv
