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
    AssistantTuning *tuning = assistant ? assistant->tuning() : nullptr;
    if (tuning == m_tuning)
        return;
    if (m_tuning)
        disconnect(m_tuning, nullptr, this, nullptr);
    m_tuning = tuning;
    if (tuning) {
        connect(tuning, &AssistantTuning::changed, this, &OverlayAssistantHeader::refresh);
        connect(tuning, &QObject::destroyed, this, &OverlayAssistantHeader::refresh,
                Qt::QueuedConnection);
    }
    refresh();
}

QString OverlayAssistantHeader::meetingTypeTitle() const
{
    return m_tuning ? label(m_tuning->meetingType()) : QString();
}

QString OverlayAssistantHeader::seatTitle() const
{
    return m_tuning ? OverlayAssistantRules::seatLabel(m_tuning->meetingType(), m_tuning->side())
                    : QString();
}

QString OverlayAssistantHeader::contextTitle() const
{
    return m_tuning ? label(m_tuning->contextLevel()) : QString();
}

QString OverlayAssistantHeader::objective() const
{
    return m_tuning ? m_tuning->objective() : QString();
}

void OverlayAssistantHeader::setObjective(const QString &objective)
{
    if (m_tuning)
        m_tuning->setObjective(objective);
}

void OverlayAssistantHeader::chooseMeetingType(const QString &value)
{
    const std::optional<AssistantMeetingType> type = fromRawValue<AssistantMeetingType>(value);
    if (!m_tuning || !type)
        return;
    // Even the type already chosen counts as the user's choice.
    m_tuning->setCustomized(true);
    m_tuning->setMeetingType(*type);
}

void OverlayAssistantHeader::chooseSeat(const QString &value)
{
    if (!m_tuning)
        return;
    const QList<AssistantSeat> seats = AssistantMeetingTypes::sides(m_tuning->meetingType());
    if (std::none_of(seats.cbegin(), seats.cend(),
                     [&](const AssistantSeat &seat) { return seat.value == value; }))
        return;
    m_tuning->setCustomized(true);
    m_tuning->setSide(value);
}

void OverlayAssistantHeader::chooseContextLevel(const QString &value)
{
    // Only this session: the stored preference stays as it is.
    if (m_tuning)
        m_tuning->setContextLevelName(value);
}

void OverlayAssistantHeader::toggleKind(const QString &value)
{
    if (m_tuning)
        m_tuning->toggleKindName(value);
}

void OverlayAssistantHeader::refresh()
{
    QList<Choice> types, seats, levels, legend;
    if (m_tuning) {
        for (AssistantMeetingType type : allCases<AssistantMeetingType>())
            types.append({rawValue(type), label(type), type == m_tuning->meetingType()});
        for (const AssistantSeat &seat : AssistantMeetingTypes::sides(m_tuning->meetingType()))
            seats.append({seat.value, seat.label, seat.value == m_tuning->side()});
        for (AssistantContextLevel level : allCases<AssistantContextLevel>())
            levels.append({rawValue(level), label(level), level == m_tuning->contextLevel()});
        for (AssistantSuggestionKind kind : allCases<AssistantSuggestionKind>()) {
            const bool on = !m_tuning->disabledKinds().contains(kind);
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
