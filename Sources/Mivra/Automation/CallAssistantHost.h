#pragma once

// The one owner of the call's assistant: for the call under way it starts one
// `MeetingAssistantModel` and stops it when the call ends, and the live screen and the overlay
// both show that model. The call is this machine's recording (while it records, once its meeting
// exists on the service: with the recorder's speaker names and its microphone for spoken
// questions) or else the call the notetaker records that the user watches (its live transcript
// and notes; spoken questions from the user's own microphone). A new call, or none, stops the old
// model before it goes. Main thread only.

#include "Contracts/CallAssistant.h"

#include <QPointer>
#include <functional>

class APIClient;
class AuthManager;
class Recorder;
class RemoteLiveSession;
class UserDefaults;

class CallAssistantHost : public CallAssistant {
    Q_OBJECT
public:
    // `defaults`: where the models read their preferences (the standard store when none).
    CallAssistantHost(APIClient *api, AuthManager *auth, UserDefaults *defaults = nullptr,
                      QObject *parent = nullptr);
    ~CallAssistantHost() override;

    MeetingAssistantModel *model() const override;

    // The recorder followed (its phase and its recording's meeting).
    void setRecorder(Recorder *recorder);
    Recorder *recorder() const { return m_recorder; }
    // The notetaker call being watched; null when none.
    void setRemoteSession(RemoteLiveSession *session);

    // Called on each new model before it starts (tests set its clock and timings).
    void setModelSetup(std::function<void(MeetingAssistantModel *)> setup)
    {
        m_setup = std::move(setup);
    }

    // Starts, keeps or stops the model for the call under way (the host does it by itself when
    // the recorder or the watched call changes).
    void update();

private:
    void stopModel();

    QPointer<APIClient> m_api;
    QPointer<AuthManager> m_auth;
    QPointer<UserDefaults> m_defaults;
    QPointer<Recorder> m_recorder;
    QPointer<RemoteLiveSession> m_session;
    QList<QMetaObject::Connection> m_recorderLinks;
    QPointer<MeetingAssistantModel> m_model;
    QString m_key; // which call the model runs for: "local-" or "remote-" and the meeting
    std::function<void(MeetingAssistantModel *)> m_setup;
};
