/*
 * Goes through the recording streams over one shared server connection and stops at the first that
 * is running, reads a real input and belongs to another process with a meeting identity. That
 * identity comes from the stream's own application id or, failing that, from a lookup by its
 * binary name. The connection is opened by the first question and reused while it is ready.
 */
#include "MeetingDetection/MicUsageMonitor.h"

#include "MeetingDetection/AppIdentities.h"
#include "MivraMeetingSettings/MeetingTitleDetection.h"
#include "Platform/Audio/PulseDevices.h"

#include <QCoreApplication>
#include <QSet>
#include <mutex>

using namespace PlatformAudio;

namespace MicUsageMonitor {

const QStringList &meetingBundlePrefixes()
{
    static const QStringList prefixes = MeetingTitleDetection::browserBundlePrefixes() +
                                        QStringList{
                                            QStringLiteral("com.apple.WebKit"),
                                            QStringLiteral("org.mozilla"),
                                            QStringLiteral("us.zoom"),
                                            QStringLiteral("com.microsoft.teams"),
                                            QStringLiteral("com.tinyspeck.slackmacgap"),
                                        };
    return prefixes;
}

namespace {
// A case-sensitive plain prefix test: "org.mozilla.firefox" passes through "org.mozilla". An empty
// id matches nothing, which leaves the stream to the lookup by binary.
bool isMeetingIdentity(const QString &id)
{
    if (id.isEmpty())
        return false;
    for (const QString &prefix : meetingBundlePrefixes())
        if (id.startsWith(prefix))
            return true;
    return false;
}

// One connection kept for the process; made again when the server went away.
std::shared_ptr<PulseConnection> connection()
{
    static std::mutex lock;
    static std::shared_ptr<PulseConnection> shared;
    // Held while connecting, so two threads asking at once share one connection. The returned
    // pointer keeps a caller's connection alive even if another call replaces it.
    std::lock_guard guard(lock);
    if (!shared || !shared->isReady())
        shared = PulseConnection::connect(nullptr, 1000);
    return shared;
}
} // namespace

bool meetingAppUsingMicrophone()
{
    const auto server = connection();
    if (!server)
        return false;
    QSet<uint32_t> monitors;
    for (const SourceInfo &source : listSources(*server))
        if (source.isMonitor)
            monitors.insert(source.index);
    const qint64 ownProcess = QCoreApplication::applicationPid();
    for (const SourceOutputInfo &output : listSourceOutputs(*server)) {
        // Paused streams and recordings of what the speakers play are not microphone use.
        if (output.corked || monitors.contains(output.sourceIndex))
            continue;
        // Without a process id a stream can't be told from this application's own recording, so it
        // doesn't count.
        if (output.processId == 0 || output.processId == ownProcess)
            continue;
        // A sandboxed app names itself by its application id; others are known by their binary.
        if (isMeetingIdentity(output.applicationId))
            return true;
        const auto identity = AppIdentities::forBinary(output.processBinary);
        if (identity && isMeetingIdentity(identity->bundleId))
            return true;
    }
    return false;
}

} // namespace MicUsageMonitor
