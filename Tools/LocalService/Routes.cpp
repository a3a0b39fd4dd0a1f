#include "Server.h"

namespace LocalService {

// Each feature's routes live in a file of their own, named after the feature.
void registerHealthRoutes(Server &server);
void registerLiveAudioRoutes(Server &server);

void registerRoutes(Server &server)
{
    registerHealthRoutes(server);
    registerLiveAudioRoutes(server);
}

} // namespace LocalService
