#pragma once

// What the recorder froze of a just-completed recording, so the finished meeting can be shown at
// once while the service still works on its own transcript and summary. A plain value, read by
// the recorder, the live views, the transcript engine and the meeting's detail.

#include "API/Models/LiveSummary.h"
#include "API/Models/LiveTranscript.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

// How one speaker of the live recording is drawn.
struct LiveSpeakerDisplay {
    QString name;
    QString initials;
    std::optional<QString> pictureUrl; // only for the signed-in user
    // 0xAARRGGBB (a QRgb; 0 when none), made a colour where it is drawn.
    quint32 rgb = 0;
    bool operator==(const LiveSpeakerDisplay &other) const = default;
};

struct LiveMeetingSnapshot {
    struct TranscriptLine {
        LiveTranscriptSegmentData segment;
        bool isInterim = false;
        LiveSpeakerDisplay speaker;
    };

    QString reviewId;
    QString reviewUriId;
    QString title;
    std::optional<QString> recordingFileId;
    std::optional<QDateTime> recordingStartedAt;
    QList<TranscriptLine> transcript;
    std::optional<LiveSummaryContent> summary;
};
