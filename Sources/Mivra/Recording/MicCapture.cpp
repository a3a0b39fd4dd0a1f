#include "Recording/MicCapture.h"

#include "Platform/Audio/AudioResampler.h"
#include "Platform/Audio/PulseCapture.h"
#include "Platform/Audio/PulseDevices.h"
#include "Recording/AudioPrimitives.h"
#include "Recording/CaptureSlot.h"

#include <QCoro/QCoroFuture>
#include <QLoggingCategory>
#include <QtConcurrent/QtConcurrentRun>
#include <mutex>
#include <pulse/def.h>

Q_LOGGING_CATEGORY(lcMicCapture, "mivra.audio.mic")

using namespace PlatformAudio;

struct MicCapture::State : CaptureSlot {
    QString deviceId;
    Callback onSamples;
    std::unique_ptr<AudioResampler> resampler; // used only on the audio thread
};

MicCapture::MicCapture(QString deviceId, Callback onSamples) : m_state(std::make_shared<State>())
{
    m_state->deviceId = std::move(deviceId);
    m_state->onSamples = std::move(onSamples);
}

MicCapture::~MicCapture()
{
    stop();
}

std::vector<float> MicCapture::foldToMono(const float *interleaved, size_t frames, int channels)
{
    return AudioMath::downmixInterleaved(interleaved, frames, channels);
}

std::optional<RecordingError> MicCapture::start()
{
    const std::shared_ptr<State> state = m_state;
    QString error;
    auto connection = PulseConnection::connect(&error);
    if (!connection)
        return RecordingError::microphoneUnavailable();

    QString device = state->deviceId;
    if (!device.isEmpty()) {
        const auto source = sourceByName(*connection, device);
        if (!source || source->isMonitor) {
            qCWarning(lcMicCapture).noquote()
                << QStringLiteral("MicCapture: failed to set input device (%1); using default")
                       .arg(PA_ERR_NOENTITY);
            device.clear();
        }
    }
    if (device.isEmpty()) {
        // The default source may be the monitor of an output when no microphone exists.
        const auto server = serverInfo(*connection);
        const auto source =
            server ? sourceByName(*connection, server->defaultSourceName) : std::nullopt;
        if (!source || source->isMonitor || source->sampleRate == 0 || source->channels < 1)
            return RecordingError::microphoneUnavailable();
        device = source->name;
    }

    std::weak_ptr<State> weak = state;
    auto capture = std::make_unique<PulseCapture>(
        connection, device, PulseCapture::Format{},
        [weak](const float *samples, size_t frames, int channels, double rate) {
            const std::shared_ptr<State> self = weak.lock();
            if (!self || frames == 0)
                return;
            const std::vector<float> mono = foldToMono(samples, frames, channels);
            if (!self->resampler || self->resampler->inputSampleRate() != rate)
                self->resampler = AudioResampler::create(rate);
            if (!self->resampler)
                return;
            const std::vector<float> block = self->resampler->resample(mono);
            if (!block.empty() && self->onSamples)
                self->onSamples(block);
        });
    return state->startAndKeep(std::move(capture));
}

QCoro::Task<std::optional<RecordingError>> MicCapture::startAsync()
{
    co_return co_await QtConcurrent::run([this] { return start(); });
}

void MicCapture::stop()
{
    m_state->stop();
}

QString MicCapture::activeDeviceId() const
{
    std::lock_guard guard(m_state->lock);
    return m_state->capture ? m_state->capture->deviceName() : QString();
}

QCoro::Task<bool> MicCapture::requestPermission()
{
    co_return co_await QtConcurrent::run([] { return PulseConnection::connect() != nullptr; });
}

QList<AudioInputDevice> AudioInputDevices::available()
{
    auto connection = PulseConnection::connect();
    if (!connection)
        return {};
    QList<AudioInputDevice> devices;
    for (const SourceInfo &source : listSources(*connection)) {
        if (source.isMonitor || source.channels < 1 || source.description.isEmpty())
            continue;
        devices.append({source.name, source.description});
    }
    return devices;
}

QCoro::Task<QList<AudioInputDevice>> AudioInputDevices::availableAsync()
{
    co_return co_await QtConcurrent::run([] { return available(); });
}
