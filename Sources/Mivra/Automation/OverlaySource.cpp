/*
 * Reads the variant: an accessor for another kind of source gives null, and key() builds the name
 * by which sources are compared.
 */
#include "OverlaySource.h"

// Also null for a local source whose recorder has been destroyed.
Recorder *OverlaySource::recorder() const
{
    const auto *local = std::get_if<Local>(&value);
    return local ? local->recorder.data() : nullptr;
}

RemoteLiveSession *OverlaySource::session() const
{
    const auto *remote = std::get_if<Remote>(&value);
    return remote ? remote->session.data() : nullptr;
}

// Points into this source, so it must not outlive it.
const DetectedMeeting *OverlaySource::detectedMeeting() const
{
    const auto *detected = std::get_if<Detected>(&value);
    return detected ? &detected->meeting : nullptr;
}

QString OverlaySource::key() const
{
    if (isLocal())
        return QStringLiteral("local");
    // A destroyed session leaves the bare "remote-".
    if (const auto *remote = std::get_if<Remote>(&value))
        return QStringLiteral("remote-") +
               (remote->session ? remote->session->meetingId() : QString());
    return QStringLiteral("detected-") + std::get<Detected>(value).meeting.id();
}
