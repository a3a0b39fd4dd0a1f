#pragma once

// Snapshots of just-finished local recordings (what the live screen showed), kept until both final
// assets (summary and transcript) arrived from the service. While any is kept a meeting counts
// as in progress: account changes wait. The meeting page marks the final assets as it shows them;
// with the service followed, a kept meeting is also looked at now and then, so one whose page was
// left before it was ready is released once the service has finished it (or has given it up).
// Main thread only.

#include <QCoro/QCoroTask>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

class APIClient;
class AuthManager;
class QTimer;

class LiveSnapshots : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The application's snapshots are App.snapshots.")
    Q_PROPERTY(int count READ count NOTIFY changed)
public:
    using QObject::QObject;

    void store(const QString &uriId, const QVariant &snapshot);
    QVariant snapshot(const QString &uriId) const { return m_snapshots.value(uriId); }
    int count() const { return int(m_snapshots.size()); }
    // Whether a meeting's final summary (transcript) was already shown once.
    bool isSummaryResolved(const QString &uriId) const
    {
        return m_resolvedSummaries.contains(uriId);
    }
    bool isTranscriptResolved(const QString &uriId) const
    {
        return m_resolvedTranscripts.contains(uriId);
    }
    Q_INVOKABLE void markFinalSummaryResolved(const QString &uriId);
    Q_INVOKABLE void markFinalTranscriptResolved(const QString &uriId);

    // Looks at the kept meetings every `periodMs` while any is kept (in the signed-in workspace).
    void followService(APIClient *api, AuthManager *auth, int periodMs = 15000);

Q_SIGNALS:
    void changed();

private:
    void resolve(const QString &uriId);
    void release(const QString &uriId);
    QCoro::Task<> lookAtKeptMeetings();

    QPointer<APIClient> m_api;
    QPointer<AuthManager> m_auth;
    QTimer *m_look = nullptr;
    bool m_looking = false;

    QHash<QString, QVariant> m_snapshots;
    QSet<QString> m_resolvedSummaries;
    QSet<QString> m_resolvedTranscripts;
};
