#pragma once

// Which warning, if any, to show about the system's notification permission.

#include <QString>
#include <optional>

enum class NotificationPermission { notDetermined, denied, authorized };
enum class NotificationPermissionWarning { none, denied, notRequested };

QString rawValue(NotificationPermission permission);
std::optional<NotificationPermission> notificationPermissionFromRawValue(const QString &raw);

namespace NotificationPermissionLogic {
NotificationPermissionWarning warning(bool wantsNotifications, NotificationPermission permission);
} // namespace NotificationPermissionLogic
