#include "Recording/SystemAudioCapture.h"

#include "Platform/Audio/AudioResampler.h"
#include "Platform/Audio/PulseDevices.h"
#include "Platform/Audio/PulsePlaybackCapture.h"
#include "Platform/Media/ScreenRecorder.h"
#include "Recording/AudioPrimitives.h"
#include "Recording/CaptureSlot.h"

#include <QCoro/QCoroFuture>
#include <QtConcurrent/QtConcurrentRun>
#include <mutex>

using namespace PlatformAudio;

struct SystemAudioCapture::State : CaptureSlot {
    Callback onSamples;
    std::unique_ptr<AudioResampler> resampler; // audio thread only
    std::unique_ptr<ScreenRecorder> screen;    // under the slot's lock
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

std::optional<RecordingError> SystemAudioCapture::start(const QString &screenVideoPath)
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

    // The screen first: its video begins with its first picture, which takes a moment to come
    // (longer on a busy machine); the sound, started once that is in, begins with it.
    std::unique_ptr<ScreenRecorder> screen;
    if (!screenVideoPath.isEmpty()) {
        screen = std::make_unique<ScreenRecorder>(screenVideoPath);
        if (const std::optional<QString> why = screen->start())
            return RecordingError::platform(*why);
    }

    SystemAudioCapture *self = this;
    std::weak_ptr<State> weak = m_state;
    // Each other program's stream on the default output, mixed in mono; the server converts
    // whatever they play, so the resampler's rate holds when the output changes.
    auto capture = std::make_unique<PulsePlaybackCapture>(
        connection, uint32_t(captureRate),
        [weak, self](const float *samples, size_t frames, int ch, double rate) {
            // The state outlives the object only while stop() waits for the loop's lock, and
            // stop() detaches this callback under that lock, so `self` is valid here.
            if (weak.lock())
                self->deliver(samples, frames, ch, rate);
        });
    if (std::optional<RecordingError> failed = m_state->startAndKeep(std::move(capture)))
        return failed; // the video, if any, ends here (and goes with the recording's files)
    if (!screen)
        return std::nullopt;
    std::lock_guard guard(m_state->lock);
    if (m_state->stopped)
        screen->stop(); // stop() came while the capture started
    else
        m_state->screen = std::move(screen);
    return std::nullopt;
}

QCoro::Task<std::optional<RecordingError>> SystemAudioCapture::startAsync(QString screenVideoPath)
{
    // The work is made in a statement of its own: g++ 12 destroys a temporary lambda inside a
    // co_await expression twice, and this one holds the path (its text was released once too
    // often, and the heap corrupted).
    QFuture<std::optional<RecordingError>> starting =
        QtConcurrent::run([this, screenVideoPath] { return start(screenVideoPath); });
    co_return co_await starting;
}

void SystemAudioCapture::stop()
{
    m_state->stop();
    std::unique_ptr<ScreenRecorder> screen;
    {
        std::lock_guard guard(m_state->lock);
        screen = std::move(m_state->screen);
    }
    // The video ends with the sound: its file is complete when this returns.
    if (screen)
        screen->stop();
}

QCoro::Task<> SystemAudioCapture::stopAsync()
{
    m_state->stop();
    std::shared_ptr<ScreenRecorder> screen;
    {
        std::lock_guard guard(m_state->lock);
        screen = std::move(m_state->screen);
    }
    if (!screen)
        co_return;
    // In a statement of its own, as in startAsync().
    QFuture<void> ending = QtConcurrent::run([screen] { screen->stop(); });
    co_await ending;
}

bool SystemAudioCapture::isRecordingScreen() const
{
    std::lock_guard guard(m_state->lock);
    return m_state->screen != nullptr;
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
    CaptureStream *capture = nullptr;
    {
        std::lock_guard guard(m_state->lock);
        capture = m_state->capture.get();
    }
    // The stream is only ended by stop(), on the owner's thread, which is this one.
    return capture ? capture->deviceName() : QString();
}
