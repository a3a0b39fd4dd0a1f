#include "MivraMeetingSettings/MeetingGrouping.h"

namespace MeetingGrouping {

QString key(const std::optional<QString> &meetingKey, const std::optional<QString> &title,
            const std::optional<QDateTime> &start)
{
    // Integer division truncates towards zero, as the key's seconds must.
    const QString tail =
        QLatin1Char('|') +
        (start ? QString::number(start->toMSecsSinceEpoch() / 1000) : QStringLiteral("none"));
    if (meetingKey && !meetingKey->isEmpty())
        return QStringLiteral("key:") + *meetingKey + tail;
    return QStringLiteral("title:") + title.value_or(QString()).toLower().simplified() + tail;
}

} // namespace MeetingGrouping
