#pragma once

// A signed-in recorder against the in-process local service and a private sound server, with
// what the service received recorded for the checks.

#include "API/APIClient.h"
#include "Auth/AuthManager.h"
#include "LocalServiceFixture.h"
#include "MivraAccounts/AccountStore.h"
#include "Preferences/UserDefaults.h"
#include "PulseServer.h"
#include "Recorder/RecordingController.h"
#include "Recording/LiveAudioStreamer.h"
#include "Recording/LocalRecordingStore.h"
#include "SignInLink.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>
#include <cmath>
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
        auth->handleCallback(TestSupport::signInCallback(QStringLiteral("token=demo-token")));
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

    // An upload of the service's own making, as the late answers below give it.
    static QJsonObject lateUpload()
    {
        return QJsonObject{
            {QStringLiteral("id"), QStringLiteral("upl_late")},
            {QStringLiteral("uriId"), QStringLiteral("u_late")},
            {QStringLiteral("files"),
             QJsonArray{QJsonObject{{QStringLiteral("id"), QStringLiteral("file_late")},
                                    {QStringLiteral("name"), QStringLiteral("recording.wav")}}}}};
    }

    // The service answers every upload creation late, with an upload of its own making.
    void delayUploads(int ms)
    {
        service->override(
            "POST", QStringLiteral("/team/:teamId/uploads/init"),
            [ms](const LocalService::Request &, LocalService::Reply &reply) {
                reply.after(ms, [](LocalService::Reply late) { late.envelope(lateUpload()); });
            });
    }
    // The service holds every upload creation until the test answers it (with lateUpload()),
    // in the order they came.
    std::shared_ptr<QList<LocalService::Reply>> holdUploads()
    {
        auto held = std::make_shared<QList<LocalService::Reply>>();
        service->override("POST", QStringLiteral("/team/:teamId/uploads/init"),
                          [held](const LocalService::Request &, LocalService::Reply &reply) {
                              held->append(reply);
                          });
        return held;
    }
    void setReviewStatus(const QString &uriId, const QString &status)
    {
        QJsonArray reviews = service->state().value(QStringLiteral("reviews")).toArray();
        for (qsizetype i = 0; i < reviews.size(); ++i) {
            QJsonObject review = reviews.at(i).toObject();
            if (review.value(QStringLiteral("uriId")).toString() == uriId) {
                review.insert(QStringLiteral("status"), status);
                reviews.replace(i, review);
            }
        }
        service->state().insert(QStringLiteral("reviews"), reviews);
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

namespace RecorderTestKit {

inline bool runTool(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    return process.waitForFinished(30000) && process.exitCode() == 0;
}

inline QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// RMS of 16-bit samples as a fraction of full scale.
inline double rms(const QByteArray &pcm)
{
    const qsizetype count = pcm.size() / 2;
    if (count == 0)
        return 0;
    double sum = 0;
    for (qsizetype i = 0; i < count; ++i) {
        const double v = qFromLittleEndian<qint16>(pcm.constData() + 2 * i) / 32768.0;
        sum += v * v;
    }
    return std::sqrt(sum / double(count));
}

inline QStringList recordingFiles()
{
    return QDir(LocalRecordingStore::folder()).entryList(QDir::Files);
}

} // namespace RecorderTestKit
