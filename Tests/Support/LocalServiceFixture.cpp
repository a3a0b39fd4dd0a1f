#include "LocalServiceFixture.h"
#include "BuildPaths.h"

#include <QJsonArray>
#include <QJsonObject>
#include <stdexcept>

namespace TestSupport {

std::unique_ptr<LocalService::Server> startLocalService(const QString &seed,
                                                        const QString &stateFile)
{
    auto server = std::make_unique<LocalService::Server>();
    if (!seed.isEmpty() && !server->loadSeed(TestSupport::seedFile(seed)))
        throw std::runtime_error("cannot read the local service seed");
    if (!stateFile.isEmpty() && !server->setStateFile(stateFile))
        throw std::runtime_error("cannot read the local service state file");
    LocalService::registerRoutes(*server);
    if (!server->listenLoopback())
        throw std::runtime_error("the local service cannot listen");
    return server;
}

void seedTranscript(LocalService::Server &server, const QString &uriId, const QStringList &said)
{
    QJsonObject transcripts = server.state().value(QStringLiteral("transcripts")).toObject();
    QJsonArray segments;
    for (int i = 0; i < said.size(); ++i)
        segments.append(
            QJsonObject{{QStringLiteral("id"), QStringLiteral("s%1").arg(i)},
                        {QStringLiteral("start"), i * 6.5},
                        {QStringLiteral("end"), i * 6.5 + 5},
                        {QStringLiteral("speaker"),
                         i % 2 ? QStringLiteral("Ben Ortiz") : QStringLiteral("Priya Raman")},
                        {QStringLiteral("text"), said[i]}});
    transcripts.insert(uriId, QJsonObject{{QStringLiteral("segments"), segments}});
    server.state().insert(QStringLiteral("transcripts"), transcripts);
}

} // namespace TestSupport
