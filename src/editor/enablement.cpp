/*
 * Defines the command sets the editor enables and disables, each a bit set over EditorCommand, and
 * derives the text-change rules from the text length without surrounding spaces. The implemented
 * commands are one function-local static set, and setCommandImplemented changes it for all later
 * callers.
 */
#include "editor/enablement.h"

namespace wv {

namespace {
using C = EditorCommand;

CommandSet& implementedCommands()
{
    // Returned by reference so that inserts and removes persist; it starts with the eight commands
    // listed here.
    static CommandSet commands = {C::Find, C::FindNext, C::Replace, C::Undo, C::Redo, C::Cut, C::Copy, C::Paste};
    return commands;
}
} // namespace

CommandSet textCommands()
{
    return {C::WordFrequency, C::WordsWithoutSynonym, C::Find, C::Replace, C::PhraseMixer, C::AverageWordLength,
            C::ReadabilityScores, C::Percent100, C::Percent80, C::Percent60};
}

CommandSet synonymizeCommands()
{
    return {C::ByStep, C::Automatic, C::InsertWords, C::PhraseGenerator, C::ToolBarByStep, C::ToolBarByAuto,
            C::Delinker};
}

CommandSet commandsDisabledAtLoad()
{
    return {C::Find, C::Replace, C::WordFrequency, C::AverageWordLength, C::ReadabilityScores, C::Copy,
            C::WordsWithoutSynonym, C::FindNext, C::Paste, C::Cut, C::Undo, C::Redo, C::PhraseMixer, C::ByStep,
            C::Automatic, C::InsertWords, C::ToolBarByStep, C::ToolBarByAuto, C::Percent100, C::Percent80,
            C::Percent60};
}

CommandSet commandsDisabledByNew()
{
    return {C::Find, C::Replace, C::WordFrequency, C::AverageWordLength, C::ReadabilityScores, C::Copy,
            C::WordsWithoutSynonym, C::Paste, C::Cut, C::Undo, C::Redo, C::Percent100, C::Percent80, C::Percent60};
}

CommandSet selectionCommands()
{
    return {C::Cut, C::Copy};
}

qsizetype trimmedLength(QStringView text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    // Only the space character is stripped, so a tab or line break at either end counts toward the
    // length. Empty text gives 0.
    while (first < last && text.at(first) == QLatin1Char(' '))
        ++first;
    while (last > first && text.at(last - 1) == QLatin1Char(' '))
        --last;
    return last - first;
}

TextRules textChangeRules(QStringView text)
{
    return textChangeRulesForLength(trimmedLength(text));
}

TextRules textChangeRulesForLength(qsizetype length)
{
    TextRules rules;
    // "  abc  " trims to 3: rule 2 holds and rule 3 does not, so textCommands are enabled,
    // synonymizeCommands are disabled and Resume is hidden. From 10 characters both rules hold.
    const bool rule2 = length > 2;
    const bool rule3 = length > 9;
    rules.enabled = (rule2 ? textCommands() : CommandSet()) | (rule3 ? synonymizeCommands() : CommandSet());
    // The disabled set is what remains of the two rule sets, so commands outside them, such as
    // Undo, Cut and Paste, are never touched by these rules.
    rules.disabled = (textCommands() | synonymizeCommands()) - rules.enabled;
    rules.setsDocumentChanged = rule2;
    rules.hidesResume = !rule3;
    return rules;
}

bool selectionAllowsCutCopy(int selectionLength)
{
    // A length of zero or below disables Cut and Copy.
    return selectionLength >= 1;
}

bool isCommandImplemented(EditorCommand command)
{
    return implementedCommands().contains(command);
}

void setCommandImplemented(EditorCommand command, bool implemented)
{
    if (implemented)
        implementedCommands().insert(command);
    else
        implementedCommands().remove(command);
}

} // namespace wv
