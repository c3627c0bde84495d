#pragma once
// The window frmBypassEdit ("Edit bypass Words"): the list of words the
// synonymizing never replaces, on the shared synonym database connection.
// Opened modally from the synonymization options and the step-by-step dialog.
//
// Control names (Qt object names cannot hold "(index)"):
//   cmdAction(i) -> cmdAction_i (i = 0..5), each with its tag in the
//   dynamic property "tag": ADD, CHANGE, DEL, SELALL, SELINVERT, SELCLEAR.

#include <QDialog>
#include <QList>
#include <memory>

class QListWidgetItem;
class QPushButton;

namespace Ui {
class frmBypassEdit;
}

namespace wv {

class DbError;

class frmBypassEdit final : public QDialog {
    Q_OBJECT
public:
    explicit frmBypassEdit(QWidget* parent = nullptr);
    ~frmBypassEdit() override;

    // Opens the window modal over owner and returns when it has closed.
    // False when the bypass list could not be read (the user has been told).
    static bool execModal(QWidget* owner = nullptr);

    // Fills the list; false (after a message) when it cannot be read.
    bool load();

    // The button of a tag ("ADD" ... "SELCLEAR"), or null.
    QPushButton* actionButton(const QString& tag) const;
    // Runs the command of a tag, as its button does.
    void runAction(const QString& tag);

    void addWord();
    void replaceWord();
    void deleteWords();
    enum class CheckChange { All, Invert, None };
    void changeChecks(CheckChange change);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void listClicked();
    void updateTextButtons();
    void updateListButtons();
    bool reloadList(int currentRow = -1);
    QList<QListWidgetItem*> checkedItems() const;
    int listIndexOf(const QString& word) const;
    void showFailure(const QString& what, const DbError& error);

    std::unique_ptr<Ui::frmBypassEdit> ui;
    bool m_filling = false;
};

} // namespace wv
