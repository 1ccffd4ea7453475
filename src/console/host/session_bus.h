// Keeps the program from starting a session bus of its own.
#pragma once

namespace console::host {

// The environment variable through which libdbus finds the session bus.
inline constexpr const char* kSessionBusVariable = "DBUS_SESSION_BUS_ADDRESS";
// What that variable is set to when the environment names no bus: an address of a kind libdbus
// does not know, so connecting fails at once and nothing is launched.
inline constexpr const char* kNoSessionBus = "disabled:";

// SDL connects to the session bus whenever one of its subsystems starts (audio and video alike),
// and libdbus, when no bus is named (the variable unset or empty) and no bus socket lies in
// $XDG_RUNTIME_DIR, launches one through dbus-launch when DISPLAY is set: a dbus-daemon that
// outlives the program and a file under ~/.dbus/session-bus. The program needs no session bus,
// so in that case the variable is set to kNoSessionBus; a bus the session has is left alone.
// Call on the program's thread before SDL starts, while no other thread reads the environment.
void prevent_session_bus_launch();

}  // namespace console::host
