/*
 * Connects microphone audio to a speech recogniser and turns what it hears into calls on the ask
 * model. Audio travels from the fan-out through a gate into the recogniser, whose signals come
 * back as text with the wake phrase put in front. Restarts come from three places, a finished
 * question, a settled ask and a repeating timer, and all add to one counter. When no recogniser
 * can be made the object stays idle and the ask model keeps hearing through the transcript.
 */
#include "AssistantVoiceListener.h"

#include "Live/AssistantAskModel.h"
#include "Live/AssistantDiag.h"
#include "Live/SpeechGate.h"
#include "MivraAssistant/AssistantAsk.h"
#include "MivraModelText/ModelText.h"
#include "Platform/Speech/WakeRecognizer.h"
#include "Recorder/MicSampleFanout.h"

#include <QSet>

using namespace Qt::StringLiterals;

namespace {

// What the capture thread keeps: the gate and the recogniser it feeds.
struct GatedSink {
    // Decides on each block with what it remembers of earlier ones, so one gate has to see the
    // whole stream in order.
    SpeechGate gate;
    // Weak, so the sink held by the fan-out does not keep the recogniser alive once the listener
    // is gone.
    std::weak_ptr<WakeRecognizer> recognizer;
};

} // namespace

QStringList AssistantVoiceListener::contextTerms(const QStringList &names)
{
    QStringList out;
    QSet<QString> seen;
    for (const QString &name : names) {
        const QString term = ModelText::trimSpacesAndTabs(name);
        // The comparison is case-sensitive: "Ana " and "Ana" give one term, while "ana" would be a
        // second. Only terms that are kept count towards the limit.
        if (term.isEmpty() || seen.contains(term))
            continue;
        seen.insert(term);
        out.append(term);
        if (out.size() == maxContextTerms)
            break;
    }
    return out;
}

std::optional<QString> AssistantVoiceListener::otherLanguage(const std::optional<QString> &code)
{
    if (!code)
        return std::nullopt;
    const QString lower = code->trimmed().toLower();
    if (lower.isEmpty() || lower == u"auto"_s)
        return std::nullopt;
    // The first non-empty piece wins: "en-GB" gives "en" and so no other language, and "-fr" gives
    // "fr". Only hyphens split, so "de_AT" stays "de_at".
    QString language = lower;
    for (const QString &piece : lower.split(u'-'))
        if (!piece.isEmpty()) {
            language = piece;
            break;
        }
    if (language == u"en"_s)
        return std::nullopt;
    return language;
}

QString AssistantVoiceListener::spokenQuestion(const QString &english, const QString &inLanguage,
                                               bool hasQuestionLane)
{
    // Stop commands are recognised in the English text, so that text must be passed on even when
    // another language has its own model.
    if (!hasQuestionLane || AssistantWake::isStopCommand(english))
        return english;
    return inLanguage;
}

QString AssistantVoiceListener::description() const
{
    return m_recognizer && m_recognizer->hasQuestionLane() ? u"en-US + "_s + m_questionModelName
                                                           : u"en-US"_s;
}

AssistantVoiceListener::AssistantVoiceListener(AssistantAskModel *assistant,
                                               std::shared_ptr<MicSampleFanout> fanout,
                                               const QStringList &names,
                                               const QString &questionModel,
                                               const QString &questionModelName, QObject *parent)
    : QObject(parent), m_assistant(assistant), m_fanout(std::move(fanout)),
      m_hints(contextTerms(names)), m_questionModelName(questionModelName)
{
    // Returning here leaves the recogniser and the sink id null, which the other methods and the
    // destructor check for.
    if (!WakeRecognizer::isAvailable() || !m_fanout || !m_assistant) {
        AssistantDiag::log(u"voice: no recogniser; questions come from the live transcript"_s);
        return;
    }
    WakeRecognizer::Options options = WakeRecognizer::defaultOptions();
    options.hints = m_hints;
    options.questionModelDir = questionModel;
    m_recognizer = std::make_shared<WakeRecognizer>(options);
    WakeRecognizer *r = m_recognizer.get();
    // Only speech (and the moment after it) reaches the recogniser.
    auto sink = std::make_shared<GatedSink>();
    sink->recognizer = m_recognizer;
    // Runs on the capture thread, so it touches only the shared sink and never the listener.
    // Holding the locked pointer keeps the recogniser alive for the length of the feed.
    m_sink = m_fanout->add([sink](const std::vector<float> &samples) {
        if (!sink->gate.admits(samples.data(), samples.size(), 16000))
            return;
        if (const std::shared_ptr<WakeRecognizer> recognizer = sink->recognizer.lock())
            recognizer->feed(samples);
    });
    // Reached only with a recogniser in place; otherwise spoken questions would be heard by
    // neither route.
    assistant->setHearsThroughTranscript(false);
    connect(r, &WakeRecognizer::loaded, this, &AssistantVoiceListener::loaded);
    // The capture reads the whole utterance each time, wake phrase first.
    connect(r, &WakeRecognizer::woke, this, [this](double at) {
        AssistantDiag::log(u"voice: wake at %1s"_s.arg(at, 0, 'f', 2));
        if (m_assistant)
            m_assistant->observeVoice(u"hey mivra"_s, false);
    });
    // The wake phrase as English heard it, the question from the meeting's language when there
    // is a model of it.
    connect(r, &WakeRecognizer::interim, this, [this](const QString &text, const QString &other) {
        // The false marks text that may still change; the question handler below passes true for
        // the finished one.
        if (m_assistant)
            m_assistant->observeVoice(
                u"hey mivra "_s +
                    spokenQuestion(text, other, m_recognizer && m_recognizer->hasQuestionLane()),
                false);
    });
    connect(r, &WakeRecognizer::question, this, [this](const QString &text, const QString &other) {
        const bool lane = m_recognizer && m_recognizer->hasQuestionLane();
        AssistantDiag::log(lane ? u"voice: question \"%1\" (in English \"%2\")"_s.arg(other, text)
                                : u"voice: question \"%1\""_s.arg(text));
        if (m_assistant)
            m_assistant->observeVoice(u"hey mivra "_s + spokenQuestion(text, other, lane), true);
        // The recogniser gets a short pause before it starts afresh, whether or not the ask model
        // is still there.
        scheduleRestart();
    });
    connect(r, &WakeRecognizer::stopped, this, [this] {
        AssistantDiag::log(u"voice: stop phrase"_s);
        if (m_assistant)
            m_assistant->dismiss();
    });
    connect(assistant, &AssistantAskModel::settled, this, [this] {
        if (m_recognizer) {
            ++m_restarts;
            m_recognizer->restart();
        }
    });
    // A long call keeps the recogniser's utterances short.
    m_renew.setInterval(renewMs);
    connect(&m_renew, &QTimer::timeout, this, [this] {
        if (m_recognizer) {
            ++m_restarts;
            m_recognizer->renew();
        }
    });
    // The timer keeps its own rhythm: a restart after a question does not put off the next
    // renewal.
    m_renew.start();
    if (!m_hints.isEmpty())
        AssistantDiag::log(u"voice: %1 names as hints"_s.arg(m_hints.size()));
}

AssistantVoiceListener::~AssistantVoiceListener()
{
    // Taken out first, so the fan-out stops passing new blocks to this sink before the recogniser
    // is released.
    if (m_fanout && !m_sink.isNull())
        m_fanout->remove(m_sink);
    // Undoes the constructor's switch under the same condition: a listener that never had a
    // recogniser never turned the transcript route off.
    if (m_assistant && m_recognizer)
        m_assistant->setHearsThroughTranscript(true);
}

void AssistantVoiceListener::scheduleRestart()
{
    // Questions that end within the same 200 ms share one restart. The flag is cleared before
    // restarting, so a later question can schedule the next one.
    if (m_restartScheduled || !m_recognizer)
        return;
    m_restartScheduled = true;
    QTimer::singleShot(restartAfterEndMs, this, [this] {
        m_restartScheduled = false;
        if (m_recognizer) {
            ++m_restarts;
            m_recognizer->restart();
        }
    });
}

bool AssistantVoiceListener::isListening() const
{
    return m_recognizer && m_recognizer->isValid();
}

bool AssistantVoiceListener::isLoaded() const
{
    // With no recogniser there is nothing to wait for, so this is true while isListening is false.
    return !m_recognizer || m_recognizer->isLoaded();
}
