#include "editor/rtfreader.h"

#include "editor/rtfcodepage.h"

#include <QHash>
#include <QSet>
#include <algorithm>

namespace wv {

namespace {

// Deeper nesting than any word processor writes; groups beyond it share the
// deepest state, so that a hostile file cannot exhaust memory yet no text is lost.
constexpr int kMaxDepth = 300;
constexpr int kMaxColors = 4096;
constexpr int kMaxFonts = 8192;
constexpr int kMaxUnicodeSkip = 16;
constexpr int kDefaultHalfPoints = 24; // RTF's default when no \fs is given
// The upper bound for \fs, in half points: \fs5000 is stored as 3276.
constexpr int kMaxHalfPoints = 3276;

// Where the text of a group goes: into the document, nowhere, the font table or the colour table.
// Nested groups inherit it, and it ends with the group that set it.
enum class Destination { Text, Skip, FontTable, ColorTable };

// Each group starts with a copy of its parent's state, and closing the group restores the
// parent's, which is how a \b inside {...} ends at the brace.
struct GroupState {
    Destination destination = Destination::Text;
    CharFormat format;
    int fontNumber = -1; // -1: the \deff font
    int codePage = 0; // 0: the document's code page
    int unicodeSkip = 1; // \uc
    bool hidden = false;
    ParagraphAlignment alignment = ParagraphAlignment::Left;
};

// A stored font: its cleaned name and the code page its \fcharset or \cpg selected (0: the
// document's page).
struct FontEntry {
    QString name;
    int codePage = 0;
};

// Destinations whose content is not document text.
const QSet<QByteArray>& skippedDestinations()
{
    // Checked only when the group's destination is text. Any word in this set makes the rest of
    // the group Skip, whether or not it was starred.
    static const QSet<QByteArray> names = {
        "info", "stylesheet", "pict", "object", "objdata", "header", "headerl", "headerr",
        "headerf", "footer", "footerl", "footerr", "footerf", "footnote", "fldinst", "xe", "tc",
        "tcn", "listtable", "listoverridetable", "rsidtbl", "revtbl", "filetbl", "themedata",
        "colorschememapping", "latentstyles", "datastore", "mmathPr", "generator", "xmlnstbl",
        "shp", "shpinst", "shptxt", "shprslt", "nonshppict", "pn", "pntxta", "pntxtb", "template",
        "userprops", "docvar", "pgdsctbl", "annotation", "atnid", "atnauthor", "atndate",
        "atnref", "bkmkstart", "bkmkend", "blipuid", "picprop", "ftnsep", "ftnsepc", "aftnsep",
        "aftnsepc", "comment", "title", "subject", "author", "operator", "keywords", "doccomm",
        "creatim", "revtim", "printim", "buptim", "company", "category", "manager",
        "hlinkbase", "private", "nextfile", "wgrffmtfilter", "passwordhash", "protusertbl",
        "fchars", "lchars", "mailmerge", "listpicture", "lsdlockedexcept", "defchp", "defpap",
        "ud", "datafield", "formfield", "ffdeftext", "ffformat", "ffhelptext", "ffstattext",
        "ffentrymcr", "ffexitmcr", "ffname", "ffl", "background", "do", "result", "txe",
        "fontemb", "fontfile", "file", "mhtmltag", "htmltag", "oldcprops", "oldpprops",
        "oldsprops", "oldtprops",
    };
    return names;
}

bool isUnderlineWord(const QByteArray& word)
{
    // Every underline style counts as plain underline.
    static const QSet<QByteArray> words = {
        "ul", "uld", "uldash", "uldashd", "uldashdd", "uldb", "ulhwave", "ulldash", "ulth",
        "ulthd", "ulthdash", "ulthdashd", "ulthdashdd", "ulthldash", "ululdbwave", "ulw",
        "ulwave",
    };
    return words.contains(word);
}

bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Gives the hex digit's value, or -1, so that \'hh can tell a complete byte from a damaged one.
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

class Parser {
public:
    // The base state carries RTF's default size, so text before any \fs gets 24 half points rather
    // than CharFormat's 0.
    explicit Parser(const QByteArray& data)
        : m_data(data)
    {
        GroupState base;
        base.format.halfPoints = kDefaultHalfPoints;
        m_stack.append(base);
    }

    RichDocument run();

private:
    // The innermost open group's state. The stack is never empty, because closeGroup never pops
    // the base entry.
    GroupState& state() { return m_stack.last(); }

    void openGroup();
    void closeGroup();
    void readControl();
    void readText();
    void controlWord(const QByteArray& word, bool hasParam, int param);
    bool formatWord(const QByteArray& word, bool hasParam, int param);
    bool documentWord(const QByteArray& word, bool hasParam, int param);
    void skipBinary(int length);

    void addByte(char byte);
    void addBytes(const char* bytes, qsizetype count);
    void addChars(const QString& chars);
    void syncPending();
    void flushBytes();
    void flushText();
    void endParagraph();
    void addCellTabs();

    void fontTableByte(char byte);
    void fontTableChar(QChar c);
    void flushFontBytes();
    void finishFontEntry();
    void fontTableClosed();
    void colorTableByte(char byte);
    void resolveFont(GroupState& s);
    void resolveColor(GroupState& s, int index);

    // This is a reference, so the bytes must outlive the Parser; read() ensures this by creating
    // and running it within one expression.
    const QByteArray& m_data;
    qsizetype m_pos = 0;
    QList<GroupState> m_stack;
    int m_overflow = 0; // groups opened beyond kMaxDepth, read in the deepest state
    GroupState m_overflowBase; // the deepest state as it was when the first of them opened
    int m_overflowDestination = 0; // the overflow group that changed the destination, or 0
    bool m_inRtfRoot = false;
    bool m_rootClosed = false;
    int m_pendingSkip = 0; // fallback characters still to drop after \u
    // Cell ends seen since the last text. They become tabs just before the next text of the same
    // paragraph, and a paragraph end discards them.
    int m_cellTabs = 0;

    // The document's code page, used for bytes whose font gives no page of its own.
    int m_codePage = rtf::kDefaultCodePage;
    int m_defaultFont = 0;
    QHash<int, FontEntry> m_fonts;
    // The font-table entry being read: its number, its code page, and its name held both as
    // undecoded bytes and as decoded characters.
    int m_fontNumber = -1;
    int m_fontCodePage = 0;
    QByteArray m_fontNameBytes;
    QString m_fontName;
    // The colour table, indexed by \cf. Entries closed without any red, green or blue component
    // stand for the automatic colour.
    QList<std::optional<quint32>> m_colors;
    // The components of the colour entry being read; m_colorSet tells an explicit black entry
    // apart from an empty one.
    int m_red = 0, m_green = 0, m_blue = 0;
    bool m_colorSet = false;

    // Text waiting to be appended in the format it was read in.
    QByteArray m_bytes;
    // The page of the bytes in m_bytes. m_text holds decoded characters in m_textFormat,
    // m_textHidden marks \v text, and m_pendingValid says whether a format has been taken from a
    // group yet.
    int m_bytesCodePage = 0;
    QString m_text;
    CharFormat m_textFormat;
    bool m_textHidden = false;
    bool m_pendingValid = false;
    // The alignment of the latest text, used for a final paragraph that has no \par after it.
    ParagraphAlignment m_textAlignment = ParagraphAlignment::Left;

    RichDocument m_doc;
    RichParagraph m_paragraph;
};

// Dispatches on each byte until the data ends or the \rtf group closes. A last paragraph is kept
// only when it holds text, so a document ending in \par gets no extra empty paragraph.
RichDocument Parser::run()
{
    while (m_pos < m_data.size() && !m_rootClosed) {
        const char c = m_data.at(m_pos);
        if (c == '{') {
            ++m_pos;
            m_pendingSkip = 0;
            openGroup();
        } else if (c == '}') {
            ++m_pos;
            m_pendingSkip = 0;
            closeGroup();
        } else if (c == '\\') {
            readControl();
            // Records the overflow depth at which a control word changed the destination. Closing
            // that group can then restore the destination even though no state was pushed for it,
            // as for {\*\foo ...} at the depth limit.
            if (m_overflow > 0 && m_overflowDestination == 0 && state().destination != m_overflowBase.destination)
                m_overflowDestination = m_overflow;
        } else if (c == '\r' || c == '\n') {
            // Raw line ends in RTF are not text; only control words break paragraphs.
            ++m_pos;
        } else {
            readText();
        }
    }
    flushText();
    if (!m_paragraph.isEmpty()) {
        m_paragraph.alignment = m_textAlignment;
        m_doc.paragraphs.append(m_paragraph);
    }
    return m_doc;
}

void Parser::openGroup()
{
    // Beyond kMaxDepth, groups push nothing: a counter records them, and a snapshot of the deepest
    // state is taken at the first one so it can be restored when all of them have closed.
    if (m_overflow > 0 || m_stack.size() >= kMaxDepth) {
        if (m_overflow == 0)
            m_overflowBase = state();
        ++m_overflow;
        return;
    }
    // Only a top-level group starting with \rtf becomes the document root, and closing it ends the
    // parse.
    if (m_stack.size() == 1 && m_data.mid(m_pos, 4) == "\\rtf")
        m_inRtfRoot = true;
    m_stack.append(m_stack.last());
}

void Parser::closeGroup()
{
    if (m_overflow > 0) {
        // A destination such as {\*\foo ...} ends with its group; formats
        // set beyond the limit last until the overflow groups have all closed.
        if (m_overflow == m_overflowDestination) {
            state().destination = m_overflowBase.destination;
            m_overflowDestination = 0;
        }
        if (--m_overflow == 0)
            state() = m_overflowBase;
        return;
    }
    if (m_stack.size() <= 1)
        return; // a stray brace outside the document
    const Destination closed = m_stack.last().destination;
    m_stack.removeLast();
    // Closing back to the base state after the \rtf root makes run() stop, so trailing bytes are
    // ignored.
    m_rootClosed = m_inRtfRoot && m_stack.size() == 1; // what follows the document is not read
    // Closing a font-table group ends the entry in progress. Once the whole table has closed,
    // every open state looks up its font again, because \f or \deff may have come before the
    // table.
    if (closed == Destination::FontTable) {
        finishFontEntry();
        if (state().destination != Destination::FontTable)
            fontTableClosed();
    } else if (closed == Destination::ColorTable && state().destination != Destination::ColorTable) {
        if (m_colorSet)
            colorTableByte(';');
    }
}

void Parser::readControl()
{
    ++m_pos; // the backslash
    if (m_pos >= m_data.size())
        return;
    const char c = m_data.at(m_pos);
    if (!isLetter(c)) {
        ++m_pos;
        // For \'hh with no first hex digit, only \' is consumed. With one hex digit but not two,
        // that digit is consumed and nothing is added.
        if (c == '\'') {
            const int hi = m_pos < m_data.size() ? hexValue(m_data.at(m_pos)) : -1;
            const int lo = m_pos + 1 < m_data.size() ? hexValue(m_data.at(m_pos + 1)) : -1;
            if (hi < 0)
                return;
            ++m_pos;
            if (lo < 0)
                return; // half a byte: dropped
            ++m_pos;
            if (m_pendingSkip > 0) {
                --m_pendingSkip;
                return;
            }
            addByte(static_cast<char>(hi * 16 + lo));
            return;
        }
        if (m_pendingSkip > 0) {
            --m_pendingSkip;
            return;
        }
        // Escaped braces and backslashes are literal bytes, decoded in the group's code page like
        // any other text.
        switch (c) {
        case '\\':
        case '{':
        case '}':
            addByte(c);
            break;
        case '~':
            addChars(QString(QChar(0x00A0)));
            break;
        case '_':
            addChars(QStringLiteral("-"));
            break;
        case '*': // an ignorable destination: skipped whether known or not
            state().destination = Destination::Skip;
            break;
        // A backslash before a raw line end acts as \par.
        case '\r':
        case '\n':
            controlWord("par", false, 0);
            break;
        default: // \- optional hyphen, \| \: index marks
            break;
        }
        return;
    }
    const qsizetype start = m_pos;
    while (m_pos < m_data.size() && isLetter(m_data.at(m_pos)))
        ++m_pos;
    // Words longer than 32 letters are cut to 32 for matching, yet all their letters are consumed.
    const QByteArray word = m_data.mid(start, std::min<qsizetype>(m_pos - start, 32));
    bool negative = false;
    if (m_pos < m_data.size() && m_data.at(m_pos) == '-' && m_pos + 1 < m_data.size()
        && isDigit(m_data.at(m_pos + 1))) {
        negative = true;
        ++m_pos;
    }
    bool hasParam = false;
    qint64 value = 0;
    while (m_pos < m_data.size() && isDigit(m_data.at(m_pos))) {
        hasParam = true;
        // While digits are read, the value saturates at 2^32, so a long run of digits cannot
        // overflow; it is then clamped to the int range below.
        value = std::min<qint64>(value * 10 + (m_data.at(m_pos) - '0'), qint64(1) << 32);
        ++m_pos;
    }
    // One space after a control word is its delimiter, not text.
    if (m_pos < m_data.size() && m_data.at(m_pos) == ' ')
        ++m_pos;
    value = std::clamp<qint64>(negative ? -value : value, std::numeric_limits<int>::min(),
                               std::numeric_limits<int>::max());
    // The data of \bin is skipped as raw bytes, even while fallback characters are pending.
    if (word == "bin") {
        skipBinary(hasParam ? static_cast<int>(value) : 0);
        return;
    }
    if (m_pendingSkip > 0) {
        --m_pendingSkip;
        return;
    }
    controlWord(word, hasParam, static_cast<int>(value));
}

// Adds plain bytes up to the next brace or backslash. Raw CR and LF are skipped, and while
// fallback is pending each other byte is dropped as one fallback character.
void Parser::readText()
{
    while (m_pos < m_data.size()) {
        const char c = m_data.at(m_pos);
        if (c == '{' || c == '}' || c == '\\')
            return;
        if (c == '\r' || c == '\n' || m_pendingSkip > 0) {
            if (c != '\r' && c != '\n')
                --m_pendingSkip;
            ++m_pos;
            continue;
        }
        const qsizetype start = m_pos;
        while (m_pos < m_data.size()) {
            const char d = m_data.at(m_pos);
            if (d == '{' || d == '}' || d == '\\' || d == '\r' || d == '\n')
                break;
            ++m_pos;
        }
        // Stretches between raw line ends accumulate in m_bytes, so a multibyte character split by
        // a line end still decodes whole.
        addBytes(m_data.constData() + start, m_pos - start);
    }
}

// The length is clamped to the data left; a negative or missing length skips nothing.
void Parser::skipBinary(int length)
{
    if (length > 0)
        m_pos += std::min<qsizetype>(length, m_data.size() - m_pos);
}

void Parser::controlWord(const QByteArray& word, bool hasParam, int param)
{
    GroupState& s = state();
    if (s.destination == Destination::Skip)
        return;
    if (word == "u" && hasParam) {
        const int unit = param < 0 ? param + 65536 : param;
        const QChar c(unit >= 0 && unit <= 0xFFFF ? char16_t(unit) : char16_t(0xFFFD));
        if (s.destination == Destination::FontTable)
            fontTableChar(c);
        else if (s.destination == Destination::Text && (c == QChar::LineSeparator || c == QChar::ParagraphSeparator))
            endParagraph();
        else
            addChars(QString(c));
        m_pendingSkip = s.unicodeSkip;
        return;
    }
    if (word == "uc") {
        s.unicodeSkip = std::clamp(param, 0, kMaxUnicodeSkip);
        return;
    }
    if (s.destination == Destination::FontTable) {
        // \f starts a new entry, storing the previous one even if it lacked its ';'.
        if (word == "f") {
            finishFontEntry();
            m_fontNumber = param;
            m_fontCodePage = 0;
        } else if (word == "fcharset") {
            m_fontCodePage = rtf::codePageOfCharset(param);
        } else if (word == "cpg" && param > 0) {
            m_fontCodePage = param;
        }
        return;
    }
    if (s.destination == Destination::ColorTable) {
        // Components are clamped to 0..255 and mark the entry as set; the entry itself is stored
        // at its ';'.
        const int v = std::clamp(param, 0, 255);
        if (word == "red")
            m_red = v, m_colorSet = true;
        else if (word == "green")
            m_green = v, m_colorSet = true;
        else if (word == "blue")
            m_blue = v, m_colorSet = true;
        return;
    }
    if (formatWord(word, hasParam, param))
        return;
    documentWord(word, hasParam, param);
}

// Character and paragraph formatting; true when the word was one of them.
bool Parser::formatWord(const QByteArray& word, bool hasParam, int param)
{
    GroupState& s = state();
    // A toggle without a parameter turns on, and \b0 turns off.
    const bool on = !hasParam || param != 0;
    // In the chain below, \fs0 or a negative \fs returns to 24 half points, and a larger value is
    // capped at 3276.
    if (word == "b")
        s.format.bold = on;
    else if (word == "i")
        s.format.italic = on;
    else if (word == "strike" || word == "striked")
        s.format.strike = on;
    else if (isUnderlineWord(word))
        s.format.underline = on;
    else if (word == "ulnone")
        s.format.underline = false;
    else if (word == "v")
        s.hidden = on;
    else if (word == "cf")
        resolveColor(s, param);
    else if (word == "fs")
        s.format.halfPoints = param > 0 ? std::min(param, kMaxHalfPoints) : kDefaultHalfPoints;
    else if (word == "f") {
        // \f takes the font's name and code page now. If the table has not been read yet,
        // fontTableClosed looks the font up again later.
        s.fontNumber = param;
        resolveFont(s);
    } else if (word == "plain") {
        s.format = CharFormat();
        s.format.halfPoints = kDefaultHalfPoints;
        s.fontNumber = -1;
        s.hidden = false;
        resolveFont(s);
    } else if (word == "pard")
        s.alignment = ParagraphAlignment::Left;
    else if (word == "ql")
        s.alignment = ParagraphAlignment::Left;
    else if (word == "qc")
        s.alignment = ParagraphAlignment::Center;
    else if (word == "qr")
        s.alignment = ParagraphAlignment::Right;
    else if (word == "qj" || word == "qd")
        s.alignment = ParagraphAlignment::Justify;
    else
        return false;
    return true;
}

// Breaks, special characters, document settings and destinations.
bool Parser::documentWord(const QByteArray& word, bool hasParam, int param)
{
    GroupState& s = state();
    // \line and \row also end a paragraph, so a table row becomes one line of tab-separated cells.
    if (word == "par" || word == "line" || word == "row") {
        endParagraph();
    } else if (word == "page" || word == "sect") {
        // \page and \sect end the paragraph only when it has text, so \par\page adds no empty
        // line.
        flushText();
        if (!m_paragraph.isEmpty())
            endParagraph();
    } else if (word == "cell" || word == "nestcell") {
        ++m_cellTabs;
    } else if (word == "tab") {
        addChars(QStringLiteral("\t"));
    } else if (word == "emdash") {
        addChars(QString(QChar(0x2014)));
    } else if (word == "endash") {
        addChars(QString(QChar(0x2013)));
    } else if (word == "bullet") {
        addChars(QString(QChar(0x2022)));
    } else if (word == "lquote") {
        addChars(QString(QChar(0x2018)));
    } else if (word == "rquote") {
        addChars(QString(QChar(0x2019)));
    } else if (word == "ldblquote") {
        addChars(QString(QChar(0x201C)));
    } else if (word == "rdblquote") {
        addChars(QString(QChar(0x201D)));
    } else if (word == "emspace") {
        addChars(QString(QChar(0x2003)));
    } else if (word == "enspace") {
        addChars(QString(QChar(0x2002)));
    } else if (word == "qmspace") {
        addChars(QString(QChar(0x2005)));
    } else if (word == "ansicpg") {
        // \ansicpg0 or a bare \ansicpg keeps the current page.
        if (param > 0)
            m_codePage = param;
    } else if (word == "ansi") {
        m_codePage = rtf::kDefaultCodePage;
    } else if (word == "mac") {
        m_codePage = 10000;
    } else if (word == "pc") {
        m_codePage = 437;
    } else if (word == "pca") {
        m_codePage = 850;
    } else if (word == "deff") {
        // A new default font changes what every open group without an \f of its own resolves to.
        m_defaultFont = param;
        for (GroupState& g : m_stack)
            resolveFont(g);
    } else if (word == "fonttbl") {
        s.destination = Destination::FontTable;
        // Only the entry in progress is reset; fonts read from an earlier table stay.
        m_fontNumber = -1;
        m_fontNameBytes.clear();
        m_fontName.clear();
    } else if (word == "colortbl") {
        s.destination = Destination::ColorTable;
        // A second colour table replaces the first.
        m_colors.clear();
        m_red = m_green = m_blue = 0;
        m_colorSet = false;
    } else if (skippedDestinations().contains(word)) {
        s.destination = Destination::Skip;
    } else {
        Q_UNUSED(hasParam);
        return false;
    }
    return true;
}

// A font number missing from the table falls back to \deff. When that is missing too, the code
// page reverts to the document's and the font name is kept.
void Parser::resolveFont(GroupState& s)
{
    const int number = s.fontNumber < 0 ? m_defaultFont : s.fontNumber;
    auto it = m_fonts.constFind(number);
    if (it == m_fonts.constEnd())
        it = m_fonts.constFind(m_defaultFont);
    if (it == m_fonts.constEnd()) {
        s.codePage = 0;
        return; // no font table (yet): the name stays as it was
    }
    s.format.fontName = it->name;
    s.codePage = it->codePage;
}

// \cf0, a negative index or an index past the table gives the automatic colour.
void Parser::resolveColor(GroupState& s, int index)
{
    if (index > 0 && index < m_colors.size())
        s.format.color = m_colors.at(index);
    else
        s.format.color.reset();
}

void Parser::addByte(char byte)
{
    addBytes(&byte, 1);
}

// In text, syncPending may first close the pending run. A change of code page then decodes the
// pending bytes in the old page, so letters under two fonts with different charsets each decode in
// their own page. Control bytes other than tab are dropped.
void Parser::addBytes(const char* bytes, qsizetype count)
{
    GroupState& s = state();
    switch (s.destination) {
    case Destination::Skip:
        return;
    case Destination::FontTable:
        for (qsizetype i = 0; i < count; ++i)
            fontTableByte(bytes[i]);
        return;
    case Destination::ColorTable:
        for (qsizetype i = 0; i < count; ++i)
            colorTableByte(bytes[i]);
        return;
    case Destination::Text:
        break;
    }
    syncPending();
    const int codePage = s.codePage > 0 ? s.codePage : m_codePage;
    if (!m_bytes.isEmpty() && codePage != m_bytesCodePage)
        flushBytes();
    m_bytesCodePage = codePage;
    const auto isControl = [](char b) { return static_cast<uchar>(b) < 0x20 && b != '\t'; };
    if (std::none_of(bytes, bytes + count, isControl)) {
        m_bytes.append(bytes, count);
        return;
    }
    for (qsizetype i = 0; i < count; ++i) {
        if (!isControl(bytes[i]))
            m_bytes.append(bytes[i]);
    }
}

// Pending bytes are decoded first so that the text keeps its order.
void Parser::addChars(const QString& chars)
{
    if (state().destination != Destination::Text)
        return;
    syncPending();
    flushBytes();
    m_text += chars;
}

// Starts a new pending piece when the format differs from the pending one.
void Parser::syncPending()
{
    const GroupState& s = state();
    m_textAlignment = s.alignment;
    // With the same format and visibility, the text joins the pending piece; otherwise the pending
    // piece becomes a run first.
    if (m_pendingValid && m_textHidden == s.hidden && m_textFormat == s.format) {
        addCellTabs();
        return;
    }
    flushText();
    m_textFormat = s.format;
    m_textHidden = s.hidden;
    m_pendingValid = true;
    addCellTabs();
}

void Parser::addCellTabs()
{
    if (m_cellTabs == 0)
        return;
    flushBytes();
    // Cell tabs take the format of the text that follows them and are left out when that text is
    // hidden; at most 1024 are added at once.
    if (!m_textHidden)
        m_text += QString(std::min(m_cellTabs, 1024), u'\t');
    m_cellTabs = 0;
}

void Parser::flushBytes()
{
    if (m_bytes.isEmpty())
        return;
    m_text += rtf::decodeCodePage(m_bytes, m_bytesCodePage);
    m_bytes.clear();
}

void Parser::flushText()
{
    flushBytes();
    // Hidden (\v) text is decoded but never reaches the paragraph.
    if (m_pendingValid && !m_textHidden && !m_text.isEmpty())
        m_paragraph.append(m_text, m_textFormat);
    m_text.clear();
    m_pendingValid = false;
}

void Parser::endParagraph()
{
    flushText();
    // Cell ends with no text after them are discarded, so "a\cell b\cell\row" gives "a\tb".
    m_cellTabs = 0;
    m_paragraph.alignment = state().alignment;
    m_doc.paragraphs.append(m_paragraph);
    m_paragraph = RichParagraph();
}

void Parser::fontTableByte(char byte)
{
    if (byte == ';') {
        finishFontEntry();
        m_fontNumber = -1;
        return;
    }
    // Other bytes below 0x20 are dropped, and the name is capped at 256 bytes.
    if (static_cast<uchar>(byte) >= 0x20 && m_fontNameBytes.size() < 256)
        m_fontNameBytes.append(byte);
}

void Parser::fontTableChar(QChar c)
{
    flushFontBytes();
    if (m_fontName.size() < 256)
        m_fontName.append(c);
}

void Parser::flushFontBytes()
{
    if (m_fontNameBytes.isEmpty())
        return;
    // Name bytes decode in the entry's own charset page when it has one, else in the document's
    // page.
    m_fontName += rtf::decodeCodePage(m_fontNameBytes, m_fontCodePage > 0 ? m_fontCodePage : m_codePage);
    m_fontNameBytes.clear();
}

void Parser::finishFontEntry()
{
    flushFontBytes();
    // The name loses control characters and every ';', and its white space is collapsed. An entry
    // with no number or an empty name is not stored.
    const QString name = sanitizeRunText(m_fontName).remove(u';').simplified();
    m_fontName.clear();
    if (m_fontNumber < 0 || name.isEmpty())
        return;
    // At the cap a new number is refused, but an existing number may still be replaced.
    if (m_fonts.size() >= kMaxFonts && !m_fonts.contains(m_fontNumber))
        return;
    m_fonts.insert(m_fontNumber, {name, m_fontCodePage});
}

void Parser::fontTableClosed()
{
    m_fontNumber = -1;
    for (GroupState& g : m_stack)
        resolveFont(g);
}

void Parser::colorTableByte(char byte)
{
    // Each ';' completes one entry, even an empty one, so indices line up with \cf numbers:
    // "\colortbl;\red255;" gives entry 0 (automatic) and entry 1 (0xFF0000).
    if (byte != ';')
        return; // damaged entries (a lost "\b" of "\blue") leave words behind: ignored
    if (m_colors.size() < kMaxColors) {
        if (m_colorSet)
            m_colors.append(quint32(m_red) << 16 | quint32(m_green) << 8 | quint32(m_blue));
        else
            m_colors.append(std::nullopt);
    }
    m_red = m_green = m_blue = 0;
    m_colorSet = false;
}

} // namespace

RichDocument RtfReader::read(const QByteArray& rtf)
{
    return Parser(rtf).run();
}

bool RtfReader::looksLikeRtf(const QByteArray& data)
{
    // A UTF-8 byte order mark and leading white space may come before the "{\rtf" that must open
    // the data.
    qsizetype i = data.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    while (i < data.size() && (data.at(i) == ' ' || data.at(i) == '\t' || data.at(i) == '\r'
                               || data.at(i) == '\n'))
        ++i;
    return data.mid(i, 5) == "{\\rtf";
}

QString rtfToPlainText(const QByteArray& rtf)
{
    return RtfReader::read(rtf).plainText();
}

} // namespace wv
