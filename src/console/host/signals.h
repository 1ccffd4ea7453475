// The process's signal handlers, the flags they leave for the program thread, and Ctrl-Z.
#pragma once

#include <functional>
#include <utility>

#include "console/host/waker.h"

namespace console::host {

// Opens /dev/null on any of descriptors 0-2 that is closed, so no file opened later (a log, an
// audio output) can take the place of standard input, output or error. Call first thing.
void make_standard_descriptors_valid();

// Installs the handlers: SIGINT counts, SIGWINCH marks a resize, SIGTSTP asks for a suspend,
// SIGCONT marks a continue, and every signal whose default is to end the process (TERM, HUP,
// QUIT, USR1, USR2, ALRM, VTALRM, PROF, XCPU, XFSZ) asks for a clean end. SIGPIPE is ignored:
// a write to a vanished reader fails instead. The handlers only record what arrived. Must run
// before any library that would install handlers of its own.
void install_signal_handlers();

// Ctrl-C typed at the terminal, which the terminal delivers as a key, not as a signal: from any
// thread, counted as a SIGINT from outside is.
void request_break();
// Ctrl-Z typed at the terminal, from any thread: what the terminal's suspend character does, a
// SIGTSTP to the whole process group (a make or sh the program runs under stops with it), which
// the handler takes as any SIGTSTP.
void request_suspend();

// Ctrl-C presses since the last call.
int take_interrupts();
// Whether Ctrl-C was pressed and not yet taken, without taking it.
bool interrupts_pending();
// A waker raised by every Ctrl-C and ending signal, so that a thread can sleep until one comes
// (the watchdog); nullptr before the handlers are installed. Whoever sleeps on it drains it.
const Waker* request_pipe();
// Raises request_pipe(), for a request the program itself raises.
void wake_request_watch();
// A waker raised by every signal the handlers take, whichever thread they run on: the
// program thread's waits sleep on it as well, so that a signal wakes them at once and is acted on
// (the flags below say what came). nullptr before the handlers are installed. The wait it wakes
// drains it.
const Waker* signal_pipe();
// The signal that asks the process to end, 0 while none came.
int stop_signal();
// True once after the terminal's size may have changed.
bool take_resized();
// True once after Ctrl-Z (SIGTSTP) was pressed.
bool take_suspend_request();
// True once after the process was continued (SIGCONT), whoever stopped it.
bool take_continued();

// Stops the process as Ctrl-Z asks and returns once it is continued; the caller has given the
// terminal back first. The system decides: in a process group no shell can continue (an orphaned
// one) it discards the stop, and this returns at once.
void stop_process();

// Ends the process by `sig` as the signal's default action would: the default restored, the
// signal unblocked in the calling thread and raised there, so that it is taken before this
// returns (a signal that dumps core is not overtaken by an exit that follows, as one sent to the
// process and taken later by another thread would be). Returns only where the default does not
// end the process: a stop, once continued (the handler stays the default).
void raise_with_default_action(int sig);

// Blocks, in the calling thread, the signals the program thread acts on (ending, resizing, Ctrl-C,
// Ctrl-Z, continuing), so that they reach the program thread and wake it. Every thread of our own
// calls it first thing (StoppableThread does), the terminal's input thread too: it has no use for
// Ctrl-Z or a continue, which stop and continue the whole process wherever the handler runs. The
// terminal's job-control stops (SIGTTIN, SIGTTOU: reading or writing from the background) stay as
// they are, so a thread that reads the terminal from the background still stops the process.
void block_asynchronous_signals();

// What else must pause while the process is stopped (the music): called on the program thread
// with true just before the process stops, and with false once it goes on. One hook at a time;
// an empty function removes it.
void set_suspend_hook(std::function<void(bool suspending)> hook);
void run_suspend_hook(bool suspending);

// Sets the suspend hook for its lifetime.
class ScopedSuspendHook {
 public:
  explicit ScopedSuspendHook(std::function<void(bool suspending)> hook) {
    set_suspend_hook(std::move(hook));
  }
  ~ScopedSuspendHook() { set_suspend_hook({}); }
  ScopedSuspendHook(const ScopedSuspendHook&) = delete;
  ScopedSuspendHook& operator=(const ScopedSuspendHook&) = delete;
};

}  // namespace console::host
