// The process's signal handlers and the flags they leave for the program thread.
#pragma once

namespace console::host {

// Installs the handlers for SIGINT, SIGTERM, SIGHUP, SIGQUIT and SIGWINCH. They only record
// what arrived. Must run before any library that would install handlers of its own.
void install_signal_handlers();

// Ctrl-C presses since the last call.
int take_interrupts();
// The signal that asks the process to end (SIGTERM, SIGHUP or SIGQUIT), 0 while none came.
int stop_signal();
// True once after the terminal's size may have changed.
bool take_resized();

}  // namespace console::host
