#include "console/host/host.h"

#include <algorithm>

#include "console/host/signals.h"
#include "console/host/system_clock.h"
#include "console/host/watchdog.h"
#include "console/pointer.h"
#include "console/program_exit.h"

namespace console::host {

namespace {

// How often a process continued in the background looks whether it is in the foreground again.
constexpr std::uint64_t kForegroundLookNs = 100'000'000;
// The longest single sleep, so that a deadline far off stays a number every presentation's wait
// takes; whatever the sleep waits for wakes it long before (a key, a signal, a present that is
// due).
constexpr std::uint64_t kLongestSleepNs = 3'600'000'000'000;

}  // namespace

Host::Host() = default;

Host::~Host() = default;

std::uint16_t Host::tick_count() { return ticker_.count(); }

const std::atomic<std::uint16_t>* Host::tick_counter() { return ticker_.counter(); }

void Host::tick_counter_done() { ticker_.counter_done(); }

std::uint64_t Host::monotonic_ns() { return host::monotonic_ns(); }

Date Host::date() { return local_date(); }

Time Host::time() { return local_time(); }

const char* const* Host::environment() { return process_environment(); }

void Host::check() {
  if (const int sig = stop_signal(); sig != 0) throw ProgramExit{128 + sig, sig};
  if (take_interrupts() != 0) keys_.push_break();
  if (take_suspend_request()) {
    suspend();
  } else if (take_continued() && !away_) {
    // Stopped and continued by someone else: whoever ran meanwhile may have changed the terminal.
    if (in_foreground()) {
      come_back();
    } else {
      run_suspend_hook(true);
      leave(false);
      away_ = true;
    }
  }
  if (away_) {
    const std::uint64_t now = monotonic_ns();
    if (now - looked_for_foreground_ns_ >= kForegroundLookNs) {
      looked_for_foreground_ns_ = now;
      try_to_come_back();
    }
  }
}

void Host::suspend() {
  bool stopped_already = false;
  if (!away_) {
    // Under make or sh the parent stops with Ctrl-Z at once, and the shell takes the terminal
    // back as soon as it sees that: the terminal is given back first, before anything else.
    take_continued();
    leave(true);
    run_suspend_hook(true);
    away_ = true;
    // Losing that race, the last change of modes stopped the process ("tty output"), and whoever
    // continued it decides what comes next; stopping once more would leave nobody to continue it.
    stopped_already = take_continued();
  }
  if (!stopped_already) stop_process();
  // Continued with an ending signal waiting (a shell's "kill %1" sends TERM, then CONT): end
  // without taking the terminal from whoever has it now.
  if (const int sig = stop_signal(); sig != 0) throw ProgramExit{128 + sig, sig};
  looked_for_foreground_ns_ = monotonic_ns();
  try_to_come_back();
}

void Host::try_to_come_back() {
  if (!in_foreground()) return;
  away_ = false;
  come_back();
  run_suspend_hook(false);
}

bool Host::keystroke_waiting() {
  check();
  service();
  return keys_.waiting();
}

KeyStroke Host::wait_keystroke() {
  for (;;) {
    check();
    service();
    if (std::optional<KeyStroke> key = keys_.pop()) return *key;
    const std::uint64_t now = monotonic_ns();
    sleep_until(next_look_ns(now, now + kLongestSleepNs), true);
  }
}

bool Host::take_break_request() {
  check();
  service();
  // Taken, the break ends the run at once (its "^C" is written on the way out).
  if (!keys_.take_break_request()) return false;
  note_break_taken();
  breaking();
  return true;
}

bool Host::wait(std::uint64_t deadline_ns, bool for_key) {
  for (;;) {
    check();
    service();
    if (for_key && keys_.waiting()) return true;
    const std::uint64_t now = monotonic_ns();
    if (now >= deadline_ns || (wants_present() && !away_)) return keys_.waiting();
    sleep_until(next_look_ns(now, std::min(deadline_ns, now + kLongestSleepNs)), for_key);
  }
}

std::uint64_t Host::next_look_ns(std::uint64_t now, std::uint64_t deadline_ns) const {
  if (!away_) return deadline_ns;
  return std::clamp(looked_for_foreground_ns_ + kForegroundLookNs, now, deadline_ns);
}

void Host::sleep_until(std::uint64_t deadline_ns, bool for_key) {
  if (for_key) {
    keys_.wait_until(deadline_ns, signal_pipe());
    return;
  }
  // A pause: the keys wait, a signal ends the sleep.
  const Waker* signals = signal_pipe();
  if (host::sleep_until(deadline_ns, {signals}) != 0) signals->drain();
}

void Host::set_pointer_targets(const PointerTargets& targets) {
  const std::lock_guard lock(pointer_mutex_);
  pointer_targets_ = targets;
}

bool Host::take_pointer(const PointerAction& action) {
  // Under the lock from the look to the push: a second press cannot find the targets before the
  // first has spent them, and the keys of pointer actions go in in the order they came.
  const std::lock_guard lock(pointer_mutex_);
  const PointerKey meant = key_for_pointer(pointer_targets_, action);
  if (!meant.key || !keys_.push(*meant.key)) return false;
  if (meant.answers) pointer_targets_ = {};
  return true;
}

void Host::present(const Frame& frame, const Changes& changes) {
  check();
  service();
  if (!away_) show(frame, changes);
}

}  // namespace console::host
