/*
 * Turns changes of client, session, workspace, user and visibility into calls of the subclass's
 * reload(). Visibility, client and workspace changes load directly when the screen is active,
 * while a new user's load goes through a zero-interval timer and so waits for the event loop.
 * Whatever makes a waiting load or refresh obsolete stops its timer first.
 */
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
    m_userReload.setSingleShot(true);
    m_userReload.setInterval(0);
    connect(&m_userReload, &QTimer::timeout, this, [this] {
        // followUser starts this timer on a hidden screen too. Nothing loads then, because
        // setActive loads when the screen is shown.
        if (m_active)
            reload();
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
        connect(m_auth, &AuthManager::userChanged, this, &ScreenModel::followUser);
    }
    // Recorded here so that a later userChanged for the same user finds no difference and drops
    // nothing.
    m_userId = signedInUserId();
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
    m_userReload.stop();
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
    // The same id can come with a changed record, so teamChanged has gone out already, but the
    // data stays.
    if (team == teamId())
        return;
    // Loads in flight stop applying and the data empties before the new workspace is asked.
    m_refresh.stop();
    // If the user changed just before, a load is still waiting. The reload below replaces it, so
    // changing both loads once, for the new workspace.
    m_userReload.stop();
    setTeamId(team);
    if (m_active)
        reload();
}

void ScreenModel::followUser()
{
    const QString user = signedInUserId();
    if (user == m_userId)
        return;
    m_userId = user;
    // Nothing of the previous user's stays on screen or lands there later.
    m_refresh.stop();
    forgetUser();
    startOver();
    // With nobody signed in the screen stays empty and asks for nothing.
    if (!user.isEmpty())
        m_userReload.start();
}

QString ScreenModel::signedInUserId() const
{
    return m_auth && m_auth->user() ? m_auth->user()->id : QString();
}
