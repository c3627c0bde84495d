/*
 * Turns DelinkerSettings into the text of the settings file and back. writeDelinkerConfig writes a
 * line for each option member, check box and text box, marking with True the member whose index
 * equals the mode's enum value. readDelinkerConfig starts from the settings it is given and finds
 * each line's key from the name before "=". Option lines go through a counter per group, so the
 * n-th line of a group sets member n. A line it refuses adds a message to problems and leaves its
 * setting unchanged.
 */
#include "tools/delinkerconfig.h"

#include <QLocale>

namespace wv {

namespace {

QString boolWord(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

// Check boxes are written as 1 or 0, the numbers that check() in readDelinkerConfig accepts.
QString checkValue(bool checked)
{
    return checked ? QStringLiteral("1") : QStringLiteral("0");
}

// None stands for a name that holds no known key; such lines are ignored without a message.
enum class Key { OptLinkImage, OptLink, OptImages, ChkUrlText, ChkUrlImage, TxtUrlText, TxtUrlImage, TxtStart, TxtEnd, None };

// The first key the line's name holds, in this order ("OptLinkimage" before
// "OptLink", which it contains).
Key keyOf(QStringView name)
{
    static const std::pair<const char*, Key> keys[] = {
        {"OptLinkimage", Key::OptLinkImage}, {"OptLink", Key::OptLink},         {"OptImages", Key::OptImages},
        {"chkurltext", Key::ChkUrlText},     {"chkurlimage", Key::ChkUrlImage}, {"txturl_text", Key::TxtUrlText},
        {"txturl_image", Key::TxtUrlImage},  {"txtstart.text", Key::TxtStart},  {"txtend.text", Key::TxtEnd},
    };
    for (const auto& [text, key] : keys)
        if (name.contains(QLatin1String(text), Qt::CaseInsensitive))
            return key;
    return Key::None;
}

QString lineProblem(int lineNumber, const QString& line, const QString& why)
{
    return QStringLiteral("Line %1 of %2, \"%3\": %4 The line was not applied.")
        .arg(lineNumber)
        .arg(QString::fromLatin1(DelinkerConfigFileName), line.trimmed(), why);
}

// The option groups: how many members each has and how a member is chosen.
struct OptionGroup {
    // 5 for both link groups and 3 for images, matching the number of lines writeDelinkerConfig
    // writes for each group.
    int members;
    int next = 0; // the member the next line of the group sets
};

} // namespace

// Accepts only the four words or a number; anything else sets ok to false and returns false, so
// the caller must test ok before it can trust a false result.
bool parseConfigBoolean(const QString& value, bool& ok)
{
    ok = true;
    const QString v = value.trimmed();
    if (v.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0
        || v.compare(QLatin1String("verdadero"), Qt::CaseInsensitive) == 0)
        return true;
    if (v.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0
        || v.compare(QLatin1String("falso"), Qt::CaseInsensitive) == 0)
        return false;
    bool number = false;
    // The C locale is used, so "0.0" reads as false and "2" reads as true, whatever the system's
    // number format is.
    const double n = QLocale::c().toDouble(v, &number);
    if (number)
        return n != 0;
    ok = false;
    return false;
}

QString writeDelinkerConfig(const DelinkerSettings& s)
{
    QStringList lines;
    // For example, textLinks Javascript (enum value 4) writes False for OptLink(0) through (3) and
    // True for OptLink(4).
    for (int i = 0; i < 5; ++i)
        lines << QStringLiteral("OptLink(%1).value = %2").arg(i).arg(boolWord(int(s.textLinks) == i));
    lines << QStringLiteral("chkurltext.value =") + checkValue(s.redirectTextLinks);
    lines << QStringLiteral("txturl_text.text =") + s.textRedirect;
    for (int i = 0; i < 5; ++i)
        lines << QStringLiteral("OptLinkimage(%1).value = %2").arg(i).arg(boolWord(int(s.imageLinks) == i));
    lines << QStringLiteral("chkurlimage.Value =") + checkValue(s.redirectImageLinks);
    lines << QStringLiteral("txturl_image.text =") + s.imageRedirect;
    for (int i = 0; i < 3; ++i)
        lines << QStringLiteral("OptImages(%1).value = %2").arg(i).arg(boolWord(int(s.images) == i));
    lines << QStringLiteral("txtstart.text =") + s.startTag;
    lines << QStringLiteral("txtend.text =") + s.endTag;
    QString text;
    // Every line, the last one included, ends in CR LF.
    for (const QString& line : lines)
        text += line + QStringLiteral("\r\n");
    return text;
}

DelinkerConfigRead readDelinkerConfig(const QString& text, const DelinkerSettings& start)
{
    DelinkerConfigRead read;
    read.settings = start;
    DelinkerSettings& s = read.settings;
    OptionGroup textLinks{5};
    OptionGroup imageLinks{5};
    OptionGroup images{3};
    // CR LF and lone CR both become LF before the split, so lineNumber counts one line per break
    // in any of these styles.
    QString normal = text;
    normal.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    normal.replace(u'\r', u'\n');
    const QStringList lines = normal.split(u'\n');
    for (int n = 0; n < lines.size(); ++n) {
        const QString& line = lines.at(n);
        const qsizetype eq = line.indexOf(u'=');
        // A value that happens to hold a key ("...?ref=optlink") does not make
        // its line another setting: only the name before "=" is looked at.
        if (eq < 0)
            continue;
        const Key key = keyOf(QStringView(line).first(eq));
        // Values are trimmed, so the missing space after "=" in the written lines does not matter,
        // and neither do blanks around an address.
        const QString value = line.mid(eq + 1).trimmed();
        const int lineNumber = n + 1;
        auto option = [&](OptionGroup& group, auto apply) {
            // The counter advances before any test, so a refused line still uses up its member and
            // the next line of the group goes to the member after it.
            const int member = group.next++;
            if (member >= group.members) {
                read.problems << lineProblem(lineNumber, line,
                                             QStringLiteral("the group has only %1 options.").arg(group.members));
                return;
            }
            bool ok = false;
            const bool on = parseConfigBoolean(value, ok);
            if (!ok) {
                read.problems << lineProblem(lineNumber, line, QStringLiteral("the value is neither True nor False."));
                return;
            }
            // A False line changes nothing. If no line of a group is True, the start setting
            // stays; if several are True, the last one wins.
            if (on)
                apply(member);
        };
        // Only numbers are accepted here: a check line whose value is "True" is refused, unlike an
        // option line.
        auto check = [&](bool& target) {
            bool ok = false;
            const double number = QLocale::c().toDouble(value, &ok);
            if (!ok) {
                read.problems << lineProblem(lineNumber, line, QStringLiteral("the value is not 0 or 1."));
                return;
            }
            target = number != 0;
        };
        switch (key) {
        case Key::OptLinkImage:
            option(imageLinks, [&](int m) { s.imageLinks = ImageLinkMode(m); });
            break;
        case Key::OptLink:
            option(textLinks, [&](int m) { s.textLinks = TextLinkMode(m); });
            break;
        case Key::OptImages:
            option(images, [&](int m) { s.images = ImageMode(m); });
            break;
        case Key::ChkUrlText: check(s.redirectTextLinks); break;
        case Key::ChkUrlImage: check(s.redirectImageLinks); break;
        // The text is kept exactly as trimmed; an empty value sets an empty address or tag.
        case Key::TxtUrlText: s.textRedirect = value; break;
        case Key::TxtUrlImage: s.imageRedirect = value; break;
        case Key::TxtStart: s.startTag = value; break;
        case Key::TxtEnd: s.endTag = value; break;
        case Key::None: break;
        }
    }
    return read;
}

} // namespace wv
