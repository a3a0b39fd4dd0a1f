#include "Models/ScreenModel.h"

#include "API/APIClient.h"
#include "Auth/AuthManager.h"

ScreenModel::ScreenModel(QObject *parent) : PageModel(parent)
{
    m_refresh.setSingleShot(true);
    m_refresh.setInterval(0);
    connect(&m_refresh, &QTimer::timeout, this, [this] {
        if (m_active)
            refreshTick();
    });
}

void ScreenModel::setApi(APIClient *api)
{
    if (api == m_api)
        return;
    m_api = api;
    emit dependenciesChanged();
    if (m_active && m_api)
        reload();
}

void ScreenModel::setAuth(AuthManager *auth)
{
    if (auth == m_auth)
        return;
    if (m_auth)
        disconnect(m_auth, nullptr, this, nullptr);
    m_auth = auth;
    if (m_auth) {
        connect(m_auth, &AuthManager::activeTeamIdChanged, this, &ScreenModel::followWorkspace);
        connect(m_auth, &AuthManager::teamsChanged, this, &ScreenModel::teamChanged);
    }
    emit dependenciesChanged();
    emit teamChanged();
    followWorkspace();
}

void ScreenModel::setActive(bool active)
{
    if (active == m_active)
        return;
    m_active = active;
    emit activeChanged();
    if (m_active) {
        reload();
    } else {
        m_refresh.stop();
        deactivated();
    }
}

QString ScreenModel::activeTeamId() const
{
    return m_auth ? m_auth->activeTeamId().value_or(QString()) : QString();
}

std::optional<Team> ScreenModel::activeTeam() const
{
    return m_auth ? m_auth->activeTeam() : std::nullopt;
}

void ScreenModel::scheduleRefresh()
{
    if (m_active && m_refresh.interval() > 0)
        m_refresh.start();
}

void ScreenModel::followWorkspace()
{
    emit teamChanged();
    const QString team = activeTeamId();
    if (team == teamId())
        return;
    // Loads in flight stop applying and the data empties before the new workspace is asked.
    m_refresh.stop();
    setTeamId(team);
    if (m_active)
        reload();
}
