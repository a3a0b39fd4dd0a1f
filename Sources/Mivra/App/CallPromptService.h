#pragma once

// The program's call prompt: a call the detector found shows the meeting prompt when it may (signed
// in, not recording, the call's platform switched on in the preferences). Its two actions: record
// the call here, or invite the notetaker (through the matching calendar event, else to the call's
// link) unless, asked afresh, the notetaker already has a meeting for the call.

#include "Contracts/CallPrompt.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <functional>

class APIClient;
class AuthManager;
class MeetingOverlay;
class Navigator;
class Recorder;

class CallPromptService : public CallPrompt {
    Q_OBJECT
public:
    // What the prompt works with: the recorder in use now (null while none), and how the main
    // window is brought up.
    struct Services {
        APIClient *api = nullptr;
        AuthManager *auth = nullptr;
        Navigator *navigator = nullptr;
        std::function<Recorder *()> recorder;
        std::function<void()> focusWindow;
        // Knows the notetaker meetings (the recording automation); none: no notetaker status.
        std::function<MeetingOverlay *()> overlay;
    };

    explicit CallPromptService(Services services, QObject *parent = nullptr);

    void meetingDetected(const DetectedMeeting &meeting);
    void recordDetectedMeeting(const DetectedMeeting &meeting) override;
    QCoro::Task<QString> inviteBot(DetectedMeeting meeting) override;

private:
    Recorder *recorder() const { return m_recorder ? m_recorder() : nullptr; }
    MeetingOverlay *overlay() const { return m_overlay ? m_overlay() : nullptr; }
    void followOverlay();
    QCoro::Task<QString> refreshedNotetakerStatus(DetectedMeeting meeting);

    QPointer<APIClient> m_api;
    QPointer<AuthManager> m_auth;
    QPointer<Navigator> m_navigator;
    std::function<Recorder *()> m_recorder;
    std::function<void()> m_focusWindow;
    std::function<MeetingOverlay *()> m_overlay;
    QPointer<MeetingOverlay> m_followed; // whose status changes are passed on
};
