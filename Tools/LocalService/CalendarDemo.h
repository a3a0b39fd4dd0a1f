#pragma once

#include <QDateTime>

namespace LocalService {

class Server;

// A calendar around `now` (the current time unless a test pins it) for the demo workspace, so the
// calendar's month, week and day views, its filters and the day's agenda have something to show:
// a daily stand-up series held on two members' calendars, a weekly review series from Outlook, an
// all-day event, a cancelled meeting, a meeting in call, events of the app's own calendar and of
// Zoom, a link of no known platform, a private meeting and one without any link. Days are counted
// in the system time zone. Added once: events already in the state are left alone.
void addCalendarDemoEvents(Server &server, const QDateTime &now = QDateTime::currentDateTime());

} // namespace LocalService
