#include "App/LiveSnapshotsFollow.h"

#include "API/APIError.h"
#include "API/MeetingsApi.h"
#include "Auth/AuthManager.h"
#include "Contracts/LiveSnapshots.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <memory>

namespace {

QCoro::Task<> lookAtKeptMeetings(QPointer<LiveSnapshots> snapshots, QPointer<APIClient> api,
                                 QPointer<AuthManager> auth, std::shared_ptr<bool> looking)
{
    const std::optional<QString> active = auth ? auth->activeTeamId() : std::nullopt;
    if (*looking || !snapshots || !api || !active)
        co_return;
    *looking = true;
    const QStringList kept = snapshots->keptIds();
    for (const QString &uriId : kept) {
        // Asked in the workspace it was recorded in: another workspace does not know it, and
        // its "not found" would drop a meeting still being processed.
        const QString recordedIn = snapshots->teamOf(uriId);
        const QString team = recordedIn.isEmpty() ? *active : recordedIn;
        bool finished = false;
        try {
            const ReviewDetail detail = co_await api->meetings().getReview(team, uriId);
            // Ready with its transcript, or given up: nothing more will come to wait for.
            finished = (detail.status == ReviewStatus::ready && detail.transcriptFile()) ||
                       detail.status == ReviewStatus::failed ||
                       detail.status == ReviewStatus::deleted;
        } catch (const APIError &error) {
            finished = error.status == 404; // the service no longer has it
        } catch (...) {
            // Not reachable now: the next look tries again.
        }
        if (!snapshots)
            co_return;
        if (finished && snapshots->keptIds().contains(uriId))
            snapshots->release(uriId);
        if (!api)
            break;
    }
    *looking = false;
}

} // namespace

void LiveSnapshotsFollow::followService(LiveSnapshots *snapshots, APIClient *api, AuthManager *auth,
                                        int periodMs)
{
    if (!snapshots)
        return;
    auto looking = std::make_shared<bool>(false);
    snapshots->lookPeriodically([snapshots = QPointer<LiveSnapshots>(snapshots),
                                 api = QPointer<APIClient>(api), auth = QPointer<AuthManager>(auth),
                                 looking] { lookAtKeptMeetings(snapshots, api, auth, looking); },
                                periodMs);
}
