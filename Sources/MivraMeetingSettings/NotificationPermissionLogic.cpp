/*
 * Converts a notification permission to and from its text and picks the warning to show for it.
 * The texts are written in one function only, and reading goes back through that function, so the
 * two directions cannot drift apart.
 */
#include "MivraMeetingSettings/NotificationPermissionLogic.h"

QString rawValue(NotificationPermission permission)
{
    switch (permission) {
    case NotificationPermission::notDetermined:
        return QStringLiteral("notDetermined");
    case NotificationPermission::denied:
        return QStringLiteral("denied");
    case NotificationPermission::authorized:
        return QStringLiteral("authorized");
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer.
    return QString();
}

std::optional<NotificationPermission> notificationPermissionFromRawValue(const QString &raw)
{
    // A new permission must be added to this list too, or its text could be written but not read
    // back.
    for (auto p : {NotificationPermission::notDetermined, NotificationPermission::denied,
                   NotificationPermission::authorized}) {
        if (rawValue(p) == raw)
            return p;
    }
    return std::nullopt;
}

namespace NotificationPermissionLogic {
NotificationPermissionWarning warning(bool wantsNotifications, NotificationPermission permission)
{
    if (!wantsNotifications)
        return NotificationPermissionWarning::none;
    switch (permission) {
    case NotificationPermission::notDetermined:
        return NotificationPermissionWarning::notRequested;
    case NotificationPermission::denied:
        return NotificationPermissionWarning::denied;
    case NotificationPermission::authorized:
        return NotificationPermissionWarning::none;
    }
    return NotificationPermissionWarning::none;
}
} // namespace NotificationPermissionLogic
