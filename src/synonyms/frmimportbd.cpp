/*
 * Imports synonyms from a spreadsheet into a database file and explains the sheet layout.
 * frmimportBD takes a spreadsheet path and a database path; the radio buttons preset the database
 * path to the English or Spanish file in AppPath. It reads the sheet with readSpreadsheetFile,
 * passes the rows to importSheetRows with a progress callback, then reports the outcome.
 * frmhelpimport shows the layout with a small sample table, and registerImportTools adds the
 * editor command that opens the import window.
 */
#include "synonyms/frmimportbd.h"
#include "ui_frmhelpimport.h"
#include "ui_frmimportbd.h"

#include "editor/frmmain.h"
#include "shell/interaction.h"
#include "shell/services.h"
#include "shell/settings.h"
#include "shell/toolwindow.h"
#include "synonyms/spreadsheetimport.h"
#include "ui/busycursor.h"

#include <QApplication>
#include <QFileInfo>
#include <QHeaderView>
#include <QPointer>

namespace wv {

namespace {

// Filters are given as description|pattern pairs separated by "|", for ShowCommonDialog.
const QString SpreadsheetFilter = QStringLiteral(
    "Spreadsheets (*.xlsx;*.xls;*.ods;*.csv)|*.xlsx;*.xls;*.ods;*.csv|Excel Files (*.xlsx;*.xls)|*.xlsx;*.xls|"
    "OpenDocument Spreadsheets (*.ods)|*.ods|CSV Files (*.csv)|*.csv");
const QString DatabaseFilter = QStringLiteral("Access Files (*.mdb)|*.mdb");

// The path is AppPath followed directly by the file name.
QString englishDatabase()
{
    return AppPath() + QStringLiteral("synonyms.mdb");
}

QString spanishDatabase()
{
    return AppPath() + QStringLiteral("synonyms-spa.mdb");
}

} // namespace

// ---------------------------------------------------------------- help

frmhelpimport::frmhelpimport(QWidget* parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::frmhelpimport>())
{
    ui->setupUi(this);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    QFont heading = ui->lblTitle->font();
    heading.setBold(true);
    // The title is 1.4 times the label's size and the subtitle divides that by 1.2. For example,
    // 10 pt gives 14 pt for the title and about 11.7 pt for the subtitle.
    heading.setPointSizeF(heading.pointSizeF() * 1.4);
    ui->lblTitle->setFont(heading);
    heading.setPointSizeF(heading.pointSizeF() / 1.2);
    ui->lblSubtitle->setFont(heading);
    ui->lblText->setText(
        QStringLiteral("To add more synonyms into the Wordvane database, you can use an Excel file with words in the first "
                       "column and synonyms in the following columns.\n\nThere is room for 3 synonyms at 100% equivalence "
                       "(almost identical meaning), 3 at 80% (close meaning) and 3 at 60% (somehow similar meaning). You can "
                       "fill either of the columns from B to J, but the A column must always have something."));
    // A sample sheet: head words in A, the nine slots in B to J.
    const QList<QStringList> sample{
        {"big", "large", "huge", "", "great", "", "", "vast"},
        {"house", "home", "", "", "dwelling"},
        {"quick", "fast", "rapid", "swift", "brisk"},
    };
    QTableWidget* table = ui->tblSample;
    // Ten columns, A to J: the head word plus nine synonym slots. Cells past a short row's end get
    // no item.
    table->setColumnCount(10);
    table->setRowCount(int(sample.size()));
    QStringList letters;
    for (char c = 'A'; c <= 'J'; ++c)
        letters << QString(QChar(c));
    table->setHorizontalHeaderLabels(letters);
    for (int r = 0; r < sample.size(); ++r) {
        for (int c = 0; c < sample[r].size(); ++c)
            table->setItem(r, c, new QTableWidgetItem(sample[r][c]));
    }
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The height adds the header, each row at the default section size and the frame on both
    // sides, so the three sample rows fit exactly.
    table->setFixedHeight(table->horizontalHeader()->sizeHint().height()
                          + table->verticalHeader()->defaultSectionSize() * table->rowCount() + 2 * table->frameWidth());
    connect(ui->cmdClose, &QPushButton::clicked, this, &QDialog::accept);
    // The width stays the same. The height follows the layout's hint, which now includes the
    // table's fixed height.
    resize(width(), sizeHint().height());
}

frmhelpimport::~frmhelpimport() = default;

// ---------------------------------------------------------------- import

frmimportBD::frmimportBD(QWidget* parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::frmimportBD>())
{
    ui->setupUi(this);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setModal(true);
    // The database box starts at the English file, the same path Opt_0 sets.
    ui->txtaccess->setText(englishDatabase());
    ui->progresbar->hide();
    connect(ui->cmdexcel, &QPushButton::clicked, this, &frmimportBD::chooseSpreadsheet);
    connect(ui->cmdaccess, &QPushButton::clicked, this, &frmimportBD::chooseDatabase);
    connect(ui->Opt_0, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            chooseLanguage(false);
    });
    connect(ui->Opt_1, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            chooseLanguage(true);
    });
    connect(ui->cmdImport, &QPushButton::clicked, this, &frmimportBD::import);
    connect(ui->Cmdhelp, &QPushButton::clicked, this, &frmimportBD::showHelp);
    // The bar comes and goes; the window keeps its size.
    QSizePolicy keep = ui->progresbar->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    ui->progresbar->setSizePolicy(keep);
    setFixedSize(sizeHint());
}

frmimportBD::~frmimportBD() = default;

void frmimportBD::chooseSpreadsheet()
{
    FileDialogRequest request;
    request.kind = DialogKind::Open;
    request.title = QStringLiteral("Open DB Excel");
    request.filter = SpreadsheetFilter;
    request.initialDir = AppPath();
    FileDialogResult chosen;
    // A cancelled dialog or an empty name leaves the box as it was.
    if (ShowCommonDialog(request, chosen) && !chosen.fileName.isEmpty())
        ui->txtexcel->setText(chosen.fileName);
}

void frmimportBD::chooseDatabase()
{
    FileDialogRequest request;
    request.kind = DialogKind::Open;
    request.title = QStringLiteral("Open DB Access");
    request.filter = DatabaseFilter;
    request.initialDir = AppPath();
    FileDialogResult chosen;
    if (ShowCommonDialog(request, chosen) && !chosen.fileName.isEmpty())
        ui->txtaccess->setText(chosen.fileName);
}

void frmimportBD::chooseLanguage(bool spanish)
{
    ui->txtaccess->setText(spanish ? spanishDatabase() : englishDatabase());
}

void frmimportBD::setBusy(bool busy)
{
    // Cmdhelp is not in this list and stays enabled. Disabling cmdImport stops a second import
    // while one runs.
    for (QWidget* w : std::initializer_list<QWidget*>{ui->txtexcel, ui->txtaccess, ui->cmdexcel, ui->cmdaccess, ui->cmdImport,
                                                      ui->Opt_0, ui->Opt_1})
        w->setEnabled(!busy);
    ui->progresbar->setVisible(busy);
}

bool frmimportBD::import()
{
    const QString sheetPath = ui->txtexcel->text();
    const QString databasePath = ui->txtaccess->text();
    if (sheetPath.isEmpty() || databasePath.isEmpty()) {
        ShowMessage(QStringLiteral("it must select the data bases"), Mb::Information);
        return false;
    }
    // Only the database is checked for existence here. Problems with the spreadsheet come back as
    // a SpreadsheetError from readSpreadsheetFile.
    if (!QFileInfo(databasePath).isFile()) {
        ShowMessage(QStringLiteral("The database is not installed"));
        return false;
    }
    setBusy(true);
    // A 0..0 range shows a busy bar until the row count is known. processEvents without user input
    // repaints the window without letting clicks run.
    ui->progresbar->setRange(0, 0);
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    std::optional<ImportResult> result;
    QString failure;
    {
        const BusyCursor busy;
        try {
            const SheetData sheet = readSpreadsheetFile(sheetPath);
            // The maximum is at least 1, so an empty sheet does not put the bar back into busy
            // mode.
            ui->progresbar->setRange(0, int(std::max<qsizetype>(sheet.rows.size(), 1)));
            // The callback sets the bar to the number of rows done, repaints, and always returns
            // true.
            result = importSheetRows(databasePath, sheet.rows, [this](qint64 done, qint64) {
                ui->progresbar->setValue(int(done));
                QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
                return true;
            });
        } catch (const SpreadsheetError& e) {
            // A SpreadsheetError gets the note that the database was not changed. An ImportError's
            // message is shown as it is.
            failure = e.message() + QStringLiteral(" The database was not changed.");
        } catch (const ImportError& e) {
            failure = e.message();
        }
    }
    // The cursor is restored at the end of the block and the controls come back before any message
    // box appears.
    setBusy(false);
    if (!failure.isEmpty()) {
        ShowPlainMessage(failure, Mb::Critical);
        return false;
    }
    switch (result->outcome) {
    case ImportOutcome::Imported:
        ShowMessage(QStringLiteral("Registries imported to data base"), Mb::Information);
        // The repeated-word report is written only after an import. Failing to write it only
        // warns; the dialog is still accepted.
        if (!writeRepeatedWordsReport(RepeatedWordsReportPath(), result->repeated))
            ShowPlainMessage(QStringLiteral("The list of repeated words could not be written to %1.").arg(RepeatedWordsReportPath()),
                             Mb::Exclamation);
        accept();
        return true;
    case ImportOutcome::AllRepeated:
        ShowPlainMessage(QStringLiteral("I do not copy the data base\nAll the registries are equal"), Mb::Information);
        return false;
    case ImportOutcome::NoRows:
        ShowPlainMessage(QStringLiteral("Cell A1 of the first sheet is empty: there is nothing to import."), Mb::Information);
        return false;
    }
    return false;
}

void frmimportBD::showHelp()
{
    frmhelpimport help(this);
    help.exec();
}

void registerImportTools()
{
    registerEditorTool(QStringLiteral("mnuImportExcel"), [](FrmMain& editor) {
        // The QPointer becomes null if the window is deleted during exec, so close runs only on a
        // window that still exists. When adoptWindow returns false, the command returns without
        // showing it.
        QPointer<frmimportBD> window = new frmimportBD(&editor);
        if (!adoptWindow(window, WindowRole::Window))
            return;
        window->exec();
        if (window)
            window->close(); // Import hides it: give the name back, so it opens next time
    });
}

} // namespace wv
