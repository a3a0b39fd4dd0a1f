#pragma once

// org.freedesktop.Notifications on the session bus. Timed notifications are held here until their
// time, since the server only shows notifications at once; a new request with the id of a waiting
// or shown one takes its place. A far-off time is waited for in steps of at most an hour (a
// timer's interval holds only about 24 days), each step measured again against the clock.

#include "Platform/Desktop/NotificationCenter.h"

#include <QDBusConnection>
#include <QMap>
#include <QTimer>
#include <chrono>
#include <memory>
#include <optional>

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

    static constexpr std::chrono::milliseconds maxStep = std::chrono::hours(1);
    // How long until the waiting request `id` is looked at again; none when none waits.
    std::optional<std::chrono::milliseconds> nextWakeIn(const QString &id) const;
    // Tests only: shorter steps.
    void setMaxStep(std::chrono::milliseconds step) { m_maxStep = std::min(step, maxStep); }

private Q_SLOTS:
    void onActionInvoked(uint serverId, const QString &actionKey);
    void onClosed(uint serverId, uint reason);

private:
    QCoro::Task<bool> deliver(NotificationRequest request);
    // Arms the waiting request's timer for its next step, or delivers it when its time came.
    void wait(const QString &id);

    struct Pending {
        NotificationRequest request;
        std::unique_ptr<QTimer> timer;
    };
    QDBusConnection m_bus;
    std::map<QString, Pending> m_pending;     // by our id, in id order
    QHash<uint, NotificationRequest> m_shown; // by the server's id
    QHash<QString, uint> m_serverIdFor;       // our id -> server id of the shown one
    std::chrono::milliseconds m_maxStep = maxStep;
};

} // namespace Desktop
