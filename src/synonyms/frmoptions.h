#pragma once
// The options window frmOptions ("Options"): its first tab maintains the
// synonym database by hand (look a head word up, change its nine synonyms,
// add a new head word, copy the file, work on another file, delete all
// synonyms after a backup); its second tab, "Phrase Mixer", turns the
// editor's document into contents for a project (contentgen/phrasemixertab.h). Loaded once, hidden by "Close"; the boxes
// keep their texts between showings. The work itself is in maintenance.h,
// shared with `wordvane-cli db`.

#include <QDialog>
#include <QStringList>
#include <functional>
#include <memory>

class QLineEdit;

namespace Ui {
class frmOptions;
}

namespace wv {

class PhraseMixerTab;

class frmOptions final : public QDialog {
    Q_OBJECT
public:
    explicit frmOptions(QWidget* parent = nullptr);
    ~frmOptions() override;

    // The loaded window, or a new one owned by owner (null when it could
    // not be loaded). Does not show it.
    static frmOptions* instance(QWidget* owner = nullptr);
    // Takes the name in the window list; false when one is already open.
    bool load();

    // The editor's "&Options...": the first tab, shown and in front.
    void showMaintenance();

    // For the step-by-step dialog and the words windows: every box back to
    // "<Null>"; a word searched as if typed into the search box; a new word
    // put into the word box with the first 100 % box emptied for typing.
    void clearBoxes();
    void searchWord(const QString& word);
    void prepareNewWord(const QString& word);

    // The commands, as their buttons run them.
    void search();
    void addOrUpdate();
    void deleteAllSynonyms();
    void saveAs();
    void openDatabase();

    // Synonyms written by the last Add or Update (the words window's
    // lstNewSyn takes them).
    const QStringList& newSynonyms() const { return m_newSynonyms; }

    QString databaseInUse() const;

    PhraseMixerTab* phraseMixer() const { return m_mixer; }
    // The editor's "&Options...": the mixer reads that editor's text.
    void setMixerSource(std::function<QString()> source);

Q_SIGNALS:
    // Add or Update emptied the list of new synonyms and filled it again.
    void newSynonymsChanged(const QStringList& synonyms);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void connectBoxRules();
    void setDatabaseInUse(const QString& path);
    void setMirror(const QString& path);
    void setAddCaption(bool update);
    bool updateMode() const;
    QString activeControlName() const;
    QList<QLineEdit*> synonymBoxes() const;
    void reportError(int number, const QString& description, const QString& area);

    std::unique_ptr<Ui::frmOptions> ui;
    QStringList m_newSynonyms;
    PhraseMixerTab* m_mixer = nullptr;
};

// Makes the editor's "&Options..." open the window. Call before an editor
// window is made.
void registerMaintenanceTools();

} // namespace wv
