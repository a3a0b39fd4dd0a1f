#pragma once

// The link back from the dashboard for a waiting browser sign-in: the "mivra" scheme with the
// given query items, as the service sends it.

#include <QUrl>
#include <QUrlQuery>

namespace TestSupport {

inline QUrl signInCallback(const QString &items)
{
    QUrl url(QStringLiteral("mivra://auth-callback"));
    url.setQuery(QUrlQuery(items));
    return url;
}

} // namespace TestSupport
