#pragma once

namespace LocalService {

class Server;
class Reply;
struct Request;

// A long meeting of the demo workspace: a three-hour planning day with 20,000 transcript
// segments (every other one with word timings), six speakers and a summary with topics, questions
// and action items through the day. Generated the same way on every start; added once.
void addLongMeetingDemo(Server &server);
// Answers a GET of its recording (honouring "Range"): a WAV file of the meeting's length, made
// for the bytes asked for.
void sendLongMeetingRecording(const Request &request, Reply &reply);

// Its address.
inline constexpr const char *longMeetingUriId = "q3-planning-day";

} // namespace LocalService
