#include "console/host/watchdog.h"

#include <poll.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <csignal>

#include "console/host/signals.h"
#include "console/host/system_clock.h"

namespace console::host {

namespace {

// While a request waits, how often the watch looks whether it has been served.
constexpr int kLookEveryMs = 50;

std::atomic<void (*)() noexcept> g_emergency_restore{nullptr};
std::atomic<bool> g_break_taken{false};

[[noreturn]] void end_now(int sig) {
  if (auto* restore = g_emergency_restore.load()) restore();
  if (sig != 0) {
    // The process dies of the signal that ended the run. Raised in this thread, with its default
    // action and unblocked here, it is taken before raise() returns, so that a signal that dumps
    // core (QUIT, XCPU, XFSZ) is not overtaken by the exit below, as one sent to the process
    // (and taken by another thread, later) would be.
    struct sigaction default_action {};
    default_action.sa_handler = SIG_DFL;
    sigemptyset(&default_action.sa_mask);
    sigaction(sig, &default_action, nullptr);
    sigset_t just_that;
    sigemptyset(&just_that);
    sigaddset(&just_that, sig);
    pthread_sigmask(SIG_UNBLOCK, &just_that, nullptr);
    ::raise(sig);
  }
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
  thread_.start([this](int stop_fd) { run(stop_fd); });
}

Watchdog::~Watchdog() = default;

void Watchdog::run(int stop_fd) {
  std::uint64_t waiting_since = 0;  // when the request now waiting was first seen; 0 for none
  for (;;) {
    const bool waiting = stop_signal() != 0 || interrupts_pending() || g_break_taken.load();
    if (!waiting) waiting_since = 0;
    // Asleep until a request comes while none waits; looking every kLookEveryMs while one does.
    const WakePipe* requests = request_pipe();
    pollfd fds[2] = {{stop_fd, POLLIN, 0}, {requests ? requests->fd() : -1, POLLIN, 0}};
    const int ready = ::poll(fds, 2, waiting ? kLookEveryMs : -1);
    if (ready > 0 && fds[0].revents != 0) return;
    if (ready > 0 && fds[1].revents != 0) requests->drain();
    const int sig = stop_signal();
    if (sig == 0 && !interrupts_pending() && !g_break_taken.load()) continue;
    const std::uint64_t now = monotonic_ns();
    if (waiting_since == 0) waiting_since = now;
    if (now - waiting_since >= grace_ns_) end_now(sig);
  }
}

}  // namespace console::host
