#include "IntegrationsModel.h"

#include "API/AssistantApi.h"
#include "Preferences/Config.h"
#include "SettingsRules.h"
#include "UI/Kit/Logic/Links.h"

bool openDashboardPage(LinkOpener *links, const QString &path)
{
    const QUrl url = SettingsRules::dashboardLink(Config::dashboardURL(), path);
    return links && Kit::isWebLink(url) && links->open(url);
}

IntegrationsModel::IntegrationsModel(QObject *parent) : ScreenModel(parent)
{
    connect(this, &ScreenModel::dependenciesChanged, this, [this] {
        disconnect(m_passportWatch);
        // The passport is set after the user when a session is read: the user's change is too
        // early to read it.
        if (auth())
            m_passportWatch = connect(auth(), &AuthManager::passportChanged, this,
                                      &IntegrationsModel::passportChanged);
        emit passportChanged();
    });
}

void IntegrationsModel::setLinks(LinkOpener *links)
{
    if (links == m_links)
        return;
    m_links = links;
    emit linksChanged();
}

bool IntegrationsModel::googleConnected() const
{
    const auto &passport = auth() ? auth()->passport() : std::nullopt;
    return passport && passport->googleConnected == true;
}

bool IntegrationsModel::microsoftConnected() const
{
    const auto &passport = auth() ? auth()->passport() : std::nullopt;
    return passport && passport->microsoftConnected == true;
}

QString IntegrationsModel::slackDescription() const
{
    return SettingsRules::slackDescription(m_slack);
}

void IntegrationsModel::clearData()
{
    ++m_generation;
    m_slack.reset();
    emit slackChanged();
}

QCoro::Task<void> IntegrationsModel::loadSlack()
{
    const QString team = activeTeamId();
    if (team.isEmpty() || !api())
        co_return;
    if (team != teamId())
        setTeamId(team);
    QPointer<IntegrationsModel> self(this);
    QPointer<APIClient> client = api();
    const quint64 generation = ++m_generation;
    std::optional<SlackIntegrationStatus> status;
    try {
        status = co_await client->assistant().teamSlackStatus(team);
    } catch (...) {
        // Read as not connected; nothing to say.
    }
    if (!self || generation != m_generation || team != activeTeamId())
        co_return;
    m_slack = status;
    emit slackChanged();
}
