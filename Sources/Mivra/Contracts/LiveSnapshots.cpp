#include "Contracts/LiveSnapshots.h"

#include <QTimer>

void LiveSnapshots::store(const QString &uriId, const QVariant &snapshot, const QString &teamId)
{
    m_snapshots.insert(uriId, snapshot);
    if (teamId.isEmpty())
        m_teams.remove(uriId);
    else
        m_teams.insert(uriId, teamId);
    m_resolvedSummaries.remove(uriId);
    m_resolvedTranscripts.remove(uriId);
    Q_EMIT changed();
}

void LiveSnapshots::markFinalSummaryResolved(const QString &uriId)
{
    if (!m_snapshots.contains(uriId))
        return; // nothing kept for that meeting
    m_resolvedSummaries.insert(uriId);
    resolve(uriId);
}

void LiveSnapshots::markFinalTranscriptResolved(const QString &uriId)
{
    if (!m_snapshots.contains(uriId))
        return; // nothing kept for that meeting
    m_resolvedTranscripts.insert(uriId);
    resolve(uriId);
}

void LiveSnapshots::resolve(const QString &uriId)
{
    if (!m_resolvedSummaries.contains(uriId) || !m_resolvedTranscripts.contains(uriId))
        return;
    m_snapshots.remove(uriId);
    m_teams.remove(uriId);
    m_resolvedSummaries.remove(uriId);
    m_resolvedTranscripts.remove(uriId);
    Q_EMIT changed();
}

void LiveSnapshots::release(const QString &uriId)
{
    if (!m_snapshots.contains(uriId))
        return;
    m_resolvedSummaries.insert(uriId);
    m_resolvedTranscripts.insert(uriId);
    resolve(uriId);
}

void LiveSnapshots::lookPeriodically(std::function<void()> look, int periodMs)
{
    m_lookAtKept = std::move(look);
    if (!m_look) {
        m_look = new QTimer(this);
        connect(m_look, &QTimer::timeout, this, [this] {
            if (m_lookAtKept)
                m_lookAtKept();
        });
        // The look runs only while something is kept.
        connect(this, &LiveSnapshots::changed, this, [this] {
            if (m_snapshots.isEmpty())
                m_look->stop();
            else if (!m_look->isActive())
                m_look->start();
        });
    }
    m_look->setInterval(periodMs);
    if (!m_snapshots.isEmpty())
        m_look->start();
}
