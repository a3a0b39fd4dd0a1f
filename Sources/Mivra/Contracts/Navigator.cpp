#include "Contracts/Navigator.h"

#include "Contracts/NavigationRules.h"
#include "Contracts/WindowChrome.h"

#include <utility>

Navigator::Navigator(WindowChrome *chrome, QObject *parent) : QObject(parent), m_chrome(chrome) {}

AppPage::Value Navigator::page() const
{
    return NavigationRules::pageFor(m_showRecorder, m_route, m_openedMeeting.isValid(), m_section);
}

QString Navigator::pageTitle() const
{
    switch (page()) {
    case AppPage::Meeting: {
        const QString title = m_openedMeeting.title();
        return title.isEmpty() ? QStringLiteral("Meeting") : title;
    }
    case AppPage::Recorder:
        return QStringLiteral("Recorder");
    case AppPage::AccountSettings:
        return QStringLiteral("Account Settings");
    case AppPage::TeamSettings:
        return QStringLiteral("Team Settings");
    default:
        return NavigationRules::sectionTitle(m_section);
    }
}

QString Navigator::openedMeetingId() const
{
    return m_openedMeeting.id();
}

bool Navigator::inSubpage() const
{
    return NavigationRules::inSubpage(m_showRecorder, m_route, m_openedMeeting.isValid());
}

bool Navigator::settingsRowActive() const
{
    return NavigationRules::settingsRowActive(m_route, m_teamTab == TeamSettingsTab::Topics);
}

bool Navigator::topicRowActive() const
{
    return NavigationRules::topicRowActive(m_route, m_teamTab == TeamSettingsTab::Topics);
}

int Navigator::activeRow() const
{
    return NavigationRules::navRowActive(m_section, m_section, m_showRecorder, m_route,
                                         m_openedMeeting.isValid())
               ? int(m_section)
               : -1;
}

void Navigator::enterFocusPage()
{
    if (m_chrome)
        m_chrome->enterFocusPage();
}

void Navigator::leaveFocusPage(bool focusPageWasOpen)
{
    if (focusPageWasOpen && m_chrome)
        m_chrome->leaveFocusPage();
}

void Navigator::select(Section::Value section)
{
    const bool wasFocus = focusPageOpen();
    m_openedMeeting = MeetingRecord();
    m_showRecorder = false;
    m_route = SettingsRoute::None;
    m_section = section;
    Q_EMIT changed();
    leaveFocusPage(wasFocus);
}

void Navigator::openRecorder()
{
    m_openedMeeting = MeetingRecord();
    m_route = SettingsRoute::None;
    m_showRecorder = true;
    Q_EMIT changed();
    enterFocusPage();
}

void Navigator::open(const MeetingRecord &meeting)
{
    open(meeting, std::nullopt);
}

void Navigator::open(const MeetingRecord &meeting, std::optional<double> seek,
                     const QStringList &mergedFrom)
{
    if (!meeting.isValid())
        return;
    replacePendingSeek(seek, meeting.uriId().isEmpty() ? meeting.id() : meeting.uriId());
    m_showRecorder = false;
    m_route = SettingsRoute::None;
    m_openedMeeting = meeting;
    m_mergedFrom = mergedFrom;
    Q_EMIT changed();
    enterFocusPage();
}

void Navigator::openMeetingId(const QString &uriId)
{
    openMeetingId(uriId, std::nullopt);
}

void Navigator::openMeetingId(const QString &uriId, std::optional<double> seek)
{
    if (uriId.isEmpty())
        return;
    replacePendingSeek(seek, uriId);
    Q_EMIT meetingRequested(uriId, {});
}

void Navigator::openMergedMeeting(const QString &fromUriId, const QString &canonicalUriId,
                                  std::optional<double> seek)
{
    if (canonicalUriId.isEmpty())
        return;
    QStringList mergedFrom = m_openedMeeting.uriId() == fromUriId ? m_mergedFrom : QStringList();
    mergedFrom << fromUriId;
    replacePendingSeek(seek, canonicalUriId);
    Q_EMIT meetingRequested(canonicalUriId, mergedFrom);
}

void Navigator::replacePendingSeek(std::optional<double> seek, const QString &meeting)
{
    if (m_pendingSearchSeek == seek && m_pendingSeekMeeting == meeting)
        return;
    m_pendingSearchSeek = seek;
    m_pendingSeekMeeting = seek ? meeting : QString();
    Q_EMIT pendingSearchSeekChanged();
}

void Navigator::openAccountSettings(AccountSettingsTab::Value tab)
{
    const bool wasFocus = focusPageOpen();
    m_openedMeeting = MeetingRecord();
    m_showRecorder = false;
    m_accountTab = tab;
    m_route = SettingsRoute::Account;
    Q_EMIT changed();
    leaveFocusPage(wasFocus);
}

void Navigator::openTeamSettings(TeamSettingsTab::Value tab)
{
    const bool wasFocus = focusPageOpen();
    m_openedMeeting = MeetingRecord();
    m_showRecorder = false;
    m_teamTab = tab;
    m_route = SettingsRoute::Team;
    Q_EMIT changed();
    leaveFocusPage(wasFocus);
}

void Navigator::openActionItem(const QString &id)
{
    m_showRecorder = false;
    m_route = SettingsRoute::None;
    m_openedMeeting = MeetingRecord();
    m_actionItemsSelectedItemId = id;
    m_section = Section::ActionItems;
    Q_EMIT actionItemsChanged();
    Q_EMIT changed();
}

void Navigator::setActionItemsSelectedItemId(const QString &id)
{
    if (m_actionItemsSelectedItemId == id)
        return;
    m_actionItemsSelectedItemId = id;
    Q_EMIT actionItemsChanged();
}

void Navigator::setActionItemsMeetingFilter(const QString &meetingId)
{
    if (m_actionItemsMeetingFilter == meetingId)
        return;
    m_actionItemsMeetingFilter = meetingId;
    Q_EMIT actionItemsChanged();
}

void Navigator::openActionItems(const QString &meetingId,
                                const std::optional<QString> &selectedItemId)
{
    setActionItemsMeetingFilter(meetingId);
    if (selectedItemId)
        setActionItemsSelectedItemId(*selectedItemId);
    // Leaving the meeting gives the sidebar back; a drawer shown for it stays until closed.
    select(Section::ActionItems);
}

void Navigator::goBack()
{
    const bool wasFocus = focusPageOpen();
    if (m_showRecorder)
        m_showRecorder = false;
    else if (m_route == SettingsRoute::None)
        m_openedMeeting = MeetingRecord();
    else
        m_route = SettingsRoute::None;
    Q_EMIT changed();
    leaveFocusPage(wasFocus);
}

void Navigator::closeMeeting()
{
    m_openedMeeting = MeetingRecord();
    Q_EMIT changed();
    if (m_chrome)
        m_chrome->setMeetingPanel(QVariant());
}

void Navigator::setPendingSearchSeek(double seconds, const QString &meeting)
{
    replacePendingSeek(seconds, meeting);
}

std::optional<double> Navigator::takePendingSearchSeek()
{
    const std::optional<double> seek = std::exchange(m_pendingSearchSeek, std::nullopt);
    m_pendingSeekMeeting.clear();
    if (seek)
        Q_EMIT pendingSearchSeekChanged();
    return seek;
}

std::optional<double> Navigator::takePendingSearchSeek(const QString &id, const QString &uriId)
{
    if (!m_pendingSearchSeek || m_pendingSeekMeeting.isEmpty() ||
        (m_pendingSeekMeeting != id && m_pendingSeekMeeting != uriId))
        return std::nullopt;
    return takePendingSearchSeek();
}
