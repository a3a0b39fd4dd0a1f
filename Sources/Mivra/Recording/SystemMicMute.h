#pragma once

// Mutes every microphone of the computer at the sound server, so the call app hears silence too,
// keeps them muted while the mute is on (also against changes elsewhere and for devices plugged
// in later) and restores what it changed when lifted. Inputs the user had muted before are not
// touched while they stay muted, so lifting the mute never un-mutes them; one unmuted elsewhere
// while the mute is on is muted by the next pass and given back with the others. What it
// changed is written to disk first, so the next start restores the microphones after a crash.
// Main thread only.

#include <QString>
#include <QStringList>

namespace SystemMicMute {

void mute();
void unmute();
// The mute is on, from mute() to unmute(), also while no input needed muting by us.
bool isActive();
// The devices this process muted, in the order it muted them.
QStringList mutedDevices();
// Restores the devices a previous process left muted (it crashed or was killed while the mute
// was on). Call once at start; nothing happens when no such record exists.
void restoreAfterCrash();
// Where the record of muted devices lives.
QString stateFilePath();

} // namespace SystemMicMute
