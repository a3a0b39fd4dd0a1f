#pragma once

// The meeting's pages on the web dashboard, under the dashboard's address (its path kept as
// written, escapes and all).

#include <QString>
#include <QUrl>

namespace MeetingDisplay {

// The meeting's page; the id is one encoded path segment, so a "/", "?" or "#" in it stays part
// of the id.
QUrl meetingWebUrl(const QUrl &dashboard, const QString &uriId);
// The dashboard's calendar.
QUrl dashboardCalendarUrl(const QUrl &dashboard);

} // namespace MeetingDisplay
