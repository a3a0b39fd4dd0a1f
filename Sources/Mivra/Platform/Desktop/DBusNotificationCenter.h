#pragma once

// org.freedesktop.Notifications on the session bus. Timed notifications are held here until their
// time, since the server only shows notifications at once; a new request with the id of a waiting
// or shown one takes its place.

#include "Platform/Desktop/NotificationCenter.h"

#include <QDBusConnection>
#include <QMap>
#include <QTimer>
#include <memory>

namespace Desktop {

class DBusNotificationCenter : public NotificationCenter {
    Q_OBJECT
public:
    explicit DBusNotificationCenter(QDBusConnection bus = QDBusConnection::sessionBus(),
                                    QObject *parent = nullptr);
    ~DBusNotificationCenter() override;

    bool isAvailable() const override;
    QCoro::Task<bool> add(NotificationRequest request) override;
    QStringList pendingIds() const override;
    void removePending(const QStringList &ids) override;

private Q_SLOTS:
    void onActionInvoked(uint serverId, const QString &actionKey);
    void onClosed(uint serverId, uint reason);

private:
    QCoro::Task<bool> deliver(NotificationRequest request);

    struct Pending {
        NotificationRequest request;
        std::unique_ptr<QTimer> timer;
    };
    QDBusConnection m_bus;
    std::map<QString, Pending> m_pending;     // by our id, in id order
    QHash<uint, NotificationRequest> m_shown; // by the server's id
    QHash<QString, uint> m_serverIdFor;       // our id -> server id of the shown one
};

} // namespace Desktop
