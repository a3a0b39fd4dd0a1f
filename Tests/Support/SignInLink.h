#pragma once

// The link back from the dashboard for a waiting browser sign-in: the "mivra" scheme with the
// state of the sign-in's own address (AuthManager::signInLink) and the given query items.

#include <QUrl>
#include <QUrlQuery>

namespace TestSupport {

inline QUrl signInCallback(const QString &signInLink, const QString &items)
{
    QUrlQuery query(items);
    query.addQueryItem(QStringLiteral("state"),
                       QUrlQuery(QUrl(signInLink)).queryItemValue(QStringLiteral("state")));
    QUrl url(QStringLiteral("mivra://auth-callback"));
    url.setQuery(query);
    return url;
}

} // namespace TestSupport
