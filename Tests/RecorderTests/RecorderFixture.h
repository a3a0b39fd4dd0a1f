#pragma once

// A signed-in recorder against the in-process local service and a private sound server, with
// what the service received recorded for the checks.

#include "API/APIClient.h"
#include "Auth/AuthManager.h"
#include "LocalServiceFixture.h"
#include "MivraAccounts/AccountStore.h"
#include "PulseServer.h"
#include "Recorder/RecordingController.h"
#include "Recording/LiveAudioStreamer.h"
#include "UserDefaults.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <memory>

struct SeenRequest {
    QByteArray method;
    QString path;
    QByteArray index; // x-tavrel-index of a chunk
    QByteArray body;
};

class RecorderFixture {
public:
    std::unique_ptr<LocalService::Server> service;
    std::unique_ptr<UserDefaults> defaults;
    std::unique_ptr<APIClient> api;
    std::unique_ptr<AuthManager> auth;
    std::unique_ptr<RecordingController> recorder;
    QList<SeenRequest> seen;
    QTemporaryDir dir;

    // False when sign-in did not finish.
    bool setUp()
    {
        service = TestSupport::startLocalService();
        service->setObserver([this](const LocalService::Request &request) {
            seen.append(
                {request.method, request.path, request.header("x-tavrel-index"), request.body});
        });
        defaults = std::make_unique<UserDefaults>(dir.filePath(QStringLiteral("defaults.json")));
        const QUrl base = service->baseUrl();
        api = std::make_unique<APIClient>([base] { return base; });
        auth = std::make_unique<AuthManager>(
            api.get(), *defaults,
            std::make_shared<MivraAccounts::AccountStore>(dir.filePath(QStringLiteral("acc"))));
        AuthManager *session = auth.get();
        api->setTokenProvider([session] { return session->token(); });
        auth->signInViaWebsite();
        auth->handleCallback(QUrl(QStringLiteral("mivra://cb?token=demo-token")));
        QDeadlineTimer deadline(10000);
        while (!(auth->isSignedIn() && auth->activeTeamId()) && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        recorder = std::make_unique<RecordingController>(api.get(), auth.get());
        RecordingController::Timings timings;
        timings.serverPollMs = 200;
        timings.serverWaitMs = 3000;
        timings.noteRetryMs = 200;
        recorder->setTimings(timings);
        LiveAudioStreamer::Timings live;
        live.finishGraceMs = 100;
        recorder->liveStreamer()->setTimings(live);
        return auth->isSignedIn() && auth->activeTeamId().has_value();
    }

    void tearDown()
    {
        if (recorder)
            recorder->discard();
        recorder.reset();
        auth.reset();
        api.reset();
        service.reset();
        seen.clear();
    }

    QList<SeenRequest> requests(const QByteArray &method, const QString &pathEnd) const
    {
        QList<SeenRequest> found;
        for (const SeenRequest &request : seen)
            if (request.method == method && request.path.endsWith(pathEnd))
                found.append(request);
        return found;
    }

    // The stored record of a collection ("uploads", "reviews") whose `key` is `value`.
    QJsonObject stored(const QString &collection, const QString &key, const QString &value) const
    {
        for (const QJsonValue &item : service->state().value(collection).toArray())
            if (item.toObject().value(key).toString() == value)
                return item.toObject();
        return {};
    }
};
