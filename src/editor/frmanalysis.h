#pragma once
// The words window FrmAnalysis of the editor's "&Word Frequency" and "&Words
// without Synonym": the words of the document with their repetitions, the
// synonyms of the chosen word, Replace through the find and replace dialog,
// and "Add Synonym" into the maintenance window. Modeless, one at a time;
// running either command again refills it. The counting is TallyWords
// (wordtally.h).

#include "editor/wordtally.h"

#include <QDialog>
#include <QPointer>
#include <memory>

namespace Ui {
class FrmAnalysis;
}

namespace wv {

class FrmMain;

class FrmAnalysis final : public QDialog {
    Q_OBJECT
public:
    enum class Mode { WordFrequency, WordsWithoutSynonym };

    explicit FrmAnalysis(FrmMain* editor);
    ~FrmAnalysis() override;

    // The open window, or a new one for the editor (null when the window
    // list refused it).
    static FrmAnalysis* instance(FrmMain* editor);

    // The two commands on the editor's document. False when nothing is shown
    // (cancelled, or no word without synonym).
    bool showWordFrequency();
    bool showWordsWithoutSynonym();

    Mode mode() const { return m_mode; }
    // The tally as listed (after Words without Synonym: the words left).
    const QList<TalliedWord>& words() const { return m_words; }

    // Clicking a word, a synonym, the buttons.
    void selectWord(const QString& word);
    void listSynonyms();
    void replaceWord();
    void addSynonym();
    void addNewWord();

protected:
    bool event(QEvent* event) override;

private:
    void fillList();
    void sortByColumn(int column);
    QString selectedWord() const;
    void setNewSynonyms(const QStringList& synonyms);
    class SynonymIndex* maintenanceIndex();

    std::unique_ptr<Ui::FrmAnalysis> ui;
    QPointer<FrmMain> m_editor;
    Mode m_mode = Mode::WordFrequency;
    QList<TalliedWord> m_words;
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    std::unique_ptr<class SynonymIndex> m_ownIndex; // a maintenance file other than the language's
};

// Makes the editor's "&Word Frequency" and "&Words without Synonym" open the
// window. Call before an editor window is made.
void registerWordWindows();

} // namespace wv
