#pragma once

// The loaded calendar events as the boards show them: the events the filters keep, in start
// order (undated last, ties in the service's order), the copies of one meeting on several
// members' calendars folded into one entry (the viewer's copy standing for it, else the
// organiser's, else the first), and the entries by the local day they start on. Rebuilt whole
// from the events and the filters; holds copies of nothing but indexes into its events.

#include "API/Models/CalendarEvent.h"
#include "MivraMeetingSettings/MeetingGrouping.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <optional>

class CalendarEventIndex {
public:
    struct Filters {
        QSet<QString> hiddenSources;
        QSet<QString> hiddenApps;
        QSet<QString> hiddenStatuses;
        bool isActive() const
        {
            return !hiddenSources.isEmpty() || !hiddenApps.isEmpty() || !hiddenStatuses.isEmpty();
        }
    };
    // One meeting: its calendar copies as positions in events().
    using Entry = MeetingGroup<qsizetype>;

    void rebuild(QList<CalendarEvent> events, const Filters &filters,
                 const std::optional<QString> &viewerUserId);
    // The filters again over the same events.
    void refilter(const Filters &filters, const std::optional<QString> &viewerUserId);

    const QList<CalendarEvent> &events() const { return m_events; }
    const QList<Entry> &entries() const { return m_entries; }
    const CalendarEvent &representative(const Entry &entry) const
    {
        return m_events[entry.representative];
    }
    // The entries starting on `day`, in order, as positions in entries().
    QList<qsizetype> entriesOn(const QDate &day) const { return m_byDay.value(day); }
    int recordingOnCount() const;
    // The owners of the entry's copies, in copy order (copies without one left out).
    QList<CalendarEvent::EventUser> members(const Entry &entry) const;
    std::optional<CalendarEvent> event(const QString &id) const;

    // The filter keys found among all events (not only the shown ones), in the options' order.
    QStringList availableSources() const;
    QStringList availableApps() const;

private:
    QList<CalendarEvent> m_events;
    QList<Entry> m_entries;
    QHash<QDate, QList<qsizetype>> m_byDay;
};
