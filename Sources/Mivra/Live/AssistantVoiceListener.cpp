#include "AssistantVoiceListener.h"

#include "Live/AssistantDiag.h"
#include "Live/MeetingAssistantModel.h"
#include "Platform/Speech/WakeRecognizer.h"
#include "Recorder/MicSampleFanout.h"

using namespace Qt::StringLiterals;

AssistantVoiceListener::AssistantVoiceListener(MeetingAssistantModel *assistant,
                                               std::shared_ptr<MicSampleFanout> fanout,
                                               QObject *parent)
    : QObject(parent), m_assistant(assistant), m_fanout(std::move(fanout))
{
    if (!WakeRecognizer::isAvailable() || !m_fanout || !m_assistant) {
        AssistantDiag::log(u"voice: no recogniser; questions come from the live transcript"_s);
        return;
    }
    m_recognizer = std::make_shared<WakeRecognizer>();
    WakeRecognizer *r = m_recognizer.get();
    std::weak_ptr<WakeRecognizer> weak = m_recognizer;
    m_sink = m_fanout->add([weak](const std::vector<float> &samples) {
        if (const std::shared_ptr<WakeRecognizer> recognizer = weak.lock())
            recognizer->feed(samples);
    });
    assistant->setHearsThroughTranscript(false);
    connect(r, &WakeRecognizer::loaded, this, &AssistantVoiceListener::loaded);
    // The capture reads the whole utterance each time, wake phrase first.
    connect(r, &WakeRecognizer::woke, this, [this](double at) {
        AssistantDiag::log(u"voice: wake at %1s"_s.arg(at, 0, 'f', 2));
        if (m_assistant)
            m_assistant->observeVoice(u"hey mivra"_s, false);
    });
    connect(r, &WakeRecognizer::interim, this, [this](const QString &text) {
        if (m_assistant)
            m_assistant->observeVoice(u"hey mivra "_s + text, false);
    });
    connect(r, &WakeRecognizer::question, this, [this](const QString &text) {
        AssistantDiag::log(u"voice: question \"%1\""_s.arg(text));
        if (m_assistant)
            m_assistant->observeVoice(u"hey mivra "_s + text, true);
    });
    connect(r, &WakeRecognizer::stopped, this, [this] {
        AssistantDiag::log(u"voice: stop phrase"_s);
        if (m_assistant)
            m_assistant->dismissAsk();
    });
    connect(assistant, &MeetingAssistantModel::askSettled, this, [this] {
        if (m_recognizer)
            m_recognizer->restart();
    });
}

AssistantVoiceListener::~AssistantVoiceListener()
{
    if (m_fanout && !m_sink.isNull())
        m_fanout->remove(m_sink);
    if (m_assistant && m_recognizer)
        m_assistant->setHearsThroughTranscript(true);
}

bool AssistantVoiceListener::isListening() const
{
    return m_recognizer && m_recognizer->isValid();
}

bool AssistantVoiceListener::isLoaded() const
{
    return !m_recognizer || m_recognizer->isLoaded();
}
