/*
 * Stateless wording and matching helpers for the assistant tab. The section count is built on the
 * same covered test that the briefing uses for its row marks, so a count and the ticks under it
 * agree. Everything needed arrives as arguments and nothing is kept between calls.
 */
#include "OverlayAssistantRules.h"

#include "Features/Overlay/Tabs/OverlayAssistantModel.h"
#include "MivraAssistant/AssistantText.h"
#include "UI/Kit/Logic/LocaleDates.h"

using namespace Qt::StringLiterals;

namespace OverlayAssistantRules {

QString seatLabel(AssistantMeetingType type, const QString &side)
{
    const QList<AssistantSeat> seats = AssistantMeetingTypes::sides(type);
    for (const AssistantSeat &seat : seats)
        if (seat.value == side)
            return seat.label;
    // An empty or unknown side falls back here; the result is empty only for a type without seats.
    return seats.isEmpty() ? QString() : seats.first().label;
}

bool covered(const AssistantPreparedItem &item, const QList<AssistantCoverageLine> &personal,
             const QList<AssistantCoverageLine> &shared)
{
    // Every scope but Shared is looked up in the personal list.
    const QList<AssistantCoverageLine> &lines =
        item.sourceScope == AssistantPrepScope::Shared ? shared : personal;
    const QString key = AssistantText::normalized(item.sourceLine);
    return std::any_of(lines.cbegin(), lines.cend(), [&](const AssistantCoverageLine &line) {
        return line.covered && AssistantText::normalized(line.line) == key;
    });
}

std::optional<QString> coverageStat(const QList<AssistantPreparedItem> &items,
                                    const QList<AssistantCoverageLine> &personal,
                                    const QList<AssistantCoverageLine> &shared)
{
    // Without this an empty section would read "0/0".
    if (items.isEmpty())
        return std::nullopt;
    const auto ticked = std::count_if(items.cbegin(), items.cend(), [&](const auto &item) {
        return covered(item, personal, shared);
    });
    return u"%1/%2"_s.arg(ticked).arg(items.size());
}

QString carryoverSourceLabel(const AssistantCarryoverSource &source, const QLocale &locale)
{
    const QString name = source.meetingTitle && !source.meetingTitle->isEmpty()
                             ? *source.meetingTitle
                             : u"Meeting"_s;
    if (!source.meetingDate || !source.meetingDate->isValid())
        return name;
    // Converted to local time before the day is taken: 23:30 UTC on Dec 2 reads as Dec 3 for a
    // user at UTC+2.
    return name + u" · "_s +
           Kit::abbreviatedDate(source.meetingDate->toLocalTime().date(), true, locale);
}

QString legendLabel(AssistantSuggestionKind kind)
{
    // Derived from the card's own label, so legend and cards keep one wording.
    return OverlayAssistantModel::kindLabel(kind).toLower();
}

QString legendToolTip(AssistantSuggestionKind kind, bool on)
{
    return (on ? u"Turn off "_s : u"Turn on "_s) + legendLabel(kind) + u" cards"_s;
}

} // namespace OverlayAssistantRules
