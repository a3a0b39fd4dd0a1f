#pragma once

#include <QDateTime>

namespace LocalService {

class Server;

// Meetings of the demo workspace in every state the status log tells apart (processing, the
// notetaker joining or waiting, failures with their exit reasons), dated around now. Added once:
// meetings already in the state are left alone.
// `now` is the time the meetings are placed back from (the current time unless a test pins it).
void addStatusDemoMeetings(Server &server, const QDateTime &now = QDateTime::currentDateTimeUtc());

} // namespace LocalService
