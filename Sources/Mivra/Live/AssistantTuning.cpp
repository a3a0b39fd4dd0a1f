/*
 * Holds the assistant's settings and turns each real change into signals, while setting a value
 * already held does nothing. Type and seat together form the key for the switched-off kinds, so
 * changing either one reloads them from the user defaults. The setters that take raw names parse
 * them first and leave the setting alone when the name is unknown.
 */
#include "Live/AssistantTuning.h"

#include "MivraAssistant/AssistantSeatProfile.h"
#include "MivraAssistant/AssistantSuggestionPolicy.h"
#include "Preferences/UserDefaults.h"

using namespace Qt::StringLiterals;

AssistantTuning::AssistantTuning(const AssistantCall &call, QObject *parent)
    : QObject(parent), m_call(call),
      m_side(AssistantMeetingTypes::sides(AssistantMeetingType::General).value(0).value)
{
}

void AssistantTuning::reset()
{
    m_customized = false;
    // Does nothing when the type is already general, so the seat is set separately below; that
    // also replaces the first seat, which a type change picks, with the default one.
    setMeetingType(AssistantMeetingType::General);
    setSide(AssistantMeetingTypes::defaultSide(AssistantMeetingType::General, std::nullopt));
}

void AssistantTuning::readPreferences()
{
    const std::optional<QString> level = m_call.preferences().string(u"assistantContextLevel"_s);
    // A missing or unrecognised stored level falls back to Related.
    setContextLevel(fromRawValue<AssistantContextLevel>(level.value_or(QString()))
                        .value_or(AssistantContextLevel::Related));
    loadDisabledKinds();
}

void AssistantTuning::setMeetingType(AssistantMeetingType type)
{
    if (type == m_meetingType)
        return;
    // The type must be stored before the seat is set, because setSide loads the kinds for the pair
    // as it stands at that moment.
    m_meetingType = type;
    setSide(AssistantMeetingTypes::sides(type).value(0).value);
    // Needed when the new type's first seat has the same value as the old seat: setSide then
    // returns early and loads nothing. Otherwise this second load finds the same set and stays
    // silent.
    loadDisabledKinds();
    emit touched();
    emit changed();
}

void AssistantTuning::setMeetingTypeName(const QString &raw)
{
    if (const std::optional<AssistantMeetingType> type = fromRawValue<AssistantMeetingType>(raw))
        setMeetingType(*type);
}

void AssistantTuning::setSide(const QString &side)
{
    if (side == m_side)
        return;
    m_side = side;
    loadDisabledKinds();
    emit touched();
    emit changed();
}

void AssistantTuning::setObjective(const QString &objective)
{
    if (objective == m_objective)
        return;
    m_objective = objective;
    emit touched();
    emit changed();
}

void AssistantTuning::setContextLevel(AssistantContextLevel level)
{
    if (level == m_contextLevel)
        return;
    m_contextLevel = level;
    emit changed();
    emit contextLevelChanged();
}

void AssistantTuning::setContextLevelName(const QString &raw)
{
    if (const std::optional<AssistantContextLevel> level = fromRawValue<AssistantContextLevel>(raw))
        setContextLevel(*level);
}

void AssistantTuning::loadDisabledKinds()
{
    const AssistantSeatProfile profile = AssistantSeatProfile::profile(m_meetingType, m_side);
    const std::optional<AssistantKindSet> stored = AssistantKindPreferences::decode(
        m_call.preferences().string(AssistantKindPreferences::storageKey(m_meetingType, m_side)));
    // A stored choice replaces the profile's defaults outright; the two are not merged.
    const AssistantKindSet disabled =
        stored ? *stored : AssistantKindPreferences::defaultDisabled(profile);
    if (disabled == m_disabledKinds)
        return;
    m_disabledKinds = disabled;
    emit changed();
}

QStringList AssistantTuning::disabledKindNames() const
{
    QStringList names;
    for (AssistantSuggestionKind kind : allCases<AssistantSuggestionKind>())
        if (m_disabledKinds.contains(kind))
            names << rawValue(kind);
    return names;
}

void AssistantTuning::toggleKind(AssistantSuggestionKind kind)
{
    const AssistantKindSet kinds = AssistantKindPreferences::toggled(kind, m_disabledKinds);
    // Saved under the current pair before the signals go out, so a reload set off by a listener
    // reads the new set.
    m_call.preferences().setValue(AssistantKindPreferences::storageKey(m_meetingType, m_side),
                                  AssistantKindPreferences::encode(kinds));
    m_disabledKinds = kinds;
    emit touched();
    emit changed();
}

void AssistantTuning::toggleKindName(const QString &raw)
{
    if (const std::optional<AssistantSuggestionKind> kind =
            fromRawValue<AssistantSuggestionKind>(raw))
        toggleKind(*kind);
}
