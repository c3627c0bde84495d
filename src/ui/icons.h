#pragma once
// The program's own artwork, drawn in code so it stays sharp at any size:
// the application icon and the launcher's tool, help and about icons.

#include <QColor>
#include <QIcon>
#include <QPainterPath>
#include <QRectF>
#include <functional>
#include <initializer_list>

class QPainter;

namespace wv {

// An icon painted on a grid x grid canvas, rendered sharp at each size.
QIcon drawnIcon(qreal grid, std::initializer_list<int> sizes, const std::function<void(QPainter&)>& paint);
// The outline of a page in r whose top right corner is folded by fold.
QPainterPath foldedPage(const QRectF& r, qreal fold);

QIcon appIcon();
// The icon of a launcher tool by its Cmd index (0, 1, 2, 3, 5).
QIcon toolIcon(int toolIndex);
// The colour that tool's icon is drawn in.
QColor toolColour(int toolIndex);
QIcon helpIcon();
QIcon aboutIcon();

} // namespace wv
