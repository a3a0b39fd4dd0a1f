#pragma once

namespace LocalService {

class Server;

// A long meeting of the demo workspace: a three-hour planning day with 20,000 transcript
// segments (every other one with word timings), six speakers and a summary with topics, questions
// and action items through the day. Generated the same way on every start; added once.
void addLongMeetingDemo(Server &server);

// Its address.
inline constexpr const char *longMeetingUriId = "q3-planning-day";

} // namespace LocalService
