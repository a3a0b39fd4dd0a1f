#include "LocalServiceFixture.h"
#include "BuildPaths.h"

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

} // namespace TestSupport
