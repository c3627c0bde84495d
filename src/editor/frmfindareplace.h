#pragma once
// The find and replace dialog FrmFindAReplace: modeless, owned by the editor,
// one at a time. The Find tab searches the document from where the last
// search stopped; the Replace tab replaces every occurrence at once.

#include "editor/findreplace.h"

#include <QDialog>
#include <QPointer>
#include <memory>

class QComboBox;

namespace Ui {
class FrmFindAReplace;
}

namespace wv {

class FrmMain;

class FrmFindAReplace final : public QDialog {
    Q_OBJECT
public:
    explicit FrmFindAReplace(FrmMain* editor);
    ~FrmFindAReplace() override;

    // Takes the window's name in OpenWindowList; false when a dialog is
    // already open (this one has then closed itself).
    bool load();

    // Shows the dialog modeless on that tab with the focus in its find box.
    void showFindTab();
    void showReplaceTab();

    // Find: searches from the stored position and selects the match in the editor.
    void find();
    // Replace All over the document's plain text.
    void replaceAll();
    // The Replace tab's find and replacement boxes, as if typed (the words
    // window replaces through them without showing the dialog).
    void setReplaceTexts(const QString& find, const QString& replacement);
    // "Find Next" of the Replace tab: selects the first occurrence.
    void findFirstToReplace();

    QString findText() const;
    const FindState& findState() const { return m_state; }

protected:
    void reject() override;

private:
    void onTabChanged(int index);
    void linkCheckBoxes();
    void updateButtons();
    FindOptions findOptions() const;
    FindOptions replaceOptions() const;
    void recordHistory(QComboBox* box, const QString& text);
    QString activeControlName() const;

    std::unique_ptr<Ui::FrmFindAReplace> ui;
    QPointer<FrmMain> m_editor;
    FindState m_state;
    int m_currentTab = 0;
};

} // namespace wv
