/*
 * The paragraph generator's main window. Each of its two toolbar actions asks for phrase files and
 * hands them to runPhraseFileMix with the row or the column method. m_running is set for the whole
 * run; while it is set, a second run, Escape and closing are refused and the close button is
 * hidden. The explanation panel folds in and out by stepping the fixed window height between two
 * heights given in twips.
 */
#include "paragen/frmpargen.h"

#include "ui_frmpargen.h"

#include "paragen/phrasefilemixrun.h"
#include "shell/services.h"
#include "shell/settings.h"
#include "shell/startup.h"
#include "shell/toolregistry.h"
#include "shell/windowlist.h"
#include "ui/busycursor.h"
#include "ui/icons.h"
#include "ui/webpage.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QStyle>
#include <QUrl>

namespace wv {

namespace {

// The window's heights, collapsed and with the explanation, and the step
// between them, in twips (15 to a pixel).
inline constexpr int CollapsedTwips = 2355;
// 2355 and 5595 twips are 157 and 373 pixels.
inline constexpr int ExpandedTwips = 5595;
// 162 twips is 10.8 pixels; 20 steps cover the 3240 twips between the two heights.
inline constexpr int StepTwips = 162;
inline constexpr int TwipsPerPixel = 15;

} // namespace

frmParGen::frmParGen(QWidget* parent)
    : QMainWindow(parent), ui(std::make_unique<Ui::frmParGen>())
{
    ui->setupUi(this);
    // The title bar keeps its minimize button but loses the close button, so the window is left
    // through cmdClose or Escape.
    setWindowFlags((windowFlags() | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint)
                   & ~Qt::WindowCloseButtonHint);
    ui->actRowCombination->setIcon(style()->standardIcon(QStyle::SP_FileDialogListView));
    ui->actColumnCombination->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    ui->actHelp->setIcon(helpIcon());
    if (SiteBuilderLaunch())
        ui->cmdClose->setText(QStringLiteral("&Go back to Portalis"));
    ui->fraDetails->hide();
    // The window starts collapsed at 157 pixels high, with its width fixed at the form's.
    setFixedSize(width(), CollapsedTwips / TwipsPerPixel);

    connect(ui->actRowCombination, &QAction::triggered, this, [this] { MainCmd(1); });
    connect(ui->actColumnCombination, &QAction::triggered, this, [this] { MainCmd(2); });
    connect(ui->actHelp, &QAction::triggered, this,
            [] { openUrl(QUrl(QString::fromLatin1(ProductWebPage) + QStringLiteral("help/paragraph-generator"))); });
    connect(ui->cmdDetails, &QPushButton::clicked, this, [this] { toggleDetails(); });
    connect(ui->cmdClose, &QPushButton::clicked, this, [this] { CloseWindow(this); });
}

frmParGen::~frmParGen() = default;

void frmParGen::enableRunButtons(bool enabled)
{
    ui->actRowCombination->setEnabled(enabled);
    ui->actColumnCombination->setEnabled(enabled);
}

void frmParGen::MainCmd(int command)
{
    // The buttons come back when the subset dialog closes, while the mix
    // still runs; a second run would share its working files.
    if ((command != 1 && command != 2) || m_running)
        return;
    const bool row = command == 1;
    enableRunButtons(false);
    FileDialogRequest request;
    request.kind = DialogKind::Open;
    request.multiSelect = true;
    request.filter = QStringLiteral("Phrase Generator File (*.PGF)|*.pgf");
    request.title = row ? QStringLiteral("Load *.Pgf Files for Content Generator procedure.")
                        : QStringLiteral("Load *.Pgf Files for Paragraph Generator procedure.");
    request.initialDir = AppPath();
    FileDialogResult chosen;
    if (!ShowCommonDialog(request, chosen)) {
        enableRunButtons(true);
        return;
    }
    QStringList paths = chosen.fileNames;
    // A single selection may come back in fileName only; it is taken then so that the count below
    // is right.
    if (paths.isEmpty() && !chosen.fileName.isEmpty())
        paths.append(chosen.fileName);
    // Fewer than two files cannot be mixed; the buttons come back so the user can choose again.
    if (paths.size() < 2) {
        ShowMessage(QStringLiteral("For this process, you must to\r\nselect more than two files. "), Mb::Critical);
        enableRunButtons(true);
        return;
    }
    // Every file is taken from the first file's folder; the run gets the bare names.
    const QString folder = QFileInfo(paths.first()).absolutePath();
    QStringList names;
    for (const QString& path : std::as_const(paths))
        names.append(QFileInfo(path).fileName());

    m_running = true;
    ui->cmdClose->hide();
    {
        // The busy cursor is scoped to the run, so it is restored before the close button and the
        // toolbar buttons return.
        BusyCursor busy;
        runPhraseFileMix(this, row ? MixMethod::Row : MixMethod::Column, folder, names);
    }
    m_running = false;
    ui->cmdClose->show();
    enableRunButtons(true);
    // The title then names the folder and the files of the last run, e.g. "C:\Seeds; a.pgf;
    // b.pgf".
    setWindowTitle(QDir::toNativeSeparators(folder) + QStringLiteral("; ") + names.join(QStringLiteral("; ")));
}

void frmParGen::toggleDetails()
{
    m_detailsShown = !m_detailsShown;
    ui->cmdDetails->setText(m_detailsShown ? QStringLiteral("Hide  <<<") : QStringLiteral("Explanation  >>>"));
    if (m_detailsShown) {
        ui->fraDetails->show();
        animateHeight(CollapsedTwips, ExpandedTwips);
    } else {
        animateHeight(ExpandedTwips, CollapsedTwips);
        ui->fraDetails->hide();
    }
}

void frmParGen::animateHeight(int from, int to)
{
    const int step = from < to ? StepTwips : -StepTwips;
    // The loop stops short of to in either direction, e.g. from 2355 upward its last height is
    // 5433 twips; the final setFixedHeight lands exactly on to.
    for (int twips = from; step > 0 ? twips < to : twips > to; twips += step) {
        setFixedHeight(twips / TwipsPerPixel);
        // repaint, not update, draws each step at once, because the loop never returns to the
        // event loop.
        repaint();
    }
    setFixedHeight(to / TwipsPerPixel);
}

void frmParGen::keyPressEvent(QKeyEvent* event)
{
    // Escape during a run is passed on to QMainWindow instead of closing the window.
    if (event->key() == Qt::Key_Escape && !m_running) {
        CloseWindow(this);
        return;
    }
    QMainWindow::keyPressEvent(event);
}

void frmParGen::closeEvent(QCloseEvent* event)
{
    // No closing in the middle of a run: its dialogs and files belong to it.
    if (m_running) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

void registerParagraphGeneratorTools()
{
    // The launcher and a site-builder start adopt the window themselves.
    registerToolFactory(Tool::ParagraphGenerator, [] { return new frmParGen; });
}

} // namespace wv
