/*
 * Turns the fixed pattern options, the two custom boxes and typed pattern texts into
 * ReplacePattern values, and formats them back as "all" or "N/M". Box texts are read by
 * leadingNumber, compared unrounded, then rounded half to even and capped at the int range.
 * parsePattern sends every N/M text through customPattern, so typed and boxed patterns obey the
 * same rule.
 */
#include "engine/patterns.h"

#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace wv {

// Everything, and any value outside the enum, falls out of the switch to the default-constructed
// pattern.
ReplacePattern ReplacePattern::forOption(PatternOption option)
{
    switch (option) {
    case PatternOption::OneOfTen:
        return {1, 10};
    case PatternOption::ThreeOfSeven:
        return {3, 7};
    case PatternOption::TwoOfFive:
        return {2, 5};
    case PatternOption::OneOfTwo:
        return {1, 2};
    case PatternOption::Custom:
        return {0, 0};
    case PatternOption::Everything:
        break;
    }
    return everything();
}

QString ReplacePattern::toString() const
{
    if (m_everything)
        return QStringLiteral("all");
    return QStringLiteral("%1/%2").arg(m_replaced).arg(m_window);
}

QString patternCaption(PatternOption option)
{
    switch (option) {
    case PatternOption::OneOfTen:
        return QStringLiteral("1 of 10 words");
    case PatternOption::ThreeOfSeven:
        return QStringLiteral("3 of 7 words");
    case PatternOption::TwoOfFive:
        return QStringLiteral("2 of 5 words");
    case PatternOption::OneOfTwo:
        return QStringLiteral("1 of 2 words");
    case PatternOption::Custom:
        return {};
    case PatternOption::Everything:
        break;
    }
    return QStringLiteral("Everything");
}

double leadingNumber(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace())
        ++i;
    QString digits;
    bool point = false;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c >= u'0' && c <= u'9')
            digits += c;
        else if (c == u'.' && !point) {
            point = true;
            digits += c;
        } else
            break;
    }
    bool ok = false;
    const double value = digits.toDouble(&ok);
    return ok ? value : 0.0;
}

// Floor, then look at the fraction: 2.5 gives 2 (already even), 3.5 gives 4, and -2.5 floors to
// -3, whose remainder is -1, so it rises to -2.
long long roundHalfEven(double value)
{
    const double below = std::floor(value);
    const double fraction = value - below;
    long long result = static_cast<long long>(below);
    if (fraction > 0.5 || (fraction == 0.5 && result % 2 != 0))
        ++result;
    return result;
}

namespace {

// Inputs come from leadingNumber and carry no sign, so only the upper end needs capping.
int clampedCount(double value)
{
    const long long n = roundHalfEven(value);
    return int(std::min<long long>(n, std::numeric_limits<int>::max()));
}

} // namespace

// The comparison uses the unrounded numbers, so "2.4" and "2.4" mean everything, while "2.4" of
// "2.6" gives 2/3. The emptiness check stops two empty boxes, both read as 0, from meaning
// everything: they give 0 of 0.
std::optional<ReplacePattern> customPattern(const QString& one, const QString& of)
{
    const double n = leadingNumber(one);
    const double m = leadingNumber(of);
    if (m < n)
        return std::nullopt;
    if (!one.isEmpty() && !of.isEmpty() && n == m)
        return ReplacePattern::everything();
    return ReplacePattern(clampedCount(n), clampedCount(m));
}

// At most nine digits per side keeps both numbers below the int limit, and both captures are
// non-empty. So "5/5" and "0/0" mean everything, "3 of 7" gives 3/7, and "3 of 7 words" is
// rejected.
std::optional<ReplacePattern> parsePattern(const QString& text)
{
    const QString t = text.trimmed().toLower();
    if (t == QLatin1String("all") || t == QLatin1String("everything"))
        return ReplacePattern::everything();
    static const QRegularExpression nOfM(QStringLiteral("^(\\d{1,9})\\s*(?:/|of)\\s*(\\d{1,9})$"));
    const QRegularExpressionMatch m = nOfM.match(t);
    if (!m.hasMatch())
        return std::nullopt;
    return customPattern(m.captured(1), m.captured(2));
}

} // namespace wv
