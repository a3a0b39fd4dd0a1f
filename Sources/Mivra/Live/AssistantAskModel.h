#pragma once

// The call's ask exchange: the panel's state (closed, waiting, hearing a question, waiting for its
// answer, or failed), the questions asked in this call with their answers, and the questions the
// service suggests for the meeting (at most four). A spoken question needs the wake phrase; it is
// heard by the program's own recogniser on a microphone (the recorder's, or the user's own for a
// call nothing records here), or else read from the user's lines of the live transcript. A typed
// question is sent at once. Each question goes to the service's assistant with the call's
// background and continues the call's chat; its answer also becomes a card of the feed.
// Main thread only.

#include "Live/AssistantCall.h"
#include "MivraAssistant/AssistantAsk.h"
#include "Platform/Speech/SpeechModels.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QTimer>
#include <QUuid>
#include <memory>

class AssistantBriefingModel;
class AssistantFeedModel;
class AssistantStatusNotes;
class AssistantVoiceListener;
class MicCapture;
class MicSampleFanout;

class AssistantAskModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(Phase phase READ phase NOTIFY changed)
    Q_PROPERTY(QString question READ question NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    // The voice input's state in one line ("Voice: on-device (…)", "Voice: …; using the live
    // transcript").
    Q_PROPERTY(QString voiceStatus READ voiceStatus NOTIFY voiceStatusChanged)
public:
    enum class Phase { Closed, Idle, Listening, Thinking, Failed };
    Q_ENUM(Phase)

    struct Exchange {
        QString question;
        QString answer;
        std::optional<QString> route;
        QStringList followUps;
        QDateTime at;
        QUuid id = QUuid::createUuid();
        QList<AssistantAskSource> sources;
        QList<AssistantAskCard> cards;
        QList<AssistantAskMention> mentions;
    };

    AssistantAskModel(const AssistantCall &call, AssistantFeedModel &feed,
                      const AssistantBriefingModel &briefing, const AssistantStatusNotes &notes,
                      QObject *parent = nullptr);
    ~AssistantAskModel() override;

    Phase phase() const { return m_phase; }
    QString question() const { return m_question; }
    QString error() const { return m_error; }
    // Oldest first.
    const QList<Exchange> &history() const { return m_history; }
    std::optional<QString> chatId() const { return m_chatId; }
    const QList<AssistantContextChip> &chips() const { return m_chips; }

    // Opening the panel waits for a question (a spoken one still needs the wake phrase);
    // dismissing it abandons the question being heard.
    Q_INVOKABLE void open();
    Q_INVOKABLE void dismiss();
    // Sent at once: a wake phrase before it is dropped, 600 characters at most.
    Q_INVOKABLE void submitTypedQuestion(const QString &text);
    // Clears the conversation: exchanges and the chat they continued.
    Q_INVOKABLE void clearHistory();
    // Fetches the chips the service suggests for this meeting (a failure keeps the old ones).
    Q_INVOKABLE void refreshChips();
    // Changes an action item's status on the service; on success every answer card listing it
    // shows the new status. False without a workspace or when the service refused.
    QCoro::Task<bool> setActionItemStatus(QString actionItemId, QString status);

    // What a voice recogniser heard so far in its current utterance (the whole text each time).
    void observeVoice(const QString &cumulativeText, bool isFinal);
    // The user's speech in the live transcript, for a call heard without a voice recogniser.
    void observeAskSegments();
    // Whether the live transcript, not a voice recogniser, brings spoken questions.
    bool hearsThroughTranscript() const { return m_transcriptAsks; }
    void setHearsThroughTranscript(bool on) { m_transcriptAsks = on; }

    // The recorder's microphone for spoken questions: heard by the program's own recogniser once
    // the meeting's details arrived (or a few seconds after attaching), unless the user switched
    // on-device listening off; questions then come from the live transcript.
    void attachVoice(std::shared_ptr<MicSampleFanout> fanout);
    // For a call nothing records here (the notetaker's): the user's own microphone (the system's
    // default input), opened only with on-device listening on and closed when the session stops;
    // it is then attached as above. A microphone that does not open leaves the live transcript.
    void attachVoiceFromOwnMicrophone();
    // Starts the recogniser on the attached microphone, with the meeting's language when known.
    void startVoiceListener(const std::optional<QString> &language = std::nullopt);
    // The people of the call changed: those a question may tag, and the recogniser's hints (a
    // recogniser started with other names is made again; the old one hears until the new one
    // loaded).
    void followPeople();
    bool ownMicrophoneOpen() const { return bool(m_ownMic); }
    AssistantVoiceListener *voiceListener() const { return m_voice.get(); }
    QString voiceStatus() const { return m_voiceStatus; }

    // The session stopped: the panel closes, the conversation and the voice go.
    void stop();
    // Whether the session is still finding its meeting (its notes load): a question asked
    // meanwhile waits for it, thinking, and is sent once the meeting is known (or fails once the
    // session gave up on it).
    void setMeetingPending(bool pending);

Q_SIGNALS:
    void changed();
    // A spoken or typed question was answered (or failed); the voice recogniser starts afresh.
    void settled();
    void chipsChanged();
    void voiceStatusChanged();
    // The people a typed question may tag.
    void peopleChanged();
    // An action item's status changed on the service (from an answer card).
    void actionItemStatusChanged(const QString &actionItemId, const QString &status);

private:
    void handle(const std::optional<AssistantAskCapture::Event> &event);
    void set(Phase phase, const QString &question, const QString &error = {});
    void startTicking();
    void scheduleClose(int ms);
    QCoro::Task<> submit(QString question, QString source, QList<AssistantAskMention> mentions);
    // The question waiting for the session's meeting goes on: sent, or failed without one.
    void sendWaiting();
    QCoro::Task<> fetchChips(quint64 session);
    void setVoiceStatus(const QString &status);
    void loadVoiceListener();
    void voiceListenerLoaded();
    // Spoken questions come from the live transcript unless a recogniser listens or loads.
    void settleHearing();
    QStringList voiceHints() const;
    QCoro::Task<> openOwnMicrophone(quint64 session, std::shared_ptr<MicSampleFanout> fanout);

    const AssistantCall &m_call;
    AssistantFeedModel &m_feed;
    const AssistantBriefingModel &m_briefing;
    const AssistantStatusNotes &m_notes;
    Phase m_phase = Phase::Closed;
    QString m_question;
    QString m_error;
    QList<Exchange> m_history;
    std::optional<QString> m_chatId;
    AssistantAskCapture m_capture{2, 15, 300};
    QTimer m_tick;
    QTimer m_close;
    int m_segmentCursor = 0;
    QString m_interimKey;
    bool m_transcriptAsks = true;
    QList<AssistantContextChip> m_chips;
    // A question asked before the session knew its meeting (the newest only).
    struct Waiting {
        QString question;
        QString source;
        QList<AssistantAskMention> mentions;
        quint64 session = 0;
    };
    std::optional<Waiting> m_waiting;
    bool m_meetingPending = false;

    QString m_voiceStatus;
    std::shared_ptr<MicSampleFanout> m_pendingFanout;
    std::unique_ptr<AssistantVoiceListener> m_loadingVoice; // its recogniser still loading
    std::unique_ptr<AssistantVoiceListener> m_voice;
    // The microphone and the model of the meeting's language the recogniser was started with.
    std::shared_ptr<MicSampleFanout> m_voiceFanout;
    std::optional<SpeechModels::Model> m_questionModel;
    std::shared_ptr<MicCapture> m_ownMic; // the own microphone, while it records for the session
    QTimer m_voiceStart;
};
