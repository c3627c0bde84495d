#pragma once
// The rich-text document model shared by the RTF reader and writer, the
// rich-text box and the command-line tool: paragraphs of formatted runs.
// A paragraph break stands for CR LF in the plain text.

#include <QList>
#include <QString>
#include <QtGlobal>
#include <optional>

namespace wv {

enum class ParagraphAlignment { Left, Center, Right, Justify };

struct CharFormat {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    // 0xRRGGBB; none means the automatic (default) text colour.
    std::optional<quint32> color;
    // Empty: the default font of whoever shows or writes the text.
    QString fontName;
    // Font size in half points as RTF counts it (\fs20 is 10 pt); 0 is the default size.
    int halfPoints = 0;

    bool operator==(const CharFormat&) const = default;
};

struct RichRun {
    QString text;
    CharFormat format;

    bool operator==(const RichRun&) const = default;
};

// Runs never hold line breaks; a paragraph ends where the next one starts.
class RichParagraph {
public:
    ParagraphAlignment alignment = ParagraphAlignment::Left;

    // Adds text in a format, merging with the last run when the format is the same.
    // Line breaks and other control characters other than tab are dropped.
    void append(const QString& text, const CharFormat& format);
    const QList<RichRun>& runs() const { return m_runs; }
    QString plainText() const;
    bool isEmpty() const { return m_runs.isEmpty(); }

    bool operator==(const RichParagraph&) const = default;

private:
    QList<RichRun> m_runs;
};

class RichDocument {
public:
    QList<RichParagraph> paragraphs;

    // Plain text with CR LF between paragraphs.
    QString plainText() const;
    // One paragraph per line; CR LF, LF and CR each end a line.
    static RichDocument fromPlainText(const QString& text, const CharFormat& format = {});

    bool operator==(const RichDocument&) const = default;
};

// Characters a run may hold: no line breaks, no control characters but tab,
// no unpaired surrogates (replaced by U+FFFD).
QString sanitizeRunText(const QString& text);

} // namespace wv
