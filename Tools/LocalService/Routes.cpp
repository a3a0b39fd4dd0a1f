#include "Server.h"

namespace LocalService {

// Each feature's routes live in a file of their own, named after the feature.
void registerHealthRoutes(Server &server);
void registerAuthRoutes(Server &server);
void registerStreamProbeRoutes(Server &server);
void registerLiveAudioRoutes(Server &server);
void registerUploadRoutes(Server &server);
void registerSearchRoutes(Server &server);
void registerMeetingRoutes(Server &server);
void registerLiveRoutes(Server &server);
void registerDownloadRoutes(Server &server);
void registerCalendarRoutes(Server &server);
void registerAskRoutes(Server &server);
void registerAssistantRoutes(Server &server);
void registerNotesRoutes(Server &server);
void registerTranscriptEditRoutes(Server &server);
void registerTranscriptRoutes(Server &server);
void registerActionItemRoutes(Server &server);
void registerAccountRoutes(Server &server);
void registerTopicRoutes(Server &server);
void registerImageRoutes(Server &server);
void registerModelServerRoutes(Server &server);
void registerReleaseRoutes(Server &server);

void registerRoutes(Server &server)
{
    registerHealthRoutes(server);
    registerAuthRoutes(server);
    registerStreamProbeRoutes(server);
    registerLiveAudioRoutes(server);
    registerUploadRoutes(server);
    // Ahead of the meeting routes, whose "/reviews/:uriId" would take "search" for an id.
    registerSearchRoutes(server);
    registerMeetingRoutes(server);
    registerLiveRoutes(server);
    registerDownloadRoutes(server);
    registerCalendarRoutes(server);
    registerAskRoutes(server);
    registerAssistantRoutes(server);
    registerNotesRoutes(server);
    // Ahead of the older segment route, which rewrote the transcript file itself.
    registerTranscriptEditRoutes(server);
    registerTranscriptRoutes(server);
    registerActionItemRoutes(server);
    registerAccountRoutes(server);
    registerTopicRoutes(server);
    registerImageRoutes(server);
    registerModelServerRoutes(server);
    registerReleaseRoutes(server);
}

} // namespace LocalService
