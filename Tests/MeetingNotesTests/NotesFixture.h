#pragma once

// Signed-in clients of the in-process local service, each with its own API client and session,
// for notes documents that meet only through the service.

#include "API/APIClient.h"
#include "Auth/AuthManager.h"
#include "LocalServiceFixture.h"
#include "MeetingNotes/NotesText.h"
#include "MeetingNotes/PrepNotesModel.h"
#include "MivraAccounts/AccountStore.h"
#include "Preferences/UserDefaults.h"
#include "SignInLink.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTemporaryDir>
#include <memory>

struct NotesClient {
    std::unique_ptr<UserDefaults> defaults;
    std::unique_ptr<APIClient> api;
    std::unique_ptr<AuthManager> auth;
    std::unique_ptr<PrepNotesModel> notes;

    // False when sign-in did not finish.
    bool signIn(const QUrl &base, const QString &folder, const QString &token)
    {
        defaults = std::make_unique<UserDefaults>(folder + QStringLiteral("/defaults.json"));
        api = std::make_unique<APIClient>([base] { return base; });
        auth = std::make_unique<AuthManager>(
            api.get(), *defaults,
            std::make_shared<MivraAccounts::AccountStore>(folder + QStringLiteral("/acc")));
        AuthManager *session = auth.get();
        api->setTokenProvider([session] { return session->token(); });
        auth->signInViaWebsite();
        auth->handleCallback(TestSupport::signInCallback(QStringLiteral("token=") + token));
        QDeadlineTimer deadline(10000);
        while (!(auth->isSignedIn() && auth->activeTeamId()) && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        notes = makeNotes();
        return auth->isSignedIn() && auth->activeTeamId().has_value();
    }

    std::unique_ptr<PrepNotesModel> makeNotes() const
    {
        auto model = std::make_unique<PrepNotesModel>();
        model->setApi(api.get());
        model->setAuth(auth.get());
        PrepNotesModel::Timings timings;
        timings.saveDelayMs = 50;
        timings.retryDelayMs = 150;
        timings.reconnectDelayMs = 100;
        timings.refreshDelayMs = 30;
        model->setTimings(timings);
        return model;
    }

    void reset()
    {
        notes.reset();
        auth.reset();
        api.reset();
        defaults.reset();
    }
};
