#include "App/LiveSnapshots.h"

#include "API/APIClient.h"
#include "API/APIError.h"
#include "Auth/AuthManager.h"

#include <QTimer>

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

void LiveSnapshots::release(const QString &uriId)
{
    m_resolvedSummaries.insert(uriId);
    m_resolvedTranscripts.insert(uriId);
    resolve(uriId);
}

void LiveSnapshots::followService(APIClient *api, AuthManager *auth, int periodMs)
{
    m_api = api;
    m_auth = auth;
    if (!m_look) {
        m_look = new QTimer(this);
        connect(m_look, &QTimer::timeout, this, [this] { lookAtKeptMeetings(); });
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

QCoro::Task<> LiveSnapshots::lookAtKeptMeetings()
{
    QPointer<LiveSnapshots> self(this);
    QPointer<APIClient> api = m_api;
    const std::optional<QString> team = m_auth ? m_auth->activeTeamId() : std::nullopt;
    if (m_looking || !api || !team)
        co_return;
    m_looking = true;
    const QStringList kept = m_snapshots.keys();
    for (const QString &uriId : kept) {
        bool finished = false;
        try {
            const ReviewDetail detail = co_await api->getReview(*team, uriId);
            // Ready with its transcript, or given up: nothing more will come to wait for.
            finished = (detail.status == ReviewStatus::ready && detail.transcriptFile()) ||
                       detail.status == ReviewStatus::failed ||
                       detail.status == ReviewStatus::deleted;
        } catch (const APIError &error) {
            finished = error.status == 404; // the service no longer has it
        } catch (...) {
            // Not reachable now: the next look tries again.
        }
        if (!self)
            co_return;
        if (finished && m_snapshots.contains(uriId))
            release(uriId);
    }
    m_looking = false;
}
