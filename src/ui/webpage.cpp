/*
 * Opens addresses through a replaceable opener kept in one function-local static, or through
 * QDesktopServices when none is set.
 */
#include "ui/webpage.h"

#include <QDesktopServices>

namespace wv {

namespace {
UrlOpener& opener()
{
    static UrlOpener o;
    return o;
}
} // namespace

QString productWebPageLabel()
{
    return QUrl(QString::fromLatin1(ProductWebPage)).host();
}

void setUrlOpener(UrlOpener o)
{
    opener() = std::move(o);
}

bool openUrl(const QUrl& url)
{
    // An empty std::function tests false, so setting an empty opener brings back the desktop
    // default.
    if (opener())
        return opener()(url);
    return QDesktopServices::openUrl(url);
}

bool openProductWebPage()
{
    return openUrl(QUrl(QString::fromLatin1(ProductWebPage)));
}

} // namespace wv
