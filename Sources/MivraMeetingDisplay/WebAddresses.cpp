#include "WebAddresses.h"

namespace MeetingDisplay {

namespace {

// The dashboard's path as written (its escapes kept), with `tail` after one "/".
QUrl withTail(const QUrl &dashboard, const QString &tail)
{
    QUrl url = dashboard;
    QString path = dashboard.path(QUrl::FullyEncoded);
    if (!path.endsWith(u'/'))
        path += u'/';
    url.setPath(path + tail, QUrl::TolerantMode);
    return url;
}

} // namespace

QUrl meetingWebUrl(const QUrl &dashboard, const QString &uriId)
{
    return withTail(dashboard, QStringLiteral("dashboard/meeting/") +
                                   QString::fromLatin1(QUrl::toPercentEncoding(uriId)));
}

QUrl dashboardCalendarUrl(const QUrl &dashboard)
{
    return withTail(dashboard, QStringLiteral("dashboard/calendar"));
}

} // namespace MeetingDisplay
