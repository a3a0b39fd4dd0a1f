#pragma once

// What the notification service needs of the desktop's notification server: post a notification
// now or later, list and withdraw the ones still waiting, and report the user's answer.

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QStringList>

namespace Desktop {

struct NotificationAction {
    QString id;
    QString title;
};

struct NotificationRequest {
    QString id;
    QString title;
    QString subtitle; // empty: no subtitle line
    QString body;
    QList<NotificationAction> actions;
    QHash<QString, QString> userInfo;
    QDateTime deliverAt; // invalid or not in the future: at once
};

class NotificationCenter : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // A notification server runs; without one nothing can be shown.
    virtual bool isAvailable() const = 0;
    // True when the server took the notification (or it was queued for its time).
    virtual QCoro::Task<bool> add(NotificationRequest request) = 0;
    virtual QStringList pendingIds() const = 0;
    virtual void removePending(const QStringList &ids) = 0;

Q_SIGNALS:
    // The user clicked a notification ("default") or one of its action buttons.
    void responded(const QString &actionId, const QHash<QString, QString> &userInfo);
};

} // namespace Desktop
