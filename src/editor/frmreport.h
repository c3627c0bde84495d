#pragma once
// The report window FrmReport ("Report") of the synonymizing runs: the time
// taken, total and replaced words and their percentage, and the replaced
// words beside their synonyms in two lists whose n-th items belong together
// (selection and scrolling of one follow the other). "Remove Bold" takes the
// bold off the document the report belongs to.

#include <QDialog>
#include <QPointer>
#include <memory>

class QListWidget;

namespace Ui {
class FrmReport;
}

namespace wv {

class RichTextBox;
struct AutoRunResult;

class FrmReport final : public QDialog {
    Q_OBJECT
public:
    explicit FrmReport(QWidget* owner = nullptr);
    ~FrmReport() override;

    // The open report, or a new one owned by owner that has taken its name in
    // OpenWindowList (hidden until shown). Null when none can be made.
    static FrmReport* open(QWidget* owner);

    // The document "Remove Bold" works on.
    void setDocument(RichTextBox* box);

    // The automatic run's figures and lists; the first word is selected.
    void fill(const AutoRunResult& result, const QString& timeText);

    // For runs that fill the report as they go (step by step).
    void clearLists();
    void addPair(const QString& word, const QString& synonym);
    void setTimeText(const QString& text);
    void setTotalWords(const QString& text);
    void setReplacedWords(const QString& text);
    void setReplacedPercentage(const QString& text);

    // "Remove Bold": the whole document selected and its bold taken off.
    void removeBold();

    QListWidget* wordList() const;
    QListWidget* synonymList() const;

private:
    void followRow(QListWidget* from, QListWidget* to, int row);
    void followScroll(QListWidget* to, int value);
    void closeReport();

    std::unique_ptr<Ui::FrmReport> ui;
    QPointer<RichTextBox> m_document;
    bool m_following = false;
};

// "Time of replace: " [minutes " minutes, "] seconds " seconds".
QString reportTimeText(int totalSeconds);

} // namespace wv
