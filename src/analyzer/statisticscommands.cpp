/*
 * Implements the two statistics commands. The average word length goes straight into an
 * information message. The readability scores first run a progress bar over the text, then either
 * show the full-stop message or open a modeless frmIndex holding the formatted indexes.
 * registerStatisticsCommands hooks both into the editor by menu name, and each reads the current
 * document's text when it is invoked.
 */
#include "analyzer/statisticscommands.h"

#include "analyzer/langanalyzer.h"
#include "editor/frmmain.h"
#include "editor/richtextbox.h"
#include "shell/interaction.h"
#include "shell/progress.h"
#include "shell/services.h"
#include "ui/webpage.h"

#include "ui_frmindex.h"

namespace wv {

frmIndex::frmIndex(QWidget* parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::frmIndex>())
{
    ui->setupUi(this);
    // The dialog deletes itself when closed, so the pointer ShowReadabilityScores returns is only
    // good until the user closes the window.
    setAttribute(Qt::WA_DeleteOnClose);
    connect(ui->cmdOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->lblExplanation, &QLabel::linkActivated, this,
            [] { openUrl(QUrl(QString::fromLatin1(ProductWebPage) + QStringLiteral("help/readability"))); });
}

frmIndex::~frmIndex() = default;

void frmIndex::setScores(const QString& text)
{
    ui->lblInd->setText(text);
}

void ShowAverageWordLength(const QString& documentText)
{
    ShowMessage(averageWordLengthMessage(documentText), Mb::Information);
}

frmIndex* ShowReadabilityScores(const QString& documentText, QWidget* owner)
{
    // Counting the full stops is quick; the bar shows the run on a long text.
    {
        const std::unique_ptr<Progress> progress = openProgress(ProgressStyle::Bar);
        const qint64 words = spaceTokenCount(documentText);
        // The first update sets the bar to the full-stop count, capped at the token count so the
        // value never passes the maximum; the second update fills the bar.
        progress->update(std::min<qint64>(fullStopCount(documentText), words), words);
        progress->update(words, words);
        progress->close();
    }
    const EditorReadability scores = editorReadability(documentText);
    if (!scores.hasFullStop) {
        ShowMessage(fullStopMessage());
        return nullptr;
    }
    auto* window = new frmIndex(owner);
    // Qt::Window makes the dialog its own top-level window while owner stays its parent.
    window->setWindowFlag(Qt::Window);
    window->setScores(readabilityText(scores));
    window->show();
    return window;
}

void registerStatisticsCommands()
{
    registerEditorTool(QStringLiteral("mnuAverageWordLenght"), [](FrmMain& e) { ShowAverageWordLength(e.document()->text()); });
    registerEditorTool(QStringLiteral("mnuReadabilityScores"),
                       [](FrmMain& e) { ShowReadabilityScores(e.document()->text(), &e); });
}

} // namespace wv
