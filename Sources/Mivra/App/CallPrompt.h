#pragma once

// A call the detector found: the meeting prompt shows when it may (signed in, not recording, the
// call's platform switched on in the preferences). Its two actions: record the call here, or
// invite the notetaker (through the matching calendar event, else to the call's link) unless,
// asked afresh, the notetaker already has a meeting for the call.

#include "MeetingDetection/DetectedMeeting.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>
#include <exception>
#include <functional>

class APIClient;
class AuthManager;
class MeetingOverlay;
class Navigator;
class Recorder;

// The errors of inviting the notetaker to a detected call.
class MeetingInviteError : public std::exception {
public:
    enum class Kind { NoMeetingLink, NoTeam };
    explicit MeetingInviteError(Kind kind) : kind(kind) {}
    Kind kind;
    QString message() const;
    const char *what() const noexcept override;
};

class CallPrompt : public QObject {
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

    explicit CallPrompt(Services services, QObject *parent = nullptr);

    void meetingDetected(const DetectedMeeting &meeting);
    // Opens the recorder on the call and starts recording it.
    void recordDetectedMeeting(const DetectedMeeting &meeting);
    // The notetaker meetings are fetched again first: when one matches the call (scheduled, or
    // recorded by the notetaker now), nothing is sent and its raw status is the answer. Otherwise
    // the notetaker is invited and the answer is empty; a failure is thrown.
    QCoro::Task<QString> inviteBot(DetectedMeeting meeting);

Q_SIGNALS:
    // The meeting prompt should show (the prompt panel connects here when it exists).
    void meetingPromptRequested(const DetectedMeeting &meeting, const QString &botStatus);
    // The notetaker's status of the call `callId` (a detected call's id) as fetched afresh; empty
    // when no notetaker meeting matches it.
    void botStatusChanged(const QString &callId, const QString &botStatus);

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
