#pragma once
// The phrase generator window FrmKeyPhraseGen ("Phrase Generator"): ten word
// columns with their entry boxes, saved to and read from phrase files,
// combined into phrases (shown in the phrase list), widened with synonyms,
// and the start of the two runs that mix several phrase files.
//
// Control names: LstWord(i) -> LstWord_i, TxtWord(i) -> TxtWord_i,
// Cmd(i) -> Cmd_i, CmB(i) -> CmB_i.

#include "phrasegen/phrasegen.h"

#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <memory>

class QAction;
class QListWidget;
class QLineEdit;
class QToolBar;

namespace Ui {
class FrmKeyPhraseGen;
}

namespace wv {

class FrmKeywordsMos;
class frmFill;

enum class PhraseMixMethod { Row, Column };

class FrmKeyPhraseGen final : public QMainWindow {
    Q_OBJECT
public:
    explicit FrmKeyPhraseGen(QWidget* parent = nullptr);
    ~FrmKeyPhraseGen() override;

    // The window's commands: 1 Save, 2 Open, 3 Generate, 4 row run, 5 column
    // run, 7 Clear, 8 Fill with synonyms; any other number does nothing.
    // fromCaller: the program issued it (open path, clear without asking).
    void MainCmd(int command, bool fromCaller = false, const QString& path = QString());

    // The multi-file runs, provided by the paragraph generator.
    using PhraseFileMixRunner =
        std::function<void(QWidget* parent, PhraseMixMethod method, const QString& folder, const QStringList& names)>;
    static void setPhraseFileMixRunner(std::function<void(QWidget* parent, PhraseMixMethod method, const QString& folder,
                                                          const QStringList& names)> runner);

    Ui::FrmKeyPhraseGen* ui() const { return m_ui.get(); }
    QListWidget* column(int index) const;
    QLineEdit* entryBox(int index) const;
    QAction* action(const QString& objectName) const;
    FrmKeywordsMos* phraseList() const;
    frmFill* fillDialog() const;
    quint64 phraseCount() const { return m_phraseCount; }
    bool isModified() const { return m_modified; }
    int currentColumn() const { return m_currentColumn; }

    ColumnState columnState() const;

    // Recounts (the capped one warns when the cap is reached).
    void CalcularMaxProg();
    void RecountAfterTyping();
    void RecountAfterDeletion();
    // The fill dialog's recount: as after typing, toolbar untouched.
    void RecountForFill();

    // Column editing, as the keys and buttons do it.
    void addEntry(int column);
    void deleteSelected(int column);
    void StartEntryEdit(int column);
    void CommitEntryEdit();
    void cancelEntryEdit();
    void CopyColumnEntries(int column);
    void PasteColumnEntries(int column);
    void moveEntry(int delta);
    void removeWord();
    void RefreshColumnAvailability();
    void setModified(bool modified) { m_modified = modified; }
    void setCurrentColumn(int column);

    bool OpenPhraseFile(const QString& path);
    bool SavePhraseFile();
    bool CheckColumnsForSave();
    void GeneratePhrases();
    void clearColumns(bool fromCaller);
    void showHelpBalloon();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildActions();
    void setPhraseCount(quint64 count);
    void updateToolbarFor(quint64 count);
    void updateRemoveWord();
    void setCaptionToPath(const QString& path);
    void runMix(PhraseMixMethod method);
    void openFill();
    int columnOf(QObject* object) const;

    std::unique_ptr<Ui::FrmKeyPhraseGen> m_ui;
    QToolBar* m_toolbar = nullptr;
    QPointer<FrmKeywordsMos> m_phraseList;
    QPointer<frmFill> m_fill;
    quint64 m_phraseCount = 0;
    bool m_modified = false;
    bool m_mixing = false; // a row or column run is going on behind its progress window
    int m_currentColumn = 0;
    int m_editColumn = -1;
    int m_editRow = -1;
};

// Registers the launcher entry and the start-up path of a phrase file.
void registerPhraseGeneratorTools();

} // namespace wv
