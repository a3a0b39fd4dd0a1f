#pragma once

// The live view of a call the notetaker records: nothing is captured here. It follows the
// service's live transcript and live notes of the meeting, counts the call's elapsed seconds and
// keeps the notetaker's status; `ended` says the call is over for the notetaker (or the service
// refused the session). The automation owns one while the user watches that call.

#include "API/Models/Review.h"
#include "MivraMeetingSettings/BotMeetingLogic.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QTimer>

class APIClient;
class LiveTranscriptModel;
class LiveSummaryModel;

class RemoteLiveSession : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString meetingId READ meetingId CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString callUrl READ callUrl CONSTANT)
    Q_PROPERTY(int elapsedSeconds READ elapsedSeconds NOTIFY elapsedChanged)
    Q_PROPERTY(QString status READ statusText NOTIFY statusChanged)
    Q_PROPERTY(LiveTranscriptModel *transcription READ transcription CONSTANT)
    Q_PROPERTY(LiveSummaryModel *liveSummary READ liveSummary CONSTANT)

public:
    // A call start is believed when it lies less than this far in the past.
    static constexpr qint64 maxCallAgeSeconds = 6 * 3600;

    // Builds the session for `review` as of `now`; starts nothing.
    explicit RemoteLiveSession(const Review &review, QObject *parent = nullptr,
                               QDateTime now = QDateTime::currentDateTimeUtc());
    ~RemoteLiveSession() override;

    const Review &review() const { return m_review; }
    QString meetingId() const { return m_review.id; }
    QString title() const { return m_review.displayTitle(); }
    QString callUrl() const { return m_review.callUrl.value_or(QString()); }
    int elapsedSeconds() const { return m_elapsedSeconds; }
    BotMeetingStatus status() const { return m_status; }
    QString statusText() const { return rawValue(m_status); }
    QDateTime startedAt() const { return m_startedAt; }
    LiveTranscriptModel *transcription() const { return m_transcription; }
    LiveSummaryModel *liveSummary() const { return m_liveSummary; }

    // Starts the transcript and notes polls, the speaker list and the clock.
    void start(APIClient *api, const QString &teamId);
    // Cancels everything `start` began.
    void stop();

Q_SIGNALS:
    void elapsedChanged();
    void statusChanged();
    void ended();

private:
    void tick();

    Review m_review;
    QDateTime m_startedAt;
    int m_elapsedSeconds = 0;
    BotMeetingStatus m_status = BotMeetingStatus::unknown;
    LiveTranscriptModel *m_transcription = nullptr;
    LiveSummaryModel *m_liveSummary = nullptr;
    QTimer m_clock;
    QPointer<APIClient> m_api;
    QString m_teamId;
};
