/*
 * Draws the tool bar icons with QPainter instead of loading image files. editorIcon looks the key
 * up in a table of drawing functions and hands the one it finds to drawnIcon, with a 20-unit grid
 * and a list of pixel sizes. The helpers page and textLines build the paper and ruled-line parts
 * that several icons share. Coordinates ending in .5 put one-unit pens on pixel centres at the
 * 20-pixel size, so those edges are not spread across two pixels.
 */
#include "editor/editoricons.h"
#include "ui/icons.h"

#include <QFont>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <functional>

namespace wv {

namespace {

using Draw = std::function<void(QPainter&)>;

const QColor kInk(0x30, 0x3a, 0x48);
const QColor kBlue(0x2f, 0x6f, 0xc4);
const QColor kPaper(0xfd, 0xfd, 0xfd);
const QColor kEdge(0x7a, 0x84, 0x90);

// Every icon is drawn on a 20 x 20 grid.
QIcon makeIcon(const Draw& draw)
{
    return drawnIcon(20, {16, 20, 24, 32, 40, 48}, draw);
}

void page(QPainter& p, const QRectF& r)
{
    // foldedPage cuts the fold from the top right corner. The two lines below draw the crease as a
    // right angle, 4 units down from the top edge and then across to the right edge.
    const qreal fold = 4;
    p.setPen(QPen(kEdge, 1));
    p.setBrush(kPaper);
    p.drawPath(foldedPage(r, fold));
    p.drawLine(QPointF(r.right() - fold, r.top()), QPointF(r.right() - fold, r.top() + fold));
    p.drawLine(QPointF(r.right() - fold, r.top() + fold), QPointF(r.right(), r.top() + fold));
}

void textLines(QPainter& p, const QRectF& r, int count, qreal step)
{
    p.setPen(QPen(QColor(0xa8, 0xb4, 0xc4), 1));
    for (int i = 0; i < count; ++i)
        p.drawLine(QPointF(r.left(), r.top() + i * step), QPointF(r.right(), r.top() + i * step));
}

void drawNew(QPainter& p)
{
    page(p, QRectF(4.5, 2.5, 11, 15));
    textLines(p, QRectF(6.5, 8, 7, 0), 4, 2.2);
}

void drawOpen(QPainter& p)
{
    p.setPen(QPen(QColor(0xb0, 0x82, 0x1c), 1));
    p.setBrush(QColor(0xf0, 0xc4, 0x4c));
    p.drawRoundedRect(QRectF(2.5, 4.5, 7, 3), 1, 1);
    p.drawRect(QRectF(2.5, 6.5, 14, 10));
    p.setBrush(QColor(0xf7, 0xd8, 0x74));
    QPainterPath front;
    // The folder front is a parallelogram whose top edge sits 2 units right of its bottom edge. It
    // is drawn last so that it covers the lower part of the back.
    front.moveTo(4.5, 9.5);
    front.lineTo(18.5, 9.5);
    front.lineTo(16.5, 16.5);
    front.lineTo(2.5, 16.5);
    front.closeSubpath();
    p.drawPath(front);
}

void drawSave(QPainter& p)
{
    p.setPen(QPen(QColor(0x1f, 0x4f, 0x94), 1));
    p.setBrush(kBlue);
    p.drawRoundedRect(QRectF(3.5, 3.5, 13, 13), 1.5, 1.5);
    p.setBrush(kPaper);
    // The label and the panel are drawn after the body so they sit on top of it. The small dark
    // slot is drawn without a pen, so it has no outline.
    p.drawRect(QRectF(6, 3.5, 8, 5));
    p.setBrush(QColor(0xd8, 0xe2, 0xf0));
    p.drawRect(QRectF(6, 11, 8, 5.5));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x1f, 0x4f, 0x94));
    p.drawRect(QRectF(11.5, 4.5, 1.5, 3));
}

void drawPrint(QPainter& p)
{
    p.setPen(QPen(kEdge, 1));
    p.setBrush(kPaper);
    p.drawRect(QRectF(6.5, 2.5, 7, 5));
    p.setBrush(QColor(0x8c, 0x96, 0xa4));
    p.drawRoundedRect(QRectF(2.5, 7.5, 15, 7), 1.5, 1.5);
    p.setBrush(kPaper);
    p.drawRect(QRectF(5.5, 11.5, 9, 6));
    textLines(p, QRectF(7, 13.5, 6, 0), 2, 2);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x5c, 0xd0, 0x6c));
    p.drawEllipse(QPointF(15, 9.7), 0.9, 0.9);
}

void drawArrow(QPainter& p, bool redo)
{
    if (redo) {
        // translate and then scale map x to 20 - x, mirroring the undo arrow; the head's tip at x
        // 2 lands at x 18. The transform stays on the painter for the rest of this drawing.
        p.translate(20, 0);
        p.scale(-1, 1);
    }
    QPen pen(kBlue, 2.2);
    pen.setCapStyle(Qt::RoundCap);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    QPainterPath path;
    path.moveTo(5, 8);
    path.lineTo(12, 8);
    path.cubicTo(18, 8, 18, 16, 12, 16);
    path.lineTo(9, 16);
    p.drawPath(path);
    p.setPen(Qt::NoPen);
    p.setBrush(kBlue);
    QPainterPath head;
    head.moveTo(2, 8);
    head.lineTo(7.5, 3.5);
    head.lineTo(7.5, 12.5);
    head.closeSubpath();
    p.drawPath(head);
}

void drawCut(QPainter& p)
{
    QPen blade(kInk, 1.6);
    blade.setCapStyle(Qt::RoundCap);
    p.setPen(blade);
    p.drawLine(QPointF(7, 12), QPointF(14, 2.5));
    p.drawLine(QPointF(13, 12), QPointF(6, 2.5));
    p.setPen(QPen(QColor(0xc0, 0x39, 0x2b), 1.6));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(6, 15), 2.8, 2.8);
    p.drawEllipse(QPointF(14, 15), 2.8, 2.8);
}

void drawCopy(QPainter& p)
{
    page(p, QRectF(2.5, 2.5, 9, 11));
    textLines(p, QRectF(4.5, 6, 4, 0), 2, 2);
    p.setPen(QPen(kBlue, 1));
    p.setBrush(QColor(0xe4, 0xee, 0xfb));
    p.drawRect(QRectF(8.5, 6.5, 9, 11));
    p.setPen(QPen(kBlue, 1));
    for (int i = 0; i < 3; ++i)
        p.drawLine(QPointF(10.5, 10 + i * 2.2), QPointF(15.5, 10 + i * 2.2));
}

void drawPaste(QPainter& p)
{
    p.setPen(QPen(QColor(0x7a, 0x55, 0x2a), 1));
    p.setBrush(QColor(0xc8, 0x94, 0x50));
    p.drawRoundedRect(QRectF(2.5, 3.5, 11, 14), 1.5, 1.5);
    p.setBrush(QColor(0xb8, 0xbe, 0xc8));
    p.drawRoundedRect(QRectF(5.5, 2, 5, 3), 1, 1);
    page(p, QRectF(8.5, 7.5, 9, 10.5));
    textLines(p, QRectF(10.5, 12, 5, 0), 3, 2);
}

void drawLetter(QPainter& p, const QString& letter, bool bold, bool italic, bool underline)
{
    QFont f(QStringLiteral("DejaVu Serif"));
    f.setPixelSize(15);
    f.setBold(bold);
    f.setItalic(italic);
    p.setFont(f);
    p.setPen(kInk);
    // With an underline the text box ends at 17 instead of 19. This lifts the letter so that the
    // bar filled at y 17 does not run through it.
    p.drawText(QRectF(0, 0, 20, underline ? 17 : 19), Qt::AlignCenter, letter);
    if (underline)
        p.fillRect(QRectF(5, 17, 10, 1.6), kInk);
}

void drawAlign(QPainter& p, Qt::Alignment alignment)
{
    const qreal widths[] = {14, 9, 14, 9, 14};
    for (int i = 0; i < 5; ++i) {
        const qreal w = widths[i];
        // Left rows start at x 3. Centred rows start at 10 - w/2, which is 3 for width 14 and 5.5
        // for width 9. Right rows start at 17 - w, which is 3 for 14 and 8 for 9. All three
        // layouts share the 3 to 17 span and differ only in the short rows.
        qreal x = 3;
        if (alignment == Qt::AlignHCenter)
            x = 10 - w / 2;
        else if (alignment == Qt::AlignRight)
            x = 17 - w;
        // Five bars, each 1.6 units high, set 3.2 apart from y 3.2 to y 16.
        p.fillRect(QRectF(x, 3.2 + i * 3.2, w, 1.6), kInk);
    }
}

void drawFind(QPainter& p)
{
    QPen handle(QColor(0x6a, 0x4a, 0x2a), 3);
    handle.setCapStyle(Qt::RoundCap);
    p.setPen(handle);
    // The handle is drawn first, so the lens painted after it covers its inner end.
    p.drawLine(QPointF(12.5, 12.5), QPointF(17, 17));
    p.setPen(QPen(kInk, 1.6));
    p.setBrush(QColor(0xd6, 0xea, 0xfb));
    p.drawEllipse(QPointF(8.5, 8.5), 5.5, 5.5);
}

void drawTextBadge(QPainter& p, const QString& text, const QColor& colour, bool strike)
{
    // darker(130) and lighter(185) derive the border and fill from the one colour passed in, so
    // each badge needs only its hue.
    p.setPen(QPen(colour.darker(130), 1));
    p.setBrush(colour.lighter(185));
    p.drawRoundedRect(QRectF(1.5, 4.5, 17, 11), 2, 2);
    QFont f(QStringLiteral("DejaVu Sans"));
    // Labels longer than two characters get the smaller size to fit the 17-unit badge: "1-2-3" and
    // "AUTO" at 7 pixels, "RT" at 9.
    f.setPixelSize(text.size() > 2 ? 7 : 9);
    f.setBold(true);
    p.setFont(f);
    p.setPen(colour.darker(140));
    p.drawText(QRectF(1.5, 4.5, 17, 11), Qt::AlignCenter, text);
    if (strike) {
        p.setPen(QPen(QColor(0xc0, 0x39, 0x2b), 1.4));
        // The strike runs from the lower left to the upper right of the badge.
        p.drawLine(QPointF(3, 15), QPointF(17, 5));
    }
}

} // namespace

QIcon editorIcon(const QString& key)
{
    // The table is built once, on the first call. The lambdas adapt drawArrow, drawLetter,
    // drawAlign and drawTextBadge to the one-argument Draw signature.
    static const QHash<QString, Draw> drawings = {
        {QStringLiteral("New"), drawNew},
        {QStringLiteral("Open"), drawOpen},
        {QStringLiteral("Save"), drawSave},
        {QStringLiteral("Print"), drawPrint},
        {QStringLiteral("Undo"), [](QPainter& p) { drawArrow(p, false); }},
        {QStringLiteral("Redo"), [](QPainter& p) { drawArrow(p, true); }},
        {QStringLiteral("Cut"), drawCut},
        {QStringLiteral("Copy"), drawCopy},
        {QStringLiteral("Paste"), drawPaste},
        {QStringLiteral("Bold"), [](QPainter& p) { drawLetter(p, QStringLiteral("B"), true, false, false); }},
        {QStringLiteral("Italic"), [](QPainter& p) { drawLetter(p, QStringLiteral("I"), false, true, false); }},
        {QStringLiteral("Underline"), [](QPainter& p) { drawLetter(p, QStringLiteral("U"), false, false, true); }},
        {QStringLiteral("Align Left"), [](QPainter& p) { drawAlign(p, Qt::AlignLeft); }},
        {QStringLiteral("Center"), [](QPainter& p) { drawAlign(p, Qt::AlignHCenter); }},
        {QStringLiteral("Align Right"), [](QPainter& p) { drawAlign(p, Qt::AlignRight); }},
        {QStringLiteral("Find"), drawFind},
        {QStringLiteral("RT"), [](QPainter& p) { drawTextBadge(p, QStringLiteral("RT"), QColor(0xc0, 0x39, 0x2b), true); }},
        {QStringLiteral("ByStep"), [](QPainter& p) { drawTextBadge(p, QStringLiteral("1-2-3"), kBlue, false); }},
        {QStringLiteral("ByAuto"), [](QPainter& p) { drawTextBadge(p, QStringLiteral("AUTO"), QColor(0x2e, 0x8b, 0x57), false); }},
    };
    const auto it = drawings.find(key);
    // An unknown key gives a null QIcon. A known key is drawn anew on every call; nothing is
    // cached here.
    return it == drawings.end() ? QIcon() : makeIcon(*it);
}

} // namespace wv
