/*
 * Offers Join only when a call URL exists and the status is one of four listed; an unknown or
 * empty status hides it.
 */
#include "MivraMeetingSettings/MeetingViewPolicy.h"

#include <QSet>

namespace MeetingViewPolicy {

bool showsJoin(const QString &status, bool hasCallURL)
{
    static const QSet<QString> joinableStatuses = {
        QStringLiteral("scheduled"), QStringLiteral("joining"), QStringLiteral("waiting_room"),
        QStringLiteral("in_call")};
    return hasCallURL && joinableStatuses.contains(status);
}

} // namespace MeetingViewPolicy
