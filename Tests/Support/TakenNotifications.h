#pragma once

// The desktop's notification server as the program sees it: it takes every notification and
// keeps what it was given.

#include "Notifications/AppNotifier.h"

namespace TestSupport {

class TakenNotifications : public Desktop::NotificationCenter {
public:
    bool isAvailable() const override { return true; }
    QCoro::Task<bool> add(Desktop::NotificationRequest request) override
    {
        taken << request;
        co_return true;
    }
    QStringList pendingIds() const override { return {}; }
    void removePending(const QStringList &) override {}
    QList<Desktop::NotificationRequest> taken;
};

} // namespace TestSupport
