#pragma once
// Replacement patterns of the automatic run: of every window of M found
// spans, the first N are replaced and the rest left alone.

#include <QString>
#include <optional>

namespace wv {

// The options optPat(1..6) of the synonymization options, in that order.
enum class PatternOption {
    OneOfTen = 1,
    ThreeOfSeven,
    TwoOfFive,
    OneOfTwo,
    Custom,
    Everything,
};

class ReplacePattern {
public:
    // "Everything": no span is ever skipped.
    ReplacePattern() = default;
    ReplacePattern(int replaced, int window) : m_replaced(replaced), m_window(window), m_everything(false) {}

    static ReplacePattern everything() { return {}; }
    // A fixed option's pattern; Custom gives 0 of 0 (boxes left empty).
    static ReplacePattern forOption(PatternOption option);

    bool isEverything() const { return m_everything; }
    int replaced() const { return m_replaced; } // N
    int window() const { return m_window; } // M

    // windowCount counts the found spans of the current window, this one included.
    bool skips(int windowCount) const { return !m_everything && windowCount > m_replaced; }
    bool windowComplete(int windowCount) const { return !m_everything && windowCount >= m_window; }

    // "all", or N/M as in "3/7".
    QString toString() const;

    bool operator==(const ReplacePattern&) const = default;

private:
    int m_replaced = 0;
    int m_window = 0;
    bool m_everything = true;
};

// The caption of an option ("1 of 10 words" ... "Everything"); empty for Custom.
QString patternCaption(PatternOption option);

// The custom pattern from the texts of the boxes txtOne ("n") and txtOf
// ("of m words"), read as numbers the way the options window reads them
// (leading number, empty is 0; m rounded to an integer, halves to even).
// Nothing when m is smaller than n ("Invalid values!"); "Everything" when both
// boxes are filled with the same value.
std::optional<ReplacePattern> customPattern(const QString& one, const QString& of);

// "all", "everything", "1/10", "3/7", "2/5", "1/2" or any "N/M" (through
// customPattern). Nothing when the text is not a pattern or not valid.
std::optional<ReplacePattern> parsePattern(const QString& text);

// The leading number of a text, as the options window's boxes are read:
// blanks skipped, digits with one decimal point; no number is 0.
double leadingNumber(const QString& text);

// Rounding to the nearest integer, halves to the even one.
long long roundHalfEven(double value);

} // namespace wv
