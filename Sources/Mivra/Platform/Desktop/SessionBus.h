#pragma once

// Without a session bus address, libdbus and GDBus "autolaunch" one: they start dbus-launch and a
// private dbus-daemon that outlive this program. We only ever use a bus the session already has.

namespace Desktop {

// Call first thing in main(), before anything (Qt's platform plugins included) reaches for the
// bus. Keeps DBUS_SESSION_BUS_ADDRESS when set; otherwise points it at $XDG_RUNTIME_DIR/bus when
// that is a socket of ours, or at an address no library can connect to (or launch), so
// notifications and the keyring report themselves unavailable. Programs we start inherit it.
void useExistingSessionBusOnly();

// The address used when there is no bus.
inline constexpr char kNoSessionBus[] = "disabled:";

} // namespace Desktop
