#pragma once
// What the two subset dialogs share: one row per seed file in four parallel
// lists Lst(0) to Lst(3) (name, maximum phrases, interval, selected phrases)
// kept on the same row, the interval edit box over Lst(2), the move buttons,
// the repetition options and the count label. Each dialog is its own form;
// this base finds the shared controls by their names.

#include "paragen/phrasemix.h"

#include <QDialog>
#include <QList>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace wv {

class SubsetDialog : public QDialog {
    Q_OBJECT
public:
    ~SubsetDialog() override;

    // Takes the name in the window list; false when it is already open.
    bool load();
    // One row per seed file, interval 1.
    void setRows(const QList<SeedSummary>& rows);

    // Cancelled from load until "&Go on" is accepted.
    bool cancelled() const { return m_cancelled; }
    // The run settings stored by "&Go on" (ApplySubsetSettings).
    const MixSettings& settings() const { return m_settings; }

    // The rows as they stand (in the lists' order).
    int rowCount() const;
    QString rowName(int row) const;
    quint64 rowInterval(int row) const;
    quint64 rowSelected(int row) const;
    int currentRow() const;
    void setCurrentRow(int row);
    QString countText() const;

    // Lst(2) editing: opens the box over the current entry; applies a value
    // (false, with its message, when refused); discards the edit.
    void editInterval();
    bool ApplyInterval(const QString& value);
    void cancelEdit();
    QLineEdit* editBox() const { return m_txt; }

    // CmdF(0) / CmdF(1).
    void moveRow(int delta);

    // "&Go on" and "&Cancel".
    virtual void goOn() = 0;
    void cancel();

protected:
    SubsetDialog(QWidget* parent, const QString& listName);
    // Finds the shared controls; call after setupUi.
    void bindControls(QLabel* countLabel);
    // The label text for the option chosen.
    virtual QString countLabelText(bool noRepetition) const = 0;
    void refreshCount();
    bool noRepetitionChosen() const;
    QList<quint64> selectedCounts() const;
    // ApplySubsetSettings: checks the first interval, stores the settings
    // and hides. False (nothing stored) when refused.
    bool ApplySubsetSettings();
    // The row dialog also refuses a value whose ends are not digits.
    virtual bool checkIntervalCharacters() const { return false; }
    virtual void fillSettings(MixSettings& settings) const { Q_UNUSED(settings); }
    void closeEvent(QCloseEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void reject() override;

    QListWidget* m_lst[4] = {};
    QRadioButton* m_opt[2] = {};
    QPushButton* m_cmd[2] = {};
    QPushButton* m_cmdF[2] = {};
    QLineEdit* m_txt = nullptr;
    QLabel* m_count = nullptr;
    QList<SeedSummary> m_rows; // in list order
    QList<quint64> m_maxima; // Lst(1) values, list order
    bool m_cancelled = true;
    MixSettings m_settings;
    QString m_listName;

private:
    void syncSelection(int row);
    bool m_syncing = false;
};

// The open-file dialog's folder and names and the paths of a run.
QStringList seedPathsOf(const QString& folder, const QStringList& names);

} // namespace wv
