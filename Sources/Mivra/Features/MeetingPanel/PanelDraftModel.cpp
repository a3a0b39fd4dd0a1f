#include "Features/MeetingPanel/PanelDraftModel.h"

#include "Features/MeetingPanel/MeetingPanelRules.h"
#include "MivraMeetingSettings/MeetingLanguages.h"

using namespace Qt::StringLiterals;
namespace Rules = MeetingPanelRules;

PanelDraftModel::PanelDraftModel(const MeetingPanelSubject &panel, QObject *parent)
    : QObject(parent), m_panel(panel)
{
}

void PanelDraftModel::fill(const ReviewDetail &detail)
{
    m_title = detail.title.value_or(QString());
    m_recordingMode = meetingRecordingMode(detail.recordVideo);
    m_language = detail.language.value_or(u"team-default"_s);
    m_style = detail.style.value_or(u"general"_s);
    m_visibility = meetingVisibility(detail.accessLevel);
    m_viewerIds.clear();
    for (const ReviewViewer &viewer : detail.viewers)
        m_viewerIds << viewer.userId;
}

ReviewEditPayload PanelDraftModel::payload(const ReviewDetail &detail) const
{
    MeetingSettingsDraft draft;
    draft.title = m_title;
    draft.recordingMode = m_recordingMode;
    if (m_language != u"team-default")
        draft.language = m_language;
    draft.style = m_style;
    draft.visibility = m_visibility;
    draft.viewerIds = m_viewerIds;
    draft.applyToSeries = m_applyToSeries;
    QStringList originalViewers;
    for (const ReviewViewer &viewer : detail.viewers)
        originalViewers << viewer.userId;
    return ReviewEditPayload::changes(detail.title, detail.recordVideo, detail.language,
                                      detail.style, detail.status == ReviewStatus::scheduled,
                                      detail.isRecurring, draft, detail.accessLevel,
                                      detail.canManagePrivacy, originalViewers);
}

void PanelDraftModel::updateLists()
{
    const std::optional<ReviewDetail> &detail = m_panel.detail();
    QList<PanelPeopleModel::Row> participants;
    if (detail) {
        for (const ReviewParticipant &p : detail->participants)
            participants << PanelPeopleModel::Row{
                p.userId, p.displayName() + u" — "_s + p.reasonLabel(), QString(), QString()};
    }
    m_participants.setRows(participants);

    QList<PanelPeopleModel::Row> viewers;
    for (const QString &id : m_viewerIds) {
        QString name = m_panel.memberName(id);
        if (detail) {
            for (const ReviewViewer &viewer : detail->viewers) {
                if (viewer.userId == id) {
                    name = viewer.displayName();
                    break;
                }
            }
        }
        viewers << PanelPeopleModel::Row{id, name, QString(), QString()};
    }
    m_viewers.setRows(viewers);
}

void PanelDraftModel::setTitle(const QString &title)
{
    if (title == m_title)
        return;
    m_title = title;
    emit edited();
}

void PanelDraftModel::setRecordingMode(const QString &raw)
{
    const auto mode = meetingRecordingModeFromRawValue(raw);
    if (!mode || *mode == m_recordingMode)
        return;
    m_recordingMode = *mode;
    emit edited();
}

void PanelDraftModel::setLanguage(const QString &code)
{
    if (code == m_language)
        return;
    m_language = code;
    emit edited();
}

void PanelDraftModel::setStyle(const QString &style)
{
    if (style == m_style)
        return;
    m_style = style;
    emit edited();
}

void PanelDraftModel::setVisibility(const QString &raw)
{
    const auto visibility = meetingVisibilityFromRawValue(raw);
    if (!visibility || *visibility == m_visibility)
        return;
    m_visibility = *visibility;
    emit edited();
}

void PanelDraftModel::setApplyToSeries(bool on)
{
    if (on == m_applyToSeries)
        return;
    m_applyToSeries = on;
    emit edited();
}

QList<PanelMenuOption> PanelDraftModel::recordingOptions() const
{
    QList<PanelMenuOption> options;
    for (MeetingRecordingMode mode : allMeetingRecordingModes())
        options << PanelMenuOption{rawValue(mode), label(mode, m_panel.teamRecordVideo())};
    return options;
}

QList<PanelMenuOption> PanelDraftModel::languageOptions() const
{
    QList<PanelMenuOption> options{
        {u"team-default"_s, Rules::languageLabel(u"team-default"_s, m_panel.teamLanguage())}};
    for (const MeetingLanguages::Language &language : MeetingLanguages::all())
        options << PanelMenuOption{language.code, language.label};
    return options;
}

QList<PanelMenuOption> PanelDraftModel::styleOptions() const
{
    QList<PanelMenuOption> options;
    for (const MeetingSummaryStyles::Option &style : MeetingSummaryStyles::all())
        options << PanelMenuOption{style.value, style.label};
    return options;
}

QList<PanelMenuOption> PanelDraftModel::visibilityOptions() const
{
    QList<PanelMenuOption> options;
    for (MeetingVisibility visibility : allMeetingVisibilities())
        options << PanelMenuOption{rawValue(visibility), Rules::visibilityOptionText(visibility)};
    return options;
}

QString PanelDraftModel::recordingLabel() const
{
    return label(m_recordingMode, m_panel.teamRecordVideo());
}

QString PanelDraftModel::languageLabel() const
{
    return Rules::languageLabel(m_language, m_panel.teamLanguage());
}

QString PanelDraftModel::styleLabel() const
{
    return Rules::styleLabel(m_style);
}

QString PanelDraftModel::visibilityLabel() const
{
    return Rules::visibilityOptionText(m_visibility);
}

bool PanelDraftModel::isScheduled() const
{
    const std::optional<ReviewDetail> &detail = m_panel.detail();
    return detail && detail->status == ReviewStatus::scheduled;
}

bool PanelDraftModel::canChangeStyle() const
{
    const std::optional<ReviewDetail> &detail = m_panel.detail();
    return detail && Rules::canChangeStyle(detail->status);
}

bool PanelDraftModel::canManagePrivacy() const
{
    const std::optional<ReviewDetail> &detail = m_panel.detail();
    return !detail || detail->canManagePrivacy;
}

QList<PanelMenuOption> PanelDraftModel::selectableMembers() const
{
    QStringList participantIds;
    if (const std::optional<ReviewDetail> &detail = m_panel.detail()) {
        for (const ReviewParticipant &p : detail->participants)
            participantIds << p.userId;
    }
    QList<PanelMenuOption> options;
    for (const QString &id :
         MeetingViewerSelection::selectable(m_panel.memberIds(), participantIds, m_viewerIds))
        options << PanelMenuOption{id, m_panel.memberName(id)};
    return options;
}

QString PanelDraftModel::linkBlockedReason() const
{
    const std::optional<ReviewDetail> &detail = m_panel.detail();
    return Rules::linkBlockedReason(detail ? &*detail : nullptr).value_or(QString());
}

void PanelDraftModel::addViewer(const QString &id)
{
    if (id.isEmpty() || !canManagePrivacy() || m_panel.editLocked())
        return;
    m_viewerIds << id;
    updateLists();
    emit edited();
}

void PanelDraftModel::removeViewer(const QString &id)
{
    if (!canManagePrivacy() || m_panel.editLocked() || !m_viewerIds.removeAll(id))
        return;
    updateLists();
    emit edited();
}
