/*
 * Rewrites the anchors and images of an HTML text according to the delinker settings, in up to
 * three passes (text links, image links, images), each working on the text the one before it left.
 * A pass finds candidates with a fixed regular expression over the text as it began, maps each
 * match into the current text by the length change so far, and confirms it with anchorAt before
 * editing. Every edit goes through Working, so each pass also yields an ordered list of (offset,
 * length, text) replacements that applyDelinkEdits can replay. runDescripter is a separate single
 * pass that blanks blocks between two tags.
 */
#include "tools/delinker.h"

#include <QRegularExpression>

#include <exception>
#include <optional>

namespace wv {

namespace {

// Keyed by the pattern text, per thread, so no locking is needed; every pattern is compiled
// case-insensitive, which the "<a", "href" and "<img" patterns rely on.
const QRegularExpression& compiled(const QString& pattern)
{
    // Four fixed patterns: one compiled copy each for the life of the process.
    static thread_local QHash<QString, QRegularExpression> cache;
    auto it = cache.find(pattern);
    if (it == cache.end()) {
        QRegularExpression re(pattern, QRegularExpression::CaseInsensitiveOption);
        re.optimize();
        it = cache.insert(pattern, re);
    }
    return *it;
}

// The text as the pass has left it so far, and the edits that made it so.
struct Working {
    // Each edit's offset is relative to text as it stood just before that edit, so replaying edits
    // in order reproduces text.
    QString text;
    QList<DelinkEdit> edits;

    void replace(int at, int length, const QString& with)
    {
        text.replace(at, length, with);
        edits.append({at, length, with});
    }
    // Blanking keeps the length, so offsets found earlier in the pass stay valid and the pass's
    // shift is unchanged.
    void blank(int at, int length) { replace(at, length, QString(length, u' ')); }
};

// A value of an attribute inside a tag: where it lies (without its quotes)
// and how it is quoted (a null QChar: unquoted).
struct AttributeValue {
    int start = 0;
    int length = 0;
    QChar quote;
};

// Searches only [tagStart, tagEnd); the view is cut at tagEnd, so neither the name nor its value
// can be taken from beyond the tag. A quoted value whose closing quote lies at or past tagEnd
// gives nullopt; an unquoted value runs to whitespace, ">" or tagEnd and may be empty.
std::optional<AttributeValue> attributeValue(const QString& text, int tagStart, int tagEnd, const QString& name)
{
    // The name on its own (not the end of "data-href") followed by "=".
    const QRegularExpression& re = compiled(QStringLiteral("(?<![\\w-])") + name + QStringLiteral("\\s*=\\s*"));
    const QRegularExpressionMatch m = re.match(QStringView(text).first(tagEnd), tagStart);
    if (!m.hasMatch())
        return std::nullopt;
    int at = int(m.capturedEnd());
    AttributeValue value;
    // at may equal tagEnd when "=" is the tag's last character, so the bound is checked before
    // reading.
    if (at < tagEnd && (text.at(at) == u'"' || text.at(at) == u'\'')) {
        value.quote = text.at(at);
        const int close = int(text.indexOf(value.quote, at + 1));
        if (close < 0 || close >= tagEnd)
            return std::nullopt;
        value.start = at + 1;
        value.length = close - value.start;
        return value;
    }
    int end = at;
    while (end < tagEnd && !text.at(end).isSpace() && text.at(end) != u'>')
        ++end;
    value.start = at;
    value.length = end - at;
    return value;
}

// An address put inside a quoted attribute value: the quote that would end
// the value early is written as its percent escape.
QString quotedAddress(const QString& address, QChar quote)
{
    // Double quotes are always escaped, single quotes only inside single-quoted values: a"b'c in
    // '…' becomes a%22b%27c.
    QString out = address;
    out.replace(u'"', QLatin1String("%22"));
    if (quote == u'\'')
        out.replace(u'\'', QLatin1String("%27"));
    return out;
}

// The address inside the script's string: nothing in it may end the string
// or the attribute around it, or start a tag.
QString scriptAddress(const QString& address)
{
    QString out;
    out.reserve(address.size());
    for (QChar c : address) {
        switch (c.unicode()) {
        case '\'': out += QLatin1String("%27"); break;
        case '"': out += QLatin1String("%22"); break;
        case '\\': out += QLatin1String("%5C"); break;
        case '<': out += QLatin1String("%3C"); break;
        case '>': out += QLatin1String("%3E"); break;
        case '\r': out += QLatin1String("%0D"); break;
        case '\n': out += QLatin1String("%0A"); break;
        default: out += c;
        }
    }
    return out;
}

// Replaces the attribute's value by the address; the length change.
int replaceValue(Working& w, const AttributeValue& value, const QString& address)
{
    const int before = int(w.text.size());
    if (value.quote.isNull())
        w.replace(value.start, value.length, u'"' + quotedAddress(address, u'"') + u'"');
    else
        w.replace(value.start, value.length, quotedAddress(address, value.quote));
    return int(w.text.size()) - before;
}

struct Anchor {
    // Offset of the "<a" in the current text.
    int start = 0;
    int openEnd = 0; // just after the opening tag's ">"
    int closeStart = -1; // the following "</a>", if any
    int closeEnd = -1;
    // True when "src=" occurs anywhere from the "<a" up to the "</a>" (or just the opening tag
    // without one).
    bool image = false;
};

// The anchor whose "<a" stands at start in the text as it is now. A match
// that an earlier edit of the pass blanked or rewrote is no anchor any more;
// nor is "<area" or "<abbr", which the patterns also take.
std::optional<Anchor> anchorAt(const QString& text, int start)
{
    // start + 2 must be in range because the character after "<a" is read next.
    if (start < 0 || start + 2 >= text.size())
        return std::nullopt;
    if (QStringView(text).sliced(start, 2).compare(QLatin1String("<a"), Qt::CaseInsensitive) != 0)
        return std::nullopt;
    if (!text.at(start + 2).isSpace())
        return std::nullopt;
    // The first ">" after "<a" is taken as the end of the opening tag.
    const int gt = int(text.indexOf(u'>', start));
    if (gt < 0)
        return std::nullopt;
    Anchor a;
    a.start = start;
    a.openEnd = gt + 1;
    // The first "</a>" after the opening tag closes it; -1 in both close fields when none follows.
    const int close = int(text.indexOf(QLatin1String("</a>"), a.openEnd, Qt::CaseInsensitive));
    if (close >= 0) {
        a.closeStart = close;
        a.closeEnd = close + 4;
    }
    const int end = close >= 0 ? a.closeEnd : a.openEnd;
    static const QRegularExpression src(QStringLiteral("src\\s*="), QRegularExpression::CaseInsensitiveOption);
    a.image = src.match(QStringView(text).sliced(start, end - start)).hasMatch();
    return a;
}

// Adds nofollow to the opening tag: to its rel attribute when it has one,
// else as rel="nofollow" before the ">" that ends it.
void addNofollow(Working& w, const Anchor& a)
{
    // a.openEnd - 1 is the ">" itself, so the search stops before it.
    if (const auto rel = attributeValue(w.text, a.start, a.openEnd - 1, QStringLiteral("rel"))) {
        const QString value = w.text.mid(rel->start, rel->length);
        static const QRegularExpression nofollow(QStringLiteral("(^|\\s)nofollow(\\s|$)"),
                                                 QRegularExpression::CaseInsensitiveOption);
        // Already present as a whole word: no edit, which editLink sees as an unchanged edit
        // count.
        if (nofollow.match(value).hasMatch())
            return;
        // An unquoted rel is quoted with nofollow appended inside; a quoted one gets nofollow
        // inserted before its closing quote, without a leading space when the value is blank.
        if (rel->quote.isNull())
            w.replace(rel->start, rel->length, u'"' + value + QLatin1String(" nofollow\""));
        else
            w.replace(rel->start + rel->length, 0, value.trimmed().isEmpty() ? QStringLiteral("nofollow") : QStringLiteral(" nofollow"));
        return;
    }
    // A self-closing "/>" keeps its slash last: <a href=x/> becomes <a href=x rel="nofollow"/>.
    int at = a.openEnd - 1;
    if (at > a.start && w.text.at(at - 1) == u'/')
        --at;
    w.replace(at, 0, QStringLiteral(" rel=\"nofollow\""));
}

enum class LinkAction { Redirect, Nofollow, Delink, Complete, Script };

// Does one link's edit; false when the link is left as it is.
bool editLink(Working& w, const Anchor& anchor, LinkAction action, bool redirect, const QString& address)
{
    // A copy, because the Nofollow case moves openEnd after rewriting href.
    Anchor a = anchor;
    switch (action) {
    case LinkAction::Redirect: {
        if (!redirect)
            return false;
        const auto href = attributeValue(w.text, a.start, a.openEnd - 1, QStringLiteral("href"));
        if (!href)
            return false;
        replaceValue(w, *href, address);
        return true;
    }
    case LinkAction::Nofollow: {
        if (redirect) {
            if (const auto href = attributeValue(w.text, a.start, a.openEnd - 1, QStringLiteral("href"))) {
                const int change = replaceValue(w, *href, address);
                // Keeps openEnd on the ">" so addNofollow inserts at the tag's new end.
                a.openEnd += change;
            }
        }
        const int before = int(w.edits.size());
        addNofollow(w, a);
        // Changed when redirected or when addNofollow made an edit.
        return redirect || w.edits.size() > before;
    }
    case LinkAction::Delink:
        // Only the two tags become spaces; the link's content stays visible.
        w.blank(a.start, a.openEnd - a.start);
        if (a.closeStart >= 0)
            w.blank(a.closeStart, a.closeEnd - a.closeStart);
        return true;
    case LinkAction::Complete:
        // Without its "</a>" the anchor's extent is unknown: it stays.
        if (a.closeEnd < 0)
            return false;
        w.blank(a.start, a.closeEnd - a.start);
        return true;
    case LinkAction::Script: {
        if (a.closeStart < 0)
            return false;
        // Without redirect the span goes to the anchor's own href value, or to an empty address
        // when it has none.
        QString target = address;
        if (!redirect) {
            const auto href = attributeValue(w.text, a.start, a.openEnd - 1, QStringLiteral("href"));
            target = href ? w.text.mid(href->start, href->length) : QString();
        }
        const QString span = scriptSpanFor(target);
        // closeStart was found before the opening tag was replaced, so it moves by the difference:
        // a 20-character tag replaced by a 120-character span puts "</a>" 100 further on.
        const int change = int(span.size()) - (a.openEnd - a.start);
        w.replace(a.start, a.openEnd - a.start, span);
        w.replace(a.closeStart + change, 4, QStringLiteral("</span>"));
        return true;
    }
    }
    return false;
}

// One link pass: every match of the pattern in the text as the pass began,
// moved by the length the edits before it added or took away.
int linkPass(Working& w, const QString& pattern, bool imageLinks, LinkAction action, bool redirect,
             const QString& address)
{
    // Matches come from this frozen copy; shift maps them into w.text. Edits for one anchor lie at
    // or after its match, so later matches only move by the accumulated change.
    const QString start = w.text;
    int shift = 0;
    int changed = 0;
    QRegularExpressionMatchIterator it = compiled(pattern).globalMatch(start);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        const auto anchor = anchorAt(w.text, int(m.capturedStart()) + shift);
        // The text pass takes only anchors without images and the image pass only those with them;
        // a match landing on blanked or rewritten text fails anchorAt and is skipped.
        if (!anchor || anchor->image != imageLinks)
            continue;
        const int before = int(w.text.size());
        if (editLink(w, *anchor, action, redirect, address))
            ++changed;
        shift += int(w.text.size()) - before;
    }
    return changed;
}

// Supress replaces the whole <img> tag with the replacement text; Replace swaps only its src
// value, and a tag without src stays unchanged.
int imagePass(Working& w, ImageMode mode, const QString& replacement)
{
    const QString start = w.text;
    int shift = 0;
    int changed = 0;
    QRegularExpressionMatchIterator it = compiled(imagePattern()).globalMatch(start);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        const int at = int(m.capturedStart()) + shift;
        // Confirms the match still begins with "<img" in the current text.
        if (at + 4 > w.text.size()
            || QStringView(w.text).sliced(at, 4).compare(QLatin1String("<img"), Qt::CaseInsensitive) != 0)
            continue;
        const int gt = int(w.text.indexOf(u'>', at));
        if (gt < 0)
            continue;
        const int before = int(w.text.size());
        if (mode == ImageMode::Supress) {
            w.replace(at, gt + 1 - at, replacement);
            ++changed;
        } else if (const auto src = attributeValue(w.text, at, gt, QStringLiteral("src"))) {
            replaceValue(w, *src, replacement);
            ++changed;
        }
        shift += int(w.text.size()) - before;
    }
    return changed;
}

// NoLink maps to Redirect, which edits only when redirecting is switched on.
LinkAction actionOf(TextLinkMode mode)
{
    switch (mode) {
    case TextLinkMode::NoLink: return LinkAction::Redirect;
    case TextLinkMode::Nofollow: return LinkAction::Nofollow;
    case TextLinkMode::DelinkedAnchor: return LinkAction::Delink;
    case TextLinkMode::CompleteAnchor: return LinkAction::Complete;
    case TextLinkMode::Javascript: return LinkAction::Script;
    }
    return LinkAction::Redirect;
}

LinkAction actionOf(ImageLinkMode mode)
{
    switch (mode) {
    case ImageLinkMode::NoLink: return LinkAction::Redirect;
    case ImageLinkMode::Nofollow: return LinkAction::Nofollow;
    case ImageLinkMode::DelinkedImages: return LinkAction::Delink;
    case ImageLinkMode::CompleteImages: return LinkAction::Complete;
    case ImageLinkMode::Javascript: return LinkAction::Script;
    }
    return LinkAction::Redirect;
}

// Runs one pass on the result so far; a failure ends the pass with its message.
template <typename Body>
void runPass(DelinkResult& result, const QString& name, Body body)
{
    // w starts from the text so far; on an exception the partial text and edits are kept and the
    // message recorded, but the pass's count is not added. The pass is appended either way.
    DelinkPass pass;
    pass.name = name;
    Working w{result.text, {}};
    try {
        result.changedLinks += body(w);
        result.text = w.text;
        pass.edits = std::move(w.edits);
    } catch (const std::exception& e) {
        pass.error = QString::fromLocal8Bit(e.what());
        result.text = w.text;
        pass.edits = std::move(w.edits);
    }
    result.passes.append(std::move(pass));
}

} // namespace

// These words are the settings' text form; parseModeWord matches them exactly, case included.
QString modeWord(TextLinkMode mode)
{
    switch (mode) {
    case TextLinkMode::NoLink: return QStringLiteral("nolink");
    case TextLinkMode::Nofollow: return QStringLiteral("nofollow");
    case TextLinkMode::DelinkedAnchor: return QStringLiteral("delinked anchor");
    case TextLinkMode::CompleteAnchor: return QStringLiteral("complete anchor");
    case TextLinkMode::Javascript: return QStringLiteral("javascript");
    }
    return {};
}

QString modeWord(ImageLinkMode mode)
{
    switch (mode) {
    case ImageLinkMode::NoLink: return QStringLiteral("nolink-img");
    case ImageLinkMode::Nofollow: return QStringLiteral("nofollow-img");
    case ImageLinkMode::DelinkedImages: return QStringLiteral("delinked images-img");
    case ImageLinkMode::CompleteImages: return QStringLiteral("complete images-img");
    case ImageLinkMode::Javascript: return QStringLiteral("javascript-img");
    }
    return {};
}

QString modeWord(ImageMode mode)
{
    switch (mode) {
    case ImageMode::Original: return QStringLiteral("original");
    case ImageMode::Supress: return QStringLiteral("supress");
    case ImageMode::Replace: return QStringLiteral("replace");
    }
    return {};
}

// Casts each integer below count to Mode and compares its word; mode is left untouched when
// nothing matches.
template <typename Mode>
static bool parseWord(const QString& word, Mode& mode, int count)
{
    for (int i = 0; i < count; ++i) {
        if (modeWord(Mode(i)) == word) {
            mode = Mode(i);
            return true;
        }
    }
    return false;
}

bool parseModeWord(const QString& word, TextLinkMode& mode)
{
    // Five, like the five cases of the matching modeWord.
    return parseWord(word, mode, 5);
}

bool parseModeWord(const QString& word, ImageLinkMode& mode)
{
    return parseWord(word, mode, 5);
}

bool parseModeWord(const QString& word, ImageMode& mode)
{
    return parseWord(word, mode, 3);
}

// Complete image links blank whole anchors including their images, so the images pass is turned
// off.
DelinkerSettings normalized(DelinkerSettings settings)
{
    if (settings.imageLinks == ImageLinkMode::CompleteImages)
        settings.images = ImageMode::Original;
    return settings;
}

QString anchorPattern()
{
    // Needs href inside the opening tag; group 1 is unused by the passes.
    return QStringLiteral("<a\\s*[^>]*href\\s*=\\s*([^>]*)>");
}

QString anchorAcrossLinesPattern()
{
    return QStringLiteral("<a\\s*\\n*\\r*[^>]*href\\s*=\\s*([^>]*)>");
}

QString wrappedTagPattern()
{
    // An anchor whose content is a single tag, possibly after whitespace, followed directly by its
    // closing tag.
    return QStringLiteral("<a\\s*[^>]*href\\s*=\\s*([^>]*)>\\s*[<]+[^>]*[>]+<\\/[a|A]>");
}

QString imagePattern()
{
    return QStringLiteral("<img[^>]*>");
}

QString scriptSpanTemplate()
{
    // The placeholder is a backslash pair followed by 2; scriptSpanFor puts the escaped address
    // there.
    return QStringLiteral("<span style=\"cursor:pointer; cursor:hand; textdecoration:none; color:blue;\" "
                          "onClick=\"window.location='\\\\2';\">");
}

QString scriptSpanFor(const QString& address)
{
    QString span = scriptSpanTemplate();
    span.replace(QLatin1String("\\\\2"), scriptAddress(address));
    return span;
}

QString missingImageMessage()
{
    return QStringLiteral("you must enter image");
}

bool missingImage(const DelinkerSettings& settings)
{
    // Checked on the normalized settings, so Replace with CompleteImages is never missing an
    // image.
    return normalized(settings).images == ImageMode::Replace && settings.imagePath.trimmed().isEmpty();
}

DelinkResult runDelinker(const QString& text, const DelinkerSettings& given)
{
    // With a missing image the text is returned unchanged, with no passes and no changed links.
    const DelinkerSettings s = normalized(given);
    DelinkResult result;
    result.text = text;
    if (missingImage(s))
        return result;

    // NoLink without redirect leaves textPattern empty and runs no text pass.
    QString textPattern;
    switch (s.textLinks) {
    case TextLinkMode::Nofollow:
    case TextLinkMode::Javascript: textPattern = anchorPattern(); break;
    case TextLinkMode::DelinkedAnchor:
    case TextLinkMode::CompleteAnchor: textPattern = anchorAcrossLinesPattern(); break;
    case TextLinkMode::NoLink:
        if (s.redirectTextLinks)
            textPattern = anchorAcrossLinesPattern();
        break;
    }
    if (!textPattern.isEmpty()) {
        runPass(result, QStringLiteral("text links"), [&](Working& w) {
            return linkPass(w, textPattern, false, actionOf(s.textLinks), s.redirectTextLinks, s.textRedirect);
        });
    }

    QString imageLinkPattern;
    switch (s.imageLinks) {
    case ImageLinkMode::Nofollow:
    case ImageLinkMode::Javascript: imageLinkPattern = anchorPattern(); break;
    case ImageLinkMode::DelinkedImages: imageLinkPattern = wrappedTagPattern(); break;
    case ImageLinkMode::CompleteImages: imageLinkPattern = anchorAcrossLinesPattern(); break;
    case ImageLinkMode::NoLink:
        if (s.redirectImageLinks)
            imageLinkPattern = wrappedTagPattern();
        break;
    }
    if (!imageLinkPattern.isEmpty()) {
        runPass(result, QStringLiteral("image links"), [&](Working& w) {
            return linkPass(w, imageLinkPattern, true, actionOf(s.imageLinks), s.redirectImageLinks, s.imageRedirect);
        });
    }

    if (s.images != ImageMode::Original) {
        // Supress replaces each tag with imageText, Replace uses imagePath as the src; both are
        // trimmed first.
        const QString replacement = (s.images == ImageMode::Supress ? s.imageText : s.imagePath).trimmed();
        runPass(result, QStringLiteral("images"), [&](Working& w) { return imagePass(w, s.images, replacement); });
    }
    return result;
}

QString descripterTagsProblem(const DelinkerSettings& settings)
{
    // An empty string means both tags are given.
    if (settings.startTag.isEmpty() && settings.endTag.isEmpty())
        return QStringLiteral("Please enter the start tag and the end tag of the blocks to blank.");
    if (settings.startTag.isEmpty())
        return QStringLiteral("Please enter the start tag of the blocks to blank.");
    if (settings.endTag.isEmpty())
        return QStringLiteral("Please enter the end tag of the blocks to blank.");
    return {};
}

DelinkResult runDescripter(const QString& text, const QString& startTag, const QString& endTag)
{
    DelinkResult result;
    result.text = text;
    // Either tag empty: the text comes back unchanged with no pass recorded.
    if (startTag.isEmpty() || endTag.isEmpty())
        return result;
    runPass(result, QStringLiteral("Descripter"), [&](Working& w) {
        int blocks = 0;
        int from = 0;
        for (;;) {
            // The search is case-insensitive; an end tag is looked for only after the start tag,
            // and a start without an end stops the pass.
            const int start = int(w.text.indexOf(startTag, from, Qt::CaseInsensitive));
            if (start < 0)
                break;
            const int end = int(w.text.indexOf(endTag, start + startTag.size(), Qt::CaseInsensitive));
            if (end < 0)
                break;
            const int blockEnd = end + int(endTag.size());
            // Blanking keeps the length: "a<!--x-->b" with "<!--" and "-->" becomes "a" plus eight
            // spaces plus "b".
            w.blank(start, blockEnd - start);
            ++blocks;
            from = blockEnd;
        }
        return blocks;
    });
    return result;
}

QString applyDelinkEdits(QString text, const QList<DelinkEdit>& edits)
{
    // Replays in order on the text the first pass started from; the first edit out of range stops
    // the replay, returning what was applied so far.
    for (const DelinkEdit& e : edits) {
        if (e.offset < 0 || e.length < 0 || e.offset + e.length > text.size())
            break;
        text.replace(e.offset, e.length, e.text);
    }
    return text;
}

} // namespace wv
