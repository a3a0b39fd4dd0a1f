/*
 * Starts a tick on enough new characters or enough elapsed time, but not within the minimum
 * interval after the last recorded run.
 */
#include "MivraAssistant/AssistantTrigger.h"

bool AssistantTrigger::shouldRun(int newChars, const QDateTime &now) const
{
    if (newChars < 1)
        return false;
    // Before the first recorded run elapsed stays 0, so with the snappy thresholds 20 characters
    // wait until there are 50; later, 20 characters pass once 15 seconds have gone by.
    double elapsed = 0;
    if (m_lastRunAt) {
        elapsed = m_lastRunAt->msecsTo(now) / 1000.0;
        if (elapsed < minIntervalSeconds)
            return false;
    }
    return newChars >= minChars || elapsed >= maxIntervalSeconds;
}
