#pragma once
// The phrase combination engine: every phrase made by taking one entry from
// each of the leading word columns, last column varying fastest, joined by
// the word separator, cleaned and ended by the end character. The run
// streams its phrases to a sink (a file, the phrase list), so a product of
// any size is made in constant memory.

#include "phrasegen/phrasefile.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <string_view>

namespace wv {

// The process-wide word separator: exactly one character, a space at
// start. The end character (EndCharacter) lives with the phrase files, as the
// paragraph generator's runs share it.
QString WordSeparator();
void SetWordSeparator(const QString& separator);

// The two choice boxes: 0 "Word separator:", 1 "End Phrase Character:".
inline constexpr int WordSeparatorBox = 0;
inline constexpr int EndCharacterBox = 1;
QStringList SeparatorChoices(int box);
int DefaultSeparatorChoice(int box);
// The value a shown text stands for: "Space" a space, "Null" nothing, any
// other text its first character.
QString SeparatorValue(const QString& shown);
// Stores the value of the shown text in the separator the box sets.
void SetSeparators(int box, const QString& shown);

inline constexpr quint64 PhraseCountCap = 30000;
inline constexpr const char* TooManyPhrasesMessage = "Too many phrases. Please delete some words.";

// The columns as the window holds them: entries and whether each list is
// enabled.
struct ColumnState
{
    PhraseColumns columns;
    std::array<bool, PhraseColumnCount> enabled{};

    // Every column with entries enabled, the rest not (a file just read).
    static ColumnState fromColumns(const PhraseColumns& columns);
    // A phrase file just read: a column whose first entry is blank after
    // trimming is emptied, then every column with entries is enabled.
    static ColumnState fromLoadedFile(PhraseColumns columns);
};

// Columns among the ten that are enabled and hold an entry (they need not
// be adjacent).
int ActiveColumnCount(const ColumnState& state);

// Product of the entry counts of the leading run of columns.
//  - TypingRecount: the run ends at the first column that is not enabled;
//    an empty run gives 1; no cap.
//  - DeletionRecount: the run ends at the first column that is empty or not
//    enabled; an empty run gives 1; no cap.
// Both saturate at the largest 64-bit count.
quint64 RecountAfterTyping(const ColumnState& state);
quint64 RecountAfterDeletion(const ColumnState& state);

struct CappedCount
{
    quint64 count = 0;
    bool capped = false; // the "too many phrases" warning is due
};
// The capped recount: the run ends at the first empty or disabled column,
// an empty run gives 0, and a partial product (built from the last column
// of the run back) above 30000 stops at 30000.
CappedCount CalcularMaxProg(const ColumnState& state);

// Cleans one assembled phrase in place (UTF-8): the blank token becomes one
// separator and doubled spaces collapse (only when the token was there),
// every ".." becomes ". ", then the end character is appended.
void CleanPhrase(QByteArray& phrase, char16_t separator, const QByteArray& endUtf8);
QString CleanPhrase(const QString& assembled, const QString& separator, const QString& end);

// Receives each finished phrase (UTF-8, without line end). Returns false to
// stop the run as failed (a write error).
using PhraseSink = std::function<bool(std::string_view phrase)>;

enum class GenerateOutcome {
    Done, // every combination was made
    NotEnoughColumns, // fewer than 2 or more than 10 columns: nothing made
    Cancelled, // the continue flag was cleared: the phrases made stay made
    Failed, // the sink refused a phrase
};

struct GenerateOptions
{
    QString separator = QStringLiteral(" ");
    QString end = QStringLiteral(".");
    // Opens a progress bar "Generating Phrases..." with this maximum (the
    // phrase count); progress stays at the maximum once reached.
    bool showProgress = false;
    quint64 progressMaximum = 0;
};

// Draws from columns 0 to columnCount-1 in odometer order. A cancelled run
// sets the continue flag back to true before it returns.
GenerateOutcome FucArmado(const PhraseColumns& columns, int columnCount, const GenerateOptions& options,
                          const PhraseSink& sink, quint64* made = nullptr);

// The same phrases as FucArmado, each followed by a line feed, handed to
// write in blocks of about a megabyte (the batch path: no progress display;
// the continue flag is read once per turn of the second-last column). The
// run fills two blocks in turn: the bytes of one call stay unchanged until
// the next call returns, so write may hand them to another thread and wait
// for it at the next call. A run that got to write ends with a call of size
// 0, after which no block is read again.
using PhraseBlockWriter = std::function<bool(const char* data, size_t size)>;
GenerateOutcome WritePhraseLines(const PhraseColumns& columns, int columnCount, const GenerateOptions& options,
                                 const PhraseBlockWriter& write, quint64* made = nullptr);

// Number of phrases a run over columns 0 to columnCount-1 makes (saturates).
quint64 CombinationCount(const PhraseColumns& columns, int columnCount);

} // namespace wv
