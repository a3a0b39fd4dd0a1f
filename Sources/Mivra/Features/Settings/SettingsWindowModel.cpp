#include "SettingsWindowModel.h"

#include "Preferences/Config.h"
#include "Preferences/UserDefaults.h"
#include "UI/Session/PermissionsGate.h"

SettingsWindowModel::SettingsWindowModel(QObject *parent) : SettingsWindowModel(nullptr, parent) {}

SettingsWindowModel::SettingsWindowModel(UserDefaults *defaults, QObject *parent)
    : QObject(parent), m_defaults(defaults)
{
    // The fields start from what is configured now; only a submit changes the configuration.
    m_apiUrl = Config::apiURL(this->defaults()).toString();
    m_dashboardUrl = Config::dashboardURL(this->defaults()).toString();
    refreshScreen();
}

UserDefaults &SettingsWindowModel::defaults() const
{
    return m_defaults ? *m_defaults : UserDefaults::standard();
}

void SettingsWindowModel::setAuth(AuthManager *auth)
{
    if (auth == m_auth)
        return;
    if (m_auth)
        disconnect(m_auth, nullptr, this, nullptr);
    m_auth = auth;
    if (m_auth) {
        connect(m_auth, &AuthManager::userChanged, this, &SettingsWindowModel::accountChanged);
        connect(m_auth, &AuthManager::teamsChanged, this, &SettingsWindowModel::accountChanged);
        connect(m_auth, &AuthManager::activeTeamIdChanged, this,
                &SettingsWindowModel::accountChanged);
        connect(m_auth, &AuthManager::stateChanged, this, &SettingsWindowModel::accountChanged);
    }
    emit accountChanged();
}

bool SettingsWindowModel::signedIn() const
{
    return m_auth && m_auth->user().has_value();
}

QString SettingsWindowModel::displayName() const
{
    return signedIn() ? m_auth->user()->displayName() : QString();
}

QString SettingsWindowModel::email() const
{
    return signedIn() ? m_auth->user()->email : QString();
}

QStringList SettingsWindowModel::teamNames() const
{
    QStringList names;
    if (m_auth)
        for (const Team &team : m_auth->teams())
            names << team.name;
    return names;
}

int SettingsWindowModel::teamIndex() const
{
    if (!m_auth || m_auth->teams().isEmpty())
        return -1;
    const QString active = m_auth->activeTeamId().value_or(QString());
    for (int i = 0; i < m_auth->teams().size(); ++i)
        if (m_auth->teams().at(i).id == active)
            return i;
    return 0;
}

QList<Kit::Choice> SettingsWindowModel::teamOptions() const
{
    QList<Kit::Choice> options;
    const QStringList names = teamNames();
    for (qsizetype row = 0; row < names.size(); ++row)
        options.append(Kit::Choice{QString::number(row), names.at(row)});
    return options;
}

bool SettingsWindowModel::showTeamPicker() const
{
    return signedIn() && m_auth->teams().size() >= 2;
}

QString SettingsWindowModel::signInLabel() const
{
    return QStringLiteral("Sign in with ") + QLatin1String(Config::kWebDomain);
}

QString SettingsWindowModel::defaultsCaption() const
{
    return QStringLiteral("Change only for development. Defaults: ") +
           QLatin1String(Config::kDefaultAPIURL) + QStringLiteral(" / ") +
           QLatin1String(Config::kDefaultDashboardURL);
}

void SettingsWindowModel::setApiUrl(const QString &text)
{
    if (text == m_apiUrl)
        return;
    m_apiUrl = text;
    emit addressesChanged();
}

void SettingsWindowModel::setDashboardUrl(const QString &text)
{
    if (text == m_dashboardUrl)
        return;
    m_dashboardUrl = text;
    emit addressesChanged();
}

QString SettingsWindowModel::refusal(const QString &text, const char *fallback)
{
    if (text.isEmpty() || text == QLatin1String(fallback))
        return {};
    const QUrl url(text, QUrl::StrictMode);
    if (url.isValid() && Config::isAllowedServiceURL(url))
        return {};
    return QStringLiteral("Not used: an address must be https, or http to this computer. The "
                          "default stays in use.");
}

void SettingsWindowModel::submitApiUrl()
{
    Config::setAPIURL(defaults(), m_apiUrl);
    m_apiWarning = refusal(m_apiUrl, Config::kDefaultAPIURL);
    emit addressesChanged();
}

void SettingsWindowModel::submitDashboardUrl()
{
    Config::setDashboardURL(defaults(), m_dashboardUrl);
    m_dashboardWarning = refusal(m_dashboardUrl, Config::kDefaultDashboardURL);
    emit addressesChanged();
}

void SettingsWindowModel::selectTeam(int row)
{
    if (m_auth && row >= 0 && row < m_auth->teams().size())
        m_auth->selectTeam(m_auth->teams().at(row).id, true);
}

void SettingsWindowModel::signIn()
{
    if (m_auth)
        m_auth->signInViaWebsite();
}

void SettingsWindowModel::signOut()
{
    if (m_auth)
        m_auth->signOut();
}

void SettingsWindowModel::refreshScreen()
{
    const bool screen = PermissionsGate::screenAvailable();
    if (screen != m_screenAvailable) {
        m_screenAvailable = screen;
        emit screenChanged();
    }
}
