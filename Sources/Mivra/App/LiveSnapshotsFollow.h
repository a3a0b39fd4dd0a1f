#pragma once

// The program's look at the kept snapshots (`LiveSnapshots`): every `periodMs` while any is kept,
// each kept meeting is asked for in the workspace it was recorded in (the active one when that is
// not known), and one the service has finished
// (ready with its transcript), has given up (failed, deleted) or no longer has is released. One
// look at a time; a meeting that cannot be reached now is asked for again at the next look.

class APIClient;
class AuthManager;
class LiveSnapshots;

namespace LiveSnapshotsFollow {
void followService(LiveSnapshots *snapshots, APIClient *api, AuthManager *auth,
                   int periodMs = 15000);
} // namespace LiveSnapshotsFollow
