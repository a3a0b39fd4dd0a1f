#pragma once

// The live view of a call the notetaker records: nothing is captured here. It follows the
// service's live transcript and live notes of the meeting, counts the call's elapsed seconds and
// keeps the notetaker's status; `ended` says the call is over for the notetaker (or the service
// refused the session). The automation owns one while the user watches that call.

#include "API/Models/LiveMeetingSnapshot.h"
#include "API/Models/Review.h"
#include "MivraMeetingSettings/BotMeetingLogic.h"

#include <QCoro/QCoroTask>

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <algorithm>

class APIClient;
class LiveTranscriptModel;
class LiveSummaryModel;
struct TranscriptSegment;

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
    static constexpr double transcriptPollSeconds = 2.0;
    static constexpr int speakerListIntervalMs = 5000;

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
    // Cancels everything `start` began; the transcript (with the line still being heard and the
    // speakers) and the notes shown so far stay.
    void stop();
    bool isRunning() const { return m_running; }

    // How the speaker of a transcript line is drawn: the name the service gave the code (a
    // meeting device's code reads "Guest <n>"), its colour or one derived from the code, and the
    // recorder's initials of the name shown. A line without a speaker is "Speaker".
    LiveSpeakerDisplay speakerDisplay(const TranscriptSegment &segment) const;
    // "spaces/…/devices/<n>" is "Guest <n>"; any other label stays as it is.
    static QString guestLabel(const QString &label);
    // The colour of a speaker code the service gave no colour: one of six, from the code's hash.
    static QColor fallbackColor(const QString &code);

    // For tests: the pause between two speaker-list requests, and between two transcript polls
    // (both only shorter; set before start).
    void setSpeakerListIntervalMs(int ms)
    {
        m_speakerIntervalMs = std::min(ms, m_speakerIntervalMs);
    }
    void setTranscriptPollMs(int ms)
    {
        m_transcriptPollSeconds = std::min(m_transcriptPollSeconds, ms / 1000.0);
    }

Q_SIGNALS:
    void elapsedChanged();
    void statusChanged();
    // The call is over for the notetaker (it left the joining, waiting-room and in-call states),
    // or the service refused the session. The owner disconnects, stops and drops the session.
    void ended();

private:
    void tick();
    void statusReported(ReviewStatus status);
    // Asks for the speaker list every few seconds while the session runs; the answers are not
    // used (the service names the speakers it hears when asked).
    QCoro::Task<> speakerListLoop(quint64 generation, QPointer<APIClient> api, QString teamId,
                                  QString reviewUriId);

    Review m_review;
    QDateTime m_startedAt;
    int m_elapsedSeconds = 0;
    BotMeetingStatus m_status = BotMeetingStatus::unknown;
    LiveTranscriptModel *m_transcription = nullptr;
    LiveSummaryModel *m_liveSummary = nullptr;
    QTimer m_clock;
    QPointer<APIClient> m_api;
    QString m_teamId;
    quint64 m_generation = 0; // a stop makes the speaker list of the run before stale
    bool m_running = false;
    int m_speakerIntervalMs = speakerListIntervalMs;
    double m_transcriptPollSeconds = transcriptPollSeconds;
};
