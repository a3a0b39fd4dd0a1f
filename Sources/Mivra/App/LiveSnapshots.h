#pragma once

// Snapshots of just-finished local recordings (what the live screen showed), kept until both final
// assets (summary and transcript) arrived from the service. While any is kept a meeting counts
// as in progress: account changes wait. Main thread only.

#include <QHash>
#include <QObject>
#include <QSet>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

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
    Q_INVOKABLE void markFinalSummaryResolved(const QString &uriId);
    Q_INVOKABLE void markFinalTranscriptResolved(const QString &uriId);

Q_SIGNALS:
    void changed();

private:
    void resolve(const QString &uriId);

    QHash<QString, QVariant> m_snapshots;
    QSet<QString> m_resolvedSummaries;
    QSet<QString> m_resolvedTranscripts;
};
