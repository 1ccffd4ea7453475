#include "console/host/watchdog.h"

#include <unistd.h>

#include <atomic>

#include "console/host/signals.h"
#include "console/host/system_clock.h"

namespace console::host {

namespace {

// While a request waits, how often the watch looks whether it has been served.
constexpr std::uint64_t kLookEveryNs = 50'000'000;

std::atomic<void (*)() noexcept> g_emergency_restore{nullptr};
std::atomic<bool> g_break_taken{false};

[[noreturn]] void end_now(int sig) {
  if (auto* restore = g_emergency_restore.load()) restore();
  // The process dies of the signal that ended the run, before the exit below.
  if (sig != 0) raise_with_default_action(sig);
  ::_exit(sig != 0 ? 128 + sig : 255);
}

}  // namespace

void set_emergency_restore(void (*restore)() noexcept) { g_emergency_restore.store(restore); }

void note_break_taken() {
  g_break_taken.store(true);
  wake_request_watch();  // the watch may be asleep
}

// Without a pipe there is no watch: the program thread's own look at the requests still ends the
// run, only not a stuck one.
Watchdog::Watchdog(std::uint64_t grace_ns) : grace_ns_(grace_ns) {
  thread_.start([this](const Waker& stop) { run(stop); });
}

Watchdog::~Watchdog() = default;

void Watchdog::run(const Waker& stop) {
  std::uint64_t waiting_since = 0;  // when the request now waiting was first seen; 0 for none
  for (;;) {
    const bool waiting = stop_signal() != 0 || interrupts_pending() || g_break_taken.load();
    if (!waiting) waiting_since = 0;
    // Asleep until a request comes while none waits; looking every kLookEveryMs while one does.
    const Waker* requests = request_pipe();
    const std::uint64_t until = waiting ? monotonic_ns() + kLookEveryNs : kPollForever;
    const unsigned raised = sleep_until(until, {&stop, requests});
    if ((raised & 1) != 0) return;
    if ((raised & 2) != 0) requests->drain();
    const int sig = stop_signal();
    if (sig == 0 && !interrupts_pending() && !g_break_taken.load()) continue;
    const std::uint64_t now = monotonic_ns();
    if (waiting_since == 0) waiting_since = now;
    if (now - waiting_since >= grace_ns_) end_now(sig);
  }
}

}  // namespace console::host
