#pragma once

// The application's own centre for a benchmark: its defaults and accounts in a private folder,
// its service the given local one, no browser opened. Header only: a benchmark that uses it links
// the application (MivraApp) itself.

#include "App/App.h"
#include "Auth/AuthManager.h"
#include "MivraAccounts/AccountStore.h"
#include "PageServices.h"
#include "Preferences/Config.h"
#include "Preferences/UserDefaults.h"
#include "SignInLink.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <memory>

namespace TestSupport {

struct BenchCentre {
    QTemporaryDir profile;
    UserDefaults defaults{profile.filePath(QStringLiteral("defaults.json"))};
    std::unique_ptr<App> app;

    explicit BenchCentre(const QUrl &service)
    {
        Config::setAPIURL(defaults, service.toString());
        App::Services services;
        // The sign-in answers its own link: no browser is asked to open anything.
        services.openExternalUrl = [](const QUrl &) { return true; };
        services.accountStore = std::make_shared<MivraAccounts::AccountStore>(
            profile.filePath(QStringLiteral("accounts")));
        app = std::make_unique<App>(defaults, services);
    }
    ~BenchCentre() { app.reset(); }

    // The services a page takes from the window (`api`, `auth`, `navigator` ...).
    QVariantMap services(std::initializer_list<const char *> names) const
    {
        return pageServices(*app, names);
    }

    // Signs in with the demo token through the sign-in's own link; false when it has not ended
    // signed in with a workspace within 20 s.
    bool signIn()
    {
        AuthManager *auth = app->auth();
        auth->signInViaWebsite();
        auth->handleCallback(signInCallback(QStringLiteral("token=demo-token")));
        QElapsedTimer timer;
        timer.start();
        auto done = [auth] { return auth->isSignedIn() && auth->activeTeamId(); };
        while (!done() && timer.elapsed() < 20000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return done();
    }
};

} // namespace TestSupport
