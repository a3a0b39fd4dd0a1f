#pragma once

// The application's own centre (`App`) signed in against the local service, with stand-ins for the
// recorder and the controllers the program does not have yet: what the window's views read in the
// view tests.
// Ben signs in first and Ana second, so Ana is signed in and Ben waits in the account list.

#include "App/App.h"
#include "AppStandIns.h"
#include "Auth/AuthManager.h"
#include "LocalServiceFixture.h"
#include "MivraAccounts/AccountStore.h"
#include "PageServices.h"
#include "Preferences/Config.h"
#include "Preferences/UserDefaults.h"
#include "SignInLink.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

struct WindowFixture {
    std::unique_ptr<LocalService::Server> service = TestSupport::startLocalService();
    QTemporaryDir dir;
    UserDefaults defaults{dir.filePath(QStringLiteral("defaults.json"))};
    QList<QUrl> opened;
    // The connectivity monitor probes this address; a closed port makes the network go away.
    QUrl probe = service->baseUrl();
    std::unique_ptr<App> app;
    TestRecorder recorder;
    TestUploads uploads;
    TestAskDock dock;

    explicit WindowFixture(bool signIn = true)
    {
        // The API client reads the standard defaults (a private folder under the test runner).
        Config::setAPIURL(defaults, service->baseUrl().toString());
        Config::setDashboardURL(defaults, service->baseUrl().toString());
        App::Services services;
        services.accountStore =
            std::make_shared<MivraAccounts::AccountStore>(dir.filePath(QStringLiteral("accounts")));
        services.openExternalUrl = [this](const QUrl &url) {
            opened << url;
            return true;
        };
        services.connectivityUrl = [this] { return probe; };
        app = std::make_unique<App>(defaults, services);
        app->auth()->setTeamSelectionDelay(50);
        recorder.setElapsedSeconds(65);
        app->setRecorder(&recorder);
        app->setUploads(&uploads);
        app->setAskDock(&dock);
        if (signIn) {
            signInWith(QStringLiteral("ben-token"));
            signInWith(QStringLiteral("demo-token"));
        }
    }
    ~WindowFixture() { app.reset(); }

    AuthManager *auth() const { return app->auth(); }
    // Gives the signed-in viewer (Ana) another role in the first workspace, with `fields` over
    // the workspace's own, as the service keeps them; the session is not read again.
    void setViewerRole(const QString &role, const QJsonObject &fields = {})
    {
        QJsonArray teams = service->state().value(QStringLiteral("teams")).toArray();
        QJsonObject team = teams.at(0).toObject();
        QJsonObject roles = team.value(QStringLiteral("roles")).toObject();
        roles.insert(QStringLiteral("u_ana"), role);
        team.insert(QStringLiteral("roles"), roles);
        for (auto it = fields.begin(); it != fields.end(); ++it)
            team.insert(it.key(), it.value());
        teams[0] = team;
        service->state().insert(QStringLiteral("teams"), teams);
    }
    // The services a page takes from the window (`api`, `auth`, `navigator` ...).
    QVariantMap services(std::initializer_list<const char *> names) const
    {
        return TestSupport::pageServices(*app, names);
    }
    void signInWith(const QString &token)
    {
        auth()->signInViaWebsite();
        auth()->handleCallback(TestSupport::signInCallback(QStringLiteral("token=") + token));
        // A sign-in over another session stays "signed in" while it validates: wait for its end.
        QTRY_VERIFY(auth()->state() == AuthManager::State::SignedIn && auth()->token() == token);
        opened.clear(); // the sign-in page
    }
    // Whether the stored account of `userId` waits for a new sign-in (its session was rejected).
    bool needsLogin(const QString &userId) const
    {
        for (const auto &account : auth()->accounts()) {
            if (account.userId == userId)
                return account.status == MivraAccounts::AccountStatus::NeedsLogin;
        }
        return false;
    }
    int requests(const QString &line) const { return int(service->requestLog().count(line)); }
};
