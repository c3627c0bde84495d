#pragma once
// The delinker: rewrites the links and images of a web page's source (mark
// them nofollow, point them elsewhere, turn them into script-driven spans,
// strip or remove them, replace images), and the Descripter, which blanks
// every block between a start and an end tag. Plain-text logic: each pass
// hands back the edits it made, in order, for the editor to apply and colour.

#include <QList>
#include <QString>
#include <QStringList>

namespace wv {

enum class TextLinkMode { NoLink, Nofollow, DelinkedAnchor, CompleteAnchor, Javascript };
enum class ImageLinkMode { NoLink, Nofollow, DelinkedImages, CompleteImages, Javascript };
enum class ImageMode { Original, Supress, Replace };

inline constexpr const char* DelinkerDefaultRedirect = "https://wordvane.example/";
inline constexpr const char* DelinkerDefaultImageText = "Wordvane";
inline constexpr const char* DelinkerDefaultImagePath = "images/clickhere3.gif";

struct DelinkerSettings {
    TextLinkMode textLinks = TextLinkMode::NoLink;
    bool redirectTextLinks = false; // chkurltext
    QString textRedirect = QString::fromLatin1(DelinkerDefaultRedirect); // txturl_text
    ImageLinkMode imageLinks = ImageLinkMode::NoLink;
    bool redirectImageLinks = false; // chkurlimage
    QString imageRedirect = QString::fromLatin1(DelinkerDefaultRedirect); // txturl_image
    ImageMode images = ImageMode::Original;
    QString imageText = QString::fromLatin1(DelinkerDefaultImageText); // txtTexto
    QString imagePath = QString::fromLatin1(DelinkerDefaultImagePath); // txtimage
    QString startTag; // txtstart
    QString endTag; // txtend

    bool operator==(const DelinkerSettings&) const = default;
};

// The mode words the window shows and the settings use ("nolink",
// "delinked images-img", "supress", ...), and back (false: not a mode word).
QString modeWord(TextLinkMode mode);
QString modeWord(ImageLinkMode mode);
QString modeWord(ImageMode mode);
bool parseModeWord(const QString& word, TextLinkMode& mode);
bool parseModeWord(const QString& word, ImageLinkMode& mode);
bool parseModeWord(const QString& word, ImageMode& mode);

// With "Complete Delinking (no link, no image)" for image links there are no
// images left to change: the image choice is "Original".
DelinkerSettings normalized(DelinkerSettings settings);

// The four patterns (matched ignoring case, every match).
QString anchorPattern(); // an anchor's opening tag
QString anchorAcrossLinesPattern(); // the same, also with line breaks after "<a"
QString wrappedTagPattern(); // an anchor that holds exactly one tag
QString imagePattern(); // an image tag

// The span that replaces an anchor's opening tag for the script mode, with
// the address put where the template's placeholder stands.
QString scriptSpanTemplate(); // with the placeholder "\\2"
QString scriptSpanFor(const QString& address);

// One edit of a pass: replace length characters at offset of the text as the
// edits before it left it. The new text is what the editor colours blue.
struct DelinkEdit {
    int offset = 0;
    int length = 0;
    QString text;
    bool operator==(const DelinkEdit&) const = default;
};

struct DelinkPass {
    QString name; // "text links", "image links", "images", "Descripter"
    QList<DelinkEdit> edits;
    QString error; // a pass that failed ends there; the next ones still run
};

struct DelinkResult {
    QString text; // after every pass
    QList<DelinkPass> passes; // only the passes that ran
    int changedLinks = 0; // links and images edited
};

// "you must enter image": "Replace all for:" with an empty path.
QString missingImageMessage();
// The Run of the output configuration: the text-link pass, the image-link
// pass and the image pass, each by its mode. With an empty image path for
// "Replace all for:" nothing runs (check missingImage first).
bool missingImage(const DelinkerSettings& settings);
DelinkResult runDelinker(const QString& text, const DelinkerSettings& settings);

// The Descripter: every block from the start tag through the next end tag
// (ignoring case) becomes as many blanks. An empty tag is refused: see
// descripterTagsProblem.
QString descripterTagsProblem(const DelinkerSettings& settings); // empty when both are given
DelinkResult runDescripter(const QString& text, const QString& startTag, const QString& endTag);

// Applies a pass's edits in order.
QString applyDelinkEdits(QString text, const QList<DelinkEdit>& edits);

} // namespace wv
