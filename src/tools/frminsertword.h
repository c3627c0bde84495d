#pragma once
// The window frminsertword ("Insert words/numbers/phrases"): after every N
// words a word (typed or from a file) or a running number, or after every N
// paragraphs or sentences a phrase from a file. Shown modally by the editor
// over its document; "Run" changes the document, hands the inserted items to
// the change highlighting and closes the window.
//
// Control names (Qt object names cannot hold "(index)"): optinsert(i) ->
// optinsert_i (i = 0..2), OptWithoutLineBreak(i) -> OptWithoutLineBreak_i.

#include "tools/textinsertion.h"

#include <QDialog>
#include <memory>

namespace Ui {
class frminsertword;
}

namespace wv {

class RichTextBox;

inline constexpr const char* SingleNumbersMessage = "It must enter single numbers";
inline constexpr const char* SelectFileAndAmountMessage = "Please, select a file and amount of words";

class frminsertword final : public QDialog {
    Q_OBJECT
public:
    explicit frminsertword(RichTextBox* document, QWidget* owner = nullptr);
    ~frminsertword() override;

    InsertMode mode() const { return m_mode; }
    void chooseMode(InsertMode mode);
    // Pat_Arch: the insertion file of the current mode (empty: none).
    QString insertionFile() const { return m_file; }
    // The picture buttons: the open dialog, then the file is taken or refused.
    void loadFile();
    // opt_Check: "word", "word_phrase", "number", "opt_Check" (empty until a choice).
    QString optCheck() const { return m_optCheck; }

    // "Run": checks the settings, inserts and closes; false when it stopped.
    bool run();
    // "Example": what the current choice does, on a short text.
    void showExample();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void wordsChecked(bool checked);
    void setFile(const QString& path);
    // The settings of the mode, or a message (empty: stop without one).
    bool readSettings(InsertionSettings& settings, QString& message);

    std::unique_ptr<Ui::frminsertword> ui;
    RichTextBox* m_document;
    InsertMode m_mode = InsertMode::Words;
    QString m_file;
    QString m_optCheck;
};

} // namespace wv
