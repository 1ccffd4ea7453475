#include "console/host/watchdog.h"

#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>

#include "console/host/signals.h"
#include "console/host/system_clock.h"

namespace console::host {

namespace {

constexpr auto kLookEvery = std::chrono::milliseconds(50);

std::atomic<void (*)() noexcept> g_emergency_restore{nullptr};
std::atomic<bool> g_break_taken{false};

[[noreturn]] void end_now(int sig) {
  if (auto* restore = g_emergency_restore.load()) restore();
  if (sig != 0) {
    std::signal(sig, SIG_DFL);
    sigset_t just_that;
    sigemptyset(&just_that);
    sigaddset(&just_that, sig);
    pthread_sigmask(SIG_UNBLOCK, &just_that, nullptr);
    ::kill(::getpid(), sig);
  }
  ::_exit(sig != 0 ? 128 + sig : 255);
}

}  // namespace

void set_emergency_restore(void (*restore)() noexcept) { g_emergency_restore.store(restore); }

void note_break_taken() { g_break_taken.store(true); }

Watchdog::Watchdog(std::uint64_t grace_ns) : grace_ns_(grace_ns) {
  thread_ = std::thread([this] { run(); });
}

Watchdog::~Watchdog() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  stop_.notify_all();
  thread_.join();
}

void Watchdog::run() {
  block_asynchronous_signals();
  std::uint64_t waiting_since = 0;  // when the request now waiting was first seen; 0 for none
  std::unique_lock lock(mutex_);
  while (!stop_.wait_for(lock, kLookEvery, [this] { return stopping_; })) {
    const int sig = stop_signal();
    if (sig == 0 && !interrupts_pending() && !g_break_taken.load()) {
      waiting_since = 0;
      continue;
    }
    const std::uint64_t now = monotonic_ns();
    if (waiting_since == 0) waiting_since = now;
    if (now - waiting_since >= grace_ns_) end_now(sig);
  }
}

}  // namespace console::host
