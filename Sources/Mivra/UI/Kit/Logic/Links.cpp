#include "Links.h"

#include <QDesktopServices>

namespace Kit {

bool isWebLink(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
           !url.host().isEmpty();
}

bool openExternalUrl(const QUrl &url)
{
    return isWebLink(url) && QDesktopServices::openUrl(url);
}

} // namespace Kit
