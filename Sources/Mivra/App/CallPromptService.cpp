#include "App/CallPromptService.h"

#include "API/CalendarApi.h"
#include "API/MeetingsApi.h"
#include "API/SignalWait.h"
#include "App/MeetingInviteRules.h"
#include "Auth/AuthManager.h"
#include "Contracts/MeetingOverlay.h"
#include "Contracts/Navigator.h"
#include "Contracts/Recorder.h"
#include "MivraMeetingSettings/BotMeetingLogic.h"
#include "Preferences/DesktopPrefs.h"

#include <memory>

CallPromptService::CallPromptService(Services services, QObject *parent)
    : CallPrompt(parent), m_api(services.api), m_auth(services.auth),
      m_navigator(services.navigator), m_recorder(std::move(services.recorder)),
      m_focusWindow(std::move(services.focusWindow)), m_overlay(std::move(services.overlay))
{
}

void CallPromptService::followOverlay()
{
    MeetingOverlay *current = overlay();
    if (current == m_followed)
        return;
    if (m_followed)
        disconnect(m_followed, nullptr, this, nullptr);
    m_followed = current;
    if (current)
        connect(current, &MeetingOverlay::notetakerStatusChanged, this,
                &CallPrompt::botStatusChanged);
}

void CallPromptService::meetingDetected(const DetectedMeeting &meeting)
{
    const Recorder *current = recorder();
    if (!m_auth || !m_auth->isSignedIn() || !current || current->isBusy())
        return;
    const auto platform = [&] {
        switch (meeting.platform) {
        case DetectedMeeting::Platform::googleMeet:
            return DesktopPrefs::Platform::GoogleMeet;
        case DetectedMeeting::Platform::teams:
            return DesktopPrefs::Platform::Teams;
        case DetectedMeeting::Platform::zoom:
            return DesktopPrefs::Platform::Zoom;
        case DetectedMeeting::Platform::slack:
            return DesktopPrefs::Platform::Slack;
        }
        return DesktopPrefs::Platform::Zoom;
    }();
    if (!DesktopPrefs::shared().notifies(platform))
        return;
    followOverlay();
    const QString botStatus =
        m_followed ? m_followed->notetakerStatusFor(meeting.callUrlText(), meeting.windowTitle)
                   : QString();
    Q_EMIT meetingPromptRequested(meeting, botStatus);
    // The notetaker meetings are fetched again for every call offered; the prompt follows the
    // answer.
    if (m_followed)
        m_followed->refreshNotetakerMeetings();
}

void CallPromptService::recordDetectedMeeting(const DetectedMeeting &meeting)
{
    Recorder *current = recorder();
    if (!current)
        return;
    current->prepareForCall(meeting.windowTitle, meeting.callUrl.value_or(QString()));
    if (m_navigator)
        m_navigator->openRecorder();
    if (m_focusWindow)
        m_focusWindow();
    current->start();
}

QCoro::Task<QString> CallPromptService::refreshedNotetakerStatus(DetectedMeeting meeting)
{
    MeetingOverlay *current = overlay();
    if (!current)
        co_return QString();
    struct Answer {
        bool given = false;
        QString status;
    };
    auto answer = std::make_shared<Answer>();
    auto relay = std::make_unique<SignalRelay>();
    QPointer<SignalRelay> waiting = relay.get();
    std::function<void(const QString &)> onAnswer = [answer, waiting](const QString &status) {
        answer->given = true;
        answer->status = status;
        if (waiting)
            waiting->pass();
    };
    const QString callUrl = meeting.callUrlText();
    current->refreshNotetakerStatusFor(callUrl, meeting.windowTitle, std::move(onAnswer));
    if (!answer->given)
        co_await qCoro(relay.get(), &SignalRelay::passed);
    co_return answer->status;
}

QCoro::Task<QString> CallPromptService::inviteBot(DetectedMeeting meeting)
{
    if (!m_auth)
        co_return QString();
    QPointer<CallPromptService> self(this);
    // The notetaker may be on its way already (another device, the calendar): asked afresh.
    const QString status = co_await refreshedNotetakerStatus(meeting);
    if (!self || !m_auth)
        co_return QString();
    if (!status.isEmpty() && botMeetingStatusFromRawValue(status))
        co_return status;
    const std::optional<QString> teamId = m_auth->activeTeamId();
    if (!teamId)
        throw MeetingInviteError(MeetingInviteError::Kind::NoTeam);
    QPointer<APIClient> api = m_api;
    std::exception_ptr earlier;
    try {
        const QList<CalendarEvent> events =
            co_await api->calendar().calendarEvents(std::nullopt, 500);
        if (const auto event = MeetingInviteRules::matchingCalendarEvent(
                meeting, events, QDateTime::currentDateTimeUtc())) {
            if (api)
                co_await api->calendar().confirmCalendarEvent(event->id, *teamId);
            co_return QString();
        }
    } catch (...) {
        earlier = std::current_exception();
    }
    // No event matched, or the calendar road failed: send the notetaker to the link itself.
    if (earlier && !meeting.callUrl)
        std::rethrow_exception(earlier);
    if (!meeting.callUrl || meeting.callUrl->isEmpty())
        throw MeetingInviteError(MeetingInviteError::Kind::NoMeetingLink);
    if (api)
        co_await api->meetings().inviteBot(*teamId, meeting.windowTitle, *meeting.callUrl);
    co_return QString();
}
