#pragma once
// The fill dialog frmFill ("Fill With Synonyms"): walks the phrase
// generator's columns, offers the synonyms of a word of the column that the
// column does not hold yet, and adds the first N of them or those selected.
// Lookups go to the in-memory synonym index.
//
// Control names: OpPercent(i) -> OpPercent_i.

#include <QDialog>
#include <QPointer>
#include <memory>

namespace Ui {
class frmFill;
}

namespace wv {

class FrmKeyPhraseGen;

class frmFill final : public QDialog {
    Q_OBJECT
public:
    explicit frmFill(FrmKeyPhraseGen* generator);
    ~frmFill() override;

    Ui::frmFill* ui() const { return m_ui.get(); }

    // Column 1, its first entry as the word, 100 %.
    void start();
    // 100, 80 or 60.
    void OfferSynonyms(int grade);
    void chooseWord(int index);
    void goNext();
    void goBack();
    void apply();
    void accept() override;

    int columnNumber() const { return m_column + 1; }
    QStringList offered() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void enterColumn(int index);
    void refillCount();
    int selectedGrade() const;
    // The number chosen in "# of words", 0 for "- -" or none.
    int chosenCount() const;
    void appendToColumn(const QStringList& words);
    void reportFailure(const std::exception& error);

    std::unique_ptr<Ui::frmFill> m_ui;
    QPointer<FrmKeyPhraseGen> m_generator;
    int m_column = 0;
};

} // namespace wv
