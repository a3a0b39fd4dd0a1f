#include "Features/MeetingPanel/PanelEventSettingsModel.h"

#include "API/APIError.h"
#include "API/CalendarApi.h"
#include "Features/MeetingPanel/MeetingPanelRules.h"

#include <QPointer>

using namespace Qt::StringLiterals;
namespace Rules = MeetingPanelRules;

PanelEventSettingsModel::PanelEventSettingsModel(const MeetingPanelSubject &panel, QObject *parent)
    : QObject(parent), m_panel(panel)
{
}

QString PanelEventSettingsModel::eventTitle() const
{
    const auto e = m_panel.event();
    return e ? e->displayTitle() : QString();
}

QString PanelEventSettingsModel::teamRecordingLabel() const
{
    return label(MeetingRecordingMode::teamDefault, m_panel.teamRecordVideo());
}

QString PanelEventSettingsModel::teamLanguageText() const
{
    return u"Team default (%1)"_s.arg(Rules::teamLanguageLabel(m_panel.teamLanguage()));
}

bool PanelEventSettingsModel::switchEnabled() const
{
    const auto e = m_panel.event();
    return e && e->hangoutLink && !Rules::eventIsPast(*e, m_panel.now()) && !m_panel.isBusy();
}

bool PanelEventSettingsModel::hasSeries() const
{
    const auto e = m_panel.event();
    return e && e->meetingKey.has_value();
}

QString PanelEventSettingsModel::visibilityLabel() const
{
    return Rules::visibilityOptionText(m_visibility);
}

QList<PanelMenuOption> PanelEventSettingsModel::visibilityOptions() const
{
    QList<PanelMenuOption> options;
    for (MeetingVisibility visibility : allMeetingVisibilities())
        options << PanelMenuOption{rawValue(visibility), Rules::visibilityOptionText(visibility)};
    return options;
}

QList<PanelMenuOption> PanelEventSettingsModel::selectableMembers() const
{
    QList<PanelMenuOption> options;
    for (const QString &id :
         MeetingViewerSelection::selectable(m_panel.memberIds(), {}, m_viewerIds))
        options << PanelMenuOption{id, m_panel.memberName(id)};
    return options;
}

void PanelEventSettingsModel::updateLists()
{
    QList<PanelPeopleModel::Row> rows;
    for (const QString &id : m_viewerIds)
        rows << PanelPeopleModel::Row{id, m_panel.memberName(id), QString(), QString()};
    m_viewers.setRows(rows);
}

void PanelEventSettingsModel::clear()
{
    m_visibility = MeetingVisibility::team;
    m_viewerIds.clear();
    m_loaded = false;
    m_failed = false;
    updateLists();
}

QCoro::Task<void> PanelEventSettingsModel::load(QString teamId, std::function<bool()> applies)
{
    QPointer<PanelEventSettingsModel> self(this);
    const std::optional<CalendarEvent> shown = m_panel.event();
    QPointer<APIClient> client = m_panel.client();
    if (!shown || !client)
        co_return;
    try {
        EventVisibility answer =
            co_await client->calendar().getCalendarEventVisibility(shown->id, teamId);
        if (!self || !applies())
            co_return;
        m_visibility = meetingVisibility(answer.accessLevel);
        m_viewerIds = answer.viewerUserIds.value_or(QStringList());
        m_loaded = true;
        m_failed = false;
        updateLists();
        emit edited();
    } catch (...) {
        // The field stays disabled on its first value and says it could not be read; a
        // cancelled read says nothing.
        if (self && applies() && !describeFailure(std::current_exception()).isCancelled) {
            m_failed = true;
            emit edited();
        }
    }
}

void PanelEventSettingsModel::retry()
{
    if (!m_failed)
        return;
    m_failed = false;
    emit edited();
    emit reloadRequested();
}

void PanelEventSettingsModel::chooseVisibility(const QString &raw)
{
    const auto visibility = meetingVisibilityFromRawValue(raw);
    if (visibility && m_loaded && !m_saving)
        save(*visibility, m_viewerIds);
}

void PanelEventSettingsModel::addViewer(const QString &id)
{
    if (!id.isEmpty() && !m_saving)
        save(m_visibility, m_viewerIds + QStringList{id});
}

void PanelEventSettingsModel::removeViewer(const QString &id)
{
    if (m_saving)
        return;
    QStringList ids = m_viewerIds;
    ids.removeAll(id);
    save(m_visibility, ids);
}

void PanelEventSettingsModel::save(MeetingVisibility visibility, const QStringList &viewerIds)
{
    const auto e = m_panel.event();
    const QString teamId = m_panel.workspaceId();
    if (!e || teamId.isEmpty() || !m_panel.client())
        return;
    const MeetingVisibility previous = m_visibility;
    const QStringList previousIds = m_viewerIds;
    m_visibility = visibility;
    m_viewerIds = viewerIds;
    m_saving = true;
    updateLists();
    emit edited();
    const QString eventId = e->id;
    const std::function<void()> onChanged = m_panel.changeListener();
    saveTask(eventId, teamId, visibility, viewerIds, previous, previousIds, onChanged);
}

QCoro::Task<void>
PanelEventSettingsModel::saveTask(QString eventId, QString teamId, MeetingVisibility visibility,
                                  QStringList viewerIds, MeetingVisibility previous,
                                  QStringList previousIds, std::function<void()> onChanged)
{
    QPointer<PanelEventSettingsModel> self(this);
    QPointer<APIClient> client = m_panel.client();
    const QString level = rawValue(visibility);
    const QStringList submitted = submittedViewerIds(visibility, viewerIds);
    try {
        co_await client->calendar().setCalendarEventVisibility(eventId, teamId, level, submitted);
        if (onChanged)
            onChanged();
        if (!self)
            co_return;
    } catch (...) {
        if (!self)
            co_return;
        m_visibility = previous;
        m_viewerIds = previousIds;
        updateLists();
        // A refused session was already reported by the client, which signs the account out.
        const FailureText text = describeFailure(std::current_exception());
        if (!text.isCancelled)
            emit failedToSave(text.message);
    }
    m_saving = false;
    emit edited();
}
