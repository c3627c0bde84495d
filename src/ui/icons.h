#pragma once
// The program's own artwork, drawn in code so it stays sharp at any size:
// the application icon and the launcher's tool, help and about icons.

#include <QColor>
#include <QIcon>

namespace wv {

QIcon appIcon();
// The icon of a launcher tool by its Cmd index (0, 1, 2, 3, 5).
QIcon toolIcon(int toolIndex);
// The colour that tool's icon is drawn in.
QColor toolColour(int toolIndex);
QIcon helpIcon();
QIcon aboutIcon();

} // namespace wv
