#include "Recording/SystemAudioCapture.h"

#include "Platform/Audio/AudioResampler.h"
#include "Platform/Audio/PulseCapture.h"
#include "Platform/Audio/PulseDevices.h"
#include "Recording/AudioPrimitives.h"
#include "Recording/CaptureSlot.h"

#include <QCoro/QCoroFuture>
#include <QtConcurrent/QtConcurrentRun>
#include <mutex>

using namespace PlatformAudio;

struct SystemAudioCapture::State : CaptureSlot {
    Callback onSamples;
    std::unique_ptr<AudioResampler> resampler; // audio thread only
};

SystemAudioCapture::SystemAudioCapture(Callback onSamples) : m_state(std::make_shared<State>())
{
    m_state->onSamples = std::move(onSamples);
}

SystemAudioCapture::~SystemAudioCapture()
{
    stop();
}

void SystemAudioCapture::deliver(const float *interleaved, size_t frames, int channels, double rate)
{
    if (frames < 1)
        return;
    const std::vector<float> mono = AudioMath::downmixInterleaved(interleaved, frames, channels);
    // Made once, from the first block's rate; a later change of rate is not followed.
    if (!m_state->resampler)
        m_state->resampler = AudioResampler::create(rate);
    if (!m_state->resampler)
        return;
    const std::vector<float> block = m_state->resampler->resample(mono);
    if (!block.empty() && m_state->onSamples)
        m_state->onSamples(block);
}

double SystemAudioCapture::resamplerInputRate() const
{
    return m_state->resampler ? m_state->resampler->inputSampleRate() : 0;
}

std::optional<RecordingError> SystemAudioCapture::start()
{
    QString error;
    auto connection = PulseConnection::connect(&error);
    if (!connection)
        return RecordingError::platform(QStringLiteral("No sound server found for system audio "
                                                       "capture."));
    const auto server = serverInfo(*connection);
    const auto monitor = server && !server->defaultSinkName.isEmpty()
                             ? monitorOfSink(*connection, server->defaultSinkName)
                             : std::nullopt;
    if (!monitor)
        return RecordingError::platform(
            QStringLiteral("No audio output found for system audio capture."));
    const auto source = sourceByName(*connection, *monitor);
    const int channels = source && source->channels > 0 ? source->channels : 2;

    SystemAudioCapture *self = this;
    std::weak_ptr<State> weak = m_state;
    auto capture = std::make_unique<PulseCapture>(
        connection, *monitor,
        // The rate and channel count stay those of the first output when the capture moves to
        // another one; the server converts, so the resampler's history stays valid.
        PulseCapture::Format{uint32_t(captureRate), channels, true, true},
        [weak, self](const float *samples, size_t frames, int ch, double rate) {
            // The state outlives the object only while stop() waits for the loop's lock, and
            // stop() detaches this callback under that lock, so `self` is valid here.
            if (weak.lock())
                self->deliver(samples, frames, ch, rate);
        });
    return m_state->startAndKeep(std::move(capture));
}

QCoro::Task<std::optional<RecordingError>> SystemAudioCapture::startAsync()
{
    co_return co_await QtConcurrent::run([this] { return start(); });
}

void SystemAudioCapture::stop()
{
    m_state->stop();
}

bool SystemAudioCapture::isCapturing() const
{
    std::lock_guard guard(m_state->lock);
    // An output that went away with no other to move to leaves the capture waiting: stopped
    // until a new default output appears.
    return m_state->capture && !m_state->capture->hasFailed();
}

QString SystemAudioCapture::sourceName() const
{
    PulseCapture *capture = nullptr;
    {
        std::lock_guard guard(m_state->lock);
        capture = m_state->capture.get();
    }
    // The stream is only ended by stop(), on the owner's thread, which is this one.
    return capture ? capture->deviceName() : QString();
}
