#include "editor/rtfwriter.h"

#include "editor/rtfcodepage.h"

#include <QHash>

namespace wv {

namespace {

constexpr quint32 kRed = 0xFF0000;

void appendEscaped(QByteArray& out, const QString& text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == '\\') {
            out += "\\'5c"; // never "\\b...", which source edits would mistake for bold
        } else if (u == '{' || u == '}') {
            out += '\\';
            out += char(u);
        } else if (u == '\t') {
            out += "\\tab ";
        } else if (u >= 0x20 && u < 0x7F) {
            out += char(u);
        } else if (const int b = rtf::windows1252Byte(c); b >= 0) {
            out += "\\'";
            out += QByteArray::number(b, 16).rightJustified(2, '0');
        } else {
            out += "\\u";
            out += QByteArray::number(static_cast<qint16>(u));
            out += '?';
        }
    }
}

class Writer {
public:
    Writer(const RichDocument& doc, const RtfWriteOptions& options)
        : m_doc(doc)
        , m_options(options)
    {
    }

    QByteArray run();

private:
    QString fontOf(const CharFormat& f) const { return f.fontName.isEmpty() ? m_options.defaultFontName : f.fontName; }
    int sizeOf(const CharFormat& f) const { return f.halfPoints > 0 ? f.halfPoints : m_options.defaultHalfPoints; }
    void collectTables();
    void writeHeader();
    void startParagraph(const RichParagraph& paragraph, bool first);
    QByteArray paragraphControls(ParagraphAlignment alignment);
    QByteArray changesTo(const CharFormat& f);

    const RichDocument& m_doc;
    const RtfWriteOptions& m_options;
    QByteArray m_out;
    QStringList m_fonts;
    QHash<QString, int> m_fontIndex;
    QList<quint32> m_colors; // entries 1.. of the colour table
    QHash<quint32, int> m_colorIndex;

    // The state a reader is in at this point of the output.
    bool m_bold = false, m_italic = false, m_underline = false, m_strike = false;
    int m_color = 0;
    int m_font = -1; // the first run always names its font and size
    int m_size = -1;
    ParagraphAlignment m_alignment = ParagraphAlignment::Left;
};

// The source must survive three text edits the editor makes on it: "\b0 " made
// a blank and every "\b" deleted; "\b ", "\b0 " and then "\b" deleted; and
// "\cf1\b ", "\cf0\b0 " and then "\cf1\b" deleted. So a bold change is the last
// control word before its text, a paragraph that starts with one has it between
// "\par" and "\pard", and no control word is left running into the text.
QByteArray Writer::run()
{
    collectTables();
    writeHeader();
    m_out += "\\viewkind4\\uc1";
    for (qsizetype i = 0; i < m_doc.paragraphs.size(); ++i) {
        const RichParagraph& paragraph = m_doc.paragraphs.at(i);
        startParagraph(paragraph, i == 0);
        for (qsizetype r = 1; r < paragraph.runs().size(); ++r) {
            const QByteArray changes = changesTo(paragraph.runs().at(r).format);
            if (!changes.isEmpty())
                m_out += changes + ' ';
            appendEscaped(m_out, paragraph.runs().at(r).text);
        }
    }
    if (!m_doc.paragraphs.isEmpty())
        m_out += "\\par";
    m_out += "\r\n}\r\n";
    return m_out;
}

void Writer::startParagraph(const RichParagraph& paragraph, bool first)
{
    if (!first)
        m_out += "\\par";
    const QByteArray changes = paragraph.isEmpty() ? QByteArray() : changesTo(paragraph.runs().first().format);
    QByteArray pard = (first || paragraph.alignment != m_alignment) ? paragraphControls(paragraph.alignment) : "";
    if (changes.contains("\\b")) {
        // "\par\b \pard text": whichever of the edits runs, the blank after the
        // bold change still ends a control word instead of turning into text.
        m_out += changes + ' ' + (pard.isEmpty() ? paragraphControls(paragraph.alignment) : pard);
        m_out += ' ';
    } else if (!changes.isEmpty() || !pard.isEmpty()) {
        m_out += (first ? "" : "\r\n") + pard + changes + ' ';
    } else if (!paragraph.isEmpty()) {
        m_out += "\r\n";
    }
    if (!paragraph.isEmpty())
        appendEscaped(m_out, paragraph.runs().first().text);
}

QByteArray Writer::paragraphControls(ParagraphAlignment alignment)
{
    m_alignment = alignment;
    switch (alignment) {
    case ParagraphAlignment::Center:
        return "\\pard\\qc";
    case ParagraphAlignment::Right:
        return "\\pard\\qr";
    case ParagraphAlignment::Justify:
        return "\\pard\\qj";
    case ParagraphAlignment::Left:
        break;
    }
    return "\\pard";
}

void Writer::collectTables()
{
    auto addFont = [this](const QString& name) {
        if (!m_fontIndex.contains(name)) {
            m_fontIndex.insert(name, int(m_fonts.size()));
            m_fonts.append(name);
        }
    };
    bool anyColor = false;
    for (const RichParagraph& paragraph : m_doc.paragraphs) {
        for (const RichRun& run : paragraph.runs()) {
            addFont(fontOf(run.format));
            anyColor = anyColor || run.format.color.has_value();
        }
    }
    if (m_fonts.isEmpty())
        addFont(m_options.defaultFontName);
    if (!anyColor)
        return;
    // Red first, so that the marks the editor writes always read "\cf1".
    m_colors.append(kRed);
    m_colorIndex.insert(kRed, 1);
    for (const RichParagraph& paragraph : m_doc.paragraphs) {
        for (const RichRun& run : paragraph.runs()) {
            if (run.format.color && !m_colorIndex.contains(*run.format.color)) {
                m_colors.append(*run.format.color);
                m_colorIndex.insert(*run.format.color, int(m_colors.size()));
            }
        }
    }
}

void Writer::writeHeader()
{
    m_out += "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl";
    for (qsizetype i = 0; i < m_fonts.size(); ++i) {
        m_out += "{\\f" + QByteArray::number(i) + "\\fnil\\fcharset0 ";
        QString name = m_fonts.at(i);
        appendEscaped(m_out, name.remove(u';'));
        m_out += ";}";
    }
    m_out += "}\r\n";
    if (!m_colors.isEmpty()) {
        m_out += "{\\colortbl ;";
        for (const quint32 rgb : m_colors) {
            m_out += "\\red" + QByteArray::number((rgb >> 16) & 0xFF) + "\\green"
                + QByteArray::number((rgb >> 8) & 0xFF) + "\\blue" + QByteArray::number(rgb & 0xFF) + ';';
        }
        m_out += "}\r\n";
    }
}

// The control words that take the reader from its current state to f, without
// the blank that ends them.
QByteArray Writer::changesTo(const CharFormat& f)
{
    QByteArray others;
    if (f.italic != m_italic)
        others += (m_italic = f.italic) ? "\\i" : "\\i0";
    if (f.underline != m_underline)
        others += (m_underline = f.underline) ? "\\ul" : "\\ulnone";
    if (f.strike != m_strike)
        others += (m_strike = f.strike) ? "\\strike" : "\\strike0";
    if (const int font = m_fontIndex.value(fontOf(f)); font != m_font)
        others += "\\f" + QByteArray::number(m_font = font);
    if (const int size = sizeOf(f); size != m_size)
        others += "\\fs" + QByteArray::number(m_size = size);
    QByteArray color;
    if (const int c = f.color ? m_colorIndex.value(*f.color) : 0; c != m_color)
        color = "\\cf" + QByteArray::number(m_color = c);
    QByteArray bold;
    if (f.bold != m_bold)
        bold = (m_bold = f.bold) ? "\\b" : "\\b0";

    if (bold == "\\b0" && color == "\\cf1")
        return others + bold + ' ' + color; // "\cf1\b0" would lose its "\b" to the third edit
    const bool mark = (color == "\\cf1" && bold == "\\b") || (color == "\\cf0" && bold == "\\b0");
    if (mark && !others.isEmpty())
        return others + ' ' + color + bold; // deleting the mark must not join others to the text
    return others + color + bold;
}
} // namespace

QByteArray RtfWriter::write(const RichDocument& doc, const RtfWriteOptions& options)
{
    return Writer(doc, options).run();
}

} // namespace wv
