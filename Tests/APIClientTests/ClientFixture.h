#pragma once

// A client talking to the in-process local service over loopback, signed in as the demo user,
// plus a way to make one path answer exactly what a test needs while recording what it received.

#include "API/APIClient.h"
#include "Await.h"
#include "LocalServiceFixture.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QTimer>
#include <memory>
#include <optional>

struct ClientFixture {
    static constexpr auto kTeam = "tm_lumen";
    static constexpr auto kToken = "demo-token";

    std::unique_ptr<LocalService::Server> server = TestSupport::startLocalService();
    std::optional<QString> token = QString::fromLatin1(kToken);
    QUrl base = server->baseUrl();
    APIClient client{[this] { return base; }, [this] { return token; }};

    // What the service received last, and how many requests it saw.
    LocalService::Request received;
    int hits = 0;

    ClientFixture()
    {
        server->setObserver([this](const LocalService::Request &request) {
            received = request;
            ++hits;
        });
    }

    // `method path` answers `status` with `body` (and its content type) and records the request.
    void answer(const QByteArray &method, const QString &pattern, int status,
                const QByteArray &body, const QByteArray &contentType = "application/json")
    {
        server->override(
            method, pattern,
            [status, body, contentType](const LocalService::Request &, LocalService::Reply &reply) {
                reply.send(status, body, contentType);
            });
    }
    void answerJson(const QByteArray &method, const QString &pattern, const QByteArray &json,
                    int status = 200)
    {
        answer(method, pattern, status, json);
    }

    // A broken service whose answer never ends: writes `chunk` into `stream` every few
    // milliseconds while the client keeps up, until `limit` bytes went out (then closes it) or the
    // client went away. `written` counts what was sent, so a test can tell a client that stopped
    // reading from one that read it all. Paced like a fast network: the service shares the
    // client's thread. FloodServer sends without a pause from a thread of its own.
    static void flood(LocalService::Stream *stream, QByteArray chunk, qint64 limit,
                      std::shared_ptr<qint64> written)
    {
        auto *timer = new QTimer(stream);
        QObject::connect(timer, &QTimer::timeout, stream,
                         [stream = QPointer(stream), timer, chunk, limit, written] {
                             if (!stream || !stream->isOpen()) {
                                 timer->stop();
                             } else if (*written >= limit) {
                                 stream->close();
                             } else if (stream->bytesToWrite() < chunk.size()) {
                                 stream->write(chunk);
                                 *written += chunk.size();
                             }
                         });
        timer->start(4);
    }

    QJsonObject receivedJson() const { return QJsonDocument::fromJson(received.body).object(); }
    QString receivedQuery() const { return received.query.toString(QUrl::FullyEncoded); }

    // Runs `task`; an error it throws is shown before it fails the test.
    template <typename T> T run(QCoro::Task<T> task, int timeoutMs = 60000)
    {
        try {
            return TestSupport::await(std::move(task), timeoutMs);
        } catch (const APIError &e) {
            qWarning("APIError %lld %s: %s (%s %s)", e.status,
                     qPrintable(e.code.value_or(QString())), qPrintable(e.message),
                     received.method.constData(), qPrintable(received.path));
            throw;
        }
    }

    // Runs `task` and returns the APIError it throws (fails the test if it throws none).
    template <typename T> std::optional<APIError> error(QCoro::Task<T> task)
    {
        try {
            TestSupport::await(std::move(task));
        } catch (const APIError &e) {
            return e;
        }
        return std::nullopt;
    }
};

// The payload of an answer, whatever its shape.
struct Echo {
    QJsonValue value;
    static Echo fromJson(const QJsonValue &value) { return {value}; }
};

// The demo workspace the suites ask about.
inline const QString team = QString::fromLatin1(ClientFixture::kTeam);
