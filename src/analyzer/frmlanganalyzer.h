#pragma once
// The language analyzer window: a text pane, a row of tool buttons and, on
// the left, one panel per tool with its figures. List analyses (contractions,
// prepositions, slang, profane words) can paint their hits in the text; a
// click or an arrow key on a painted word shows that word's figures, and a
// contraction can be replaced by its expansion.

#include "analyzer/langanalyzer.h"

#include <QDialog>
#include <QFrame>
#include <QMainWindow>
#include <QPointer>
#include <memory>

class QAbstractButton;
class QFrame;
class QLabel;
class QTreeWidget;

namespace Ui {
class frmLangAnalyzer;
}

namespace wv {

class RichTextBox;
struct RichTextKey;

class frmLangAnalyzer final : public QMainWindow {
    Q_OBJECT
public:
    // Tool buttons (optAnalyze_i) and the panels of the same index.
    enum ToolIndex { WordFreq = 0, Avl, ReadScore, Repeat, Present, Contract, Prepo, Slang, Profane, NoSynon, StartUp };

    explicit frmLangAnalyzer(QWidget* parent = nullptr);
    ~frmLangAnalyzer() override;

    RichTextBox* textPane() const; // txtAnalyze

    // The tool-button handler (cmdRefresh_i runs it too) and the Highlight
    // handler (0 contractions, 1 prepositions, 2 slang, 3 words without
    // synonyms, 4 profane).
    void runTool(int index);
    void highlightClicked(int index);

    void ShowWordFreq(bool repetitionView);
    void AVLDisp();
    void ReadScoreDisp();
    void PresentContDisp();
    void ShowContracts(const QString& word);
    void ShowPrepo(const QString& word);
    void ShowSlang(const QString& word);
    void ShowProfane(const QString& word);
    void ShowNoSynon();
    void ShowLoad();
    void save(bool asCopy);
    void ReloadDoc();
    void RefreshMenus();
    void ShowContextHelp(const QString& text, QWidget* anchor);
    void replaceWord();
    // The word under the caret, as the arrow keys and clicks pick it.
    void pickWordUnderCaret();

    const AnalyzerSearchResult& result(AnalyzerKind kind) const { return m_results[int(kind)]; }
    const CaretWord& currentWord() const { return m_currentWord; }
    bool helpMode() const { return m_helpMode; }
    QWidget* helpBalloon() const { return m_balloon; }
    // The highlight kind of the character at a text offset, if it is painted.
    std::optional<AnalyzerKind> highlightAt(qsizetype offset) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    AnalyzerSearchResult search(AnalyzerKind kind, bool highlight, bool findOnly);
    void showListResult(AnalyzerKind kind, const QString& word);
    void listRowClicked(AnalyzerKind kind);
    void contractRowClicked();
    void showFullList(AnalyzerKind kind);
    void endHelpMode();
    void destroyBalloon();
    void onKeyUp(RichTextKey* key);
    QTreeWidget* listOf(AnalyzerKind kind) const;
    void setPanel(int index);
    QAbstractButton* toolButton(int index) const;

    std::unique_ptr<Ui::frmLangAnalyzer> ui;
    AnalyzerSearchResult m_results[4];
    QList<WordCount> m_frequency;
    bool m_findOnly = false;
    bool m_helpMode = false;
    bool m_closing = false;
    CaretWord m_currentWord;
    bool m_contractionPickedInText = false; // the last pick was a contraction in the text, not a list row
    QPointer<QFrame> m_balloon;
};

// "About Language Analyzer".
class frmAboutAnalyzer final : public QDialog {
    Q_OBJECT
public:
    explicit frmAboutAnalyzer(QWidget* parent = nullptr);
};

// The launcher's "2.- Language Analyzer" and the editor's statistics commands.
void registerAnalyzerTools();

} // namespace wv
