#pragma once

// The call's checks: the brain that judges the call (the service's, or the computer's own
// language model when the user prefers it and it answers) and the step the session runs every
// 2 s. A step reads the new part of the live transcript, asks the brain once the trigger says a
// call is due (at once when speech touches the user's prep), and feeds its answer to the feed.
// Three failed calls in a row pause calls for 60 s; a service brain that keeps failing hands over
// to the own model when there is one. A transcript that starts again shorter than what was
// consumed (a restarted live feed) resets the cursor, so the assistant does not fall silent.
// Main thread only.

#include "Live/AssistantCall.h"
#include "MivraAssistant/AssistantStatusReport.h"
#include "MivraAssistant/AssistantTrigger.h"
#include "MivraAssistantEngine/OnDeviceLanguageModel.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QObject>
#include <memory>

class AssistantBrain;
class AssistantBriefingModel;
class AssistantFeedModel;
class AssistantStatusNotes;
class AssistantTuning;
class CloudBrain;

class AssistantChecks : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool paused READ paused NOTIFY changed)
    Q_PROPERTY(int checksRun READ checksRun NOTIFY changed)
    Q_PROPERTY(int failureCount READ failureCount NOTIFY changed)
    Q_PROPERTY(QString lastErrorText READ lastErrorText NOTIFY changed)
    // "cloud" while the service judges the call, "apple" for the own model; empty without one.
    Q_PROPERTY(QString activeBrainName READ activeBrainName NOTIFY changed)
    // Seconds the last successful brain call took (-1 before one) and when it ended.
    Q_PROPERTY(double lastTickSeconds READ lastTickSecondsValue NOTIFY changed)
    Q_PROPERTY(QDateTime lastCheckAt READ lastCheckAt NOTIFY changed)
public:
    AssistantChecks(AssistantCall &call, const AssistantTuning &tuning, AssistantFeedModel &feed,
                    AssistantBriefingModel &briefing, AssistantStatusNotes &notes,
                    QObject *parent = nullptr);
    ~AssistantChecks() override;

    // Picks the brain for the session: the own model (`onDevice`) when the user prefers it or the
    // service cannot judge this call, else the service's; none without either.
    void chooseBrain(const OnDeviceModelConfig &onDevice);
    bool hasBrain() const { return bool(m_brain); }
    // The own model chosen is asked whether it answers; one that does not gives way to the
    // service's. False when no brain is left (or the session changed meanwhile).
    QCoro::Task<bool> confirmBrain();
    // A new session's cursor, pause and wake state.
    void reset();
    // The service's cursor that the status section kept.
    void restoreCursor(const std::optional<QString> &cursor);
    void stop();

    // One step (the session's loop calls it; tests call it with their clock).
    QCoro::Task<> step();

    bool paused() const { return m_paused; }
    int checksRun() const { return m_checksRun; }
    int failureCount() const { return m_failureCount; }
    QString lastErrorText() const { return m_lastErrorText; }
    QString activeBrainName() const { return m_activeBrainName; }
    int transcriptCursor() const { return m_transcriptCursor; }
    const std::optional<QString> &serverTranscriptCursor() const { return m_serverCursor; }
    bool inFlight() const { return m_inFlight; }
    double lastTickSecondsValue() const { return m_lastTickSeconds.value_or(-1); }
    QDateTime lastCheckAt() const { return m_lastCheckAt; }

Q_SIGNALS:
    void changed();
    // A step that called the brain ended (tests wait for it).
    void stepped();

private:
    void pickBrain(bool onDeviceAnswers);
    // The service brain keeps failing: the computer's own model takes over when it answers.
    QCoro::Task<> swapBrainIfCurrentKeepsFailing(quint64 session);

    AssistantCall &m_call;
    const AssistantTuning &m_tuning;
    AssistantFeedModel &m_feed;
    AssistantBriefingModel &m_briefing;
    AssistantStatusNotes &m_notes;
    OnDeviceModelConfig m_onDevice;
    std::shared_ptr<AssistantBrain> m_brain;
    CloudBrain *m_cloud = nullptr; // m_brain, when it is the service's
    QString m_activeBrainName;
    AssistantPauser m_pauser;
    AssistantTrigger m_trigger = AssistantTrigger::snappy();
    int m_ticksSinceBriefRefresh = 0;
    int m_transcriptCursor = 0;
    // The first live-transcript segment whose speaker has not been looked at yet.
    int m_namesCursor = 0;
    std::optional<QString> m_serverCursor;
    bool m_inFlight = false;
    bool m_paused = false;
    int m_checksRun = 0;
    int m_failureCount = 0;
    QString m_lastErrorText;
    std::optional<double> m_lastTickSeconds;
    QDateTime m_lastCheckAt;
    QDateTime m_lastPrepWakeAt;
    QString m_lastPrepWakeKey;
};
