// Ends the process when a request to end it is not served in time.
#pragma once

#include <cstdint>

#include "console/host/waker.h"

namespace console::host {

// The program thread acts on an ending signal or a Ctrl-C at its next look (see Host), and then
// gives everything back on its way out. A presentation that stops answering (an X server that is
// stopped, a terminal nobody reads) can hold it in a call for ever. From construction to
// destruction, a thread of its own (asleep until a signal comes) watches: when an ending signal,
// or a Ctrl-C, has waited for `grace_ns` and the process still runs, it gives back what can be
// given back without blocking (the emergency restore) and ends the process: by the ending signal
// itself, or with status 255 for Ctrl-C, as the break would. An ending signal is watched until the
// process ends; a Ctrl-C until the program thread takes it, and then again from the moment the
// break check acts on it (note_break_taken), since its "^C" and the way out may block in turn.
class Watchdog {
 public:
  static constexpr std::uint64_t kDefaultGraceNs = 1'000'000'000;

  explicit Watchdog(std::uint64_t grace_ns = kDefaultGraceNs);
  ~Watchdog();
  Watchdog(const Watchdog&) = delete;
  Watchdog& operator=(const Watchdog&) = delete;

 private:
  void run(const Waker& stop);

  std::uint64_t grace_ns_;
  StoppableThread thread_;
};

// The break check is ending the run now: from here on the way out is held to the grace.
void note_break_taken();

// What can be given back from any thread without blocking or locking, when the program thread is
// stuck and the process is about to end (a terminal's modes, say). One at a time; nullptr for none.
void set_emergency_restore(void (*restore)() noexcept);

}  // namespace console::host
