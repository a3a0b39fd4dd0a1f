#include "AppStandIns.h"

void TestRecorder::start()
{
    calls << QStringLiteral("start");
    setPhase(Phase::Starting);
}

void TestRecorder::stop()
{
    calls << QStringLiteral("stop");
    setPhase(Phase::Stopping);
}

void TestRecorder::pause()
{
    calls << QStringLiteral("pause");
    m_paused = true;
    Q_EMIT pausedChanged();
}

void TestRecorder::resume()
{
    calls << QStringLiteral("resume");
    m_paused = false;
    Q_EMIT pausedChanged();
}

void TestRecorder::discard()
{
    calls << QStringLiteral("discard");
    setPhase(Phase::Idle);
}

void TestRecorder::setPhase(Phase phase)
{
    if (m_phase == phase)
        return;
    m_phase = phase;
    Q_EMIT phaseChanged();
}

void TestRecorder::setElapsedSeconds(int seconds)
{
    m_elapsedSeconds = seconds;
    Q_EMIT elapsedChanged();
}

void TestUploads::set(int count, const QString &retryingId)
{
    m_count = count;
    m_retryingId = retryingId;
    Q_EMIT changed();
}

void TestAskDock::setOpen(bool open)
{
    if (m_open == open)
        return;
    m_open = open;
    Q_EMIT openChanged();
}
