#include "Contracts/CallPrompt.h"

namespace {
const char *const kNoTeam = "Select a team before inviting the notetaker.";
const char *const kNoLink = "Could not find a meeting link. Open the meeting from a synced "
                            "calendar event or paste its link in the recorder.";
} // namespace

QString MeetingInviteError::message() const
{
    return QString::fromUtf8(what());
}

const char *MeetingInviteError::what() const noexcept
{
    return kind == Kind::NoTeam ? kNoTeam : kNoLink;
}
