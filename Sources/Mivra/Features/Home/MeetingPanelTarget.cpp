/*
 * Turns a calendar event into a panel target under a fresh random id, carrying over the meeting's
 * uri id unless its status is deleted.
 */
#include "MeetingPanelTarget.h"

#include <QUuid>

MeetingPanelTarget MeetingPanelTarget::forEvent(const CalendarEvent &event,
                                                std::function<void()> onChanged)
{
    MeetingPanelTarget target;
    target.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    if (event.reviewStatus != QStringLiteral("deleted"))
        target.reviewUriId = event.reviewUriId;
    target.event = event;
    target.onChanged = std::move(onChanged);
    return target;
}
