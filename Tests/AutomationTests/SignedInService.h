#pragma once

// The local service with a client signed in as Ana (the admin of "Lumen Labs"), for tests that
// talk to it over real HTTP.

#include "API/APIClient.h"
#include "Auth/AuthManager.h"
#include "LocalServiceFixture.h"
#include "MivraAccounts/AccountStore.h"
#include "Preferences/UserDefaults.h"
#include "Server.h"
#include "SignInLink.h"

#include <QTemporaryDir>
#include <QTest>
#include <memory>

struct SignedInService {
    std::unique_ptr<LocalService::Server> service = TestSupport::startLocalService();
    QTemporaryDir dir;
    std::unique_ptr<UserDefaults> defaults;
    std::unique_ptr<APIClient> api;
    std::unique_ptr<AuthManager> auth;

    SignedInService()
    {
        defaults = std::make_unique<UserDefaults>(dir.filePath(QStringLiteral("defaults.json")));
        const QUrl base = service->baseUrl();
        api = std::make_unique<APIClient>([base] { return base; });
        auth = std::make_unique<AuthManager>(
            api.get(), *defaults,
            std::make_shared<MivraAccounts::AccountStore>(dir.filePath(QStringLiteral("acc"))));
        AuthManager *session = auth.get();
        api->setTokenProvider([session] { return session->token(); });
        auth->signInViaWebsite();
        auth->handleCallback(TestSupport::signInCallback(QStringLiteral("token=demo-token")));
    }
    ~SignedInService()
    {
        auth.reset();
        api.reset();
        service.reset();
    }
    // Waits for the session and its workspace; false when they did not come.
    bool ready()
    {
        return QTest::qWaitFor([this] { return auth->isSignedIn() && auth->activeTeamId(); },
                               10000);
    }
    QString team() const { return auth->activeTeamId().value_or(QString()); }
};
