#pragma once

// A settings clock the test moves by hand: pauses end only when advance() passes their time.

#include "Features/Settings/SettingsClock.h"

#include <QList>
#include <QTimeZone>

class FakeClock : public SettingsClock {
public:
    QDateTime now() const override
    {
        return QDateTime(QDate(2025, 3, 4), QTime(9, 0), QTimeZone::utc()).addMSecs(m_now);
    }
    quint64 after(int msecs, std::function<void()> fire) override
    {
        m_waits.append({++m_next, m_now + msecs, std::move(fire)});
        return m_next;
    }
    void cancel(quint64 handle) override
    {
        m_waits.removeIf([handle](const Wait &wait) { return wait.handle == handle; });
    }
    // Moves time on, firing each pause that ends on the way in time order.
    void advance(int msecs)
    {
        const qint64 target = m_now + msecs;
        for (;;) {
            auto next =
                std::min_element(m_waits.begin(), m_waits.end(),
                                 [](const Wait &a, const Wait &b) { return a.due < b.due; });
            if (next == m_waits.end() || next->due > target)
                break;
            const Wait wait = *next;
            m_waits.erase(next);
            m_now = wait.due;
            wait.fire();
        }
        m_now = target;
    }
    int waiting() const { return int(m_waits.size()); }

private:
    struct Wait {
        quint64 handle;
        qint64 due;
        std::function<void()> fire;
    };
    QList<Wait> m_waits;
    quint64 m_next = 0;
    qint64 m_now = 0;
};
