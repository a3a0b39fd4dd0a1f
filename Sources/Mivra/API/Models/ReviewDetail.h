#pragma once

// One meeting in full as the meeting fetch answers it, or the redirect of a meeting that was
// merged into another one.

#include "API/Models/CalendarEvent.h"
#include "API/Models/Review.h"
#include "API/Models/ReviewDetailFile.h"
#include "MivraMeetingSettings/MeetingMerge.h"
#include "MivraMeetingSettings/RecordingSelection.h"

#include <variant>

struct ReviewDetail {
    QString id;
    QString uriId;
    std::optional<QString> title;
    std::optional<FlexibleDate> callAt;
    std::optional<QString> callUrl;
    std::optional<QString> description;
    ReviewStatus status = ReviewStatus::unknown;
    std::optional<QString> exitReason;
    std::optional<QString> style;
    std::optional<QString> language;
    std::optional<bool> recordVideo;
    bool isRecurring = false;
    std::optional<QString> recordedVia;
    QList<ReviewCapture> captures;
    std::optional<QString> primaryRecordingId;
    QList<ReviewRecording> recordings;
    bool canEdit = true;
    std::optional<Person> owner;
    std::optional<FlexibleDate> createdAt;
    QList<ReviewDetailFile> files;
    std::optional<QString> accessLevel;
    QList<ReviewParticipant> participants;
    QList<ReviewViewer> viewers;
    bool canManagePrivacy = true;
    QStringList overview;
    QList<ReviewSummaryLine> summaryLines;
    std::optional<ReviewCalendarInfo> calendarInfo;
    QList<ReviewTranscriptSpeaker> transcriptSpeakers;

    QString displayTitle() const;
    std::optional<QDateTime> date() const;
    // A bot capture is still recording.
    bool hasActiveBotCapture() const;
    std::optional<QString> overviewText() const;
    // The documents of the primary recording.
    QList<ReviewDetailFile> primaryFiles() const;
    // The newest transcript document of the primary recording.
    std::optional<ReviewDetailFile> transcriptFile() const;

    // Inputs of the recording choice: media files newest first (recording and audio types only)
    // and one capture per recording.
    QList<RecordingMedia> recordingMedia() const;
    QList<RecordingCapture> recordingCaptures() const;
    // recorded through failed: there is something to play.
    bool allowsPlayback() const;
    // The recording to play and its file, preferring the given file and capture.
    RecordingSelection recordingSelection(const std::optional<QString> &preferredFileId,
                                          const std::optional<QString> &preferredCaptureId) const;

    // Only "id" and "uriId" can fail; every other key falls back to its default. The overview,
    // summary lines, transcript speakers and participants' texts are kept cut to `ReviewLimits`.
    static ReviewDetail fromJson(const QJsonValue &value);
};

// The meeting fetch's payload: a meeting, or where a merged meeting lives now.
struct ReviewDetailOrRedirect {
    std::variant<ReviewDetail, MergedReviewResponse> value;

    const ReviewDetail *detail() const { return std::get_if<ReviewDetail>(&value); }
    const MergedReviewResponse *merged() const { return std::get_if<MergedReviewResponse>(&value); }

    // A present "status" that is not text fails the whole payload.
    static ReviewDetailOrRedirect fromJson(const QJsonValue &value);
};
