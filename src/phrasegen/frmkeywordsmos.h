#pragma once
// The phrase list window FrmKeywordsMos ("Phrase Generator"): the phrases of
// the last run, edited, thinned to a subset, saved as text or sent to a
// project as keywords. Closing only hides it; the list lives until the next
// run clears it.
//
// Control names: Cmd(i) -> Cmd_i, Lbl(i) -> Lbl_i, Opt(i) -> Opt_i.

#include <QDialog>
#include <memory>

namespace Ui {
class FrmKeywordsMos;
}

namespace wv {

class PhraseListModel;

class FrmKeywordsMos final : public QDialog {
    Q_OBJECT
public:
    explicit FrmKeywordsMos(QWidget* parent = nullptr);
    ~FrmKeywordsMos() override;

    PhraseListModel* model() const { return m_model; }
    Ui::FrmKeywordsMos* ui() const { return m_ui.get(); }

    // The list was refilled: the count and the label follow it.
    void refreshCount();

    void addPhrase();
    void modifyPhrase();
    void deletePhrase();
    void movePhrase(int delta);
    void makeSubset();
    void savePhrases();
    void saveOnDatabase();

    static constexpr int KeywordExportLimit = 1000;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    int selectedRow() const;
    void selectRow(int row);
    void subsetTextChanged();
    void updateCountLabel();

    std::unique_ptr<Ui::FrmKeywordsMos> m_ui;
    PhraseListModel* m_model;
    bool m_subsetOptionsEnabled = false;
};

} // namespace wv
