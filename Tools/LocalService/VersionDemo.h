#pragma once

// A meeting's other processing runs and its recordings in full, for the meeting page's version
// and recording pickers. A meeting's current run is the one the meeting routes describe (its
// transcript and summary under the meeting's own file ids); a meeting may also keep other runs
// ("otherRuns": each a run id, a creation time, the recording it was made from and its transcript
// and summary), which are listed as further documents, downloaded and pinned like the current
// one. A meeting that names its recordings' processing states ("recordingStates", by capture id)
// also lists its recordings as the service's recording records.

#include "Server.h"

#include <QJsonArray>
#include <QJsonObject>
#include <optional>

namespace LocalService {

// Adds the other runs' documents and the recordings to a meeting's detail.
void addRunsAndRecordings(Server &server, const QJsonObject &review, QJsonObject &detail);
// Pins the other run whose transcript file is `fileId` (the current run is then no longer
// pinned) and answers; false, with nothing answered, when no other run has that file.
bool pinOtherRun(QJsonObject &review, const QString &fileId, Reply &reply);
// The primary recording of a meeting that names its recordings' states changed: that
// recording's media is processed again, and the meeting analysed again from it is ready after one
// processing step.
void startRecordingSwitch(Server &server, QJsonObject &review);
// The contents of another run's transcript or summary file, or none.
std::optional<QJsonObject> otherRunDocument(const QJsonObject &review, const QString &fileId);

// The demo meeting with three runs and several recordings (recorded, failed, discarded), dated
// around now. Added once: a meeting already in the state is left alone.
void addVersionDemoMeeting(Server &server);

} // namespace LocalService
