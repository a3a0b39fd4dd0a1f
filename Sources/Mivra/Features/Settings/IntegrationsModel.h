#pragma once

// The "Integrations" tab: the calendars the user connected (from the sign-in's passport) and the
// workspace's Slack, loaded each time the tab is shown. Nothing is connected here: each row opens
// its page of the web dashboard. A failed Slack load reads as not connected.

#include "Contracts/LinkOpener.h"
#include "Models/ScreenModel.h"

#include <QCoro/QCoroTask>
#include <QtQml/qqmlregistration.h>

// Opens a page of the web dashboard ("dashboard/account/integrations") in the browser; false when
// nothing took it or the address is not a web link.
bool openDashboardPage(LinkOpener *links, const QString &path);

class IntegrationsModel : public ScreenModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(LinkOpener *links READ links WRITE setLinks NOTIFY linksChanged)
    Q_PROPERTY(bool googleConnected READ googleConnected NOTIFY passportChanged)
    Q_PROPERTY(bool microsoftConnected READ microsoftConnected NOTIFY passportChanged)
    Q_PROPERTY(bool slackConnected READ slackConnected NOTIFY slackChanged)
    Q_PROPERTY(QString slackDescription READ slackDescription NOTIFY slackChanged)
public:
    explicit IntegrationsModel(QObject *parent = nullptr);

    LinkOpener *links() const { return m_links; }
    void setLinks(LinkOpener *links);
    bool googleConnected() const;
    bool microsoftConnected() const;
    bool slackConnected() const { return m_slack && m_slack->connected; }
    QString slackDescription() const;

    Q_INVOKABLE bool openManage(const QString &path) { return openDashboardPage(m_links, path); }
    QCoro::Task<void> loadSlack();

Q_SIGNALS:
    void linksChanged();
    void passportChanged();
    void slackChanged();

protected:
    void reload() override { loadSlack(); }
    void clearData() override;

private:
    QPointer<LinkOpener> m_links;
    std::optional<SlackIntegrationStatus> m_slack;
    quint64 m_generation = 0;
    QMetaObject::Connection m_passportWatch;
};
