#include "Contracts/MeetingPanelTarget.h"

#include <QUuid>

MeetingPanelTarget MeetingPanelTarget::make(std::optional<QString> reviewUriId, QVariant event,
                                            std::function<void()> onChanged)
{
    MeetingPanelTarget target;
    target.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    target.reviewUriId = std::move(reviewUriId);
    target.event = std::move(event);
    target.onChanged = std::move(onChanged);
    return target;
}
