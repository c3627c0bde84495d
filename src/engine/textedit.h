#pragma once
// Engines never touch a widget: they read a plain-text model of the document
// and hand back edits that the editor (one edit block) or the command-line
// tool applies. In that model a line break is the two characters CR LF, so
// offsets agree with the rich-text box's selection offsets.

#include <QList>
#include <QString>
#include <QStringView>

namespace wv {

struct TextEdit {
    enum class Format {
        Inherit, // the new text takes the formatting of the text it replaces
        Bold, // an inserted synonym, shown in bold
    };

    qsizetype offset = 0; // 0-based, CR LF counting as two characters
    qsizetype oldLength = 0;
    QString newText;
    Format format = Format::Inherit;

    // How much every later offset moves once the edit is applied.
    qsizetype delta() const { return newText.size() - oldLength; }
    // End of the new text once the edit is applied.
    qsizetype newEnd() const { return offset + newText.size(); }

    bool operator==(const TextEdit&) const = default;
};

// Applies one edit; an edit reaching past the text is clipped to it.
void applyEdit(QString& text, const TextEdit& edit);
// Applies edits in order, each one's offset counted in the text as the
// previous ones left it.
void applyEdits(QString& text, const QList<TextEdit>& edits);

// The plain-text model of a text: every line break (CR LF, lone LF, lone CR,
// Unicode line and paragraph separators) becomes CR LF.
QString ToCrLf(QStringView text);

} // namespace wv
