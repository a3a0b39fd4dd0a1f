#pragma once

// The time the settings models read and the pauses they wait: the wall clock and single-shot
// timers by default; tests put a clock of their own in that they move by hand.

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <functional>

class QTimer;

class SettingsClock {
public:
    virtual ~SettingsClock() = default;
    virtual QDateTime now() const { return QDateTime::currentDateTime(); }
    // Runs `fire` once after `msecs` (on the main thread); the handle cancels it.
    virtual quint64 after(int msecs, std::function<void()> fire);
    virtual void cancel(quint64 handle);

    // The process's clock.
    static SettingsClock &system();

private:
    QHash<quint64, QTimer *> m_timers;
    quint64 m_next = 0;
};
