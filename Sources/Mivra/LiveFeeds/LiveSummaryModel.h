#pragma once

// The live notes of one meeting while it is recorded, polled every 10 s: the latest summary, a
// coarse status (nothing yet, being generated, ready) and when the service last updated it.
// Failures keep what is shown and try again; a refused session stops polling for good and calls
// `onAuthFailure`. Main thread only.

#include "API/Models/LiveSummary.h"
#include "API/Models/Speakers.h"

#include "API/APIClient.h"
#include "API/Models/LiveMeetingSnapshot.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <limits>
#include <optional>

class LiveSummaryModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Live notes belong to their recording.")
    Q_PROPERTY(Status status READ status NOTIFY statusChanged)
    Q_PROPERTY(bool hasContent READ hasContent NOTIFY contentChanged)
    Q_PROPERTY(QDateTime updatedAt READ updatedAtValue NOTIFY updatedAtChanged)
    Q_PROPERTY(QString backendName READ backendName CONSTANT)
    // The overview's entries, for a compact view of the notes.
    Q_PROPERTY(QStringList overview READ overview NOTIFY contentChanged)
public:
    enum class Status { Idle, Generating, Ready };
    Q_ENUM(Status)

    explicit LiveSummaryModel(QObject *parent = nullptr);

    const std::optional<LiveSummaryContent> &content() const { return m_content; }
    Status status() const { return m_status; }
    const std::optional<QDateTime> &updatedAt() const { return m_updatedAt; }
    bool isPolling() const { return m_polling; }
    // Whether the notes have anything to show: an overview or sections that are not empty.
    bool hasContent() const;
    static bool hasContent(const std::optional<LiveSummaryContent> &content);
    QString backendName() const { return QStringLiteral("Live summary"); }
    QStringList overview() const;

    std::function<void()> onAuthFailure;
    // The poll period; tests shorten it.
    void setPollIntervalMs(int ms) { m_pollIntervalMs = ms; }

    void start(APIClient *api, const QString &teamId, const QString &reviewUriId);
    // Stops polling, polls once more and, with content, reports it ready.
    QCoro::Task<> finish(APIClient *api, QString teamId, QString reviewUriId);
    // Stops polling; what was fetched stays.
    void stop();

Q_SIGNALS:
    void contentChanged();
    void statusChanged();
    void updatedAtChanged();

private:
    QCoro::Task<> pollLoop(quint64 generation, QPointer<APIClient> api, QString teamId,
                           QString reviewUriId);
    QCoro::Task<bool> poll(quint64 generation, QPointer<APIClient> api, QString teamId,
                           QString reviewUriId);
    void setStatus(Status status);
    QDateTime updatedAtValue() const { return m_updatedAt.value_or(QDateTime()); }

    std::optional<LiveSummaryContent> m_content;
    Status m_status = Status::Idle;
    std::optional<QDateTime> m_updatedAt;
    int m_pollIntervalMs = 10000;
    quint64 m_generation = 0;
    bool m_polling = false;
};

// The speaker statistics of the meeting being recorded, polled with a given period. An answer
// equal to what is shown publishes nothing; failures keep the list.
class LiveSpeakerStatsModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Speaker statistics belong to their recording.")
    Q_PROPERTY(int count READ count NOTIFY speakersChanged)
public:
    explicit LiveSpeakerStatsModel(QObject *parent = nullptr);

    const QList<SpeakerStat> &speakers() const { return m_speakers; }
    int count() const { return int(m_speakers.size()); }
    // The statistics as the speaker cards read them: {code, name, color, pictureUrl, wpm,
    // talkTimePercent, totalWords, totalDuration}, absent values left out.
    // At most `most` of them, in the statistics' order.
    QVariantList cards(qsizetype most = std::numeric_limits<qsizetype>::max()) const;
    bool isPolling() const { return m_polling; }

    void start(APIClient *api, const QString &teamId, const QString &reviewUriId,
               int pollIntervalMs);
    // Stops polling; the list stays.
    void stop();
    // Stops polling and empties the list.
    void reset();

    // How a card names and colours its speaker; without one, as the statistics say.
    void setSpeakerDisplay(std::function<LiveSpeakerDisplay(const SpeakerStat &)> display)
    {
        m_display = std::move(display);
    }
    // The cards are read again: a speaker's name or colour changed.
    void refreshCards() { Q_EMIT speakersChanged(); }

Q_SIGNALS:
    void speakersChanged();

private:
    QCoro::Task<> pollLoop(quint64 generation, QPointer<APIClient> api, QString teamId,
                           QString reviewUriId, int periodMs);

    QList<SpeakerStat> m_speakers;
    std::function<LiveSpeakerDisplay(const SpeakerStat &)> m_display;
    quint64 m_generation = 0;
    bool m_polling = false;
};
