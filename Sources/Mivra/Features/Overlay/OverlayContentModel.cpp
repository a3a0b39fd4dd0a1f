#include "OverlayContentModel.h"

#include "API/APIClient.h"
#include "Auth/AuthManager.h"
#include "Features/Overlay/MeetingOverlayState.h"
#include "Live/MeetingAssistantModel.h"

OverlayContentModel::OverlayContentModel(MeetingOverlayState *state, APIClient *api,
                                         AuthManager *auth, QObject *parent)
    : QObject(parent), m_state(state), m_api(api), m_auth(auth)
{
}

OverlayContentModel::~OverlayContentModel() = default;

void OverlayContentModel::setSource(const OverlaySource &source)
{
    m_source = source;
}

void OverlayContentModel::setAssistant(MeetingAssistantModel *assistant)
{
    m_assistant = assistant;
}

void OverlayContentModel::clear()
{
    m_source.reset();
    m_assistant.clear();
}
