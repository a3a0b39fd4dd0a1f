#pragma once

// The call's voice input for its assistant: the microphone blocks the recorder fans out go to
// the program's own recogniser, whose wake, question and stop events drive the assistant's ask
// flow; an answered or abandoned question starts the recogniser afresh. While attached, spoken
// questions are heard here rather than through the live transcript. Main thread only (the
// microphone sink runs on the capture thread and only queues audio).

#include <QObject>
#include <QPointer>
#include <QUuid>

#include <memory>

class MeetingAssistantModel;
class MicSampleFanout;
class WakeRecognizer;

class AssistantVoiceListener : public QObject {
    Q_OBJECT
public:
    // Listens to `fanout` for `assistant` (which it follows; both must outlive the listener's
    // attachment, which its destructor ends).
    AssistantVoiceListener(MeetingAssistantModel *assistant,
                           std::shared_ptr<MicSampleFanout> fanout, QObject *parent = nullptr);
    ~AssistantVoiceListener() override;

    // Whether the recogniser runs (false without pocketsphinx or its model). Known once loaded:
    // the recogniser loads its model in the background and says so with `loaded`.
    bool isListening() const;
    bool isLoaded() const;
    WakeRecognizer *recognizer() const { return m_recognizer.get(); }

Q_SIGNALS:
    void loaded();

private:
    QPointer<MeetingAssistantModel> m_assistant;
    std::shared_ptr<MicSampleFanout> m_fanout;
    std::shared_ptr<WakeRecognizer> m_recognizer;
    QUuid m_sink;
};
