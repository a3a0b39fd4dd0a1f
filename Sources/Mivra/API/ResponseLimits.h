#pragma once

// How much of an answer the client holds at once. A broken service must not make it buffer
// without end: past these sizes the transfer is stopped there and the request fails with
// "response_too_large". Downloads go to disk as they arrive and have no such limit.

#include "API/APIError.h"

namespace ResponseLimits {

// A whole answer read into memory: a JSON answer or an error body.
inline constexpr qint64 answerBytes = qint64(64) << 20;
// One line, or one event's data, of an event stream.
inline constexpr qint64 streamLineBytes = qint64(4) << 20;
// What one streamed answer may carry in all: its events repeat the whole answer so far, so a long
// answer sent in small steps runs to tens of megabytes, and one sent again and again without end
// is stopped here, however little of it shows.
inline constexpr qint64 answerStreamBytes = qint64(256) << 20;
// What an event stream may hold that its reader has not taken yet.
inline constexpr qint64 streamBacklogBytes = qint64(16) << 20;
// How far Qt's network thread may read ahead of whoever takes the body (an answer read whole is
// taken as it arrives too): it reads a body that never pauses in one loop, and is stopped here,
// so a limit is seen passed before much more has come, whatever the sender's pace.
inline constexpr qint64 readAheadBytes = qint64(1) << 20;
inline constexpr qint64 downloadReadAheadBytes = qint64(4) << 20;

inline APIError tooLarge(qint64 status)
{
    return APIError(status, QStringLiteral("response_too_large"),
                    QStringLiteral("The service's answer was too large to read."));
}

} // namespace ResponseLimits
