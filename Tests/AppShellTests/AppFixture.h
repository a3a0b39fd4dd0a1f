#pragma once

// The program's own centre over a private profile against the local service, for the shell's
// tests, and a detected call.

#include "App/App.h"
#include "Auth/AuthManager.h"
#include "Await.h"
#include "Contracts/DetectedMeeting.h"
#include "LocalServiceFixture.h"
#include "MeetingNotes/PrepNotesModel.h"
#include "MivraAccounts/AccountStore.h"
#include "Preferences/Config.h"
#include "Preferences/UserDefaults.h"
#include "SignInLink.h"
#include "Updates/UpdateMonitor.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

struct AppFixture {
    std::unique_ptr<LocalService::Server> service = TestSupport::startLocalService();
    QTemporaryDir dir;
    UserDefaults defaults{dir.filePath(QStringLiteral("defaults.json"))};
    std::unique_ptr<App> app;
    bool opens = true; // whether the desktop takes an address handed to it

    AppFixture() { start(); }
    // The program starting (again) over the same profile.
    void start()
    {
        app.reset();
        // The API client reads the standard defaults (a private folder under the test runner).
        Config::setAPIURL(service->baseUrl().toString());
        Config::setAPIURL(defaults, service->baseUrl().toString());
        Config::setDashboardURL(defaults, service->baseUrl().toString());
        App::Services services;
        services.accountStore =
            std::make_shared<MivraAccounts::AccountStore>(dir.filePath(QStringLiteral("accounts")));
        services.openExternalUrl = [this](const QUrl &) { return opens; };
        app = std::make_unique<App>(defaults, services);
        app->links()->setOpenMeetingPollInterval(20);
        // The program's update checks start after its first frame; here at once.
        app->updateMonitor()->start();
    }
    void signIn()
    {
        app->auth()->signInViaWebsite();
        app->auth()->handleCallback(
            TestSupport::signInCallback(QStringLiteral("token=demo-token")));
        QTRY_VERIFY(app->auth()->isSignedIn());
    }
    int requests(const QString &line) const { return int(service->requestLog().count(line)); }
    // Signed in, with a meeting's notes open as a page holds them (the real pause before a save).
    std::unique_ptr<PrepNotesModel> signInWithNotesOpen(const QString &meeting)
    {
        signIn();
        if (!QTest::qWaitFor([this] { return app->auth()->activeTeamId().has_value(); }, 5000))
            return nullptr;
        auto notes = std::make_unique<PrepNotesModel>();
        notes->setApi(app->api());
        notes->setAuth(app->auth());
        notes->setKeeper(app->notesKeeper());
        TestSupport::await(notes->load(meeting));
        return notes->editable() ? std::move(notes) : nullptr;
    }
    // The service's notes of a meeting as stored, read without a request.
    QByteArray storedNotes(const QString &uriId) const
    {
        return QJsonDocument(service->state()
                                 .value(QStringLiteral("notes"))
                                 .toObject()
                                 .value(uriId + QStringLiteral("|shared"))
                                 .toObject())
            .toJson();
    }
    QString openedUriId() const
    {
        // Meetings reach the navigator as their records.
        return app->navigator()->openedMeeting().uriId();
    }
};

inline DetectedMeeting detected(DetectedMeeting::Platform platform, const QString &title,
                                std::optional<QString> link = {})
{
    DetectedMeeting m;
    m.platform = platform;
    m.windowTitle = title;
    m.callUrl = link;
    return m;
}

// A synced event on Ana's calendar under way now, with its Meet link.
