#include "Features/MeetingPanel/PanelSummaryModel.h"

#include "Features/MeetingPanel/MeetingPanelRules.h"
#include "Features/MeetingPanel/PanelDraftModel.h"

using namespace Qt::StringLiterals;
namespace Rules = MeetingPanelRules;

namespace {

PanelPeopleModel::Row personRow(const Rules::Attendee &person)
{
    return {QString(), Rules::primaryLine(person), Rules::secondaryLine(person),
            Rules::initials(person)};
}

PanelActionRow gadget(const Rules::ActionRow &row)
{
    return {row.shown, row.title, row.caption, row.switchOn, row.enabled};
}

} // namespace

PanelSummaryModel::PanelSummaryModel(const MeetingPanelSubject &panel, const PanelDraftModel &draft,
                                     QObject *parent)
    : QObject(parent), m_panel(panel), m_draft(draft)
{
}

QString PanelSummaryModel::headerTitle() const
{
    const QString typed = m_draft.title().trimmed();
    if (!typed.isEmpty())
        return typed;
    if (const std::optional<ReviewDetail> &detail = m_panel.detail())
        return detail->displayTitle();
    if (const auto e = m_panel.event())
        return e->displayTitle();
    return u"Meeting details"_s;
}

QString PanelSummaryModel::headerMeta() const
{
    const std::optional<ReviewDetail> &detail = m_panel.detail();
    const std::optional<CalendarEvent> e = m_panel.event();
    QString organizer;
    if (detail && detail->owner)
        organizer = detail->owner->displayName();
    else if (e && e->user)
        organizer = e->user->displayName();
    std::optional<QDateTime> date = detail ? detail->date() : std::nullopt;
    if (!date && e && e->start)
        date = e->start->date();
    return Rules::headerMeta(organizer, date);
}

Kit::Summary::StatusLook PanelSummaryModel::badge() const
{
    if (const std::optional<ReviewDetail> &detail = m_panel.detail())
        return Kit::Summary::statusBadge(rawValue(detail->status));
    if (const std::optional<CalendarEvent> e = m_panel.event())
        return Kit::Summary::eventStatusBadge(e->reviewStatus, e->confirmed.value_or(false));
    return {};
}

bool PanelSummaryModel::isRecurring() const
{
    if (const std::optional<ReviewDetail> &detail = m_panel.detail())
        return detail->isRecurring;
    const auto e = m_panel.event();
    return e && e->isRecurring;
}

QString PanelSummaryModel::overviewText() const
{
    if (const std::optional<ReviewDetail> &detail = m_panel.detail())
        return detail->overviewText().value_or(QString());
    if (const auto e = m_panel.event())
        return e->description.value_or(QString()).trimmed();
    return QString();
}

QString PanelSummaryModel::dateText() const
{
    if (const std::optional<ReviewDetail> &detail = m_panel.detail())
        return Rules::dateText(detail->date());
    const auto e = m_panel.event();
    if (e && e->start)
        return Rules::dateText(e->start->date());
    return Rules::dateText(std::nullopt);
}

std::optional<QString> PanelSummaryModel::callLink() const
{
    if (const std::optional<ReviewDetail> &detail = m_panel.detail())
        return detail->callUrl;
    if (const auto e = m_panel.event())
        return e->hangoutLink;
    return std::nullopt;
}

QString PanelSummaryModel::linkLabel() const
{
    return Rules::meetingLinkLabel(callLink().value_or(QString()));
}

QString PanelSummaryModel::linkUrl() const
{
    return Rules::openableLink(callLink());
}

PanelActionRow PanelSummaryModel::notesRow() const
{
    const std::optional<ReviewDetail> &detail = m_panel.detail();
    return detail ? gadget(Rules::notesRow(detail->status)) : PanelActionRow();
}

PanelActionRow PanelSummaryModel::recordRow() const
{
    const QDateTime now = m_panel.now();
    if (const std::optional<ReviewDetail> &detail = m_panel.detail())
        return gadget(
            Rules::recordRow(detail->status, Rules::canRestore(*detail, now), m_panel.isBusy()));
    if (const auto e = m_panel.event())
        return gadget(Rules::eventRecordRow(e->hangoutLink.has_value(), Rules::eventIsPast(*e, now),
                                            m_panel.isBusy()));
    return {};
}

PanelActionRow PanelSummaryModel::recordLocallyRow() const
{
    if ((!m_panel.detail() && !m_panel.event()) || !callLink())
        return {};
    return gadget(Rules::recordLocallyRow(m_panel.isBusy()));
}

void PanelSummaryModel::updateColumns()
{
    QList<Rules::Attendee> invited;
    QList<Rules::Attendee> attended;
    std::optional<Rules::Attendee> host;
    if (const std::optional<ReviewDetail> &detail = m_panel.detail()) {
        if (detail->calendarInfo)
            invited = Rules::invitedFrom(detail->calendarInfo->attendees);
        attended = Rules::attendedFrom(detail->transcriptSpeakers);
        if (detail->owner)
            host = Rules::Attendee{detail->owner->displayName(), detail->owner->email, {}};
    } else if (const auto e = m_panel.event()) {
        invited = Rules::invitedFrom(e->attendees.value_or(QList<CalendarEventAttendee>()));
        if (e->user)
            host = Rules::Attendee{e->user->displayName(), e->user->email, {}};
    }
    const QList<Rules::Column> columns = Rules::participantColumns(invited, attended, host);
    m_columnTitles.clear();
    QList<PanelPeopleModel::Row> rows[2];
    for (int i = 0; i < columns.size() && i < 2; ++i) {
        m_columnTitles << columns[i].title;
        for (const Rules::Attendee &person : columns[i].people)
            rows[i] << personRow(person);
    }
    m_firstColumn.setRows(rows[0]);
    m_secondColumn.setRows(rows[1]);
}
