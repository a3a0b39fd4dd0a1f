#pragma once

// The live transcript of one meeting while it is recorded: the finalized lines in arrival order,
// the provisional lines of the latest answer, and the speakers' metadata. It polls the service's
// cursor-based live transcript and merges every answer; views follow its change signals.
//
// `start` begins a fresh session (the first request asks after "0"); `finish` stops polling, asks
// once more and promotes the provisional lines to finalized ones; `stop` stops polling and keeps
// every line; `cancel` stops polling and keeps the finalized lines. Each begins a new generation:
// an answer that arrives for an older one is dropped. Main thread only.

#include "API/Models/LiveTranscript.h"
#include "API/Models/ReviewStatus.h"

#include "API/APIClient.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>

class LiveTranscriptModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A live transcript belongs to its recording.")
    Q_PROPERTY(int segmentCount READ segmentCount NOTIFY segmentsChanged)
    Q_PROPERTY(int interimCount READ interimCount NOTIFY interimsChanged)
    Q_PROPERTY(bool polling READ isPolling NOTIFY pollingChanged)
    Q_PROPERTY(QString reviewStatus READ reviewStatusText NOTIFY reviewStatusChanged)
public:
    explicit LiveTranscriptModel(QObject *parent = nullptr);

    const QList<TranscriptSegment> &segments() const { return m_segments; }
    const QList<TranscriptSegment> &interims() const { return m_interims; }
    // The last provisional line.
    std::optional<TranscriptSegment> interim() const;
    const QMap<QString, ReviewSpeakerMeta> &speakers() const { return m_speakers; }
    // Raised whenever an answer changes `speakers`; never reset, so what was derived from the
    // names can be thrown away when it moves.
    int speakerRevision() const { return m_speakerRevision; }
    std::optional<ReviewStatus> reviewStatus() const { return m_reviewStatus; }
    int segmentCount() const { return int(m_segments.size()); }
    int interimCount() const { return int(m_interims.size()); }
    bool isPolling() const { return m_polling; }
    QString cursor() const { return m_cursor; }

    // Called after `reviewStatus` changed, and when the service refused the session (polling has
    // stopped then).
    std::function<void(ReviewStatus)> onStatusChange;
    std::function<void()> onAuthFailure;

    // Polls every `pollIntervalSeconds` (never more often than every 0.25 s), from a clean state.
    void start(APIClient *api, const QString &teamId, const QString &reviewUriId,
               double pollIntervalSeconds);
    // Stops polling, polls once more and makes the provisional lines final.
    QCoro::Task<> finish(APIClient *api, QString teamId, QString reviewUriId);
    // Stops polling; every line and the speakers stay.
    void stop();
    // Stops polling; the finalized lines stay, the provisional lines and speakers go.
    Q_INVOKABLE void cancel();

    // The poll period actually used for a requested one, in milliseconds.
    static int effectivePeriodMs(double pollIntervalSeconds);

Q_SIGNALS:
    void segmentsChanged();
    void interimsChanged();
    void speakersChanged();
    void reviewStatusChanged();
    void pollingChanged();

private:
    QCoro::Task<> pollLoop(quint64 generation, QPointer<APIClient> api, QString teamId,
                           QString reviewUriId, int periodMs);
    // One request and merge; false when the service refused the session.
    QCoro::Task<bool> poll(quint64 generation, QPointer<APIClient> api, QString teamId,
                           QString reviewUriId);
    void merge(const LiveTranscriptData &answer);
    TranscriptSegment convert(const LiveTranscriptSegmentData &data, bool interim);
    void setPolling(bool polling);
    QString reviewStatusText() const;

    QList<TranscriptSegment> m_segments;
    QList<TranscriptSegment> m_interims;
    QMap<QString, ReviewSpeakerMeta> m_speakers;
    int m_speakerRevision = 0;
    std::optional<ReviewStatus> m_reviewStatus;
    QString m_cursor = QStringLiteral("0");
    double m_fallbackCursorSeconds = 0;
    QSet<QString> m_seenSegmentIds;
    quint64 m_generation = 0;
    bool m_polling = false;
};
