/*
 * Ties the context level and calendar role to their stored text, and the level to its label as
 * well. Reading goes through fromRawValue, which walks allCases and compares each raw value, so
 * the two functions of an enum have to be extended together.
 */
#include "MivraAssistant/AssistantContextRecords.h"

QString rawValue(AssistantContextLevel level)
{
    switch (level) {
    case AssistantContextLevel::ThisMeeting:
        return QStringLiteral("this_meeting");
    case AssistantContextLevel::Related:
        return QStringLiteral("related");
    case AssistantContextLevel::Everything:
        return QStringLiteral("everything");
    }
    // Reached only by a value outside the enumerators.
    return {};
}

QString label(AssistantContextLevel level)
{
    switch (level) {
    case AssistantContextLevel::ThisMeeting:
        return QStringLiteral("This meeting only");
    case AssistantContextLevel::Related:
        return QStringLiteral("Related meetings");
    case AssistantContextLevel::Everything:
        return QStringLiteral("Everything recent");
    }
    return {};
}

// A level left out of this list could still be written but not read back from text. The list is
// static because callers get a reference to it.
template <> const QList<AssistantContextLevel> &allCases<AssistantContextLevel>()
{
    static const QList<AssistantContextLevel> cases{AssistantContextLevel::ThisMeeting,
                                                    AssistantContextLevel::Related,
                                                    AssistantContextLevel::Everything};
    return cases;
}

QString rawValue(AssistantCalendarRole role)
{
    return role == AssistantCalendarRole::Organizer ? QStringLiteral("organizer")
                                                    : QStringLiteral("attendee");
}

template <> const QList<AssistantCalendarRole> &allCases<AssistantCalendarRole>()
{
    static const QList<AssistantCalendarRole> cases{AssistantCalendarRole::Organizer,
                                                    AssistantCalendarRole::Attendee};
    return cases;
}

std::optional<AssistantCalendarRole> calendarRoleFromJson(const QJsonValue &value)
{
    // Without this check toString would turn a number or null into an empty string and hide the
    // wrong type.
    if (!value.isString())
        return std::nullopt;
    return fromRawValue<AssistantCalendarRole>(value.toString());
}
