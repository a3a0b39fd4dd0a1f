#pragma once

// Decides whether enough new speech or time has passed to run an assistant tick.

#include <QDateTime>

#include <optional>

class AssistantTrigger {
public:
    int minChars = 0;
    double minIntervalSeconds = 0;
    double maxIntervalSeconds = 0;

    AssistantTrigger(int minChars, double minIntervalSeconds, double maxIntervalSeconds)
        : minChars(minChars), minIntervalSeconds(minIntervalSeconds),
          maxIntervalSeconds(maxIntervalSeconds)
    {
    }
    static AssistantTrigger snappy() { return AssistantTrigger(50, 5, 15); }

    bool shouldRun(int newChars, const QDateTime &now) const;
    void recordRun(const QDateTime &now) { m_lastRunAt = now; }

private:
    std::optional<QDateTime> m_lastRunAt;
};
