// The text tools' checks: the delinker on any page with any settings file.
// Kept apart from fuzzchecks.cpp so that its fuzzer needs only the tools'
// sources and QtCore.

#include "fuzzchecks.h"

#include "tools/delinker.h"
#include "tools/delinkerconfig.h"

namespace wvfuzz {

namespace {

bool singleLine(const QString& s)
{
    return !s.contains(u'\r') && !s.contains(u'\n') && s == s.trimmed();
}

// Every text field as the file can carry it: on one line, without blanks at its ends.
bool fileCanHold(const wv::DelinkerSettings& s)
{
    for (const QString* text : {&s.textRedirect, &s.imageRedirect, &s.startTag, &s.endTag})
        if (!singleLine(*text))
            return false;
    return true;
}

QString checkPass(const QString& before, const wv::DelinkResult& r)
{
    QString text = before;
    for (const wv::DelinkPass& pass : r.passes) {
        if (!pass.error.isEmpty())
            return QStringLiteral("the %1 pass failed: %2").arg(pass.name, pass.error);
        for (const wv::DelinkEdit& e : pass.edits) {
            if (e.offset < 0 || e.length < 0 || e.offset + e.length > text.size())
                return QStringLiteral("an edit of the %1 pass lies outside the text").arg(pass.name);
            text.replace(e.offset, e.length, e.text);
        }
    }
    if (text != r.text)
        return QStringLiteral("the edits do not make the result");
    return {};
}

} // namespace

QString checkDelinker(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return {};
    const auto choice = quint8(bytes.at(0));
    const QByteArray rest = bytes.mid(1);
    const qsizetype split = rest.indexOf('\0');
    const QString config = QString::fromUtf8(split < 0 ? rest : rest.first(split));
    const QString page = QString::fromUtf8(split < 0 ? rest : rest.mid(split + 1));

    // The settings file: whatever it holds, what it gives is written and read back the same.
    const wv::DelinkerConfigRead read = wv::readDelinkerConfig(config);
    wv::DelinkerSettings s = read.settings;
    if (fileCanHold(s)) {
        const wv::DelinkerConfigRead again = wv::readDelinkerConfig(wv::writeDelinkerConfig(s));
        if (!again.problems.isEmpty())
            return QStringLiteral("a written settings file has problems: ") + again.problems.join(u' ');
        if (!(again.settings == s))
            return QStringLiteral("the settings file does not read back as written");
    }

    // The first byte picks the modes, so every pass sees every page.
    s.textLinks = wv::TextLinkMode(choice % 5);
    s.imageLinks = wv::ImageLinkMode((choice / 5) % 5);
    s.images = wv::ImageMode((choice / 25) % 3);
    s.redirectTextLinks = (choice & 0x80) != 0;
    s.redirectImageLinks = (choice & 0x40) != 0;
    if (wv::missingImage(s))
        s.imagePath = QStringLiteral("x.gif");
    if (QString problem = checkPass(page, wv::runDelinker(page, s)); !problem.isEmpty())
        return problem;

    if (wv::descripterTagsProblem(s).isEmpty()) {
        const wv::DelinkResult blanked = wv::runDescripter(page, s.startTag, s.endTag);
        if (blanked.text.size() != page.size())
            return QStringLiteral("the Descripter changed the text's length");
        if (QString problem = checkPass(page, blanked); !problem.isEmpty())
            return problem;
    }
    return {};
}

} // namespace wvfuzz
