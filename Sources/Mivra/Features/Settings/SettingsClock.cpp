#include "SettingsClock.h"

#include <QTimer>

quint64 SettingsClock::after(int msecs, std::function<void()> fire)
{
    const quint64 handle = ++m_next;
    auto *timer = new QTimer;
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    QObject::connect(timer, &QTimer::timeout, timer, [this, handle, fire = std::move(fire)] {
        if (QTimer *done = m_timers.take(handle))
            done->deleteLater();
        fire();
    });
    m_timers.insert(handle, timer);
    timer->start(msecs);
    return handle;
}

void SettingsClock::cancel(quint64 handle)
{
    if (QTimer *timer = m_timers.take(handle)) {
        timer->stop();
        timer->deleteLater();
    }
}

SettingsClock &SettingsClock::system()
{
    static SettingsClock clock;
    return clock;
}
