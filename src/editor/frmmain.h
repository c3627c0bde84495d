#pragma once
// The document editor FrmMain: one text at a time in a rich-text box, its
// files (plain text, Rich Text Format, web sources), menus, tool bar and
// status bar, the enablement rules that tie the commands to the text, and
// its own undo list of typed characters.
//
// Tools that work on the document but live elsewhere (synonymizing runs,
// statistics, text tools, options, import) connect through
// registerEditorTool(); until one is registered its menu item or button stays
// disabled with the tip "This tool is not available yet.".

#include "editor/enablement.h"
#include "editor/textcmd.h"

#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <memory>

class QAction;
class QComboBox;
class QFontComboBox;
class QLabel;
class QMenu;
class QPrinter;
class QTimer;

namespace Ui {
class FrmMain;
}

namespace wv {

class Database;
class FrmFindAReplace;
class RichTextBox;
struct RichTextKey;

inline constexpr const char* EditorNotAvailableTip = "This tool is not available yet.";

// A tool run from an editor menu item or button, named by that control's
// objectName ("mnuAutomatic", "tbByAuto", "mnuWordFrequency", "cmddelinker",
// "mnuViewOptions", "mnuImportExcel", "cmdRestore", ...).
using EditorToolHandler = std::function<void(class FrmMain& editor)>;
void registerEditorTool(const QString& controlName, EditorToolHandler handler);
void unregisterEditorTool(const QString& controlName);

// Shows the printer dialog for the printer ("Print", page numbers hidden,
// "selection" offered and preselected when the printer's range says so);
// false when the user cancelled. Tests replace it to print to a PDF file.
using PrintDialogHook = std::function<bool(QPrinter& printer, QWidget* parent)>;
void setPrintDialogHook(PrintDialogHook hook); // an empty hook restores the dialog

class FrmMain final : public QMainWindow {
    Q_OBJECT
public:
    // Runs the load steps, except taking the name in OpenWindowList, which
    // whoever shows the window does (adoptWindow).
    explicit FrmMain(QWidget* parent = nullptr);
    ~FrmMain() override;

    // The document box RTF, the backup box RTF2 (plain text before the last
    // run or text tool) and the scratch box RTF3.
    RichTextBox* document() const;
    RichTextBox* backupBox() const;
    RichTextBox* scratchBox() const;

    // locDB: the synonym database file opened at load; the connection (null
    // when it could not be opened).
    QString databasePath() const { return m_locDB; }
    Database* synonymDatabase() const { return m_db.get(); }
    bool visualFeedback() const { return m_visualFeedback; } // gbVisualFeedback
    // 3 while "Use Words Pair Detection" is checked, else 1.
    int wordPairWindow() const { return m_wordPairWindow; }
    // The seconds counted by Timer1 since the last reset.
    int elapsedSeconds() const { return m_seconds; }
    void resetElapsedSeconds() { m_seconds = 0; }
    void setStatusText(const QString& text);
    // Copies the document's plain text into RTF2: every run or text tool
    // does it before it changes the document, for "&Restore original".
    void copyToBackup();
    void forgetLastRun();
    // The "Processing..." frame with its progress bar (fraprocessing).
    void showProcessing(int maximum);
    void setProcessingValue(int value);
    void hideProcessing();

    // File commands. Each returns whether it went through.
    bool newDocument();
    bool openDocument();
    // Open from "Open" on: the file is read first, so one that cannot be read
    // leaves the document, caption and kind as they were.
    bool loadDocument(const QString& path);
    bool save();
    bool saveAs();
    void print();
    void removeBold();
    void removeTags();

    // Edit commands.
    void undo();
    void redo();
    void cut();
    void copy();
    void paste();
    void selectAll();
    void showFind();
    void findNext();
    void showReplace();
    // Types text as the key handling does: a recorded, applied command.
    void typeText(const QString& text);
    const CommandList& commandList() const { return m_commands; }

    // Enables a command's menu item and button; one without its tool stays disabled.
    void setCommandEnabled(EditorCommand command, bool enabled);
    bool isCommandEnabled(EditorCommand command) const;
    QList<QAction*> commandActions(EditorCommand command) const;
    void setFindNextEnabled(bool enabled) { setCommandEnabled(EditorCommand::FindNext, enabled); }
    // Focus back to the document (after a search).
    void focusDocument();

    // Runs the text-change rules as after a change of the document's text.
    void applyTextChangeRules();
    void applySelectionRules();

Q_SIGNALS:
    // New or Open put another document in the box: whatever the last run
    // left for restoring and highlighting belongs to the one before.
    void documentReplaced();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class BoxControl;

    // Load steps.
    void setUpToolBar();
    void setUpStatusBar();
    void setUpDocumentBox();
    void connectCommands();
    void connectTools();
    void chooseDatabase();
    void openDatabase();
    void prepareContentsFolder();
    void fillFontBoxes();

    bool savePrompt();
    bool writeBox(RichTextBox* box, const QString& path, int filterIndex, const QString& title);
    bool chooseSaveFile(const QString& title, QString& path);
    void resetCommands();
    void updatePaste();
    void onDocumentChanged();
    void onKeyDown(RichTextKey* key);
    void onKeyPress(RichTextKey* key);
    void deleteWithCommand(bool forward, bool word);
    void runCommand(const QString& text);
    bool marksShown() const;
    bool editable() const;
    void toggleAttribute(const QString& key);
    void setAlignment(const QString& key);
    void applyDocumentFont();
    void noteFormattingChange();
    void chooseLanguage(bool spanish);
    void toggleWordPairDetection();
    void showDocumentSource();
    void tick();
    FrmFindAReplace* findDialog();
    void unloadOtherWindows();
    QAction* toolBarAction(const QString& key) const;

    std::unique_ptr<Ui::FrmMain> ui;
    std::unique_ptr<BoxControl> m_control;
    CommandList m_commands;
    bool m_applyingCommand = false;
    std::unique_ptr<Database> m_db;
    QString m_locDB;
    QString m_languageBox;
    QString m_lastFolder;
    bool m_visualFeedback = true;
    int m_wordPairWindow = 3;
    int m_seconds = 0;
    bool m_folderFailed = false;
    bool m_shownOnce = false;
    QTimer* m_timer1 = nullptr;
    QFontComboBox* m_cmbFont = nullptr;
    QComboBox* m_cboSz = nullptr;
    QLabel* m_statusText = nullptr;
    QLabel* m_statusDate = nullptr;
    QLabel* m_statusTime = nullptr;
    QMenu* m_delinkerPopup = nullptr;
};

} // namespace wv
