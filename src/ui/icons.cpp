/*
 * Paints the program's icons with QPainter instead of loading image files. Each glyph function
 * draws on a 48 by 48 grid; makeIcon hands it to drawnIcon, which paints it once for each listed
 * pixel size into a transparent pixmap, with the painter scaled from the grid to that size, and
 * gathers the pixmaps into one QIcon from which Qt takes the size it needs. tile, page, pill and
 * foldedPage are the shared parts, and toolIcon and toolColour use the same index numbers, so a
 * tool's icon and its colour match.
 */
#include "ui/icons.h"

#include <QFont>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <functional>

namespace wv {

namespace {
// Every glyph is drawn on a 48 x 48 grid and scaled.
QIcon makeIcon(const std::function<void(QPainter&)>& paint)
{
    // Nine sizes from 16 to 256 pixels, all painted from the same 48-unit drawing.
    return drawnIcon(48, {16, 22, 24, 32, 48, 64, 96, 128, 256}, paint);
}

void tile(QPainter& p, const QColor& base)
{
    // The gradient runs from top to bottom of the tile: 25 % lighter at the top, the base colour
    // at the bottom.
    QLinearGradient g(0, 2, 0, 46);
    g.setColorAt(0, base.lighter(125));
    g.setColorAt(1, base);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    // A 44-unit square set 2 units in from each edge of the grid, with corners of radius 10.
    p.drawRoundedRect(QRectF(2, 2, 44, 44), 10, 10);
}

QPen stroke(const QColor& colour, qreal width)
{
    // Round caps and joins keep short strokes soft at small sizes.
    return QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// A page with a folded corner and a few lines of text.
void page(QPainter& p, const QRectF& r, const QColor& paper, const QColor& ink, int lines)
{
    // The fold is 30 % of the page width, e.g. 6.3 units for a page 21 wide.
    const qreal fold = r.width() * 0.3;
    p.setPen(Qt::NoPen);
    p.setBrush(paper);
    p.drawPath(foldedPage(r, fold));
    p.setPen(stroke(ink, 1.8));
    // The lines share the height below the fold, less 4 units of margin; qMax avoids a division by
    // zero when lines is 0, and the loop then draws none. E.g. height 29, fold 6.3 and 4 lines
    // give a step of (29 - 6.3 - 4) / 4 = 4.675.
    const qreal step = (r.height() - fold - 4) / qMax(1, lines);
    for (int i = 0; i < lines; ++i) {
        const qreal y = r.top() + fold + 2 + i * step;
        // The last line stops at 55 % of the width, like the short last line of a paragraph.
        const qreal right = (i == lines - 1) ? r.left() + r.width() * 0.55 : r.right() - 4;
        p.drawLine(QPointF(r.left() + 4, y), QPointF(right, y));
    }
}

void pill(QPainter& p, qreal x, qreal y, qreal w, const QColor& c)
{
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    // A radius of half the 5-unit height makes both ends fully round.
    p.drawRoundedRect(QRectF(x, y, w, 5), 2.5, 2.5);
}

void drawEditor(QPainter& p)
{
    const QColor base = toolColour(0);
    tile(p, base);
    page(p, QRectF(11, 9, 21, 29), Qt::white, base, 4);
    // A pencil across the corner of the page.
    p.save();
    // The pencil is drawn upright round the origin, then turned 45 degrees about the point (33,
    // 30).
    p.translate(33, 30);
    p.rotate(45);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xFF, 0xC8, 0x3D));
    p.drawRect(QRectF(-3, -14, 6, 16));
    p.setBrush(QColor(0xF2, 0xA0, 0x8A));
    p.drawRect(QRectF(-3, -17, 6, 3));
    QPainterPath tip;
    tip.moveTo(-3, 2);
    tip.lineTo(3, 2);
    tip.lineTo(0, 7);
    tip.closeSubpath();
    p.setBrush(QColor(0xFF, 0xEB, 0xC2));
    p.drawPath(tip);
    p.restore();
}

void drawAnalyzer(QPainter& p)
{
    const QColor base = toolColour(5);
    tile(p, base);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(11, 26, 7, 12), 1.5, 1.5);
    p.drawRoundedRect(QRectF(20.5, 18, 7, 20), 1.5, 1.5);
    p.drawRoundedRect(QRectF(30, 11, 7, 27), 1.5, 1.5);
    p.setPen(stroke(QColor(255, 255, 255, 170), 2));
    p.drawLine(QPointF(9, 41), QPointF(39, 41));
}

void drawContentGenerator(QPainter& p)
{
    const QColor base = toolColour(3);
    tile(p, base);
    // With 0 lines the two back pages are only filled shapes; their translucent paper lets the
    // tile show through.
    page(p, QRectF(20, 7, 17, 23), QColor(255, 255, 255, 120), base, 0);
    page(p, QRectF(15.5, 11.5, 17, 23), QColor(255, 255, 255, 180), base, 0);
    page(p, QRectF(11, 16, 17, 23), Qt::white, base, 3);
    // Shuffle arrow: the paragraphs come out in a new order.
    p.setPen(stroke(Qt::white, 2.4));
    p.setBrush(Qt::NoBrush);
    QPainterPath arc;
    arc.moveTo(31, 40);
    arc.quadTo(40, 40, 39, 30);
    p.drawPath(arc);
    p.drawLine(QPointF(39, 30), QPointF(35.5, 33.5));
    p.drawLine(QPointF(39, 30), QPointF(42, 34));
}

void drawPhraseGenerator(QPainter& p)
{
    const QColor base = toolColour(1);
    tile(p, base);
    const QColor dim(255, 255, 255, 140);
    // Columns of alternative words; the middle row is the phrase chosen.
    pill(p, 9, 12, 9, dim);
    pill(p, 20, 12, 11, dim);
    pill(p, 33, 12, 6, dim);
    pill(p, 9, 21.5, 11, Qt::white);
    pill(p, 22, 21.5, 7, Qt::white);
    pill(p, 31, 21.5, 8, Qt::white);
    pill(p, 9, 31, 7, dim);
    pill(p, 18, 31, 12, dim);
    pill(p, 32, 31, 7, dim);
}

void drawParagraphGenerator(QPainter& p)
{
    const QColor base = toolColour(2);
    tile(p, base);
    const QColor dim(255, 255, 255, 150);
    // Short phrases on the left flow into one paragraph on the right.
    pill(p, 8, 12, 10, dim);
    pill(p, 8, 21.5, 8, dim);
    pill(p, 8, 31, 10, dim);
    p.setPen(stroke(Qt::white, 2.2));
    p.drawLine(QPointF(20, 24), QPointF(25, 24));
    p.drawLine(QPointF(25, 24), QPointF(22.5, 21.5));
    p.drawLine(QPointF(25, 24), QPointF(22.5, 26.5));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(28, 10, 12, 28), 2, 2);
    p.setPen(stroke(base, 1.6));
    for (int i = 0; i < 5; ++i) {
        const qreal y = 15 + i * 4.5;
        p.drawLine(QPointF(31, y), QPointF(i == 4 ? 34 : 37, y));
    }
}

void roundBadge(QPainter& p, const QColor& colour, const QString& glyph)
{
    p.setPen(Qt::NoPen);
    QLinearGradient g(0, 4, 0, 44);
    g.setColorAt(0, colour.lighter(125));
    g.setColorAt(1, colour);
    p.setBrush(g);
    p.drawEllipse(QRectF(4, 4, 40, 40));
    // If this font is not installed, Qt puts another in its place.
    QFont f(QStringLiteral("DejaVu Sans"));
    // 28 units on the grid; the painter's scale sizes it with the rest of the glyph.
    f.setPixelSize(28);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRectF(4, 4, 40, 40), Qt::AlignCenter, glyph);
}

void drawApp(QPainter& p)
{
    QLinearGradient g(0, 2, 48, 46);
    g.setColorAt(0, QColor(0x23, 0x5F, 0xB4));
    g.setColorAt(1, QColor(0x1E, 0x9E, 0x8E));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRoundedRect(QRectF(2, 2, 44, 44), 10, 10);
    page(p, QRectF(13, 15, 22, 26), Qt::white, QColor(0x23, 0x5F, 0xB4), 3);
    // The vane: an arrow turning with the words.
    const QColor gold(0xFF, 0xC8, 0x3D);
    p.setPen(stroke(gold, 2.6));
    p.drawLine(QPointF(9, 10), QPointF(37, 10));
    p.setPen(Qt::NoPen);
    p.setBrush(gold);
    QPainterPath head;
    head.moveTo(41, 10);
    head.lineTo(34, 5.5);
    head.lineTo(34, 14.5);
    head.closeSubpath();
    p.drawPath(head);
    p.setPen(stroke(gold, 2));
    p.drawLine(QPointF(9, 10), QPointF(6, 6));
    p.drawLine(QPointF(9, 10), QPointF(6, 14));
    p.drawLine(QPointF(13, 10), QPointF(10, 6));
    p.drawLine(QPointF(13, 10), QPointF(10, 14));
}
} // namespace

QColor toolColour(int toolIndex)
{
    // Indexes without a case of their own, 4 among them, get the default colour.
    switch (toolIndex) {
    case 0: return QColor(0x2F, 0x6F, 0xDE);
    case 1: return QColor(0x7E, 0x57, 0xC2);
    case 2: return QColor(0x16, 0x9C, 0x8C);
    case 3: return QColor(0xE3, 0x7B, 0x22);
    case 5: return QColor(0xD6, 0x45, 0x45);
    default: return QColor(0x60, 0x6B, 0x78);
    }
}

QIcon drawnIcon(qreal grid, std::initializer_list<int> sizes, const std::function<void(QPainter&)>& paint)
{
    QIcon icon;
    for (const int size : sizes) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        // A new painter per pixmap, since each pixmap needs its own scale.
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        // E.g. for the 16-pixel pixmap the scale is 16 / 48, one third, so the grid's 48 units
        // fill exactly 16 pixels.
        p.scale(size / grid, size / grid);
        paint(p);
        // The painter has to finish before the pixmap is copied into the icon.
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

// The outline cuts the top-right corner off diagonally: the top edge stops fold units short of the
// right side and runs down to it fold units below the top.
QPainterPath foldedPage(const QRectF& r, qreal fold)
{
    QPainterPath path;
    path.moveTo(r.left(), r.top());
    path.lineTo(r.right() - fold, r.top());
    path.lineTo(r.right(), r.top() + fold);
    path.lineTo(r.right(), r.bottom());
    path.lineTo(r.left(), r.bottom());
    path.closeSubpath();
    return path;
}

QIcon appIcon()
{
    return makeIcon(drawApp);
}

QIcon toolIcon(int toolIndex)
{
    switch (toolIndex) {
    case 0: return makeIcon(drawEditor);
    case 1: return makeIcon(drawPhraseGenerator);
    case 2: return makeIcon(drawParagraphGenerator);
    case 3: return makeIcon(drawContentGenerator);
    case 5: return makeIcon(drawAnalyzer);
    // Any other index gives a null icon instead of a default drawing.
    default: return QIcon();
    }
}

QIcon helpIcon()
{
    return makeIcon([](QPainter& p) { roundBadge(p, QColor(0x2F, 0x6F, 0xDE), QStringLiteral("?")); });
}

QIcon aboutIcon()
{
    return makeIcon([](QPainter& p) { roundBadge(p, QColor(0x5F, 0x6B, 0x7A), QStringLiteral("i")); });
}

} // namespace wv
