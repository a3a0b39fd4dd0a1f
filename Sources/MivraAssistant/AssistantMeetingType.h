/*
 * Offers meeting types as plain enum values with free functions around them, so callers pass a
 * type and a side string instead of holding an object. A side normally comes from sides or
 * defaultSide and then goes to promptFocus, assistantThemeInstruction and storageKey.
 */
#pragma once

// Meeting types with their seats, the seat's focus text for the brain, the theme instruction and
// the per-seat store of disabled suggestion kinds.

#include "MivraAssistant/AssistantContextRecords.h"
#include "MivraAssistant/AssistantEnum.h"
#include "MivraAssistant/AssistantTypes.h"

#include <QList>
#include <QString>

#include <optional>

enum class AssistantMeetingType {
    General,
    Sales,
    Interview,
    OneOnOne,
    Standup,
    Presentation,
    Negotiation,
    CustomerSuccess,
};
QString rawValue(AssistantMeetingType type);
QString label(AssistantMeetingType type);
// The specialization must be declared before any use of it, so code calling it needs this header.
template <> const QList<AssistantMeetingType> &allCases<AssistantMeetingType>();

// Logic works with value; label is only the wording beside it.
struct AssistantSeat {
    QString value;
    QString label;
    friend bool operator==(const AssistantSeat &, const AssistantSeat &) = default;
};

namespace AssistantMeetingTypes {
QList<AssistantSeat> sides(AssistantMeetingType type);
QString defaultSide(AssistantMeetingType type, std::optional<AssistantCalendarRole> calendarRole);
AssistantMeetingType fromSummaryStyle(const std::optional<QString> &style);
QString promptFocus(AssistantMeetingType type, const QString &side);
} // namespace AssistantMeetingTypes

QString assistantThemeInstruction(AssistantMeetingType type, const QString &side,
                                  const QString &objective);

// A forward declaration is enough because defaultDisabled takes the profile by reference; callers
// that build one need its full header.
struct AssistantSeatProfile;

namespace AssistantKindPreferences {
QString storageKey(AssistantMeetingType type, const QString &side);
AssistantKindSet defaultDisabled(const AssistantSeatProfile &profile);
std::optional<AssistantKindSet> decode(const std::optional<QString> &stored);
QString encode(const AssistantKindSet &kinds);
AssistantKindSet allowedKinds(const AssistantKindSet &disabled);
AssistantKindSet toggled(AssistantSuggestionKind kind, const AssistantKindSet &kinds);
} // namespace AssistantKindPreferences
