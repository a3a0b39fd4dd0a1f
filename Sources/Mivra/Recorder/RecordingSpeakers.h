#pragma once

// Who speaks in the running recording, and the names, initials and colours they are shown with:
// the channel timeline that tells the microphone's speaker from the call's while the recording
// runs, the spans it leaves when the recording stops, and the live transcript and notes the live
// views hand over (their speaker codes name the lines). Owned by the recorder; main thread only.

#include "API/Models/LiveMeetingSnapshot.h"
#include "API/Models/LiveSummary.h"
#include "API/Models/LiveTranscript.h"
#include "Recording/ChannelSpeakerTimeline.h"

#include <QColor>
#include <QHash>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <optional>

class AuthManager;
class Recorder;

class RecordingSpeakers : public QObject {
    Q_OBJECT
    Q_PROPERTY(
        QString currentSpeakerName READ currentSpeakerNameText NOTIFY currentSpeakerNameChanged)

public:
    // `recorder` says which audio is captured; `auth` names the local speaker.
    RecordingSpeakers(const Recorder *recorder, AuthManager *auth, QObject *parent);

    // Speaker names and colours of the live recording.
    QString localSpeakerName() const;
    QString remoteSpeakerName() const;
    std::optional<QString> singleSourceSpeakerName() const;
    QString baseSpeakerName(std::optional<double> at) const;
    LiveSpeakerDisplay speakerDisplay(const QString &name);
    QColor speakerColor(const QString &name);
    std::optional<QString> canonicalSpeakerCode(const QString &name) const;
    static QString initials(const QString &name);

    const std::optional<QString> &currentSpeakerName() const { return m_currentSpeakerName; }
    // Who spoke when in the last recording that stopped.
    const QList<SpeakerSpan> &speakerSpans() const { return m_speakerSpans; }
    void clearSpans() { m_speakerSpans.clear(); }

    // The timeline of a recording: begun once its captures are chosen, fed with every mixed
    // block, finished into spans at the stop; `endSession` forgets what the session learnt.
    void startTimeline();
    void recordActivity(float micRMS, float systemRMS, double duration);
    void finishTimeline();
    void endSession();

    // The live transcript and notes of the running or last recording, as the live views show
    // them (the live feeds hand them over as they change) or as fetched once more at the stop.
    // A start empties them.
    const QList<LiveTranscriptSegmentData> &liveSegments() const { return m_liveSegments; }
    const std::optional<LiveSummaryContent> &liveSummary() const { return m_liveSummary; }
    const QMap<QString, ReviewSpeakerMeta> &liveSpeakers() const { return m_liveSpeakers; }
    void setLiveTranscript(const QList<LiveTranscriptSegmentData> &segments,
                           const QList<LiveTranscriptSegmentData> &interims,
                           const QMap<QString, ReviewSpeakerMeta> &speakers);
    void setLiveSummary(const std::optional<LiveSummaryContent> &summary);
    void clearLive();
    // The name a live line's speaker is shown under: the name the service gave its speaker code,
    // else the code itself.
    QString liveSpeakerName(const QString &code) const;
    // The live lines, final then interim, each with the speaker the live view showed it under.
    QList<LiveMeetingSnapshot::TranscriptLine> transcriptLines();

Q_SIGNALS:
    void currentSpeakerNameChanged();

private:
    QString currentSpeakerNameText() const { return m_currentSpeakerName.value_or(QString()); }
    void setCurrentSpeakerName(const std::optional<QString> &name);

    const Recorder *m_recorder;
    QPointer<AuthManager> m_auth;

    std::optional<QString> m_currentSpeakerName;
    QList<SpeakerSpan> m_speakerSpans;
    double m_audioCursorSeconds = 0;
    std::optional<ChannelSpeakerTimeline> m_speakerTimeline;
    QHash<QString, QColor> m_speakerColorByName;

    QList<LiveTranscriptSegmentData> m_liveSegments;
    QList<LiveTranscriptSegmentData> m_liveInterims;
    QMap<QString, ReviewSpeakerMeta> m_liveSpeakers;
    std::optional<LiveSummaryContent> m_liveSummary;
};
