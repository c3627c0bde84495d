#pragma once
// The import window frmimportBD (" DB Excel  to synonyms.mdb ") of the
// editor's "Import Excel file to synonyms data base": a spreadsheet (.xlsx,
// .xls, .ods or .csv) and a synonym database file, then the import
// (spreadsheetimport.h), all rows or none. Modal. Its help window is
// frmhelpimport.

#include <QDialog>
#include <memory>

namespace Ui {
class frmimportBD;
class frmhelpimport;
}

namespace wv {

class frmhelpimport final : public QDialog {
    Q_OBJECT
public:
    explicit frmhelpimport(QWidget* parent = nullptr);
    ~frmhelpimport() override;

private:
    std::unique_ptr<Ui::frmhelpimport> ui;
};

class frmimportBD final : public QDialog {
    Q_OBJECT
public:
    explicit frmimportBD(QWidget* parent = nullptr);
    ~frmimportBD() override;

    // The "..." buttons, the language options, Import and Help.
    void chooseSpreadsheet();
    void chooseDatabase();
    void chooseLanguage(bool spanish);
    // True when the rows were imported (the window then closes).
    bool import();
    void showHelp();

private:
    void setBusy(bool busy);

    std::unique_ptr<Ui::frmimportBD> ui;
};

// Makes the editor's "Import Excel file to synonyms data base" open the
// window. Call before an editor window is made.
void registerImportTools();

} // namespace wv
