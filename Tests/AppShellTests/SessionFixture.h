#pragma once

// One sign-in manager on the process's API client against the local service, with its own
// account folder and user defaults, and a "browser" that follows the dashboard's authorize page
// the way a person clicking through it would.

#include "API/APIClient.h"
#include "Auth/AuthManager.h"
#include "LocalServiceFixture.h"
#include "Preferences/Config.h"
#include "Preferences/UserDefaults.h"
#include "SignInLink.h"
#include "UI/Kit/Logic/Links.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

struct SessionFixture {
    std::unique_ptr<LocalService::Server> service = TestSupport::startLocalService();
    QTemporaryDir dir;
    UserDefaults defaults{dir.filePath(QStringLiteral("defaults.json"))};
    std::shared_ptr<MivraAccounts::AccountStore> store =
        std::make_shared<MivraAccounts::AccountStore>(dir.filePath(QStringLiteral("data/mivra")));
    QList<QUrl> opened;
    bool browserOpens = true;
    // Set: the page goes to the desktop's opener found on PATH, waiting this long for it, and
    // each of its answers is kept in `openerAnswers`.
    std::optional<std::chrono::milliseconds> desktopOpenerPatience;
    QList<bool> openerAnswers;
    APIClient api{[this] { return service->baseUrl(); }};
    AuthManager auth{&api, defaults, store,
                     [this](const QUrl &url, std::function<void(bool)> done) {
                         opened.append(url);
                         if (!desktopOpenerPatience) {
                             done(browserOpens);
                             return;
                         }
                         Kit::launchWebLink(
                             url, &api,
                             [this, done](bool answer) {
                                 openerAnswers.append(answer);
                                 done(answer);
                             },
                             *desktopOpenerPatience);
                     }};

    SessionFixture()
    {
        Config::setDashboardURL(defaults, service->baseUrl().toString());
        QPointer<AuthManager> manager(&auth);
        api.setTokenProvider([manager]() -> std::optional<QString> {
            return manager ? manager->token() : std::nullopt;
        });
        auth.setTeamSelectionDelay(150);
    }

    int requests(const QString &line) const { return int(service->requestLog().count(line)); }

    // A browser on the page: open it, choose the person, and return the link the page sends back.
    QUrl approveInBrowser(const QUrl &page, const QString &userId = QStringLiteral("u_ana"))
    {
        QNetworkAccessManager browser;
        browser.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
        QNetworkReply *reply = browser.get(QNetworkRequest(page));
        if (!QTest::qWaitFor([&] { return reply->isFinished(); }, 5000))
            return {};
        const QString html = QString::fromUtf8(reply->readAll());
        reply->deleteLater();
        const QRegularExpression link(
            QStringLiteral("href=\"(/authorize-app/approve\\?[^\"]*userId=%1(?:&amp;[^\"]*)?)\"")
                .arg(QRegularExpression::escape(userId)));
        const QRegularExpressionMatch match = link.match(html);
        if (!match.hasMatch())
            return {};
        const QString href =
            match.captured(1).replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        reply = browser.get(QNetworkRequest(page.resolved(QUrl(href))));
        if (!QTest::qWaitFor([&] { return reply->isFinished(); }, 5000))
            return {};
        reply->deleteLater();
        return QUrl::fromEncoded(reply->rawHeader("Location"));
    }

    void addTeam(const QString &id, const QStringList &members)
    {
        QJsonArray teams = service->state().value(QStringLiteral("teams")).toArray();
        teams.append(
            QJsonObject{{QStringLiteral("id"), id},
                        {QStringLiteral("name"), id},
                        {QStringLiteral("memberIds"), QJsonArray::fromStringList(members)}});
        service->state().insert(QStringLiteral("teams"), teams);
    }

    // The link back for the waiting sign-in, with its state and these query items.
    QUrl callback(const QString &items) const { return TestSupport::signInCallback(items); }

    void signInWith(const QString &token)
    {
        auth.signInViaWebsite();
        auth.handleCallback(callback(QStringLiteral("token=") + token));
    }

    // Ben signs in, then Ana adds her account: two accounts kept, Ana's in use. False when
    // either sign-in did not come through.
    bool signInBenThenAna()
    {
        signInWith(QStringLiteral("ben-token"));
        constexpr int kPatience = 30000;
        if (!QTest::qWaitFor([this] { return auth.state() == AuthManager::State::SignedIn; },
                             kPatience))
            return false;
        signInWith(QStringLiteral("demo-token"));
        return QTest::qWaitFor(
            [this] {
                return auth.state() == AuthManager::State::SignedIn && auth.user() &&
                       auth.user()->id == QStringLiteral("u_ana");
            },
            kPatience);
    }
};
