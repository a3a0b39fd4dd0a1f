// What the user does while a recording runs: pause and resume, mute, another microphone, notes.

#include "Recorder/RecordingController.h"
#include "Recording/MicCapture.h"
#include "Recording/SystemMicMute.h"

void RecordingController::pause()
{
    if (m_phase != Phase::Recording || m_isPaused)
        return;
    m_pausedAt = QDateTime::currentDateTimeUtc();
    setPaused(true);
    updateMeterTimer();
}

void RecordingController::resume()
{
    if (m_phase != Phase::Recording || !m_isPaused || !m_pausedAt)
        return;
    m_pausedAccumulated += double(m_pausedAt->msecsTo(QDateTime::currentDateTimeUtc())) / 1000;
    m_pausedAt.reset();
    setPaused(false);
    updateMeterTimer();
}

void RecordingController::toggleMute()
{
    if (!captureMic())
        return;
    setMicMuted(!m_micMuted);
    m_micMuteFlag->store(m_micMuted);
    if (m_micMuted)
        SystemMicMute::mute();
    else
        SystemMicMute::unmute();
}

void RecordingController::selectInputDevice(const QString &deviceId)
{
    if (deviceId == m_selectedInputDeviceID)
        return;
    m_selectedInputDeviceID = deviceId;
    Q_EMIT selectedInputDeviceIDChanged();
    if (m_phase != Phase::Recording || !captureMic())
        return;
    // The old device stops before the new one starts: one microphone capture at a time.
    ++m_micStarts;
    if (std::shared_ptr<MicCapture> mic = std::exchange(m_micCapture, nullptr))
        mic->stop();
    m_micRing->removeAll();
    // A device that cannot start leaves the recording without microphone until it ends.
    startMicCapture(m_generation);
}

// ---- Notes

QString RecordingController::addNote(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return {};
    // While the meeting is still being created the note waits for its id.
    if ((!m_teamId || !m_reviewUriId) && m_phase != Phase::Starting)
        return {};
    return m_notes->add(trimmed, m_generation, m_teamId, m_reviewUriId, m_sessionAccount);
}
