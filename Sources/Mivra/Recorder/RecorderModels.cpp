#include "Recorder/RecorderModels.h"

#include <cmath>

void RecordingMeterModel::set(double value)
{
    if (std::isnan(value))
        return;
    const double clamped = value <= 0 ? 0.0 : std::min(value, 1.0);
    if (clamped == m_level)
        return;
    if (clamped != 0 && std::abs(clamped - m_level) < 0.015)
        return;
    m_level = clamped;
    Q_EMIT levelChanged();
}

void RecordingClockModel::setElapsedSeconds(qint64 seconds)
{
    if (seconds == m_elapsed)
        return;
    m_elapsed = seconds;
    Q_EMIT elapsedSecondsChanged();
}

void RecordingTransferModel::setUploadedBytes(quint64 bytes)
{
    if (bytes == m_uploaded)
        return;
    m_uploaded = bytes;
    Q_EMIT uploadedBytesChanged();
}

void RecordingTransferModel::setRecordedBytes(quint64 bytes)
{
    if (bytes == m_recorded)
        return;
    m_recorded = bytes;
    Q_EMIT recordedBytesChanged();
}

void RecordingTransferModel::reset()
{
    setUploadedBytes(0);
    setRecordedBytes(0);
}
