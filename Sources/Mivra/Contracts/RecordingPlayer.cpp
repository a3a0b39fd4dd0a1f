#include "Contracts/RecordingPlayer.h"

#include <QtGlobal>
#include <cmath>

void PlaybackClock::setCurrentTime(double seconds)
{
    const double value = std::isfinite(seconds) ? qMax(0.0, seconds) : 0.0;
    if (value == m_currentTime)
        return;
    m_currentTime = value;
    Q_EMIT currentTimeChanged();
}
