#include "OverlayAssistantHeader.h"

#include "Features/Overlay/Tabs/OverlayAssistantModel.h"
#include "Features/Overlay/Tabs/OverlayAssistantRules.h"

using Choice = OverlayChoiceList::Choice;

OverlayAssistantHeader::OverlayAssistantHeader(QObject *parent)
    : QObject(parent), m_types(new OverlayChoiceList(this)), m_seats(new OverlayChoiceList(this)),
      m_levels(new OverlayChoiceList(this)), m_legend(new OverlayChoiceList(this))
{
    refresh();
}

void OverlayAssistantHeader::setAssistant(MeetingAssistantModel *assistant)
{
    if (assistant == m_assistant)
        return;
    if (m_assistant)
        disconnect(m_assistant, nullptr, this, nullptr);
    m_assistant = assistant;
    if (assistant) {
        connect(assistant, &MeetingAssistantModel::themeChanged, this,
                &OverlayAssistantHeader::refresh);
        connect(assistant, &QObject::destroyed, this, &OverlayAssistantHeader::refresh,
                Qt::QueuedConnection);
    }
    refresh();
}

QString OverlayAssistantHeader::meetingTypeTitle() const
{
    return m_assistant ? label(m_assistant->meetingType()) : QString();
}

QString OverlayAssistantHeader::seatTitle() const
{
    return m_assistant
               ? OverlayAssistantRules::seatLabel(m_assistant->meetingType(), m_assistant->side())
               : QString();
}

QString OverlayAssistantHeader::contextTitle() const
{
    return m_assistant ? label(m_assistant->contextLevel()) : QString();
}

QString OverlayAssistantHeader::objective() const
{
    return m_assistant ? m_assistant->objective() : QString();
}

void OverlayAssistantHeader::setObjective(const QString &objective)
{
    if (m_assistant)
        m_assistant->setObjective(objective);
}

void OverlayAssistantHeader::chooseMeetingType(const QString &value)
{
    const std::optional<AssistantMeetingType> type = fromRawValue<AssistantMeetingType>(value);
    if (!m_assistant || !type)
        return;
    // Even the type already chosen counts as the user's choice.
    m_assistant->setThemeWasCustomized(true);
    m_assistant->setMeetingType(*type);
}

void OverlayAssistantHeader::chooseSeat(const QString &value)
{
    if (!m_assistant)
        return;
    const QList<AssistantSeat> seats = AssistantMeetingTypes::sides(m_assistant->meetingType());
    if (std::none_of(seats.cbegin(), seats.cend(),
                     [&](const AssistantSeat &seat) { return seat.value == value; }))
        return;
    m_assistant->setThemeWasCustomized(true);
    m_assistant->setSide(value);
}

void OverlayAssistantHeader::chooseContextLevel(const QString &value)
{
    // Only this session: the stored preference stays as it is.
    if (m_assistant)
        m_assistant->setContextLevelName(value);
}

void OverlayAssistantHeader::toggleKind(const QString &value)
{
    if (m_assistant)
        m_assistant->toggleKindName(value);
}

void OverlayAssistantHeader::refresh()
{
    QList<Choice> types, seats, levels, legend;
    if (m_assistant) {
        for (AssistantMeetingType type : allCases<AssistantMeetingType>())
            types.append({rawValue(type), label(type), type == m_assistant->meetingType()});
        for (const AssistantSeat &seat : AssistantMeetingTypes::sides(m_assistant->meetingType()))
            seats.append({seat.value, seat.label, seat.value == m_assistant->side()});
        for (AssistantContextLevel level : allCases<AssistantContextLevel>())
            levels.append({rawValue(level), label(level), level == m_assistant->contextLevel()});
        for (AssistantSuggestionKind kind : allCases<AssistantSuggestionKind>()) {
            const bool on = !m_assistant->disabledKinds().contains(kind);
            legend.append({rawValue(kind), OverlayAssistantRules::legendLabel(kind), on,
                           OverlayAssistantModel::kindIcon(kind),
                           OverlayAssistantRules::legendToolTip(kind, on)});
        }
    }
    m_types->setChoices(types);
    m_seats->setChoices(seats);
    m_levels->setChoices(levels);
    m_legend->setChoices(legend);
    emit changed();
}
