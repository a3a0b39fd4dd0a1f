/*
 * Turns the loaded events into the entries the boards show. A new list enters through rebuild and
 * is kept whole in m_events; refilter then derives m_entries and m_byDay from it, so a filter
 * change needs no new events. Entries and days hold positions instead of events, so positions
 * taken before a rebuild or refilter must not be used after it. The lookups by id and by filter
 * key read m_events itself and so also see what the filters hide.
 */
#include "CalendarEventIndex.h"

#include "CalendarRules.h"

#include <algorithm>

using namespace Qt::StringLiterals;

void CalendarEventIndex::rebuild(QList<CalendarEvent> events, const Filters &filters,
                                 const std::optional<QString> &viewerUserId)
{
    // Must come before refilter, which reads m_events; until it has run, the old entries still
    // hold positions of the previous list.
    m_events = std::move(events);
    refilter(filters, viewerUserId);
}

void CalendarEventIndex::refilter(const Filters &filters,
                                  const std::optional<QString> &viewerUserId)
{
    struct Kept {
        qsizetype index;
        qint64 start; // msecs; undated: max
    };
    QList<Kept> kept;
    kept.reserve(m_events.size());
    for (qsizetype i = 0; i < m_events.size(); ++i) {
        const CalendarEvent &e = m_events[i];
        if (!filters.hiddenSources.isEmpty() &&
            filters.hiddenSources.contains(CalendarRules::sourceKey(e)))
            continue;
        // An event without an app key passes this filter whatever is hidden.
        if (!filters.hiddenApps.isEmpty()) {
            const std::optional<QString> app = CalendarRules::appKey(e);
            if (app && filters.hiddenApps.contains(*app))
                continue;
        }
        if (!filters.hiddenStatuses.isEmpty() &&
            filters.hiddenStatuses.contains(CalendarRules::statusKey(e)))
            continue;
        // The largest value stands for a missing start, so undated events sort behind the dated
        // ones.
        kept.append(
            {i, e.start ? qint64(e.start->msecsSinceEpoch) : std::numeric_limits<qint64>::max()});
    }
    // With starts 10:00, none, 9:00 and 10:00 at positions 0 to 3, the order becomes 2, 0, 3, 1:
    // the stable sort keeps 0 before 3.
    std::stable_sort(kept.begin(), kept.end(),
                     [](const Kept &a, const Kept &b) { return a.start < b.start; });
    QList<qsizetype> order;
    order.reserve(kept.size());
    for (const Kept &k : kept)
        order.append(k.index);

    const QList<CalendarEvent> &events = m_events;
    m_entries = MeetingGrouping::group(
        order, viewerUserId, [&](qsizetype i) { return events[i].meetingKey; },
        [&](qsizetype i) { return events[i].title; },
        [&](qsizetype i) -> std::optional<QDateTime> {
            if (!events[i].start)
                return std::nullopt;
            return events[i].start->date();
        },
        [&](qsizetype i) -> std::optional<QString> {
            if (!events[i].user)
                return std::nullopt;
            return events[i].user->id;
        },
        [&](qsizetype i) { return CalendarRules::isOrganizerCopy(events[i]); },
        [&](qsizetype i) { return CalendarRules::recordingOn(events[i]); },
        [&](qsizetype i) { return CalendarRules::hasReview(events[i]); });

    // Entries are visited in ascending order, so each day's list keeps the order of m_entries. An
    // entry whose representative has no start stays in m_entries but is filed under no day.
    m_byDay.clear();
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        const CalendarEvent &rep = representative(m_entries[i]);
        if (rep.start)
            m_byDay[rep.start->date().toLocalTime().date()].append(i);
    }
}

int CalendarEventIndex::recordingOnCount() const
{
    return int(std::count_if(m_entries.begin(), m_entries.end(),
                             [](const Entry &e) { return e.recordingOn; }));
}

QList<CalendarEvent::EventUser> CalendarEventIndex::members(const Entry &entry) const
{
    QList<CalendarEvent::EventUser> users;
    for (qsizetype i : entry.copies) {
        if (m_events[i].user)
            users.append(*m_events[i].user);
    }
    return users;
}

std::optional<CalendarEvent> CalendarEventIndex::event(const QString &id) const
{
    for (const CalendarEvent &e : m_events) {
        if (e.id == id)
            return e;
    }
    return std::nullopt;
}

namespace {

// The keys of `options` found among `found`, in the options' order.
QStringList offered(const QList<CalendarRules::FilterOption> &options, const QSet<QString> &found)
{
    // Walking the options instead of the set gives a fixed order, as a QSet has none; a found key
    // that no option names is dropped.
    QStringList keys;
    for (const CalendarRules::FilterOption &o : options) {
        if (found.contains(o.key))
            keys.append(o.key);
    }
    return keys;
}

} // namespace

QStringList CalendarEventIndex::availableSources() const
{
    QSet<QString> found;
    for (const CalendarEvent &e : m_events)
        found.insert(CalendarRules::sourceKey(e));
    return offered(CalendarRules::sourceOptions(), found);
}

QStringList CalendarEventIndex::availableApps() const
{
    QSet<QString> found;
    for (const CalendarEvent &e : m_events) {
        if (const std::optional<QString> app = CalendarRules::appKey(e))
            found.insert(*app);
    }
    return offered(CalendarRules::appOptions(), found);
}
