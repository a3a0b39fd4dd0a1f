#pragma once

// The load of an opened meeting, a part of `MeetingDetailModel`: the meeting, then its summary,
// action items, speakers, members, suggestions, findings and topic hits (asked together,
// applied one after another, each only while its load is still the model's), then the
// transcript. It also seeds the page from the local recording's snapshot or the notetaker's
// live material while the final files are being made, keeps the versions, and switches the
// version or the primary recording shown.

#include "MeetingDetail/MeetingDetailModel.h"

#include <QObject>

class MeetingDetailLoad : public QObject {
    Q_OBJECT
public:
    explicit MeetingDetailLoad(MeetingDetailModel &model);

    // The full (re)load; stops the polls first.
    QCoro::Task<void> load();
    QCoro::Task<void> reloadMeetingSettings();
    QCoro::Task<void> selectVersion(QString id);
    QCoro::Task<void> pinSelectedVersion();
    QCoro::Task<void> selectRecording(QString recordingId);

    // Starts the final poll when the recording is still processing, or a live stand-in is shown
    // without both final halves and the meeting has not settled.
    void applyFinalAssetRule();
    void applyFinalSummary(const LiveSummaryContent &summary);
    void markFinalTranscript();
    // Live transcript segments shown as the transcript until the final one arrives.
    void applyLiveTranscript(const QList<LiveTranscriptSegmentData> &segments,
                             const SpeakerMetaMap &speakers);
    // The meeting was deleted: the live stand-ins, their snapshot and the polls go.
    void clearLiveFallback();
    void updateVersions(const ReviewDetail &detail);
    // The summary to show for the version; throws on failure. None when the meeting is not
    // ready.
    QCoro::Task<std::optional<LiveSummaryContent>> fetchSummary(ReviewDetail detail,
                                                                std::optional<MeetingVersion> v);
    // The same, with every failure read as none.
    QCoro::Task<std::optional<LiveSummaryContent>> loadSummary(ReviewDetail detail,
                                                               std::optional<MeetingVersion> v);
    // Downloads the version's (or the meeting's) finished transcript into the document; true
    // when it is shown. A newer transcript load wins over this one.
    QCoro::Task<bool> loadTranscript(ReviewDetail detail, std::optional<MeetingVersion> version);

private:
    using Epoch = MeetingDetailModel::Epoch;
    void seedFromSnapshot();
    QCoro::Task<void> loadPersistedLiveFallback(QString teamId, Epoch epoch);

    MeetingDetailModel &m;
    quint64 m_versionGen = 0;    // the newest version switch
    quint64 m_transcriptGen = 0; // the newest transcript download
};
