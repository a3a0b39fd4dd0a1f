#pragma once

// Snapshots of just-finished local recordings (what the live screen showed), kept until both final
// assets (summary and transcript) arrived from the service. While any is kept a meeting counts
// as in progress: account changes wait. The meeting page marks the final assets as it shows them;
// with the service followed, a kept meeting is also looked at now and then, so one whose page was
// left before it was ready is released once the service has finished it (or has given it up); the
// look itself is the program's (App/LiveSnapshotsFollow.h). Main thread only.

#include <QHash>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <functional>

class QTimer;

class LiveSnapshots : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The application's snapshots are App.snapshots.")
    Q_PROPERTY(int count READ count NOTIFY changed)
public:
    using QObject::QObject;

    // `teamId`: the workspace the meeting was recorded in (empty: the active one).
    void store(const QString &uriId, const QVariant &snapshot, const QString &teamId = {});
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

    // The meetings kept now.
    QStringList keptIds() const { return m_snapshots.keys(); }
    // The workspace a kept meeting belongs to; empty when not known.
    QString teamOf(const QString &uriId) const { return m_teams.value(uriId); }
    // The service finished the meeting or gave it up: nothing more comes to wait for.
    void release(const QString &uriId);
    // Calls `look` every `periodMs` while any meeting is kept.
    void lookPeriodically(std::function<void()> look, int periodMs);

Q_SIGNALS:
    void changed();

private:
    void resolve(const QString &uriId);

    std::function<void()> m_lookAtKept;
    QTimer *m_look = nullptr;

    QHash<QString, QVariant> m_snapshots;
    QHash<QString, QString> m_teams;
    QSet<QString> m_resolvedSummaries;
    QSet<QString> m_resolvedTranscripts;
};
