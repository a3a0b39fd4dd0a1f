#pragma once

// The content panel under the overlay's toolbar: which call it shows and the tab models it hosts.
// The controller gives it the call (source), the overlay's state, the call's assistant once there
// is one, and the service; it keeps its tabs in step with them.

#include "Automation/OverlaySource.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class APIClient;
class AuthManager;
class MeetingAssistantModel;
class MeetingOverlayState;

class OverlayContentModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The overlay's controller owns its content.")
    Q_PROPERTY(MeetingOverlayState *state READ state CONSTANT)

public:
    OverlayContentModel(MeetingOverlayState *state, APIClient *api, AuthManager *auth,
                        QObject *parent = nullptr);
    ~OverlayContentModel() override;

    MeetingOverlayState *state() const { return m_state; }

    // The call shown; tabs start following it and stop following the previous one.
    void setSource(const OverlaySource &source);
    // The call's assistant, or none (set again when one is made after the meeting id is known).
    void setAssistant(MeetingAssistantModel *assistant);
    // Ends every live update; called when the overlay hides.
    void clear();

private:
    MeetingOverlayState *m_state = nullptr;
    QPointer<APIClient> m_api;
    QPointer<AuthManager> m_auth;
    std::optional<OverlaySource> m_source;
    QPointer<MeetingAssistantModel> m_assistant;
};
