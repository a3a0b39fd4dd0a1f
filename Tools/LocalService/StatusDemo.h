#pragma once

namespace LocalService {

class Server;

// Meetings of the demo workspace in every state the status log tells apart (processing, the
// notetaker joining or waiting, failures with their exit reasons), dated around now. Added once:
// meetings already in the state are left alone.
void addStatusDemoMeetings(Server &server);

} // namespace LocalService
