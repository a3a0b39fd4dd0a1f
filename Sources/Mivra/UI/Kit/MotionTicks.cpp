/*
 * Runs a 66 ms timer (1000 / 15 in whole numbers) only while there are users, and stores the
 * wall-clock time and raises the count before each signal.
 */
#include "MotionTicks.h"

#include <QDateTime>

MotionTicks::MotionTicks(QObject *parent) : QObject(parent)
{
    m_timer.setInterval(1000 / 15);
    connect(&m_timer, &QTimer::timeout, this, &MotionTicks::tick);
}

void MotionTicks::setUsers(int users)
{
    users = qMax(0, users);
    if (users == m_users)
        return;
    const bool was = m_users > 0;
    m_users = users;
    if (!was && users > 0) {
        // The first user gets a current time at once, not the one left from the last run.
        tick();
        m_timer.start();
    } else if (was && users == 0) {
        m_timer.stop();
    }
    Q_EMIT usersChanged();
}

void MotionTicks::tick()
{
    m_seconds = double(QDateTime::currentMSecsSinceEpoch()) / 1000;
    ++m_count;
    Q_EMIT ticked();
}
