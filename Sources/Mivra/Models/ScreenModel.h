#pragma once

// The base of a screen that shows the active workspace's data from the service: the client and
// the session it reads them with, whether the screen is shown (`active`), following the
// workspace, and an optional refresh some time after each load.
//
// A subclass loads in `reload()` (a coroutine started there, as `PageModel` describes). It runs
// when the screen turns active, when the client arrives while active, and after a workspace
// switch while active: the switch itself (through `PageModel::setTeamId`) has already dropped the
// loads in flight and the old workspace's data. Another signed-in user (an account switch that
// keeps the workspace) drops them the same way, and with them what `forgetUser()` drops (the last
// user's own, which a workspace switch keeps), and loads again. A subclass that refreshes calls
// `scheduleRefresh()` when a load ends; `refreshTick()` then runs `refreshInterval` later, while
// the screen is still active.

#include "API/APIClient.h"
#include "API/Models/Workspace.h"
#include "Auth/AuthManager.h"
#include "Models/PageModel.h"

#include <QPointer>
#include <QTimer>
#include <optional>

class ScreenModel : public PageModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A screen model is made by its screen.")
    Q_PROPERTY(APIClient *api READ api WRITE setApi NOTIFY dependenciesChanged)
    Q_PROPERTY(AuthManager *auth READ auth WRITE setAuth NOTIFY dependenciesChanged)
    // While true the screen loads for the active workspace (and again after each switch).
    Q_PROPERTY(bool active READ isActive WRITE setActive NOTIFY activeChanged)
public:
    explicit ScreenModel(QObject *parent = nullptr);

    APIClient *api() const { return m_api; }
    void setApi(APIClient *api);
    AuthManager *auth() const { return m_auth; }
    void setAuth(AuthManager *auth);
    bool isActive() const { return m_active; }
    void setActive(bool active);
    // The pause between the end of a load and the next refreshTick(); 0 (the default): none.
    int refreshInterval() const { return m_refresh.interval(); }
    void setRefreshInterval(int msecs) { m_refresh.setInterval(msecs); }
    // "Retry" after a failed load: loads again.
    Q_INVOKABLE void retry() { reload(); }

Q_SIGNALS:
    void dependenciesChanged();
    void activeChanged();
    // The active workspace's record (its name, language, settings) may have changed.
    void teamChanged();

protected:
    QString activeTeamId() const;
    std::optional<Team> activeTeam() const;
    // Loads the active workspace's data.
    virtual void reload() = 0;
    // The refresh after scheduleRefresh(); by default reload().
    virtual void refreshTick() { reload(); }
    // The screen was hidden; by default only the refresh stops (loads under way go on).
    virtual void deactivated() {}
    // Another user signed in, or nobody is: drops what was the last user's own and stays through a
    // workspace switch (what they typed, what they were told). Runs before `clearData()`.
    virtual void forgetUser() {}
    // Starts the wait for the next refreshTick() (when a load ends), if the screen is active and
    // refreshes at all.
    void scheduleRefresh();

private:
    void followWorkspace();
    void followUser();
    QString signedInUserId() const;

    QPointer<APIClient> m_api;
    QPointer<AuthManager> m_auth;
    bool m_active = false;
    QTimer m_refresh;
    // The user whose data the screen holds.
    QString m_userId;
    // The load for a new user waits for the rest of the session to be read (its workspace may
    // change too, and that switch loads by itself).
    QTimer m_userReload;
};
