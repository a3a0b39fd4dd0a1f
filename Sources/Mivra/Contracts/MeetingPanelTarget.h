#pragma once

// What the meeting details side panel is asked to show: a meeting (by uri id), a calendar event
// (the service's `CalendarEvent` record), or both. Every opening has a new `id`, so opening the
// same event again is a new target. The panel calls `notifyChanged()` after each change it makes
// (saved settings, cancelled, restored, confirmed); the one who opened it learns of it through
// `onChanged` (the meetings home reloads its upcoming lists).

#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>

struct MeetingPanelTarget {
    Q_GADGET
    QML_VALUE_TYPE(meetingPanelTarget)
    Q_PROPERTY(QString id MEMBER id CONSTANT)
    Q_PROPERTY(QString reviewUriId READ reviewUriIdText CONSTANT)
    Q_PROPERTY(QVariant event MEMBER event CONSTANT)
public:
    QString id;
    std::optional<QString> reviewUriId;
    // The calendar event, or null.
    QVariant event;
    std::function<void()> onChanged;

    // A new target with a fresh id.
    static MeetingPanelTarget make(std::optional<QString> reviewUriId, QVariant event,
                                   std::function<void()> onChanged);

    QString reviewUriIdText() const { return reviewUriId.value_or(QString()); }
    Q_INVOKABLE void notifyChanged() const
    {
        if (onChanged)
            onChanged();
    }
};
Q_DECLARE_METATYPE(MeetingPanelTarget)
