/*
 * Stands in for the remote service with a local HTTP one, so that the models under test send their
 * own requests through an APIClient. The constructor starts the service, points the client at it
 * and overrides the live-transcript route. A test then fills answers before it starts a model, and
 * may change answers or failWith while polling goes on. The two static builders make the JSON for
 * that route and leave out optional keys that were not given.
 */
#pragma once

// The local service with its live transcript of one meeting answering from a script: each request
// takes the next answer (the last one repeats), and the "after" of every request is kept.

#include "API/APIClient.h"
#include "LocalServiceFixture.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QUrlQuery>
#include <memory>

struct ScriptedTranscript {
    static inline const QString team = QStringLiteral("tm_lumen");
    static inline const QString meeting = QStringLiteral("weekly-product-sync-0224");

    // Declared before api, so the client is destroyed first, while the service it talks to still
    // exists.
    std::unique_ptr<LocalService::Server> service;
    std::unique_ptr<APIClient> api;
    QList<QJsonObject> answers;
    QStringList afters;
    // An answer that is not an answer: an error status with this code, when set.
    int failWith = 0;
    QString failCode;

    ScriptedTranscript()
    {
        service = TestSupport::startLocalService();
        const QUrl base = service->baseUrl();
        api = std::make_unique<APIClient>([base] { return base; });
        api->setTokenProvider([] { return std::optional<QString>(QStringLiteral("demo-token")); });
        // The handler captures this, so the object must stay where it was built for as long as the
        // service can answer.
        service->override(
            "GET", QStringLiteral("/team/:teamId/reviews/:uriId/live-transcript"),
            [this](const LocalService::Request &request, LocalService::Reply &reply) {
                // Recorded before the failure check, so a refused request also counts and also
                // uses up its place in the script.
                afters.append(request.query.queryItemValue(QStringLiteral("after")));
                if (failWith) {
                    reply.error(failWith, failCode, QStringLiteral("Refused"));
                    return;
                }
                // The request is already in afters: with two answers the first gives index 0, the
                // third min(3, 2) - 1 = 1, and an empty script gives -1, the default answer.
                const qsizetype at = std::min<qsizetype>(afters.size(), answers.size()) - 1;
                reply.envelope(at < 0 ? QJsonObject{{QStringLiteral("cursor"), QStringLiteral("0")},
                                                    {QStringLiteral("segments"), QJsonArray()}}
                                      : answers.at(at));
            });
    }

    static QJsonObject line(const QString &id, const QString &text,
                            std::optional<qint64> startMs = std::nullopt,
                            std::optional<qint64> endMs = std::nullopt, const QString &speaker = {})
    {
        QJsonObject o{{QStringLiteral("id"), id}, {QStringLiteral("text"), text}};
        if (startMs)
            o.insert(QStringLiteral("startMs"), *startMs);
        if (endMs)
            o.insert(QStringLiteral("endMs"), *endMs);
        if (!speaker.isEmpty())
            o.insert(QStringLiteral("speaker"), speaker);
        return o;
    }
    static QJsonObject answer(const QString &cursor, const QJsonArray &segments,
                              const QJsonArray &interims = {}, const QJsonObject &speakers = {},
                              const QString &status = {})
    {
        QJsonObject o{{QStringLiteral("cursor"), cursor}, {QStringLiteral("segments"), segments}};
        if (!interims.isEmpty())
            o.insert(QStringLiteral("interimSegments"), interims);
        if (!speakers.isEmpty())
            o.insert(QStringLiteral("speakers"), speakers);
        if (!status.isEmpty())
            o.insert(QStringLiteral("status"), status);
        return o;
    }
};
