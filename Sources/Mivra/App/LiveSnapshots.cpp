#include "App/LiveSnapshots.h"

void LiveSnapshots::store(const QString &uriId, const QVariant &snapshot)
{
    m_snapshots.insert(uriId, snapshot);
    m_resolvedSummaries.remove(uriId);
    m_resolvedTranscripts.remove(uriId);
    Q_EMIT changed();
}

void LiveSnapshots::markFinalSummaryResolved(const QString &uriId)
{
    m_resolvedSummaries.insert(uriId);
    resolve(uriId);
}

void LiveSnapshots::markFinalTranscriptResolved(const QString &uriId)
{
    m_resolvedTranscripts.insert(uriId);
    resolve(uriId);
}

void LiveSnapshots::resolve(const QString &uriId)
{
    if (!m_resolvedSummaries.contains(uriId) || !m_resolvedTranscripts.contains(uriId))
        return;
    m_snapshots.remove(uriId);
    m_resolvedSummaries.remove(uriId);
    m_resolvedTranscripts.remove(uriId);
    Q_EMIT changed();
}
