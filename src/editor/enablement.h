#pragma once
// Which editor commands the state of the text allows. Each command stands for
// its menu item and, where it has one, its tool bar button. The window applies
// these sets; a command whose tool is not built yet stays disabled whatever
// the rules say (see isCommandImplemented).

#include <QString>
#include <QStringView>
#include <QtGlobal>
#include <initializer_list>

namespace wv {

enum class EditorCommand : quint8 {
    Find, // menu "&Find" and tool bar "Find"
    FindNext,
    Replace,
    Undo, // menu and tool bar
    Redo,
    Cut,
    Copy,
    Paste,
    WordFrequency,
    WordsWithoutSynonym,
    AverageWordLength,
    ReadabilityScores,
    PhraseMixer,
    PhraseGenerator,
    Percent100,
    Percent80,
    Percent60,
    ByStep, // menu "&By step"
    Automatic, // menu "&Automatic"
    ToolBarByStep, // ToolBar1 "ByStep"
    ToolBarByAuto, // ToolBar1 "ByAuto"
    InsertWords, // "Insert words/numbers/phrases"
    Delinker, // the "Delinker (beta)" button
    Count_
};

class CommandSet {
public:
    CommandSet() = default;
    CommandSet(std::initializer_list<EditorCommand> commands)
    {
        for (EditorCommand c : commands)
            insert(c);
    }
    void insert(EditorCommand c) { m_bits |= bit(c); }
    void remove(EditorCommand c) { m_bits &= ~bit(c); }
    bool contains(EditorCommand c) const { return m_bits & bit(c); }
    bool isEmpty() const { return m_bits == 0; }
    CommandSet operator|(CommandSet other) const { return fromBits(m_bits | other.m_bits); }
    CommandSet operator-(CommandSet other) const { return fromBits(m_bits & ~other.m_bits); }
    bool operator==(const CommandSet&) const = default;

    template <typename F>
    void forEach(F f) const
    {
        for (int i = 0; i < int(EditorCommand::Count_); ++i) {
            if (m_bits & (quint64(1) << i))
                f(EditorCommand(i));
        }
    }

private:
    static quint64 bit(EditorCommand c) { return quint64(1) << int(c); }
    static CommandSet fromBits(quint64 bits)
    {
        CommandSet s;
        s.m_bits = bits;
        return s;
    }
    quint64 m_bits = 0;
};

// Text-change rule 2: enabled while the trimmed text is longer than 2 characters.
CommandSet textCommands();
// Text-change rule 3: enabled while the trimmed text is longer than 9 characters.
CommandSet synonymizeCommands();
// Load step 5.
CommandSet commandsDisabledAtLoad();
// New, step 3 (before Paste is enabled again for text on the clipboard).
CommandSet commandsDisabledByNew();
// Selection rules: Cut and Copy.
CommandSet selectionCommands();

// Length of the text without leading and trailing blanks (spaces only, as
// the program's trim does), counted from the ends so that a long text costs
// only the blanks around it.
qsizetype trimmedLength(QStringView text);

struct TextRules {
    CommandSet enabled; // of textCommands() | synonymizeCommands()
    CommandSet disabled;
    bool setsDocumentChanged = false; // rule 2 held
    bool hidesResume = false; // rule 3 did not hold
};
// Rules 2 and 3 of the text-change rules for a text (or its trimmed length).
TextRules textChangeRules(QStringView text);
TextRules textChangeRulesForLength(qsizetype trimmedLength);

// Cut and Copy are enabled exactly while something is selected.
bool selectionAllowsCutCopy(int selectionLength);

// Commands whose behaviour this program has; the others stay disabled with
// the tip "This tool is not available yet." until a handler is registered.
bool isCommandImplemented(EditorCommand command);
void setCommandImplemented(EditorCommand command, bool implemented);

} // namespace wv
