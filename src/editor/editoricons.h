#pragma once
// The editor's tool bar icons, drawn in code so they stay sharp at any size
// and need no icon theme.

#include <QIcon>
#include <QString>

namespace wv {

// The icon of a tool bar button by its key ("New", "Open", ..., "RT",
// "ByStep", "ByAuto"); a null icon for an unknown key.
QIcon editorIcon(const QString& key);

} // namespace wv
