#pragma once
// The product's web page and how the program opens addresses in the
// default browser (tests replace the opener so no browser starts).

#include <QString>
#include <QUrl>
#include <functional>

namespace wv {

inline constexpr const char* ProductWebPage = "https://wordvane.example/";

// "wordvane.example": the address as people read it.
QString productWebPageLabel();

using UrlOpener = std::function<bool(const QUrl&)>;
// Replaces the opener (QDesktopServices by default); an empty one restores it.
void setUrlOpener(UrlOpener opener);
bool openUrl(const QUrl& url);
bool openProductWebPage();

} // namespace wv
