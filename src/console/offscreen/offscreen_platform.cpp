/*
 * Plays a script as if it were a user at the keyboard. Keystrokes reach `keys` straight from the
 * script, from pointer actions, or from the time-ordered `timed_` queue once the clock reaches
 * their time. A test or wait for a key first takes what is due, then lets `on_idle` add keys, and
 * only then treats the queue as empty. With no `clock_function` the waits move `clock_ns` forward
 * themselves, so no real time has to pass.
 */
#include "console/offscreen/offscreen_platform.h"

#include <algorithm>

#include "console/pointer.h"

namespace console::offscreen {

OffscreenPlatform::OffscreenPlatform() { shown.cells.fill(kBlankCell); }

void OffscreenPlatform::set_environment(std::vector<std::string> entries) {
  env_ = std::move(entries);
  env_pointers_.clear();
  // These pointers lead into the strings of `env_`, so they are rebuilt after each replacement;
  // the closing nullptr marks the end of the list.
  for (const std::string& entry : env_) env_pointers_.push_back(entry.c_str());
  env_pointers_.push_back(nullptr);
}

void OffscreenPlatform::press_at(std::uint64_t at_ns, KeyStroke key) {
  // The search goes past keys of an equal time, so keys set for the same moment arrive in the
  // order they were added.
  const auto later =
      std::upper_bound(timed_.begin(), timed_.end(), at_ns,
                       [](std::uint64_t at, const TimedKey& k) { return at < k.at_ns; });
  timed_.insert(later, TimedKey{at_ns, key});
}

bool OffscreenPlatform::point(const PointerAction& action) {
  const PointerKey meant = key_for_pointer(pointer_targets, action);
  if (!meant.key) return false;
  keys.push_back(*meant.key);
  if (meant.answers) pointer_targets = {};
  return true;
}

void OffscreenPlatform::deliver_due_keys(std::uint64_t until_ns) {
  while (!timed_.empty() && timed_.front().at_ns <= until_ns) {
    keys.push_back(timed_.front().key);
    timed_.pop_front();
  }
}

std::uint16_t OffscreenPlatform::tick_count() {
  if (tick_function) return tick_function();
  // With 1000 reads per tick, reads 1 to 999 give 0 and the 1000th gives 1; the cast wraps the
  // count at 65536.
  return static_cast<std::uint16_t>(++tick_reads_ / static_cast<std::uint64_t>(reads_per_tick));
}

std::uint64_t OffscreenPlatform::monotonic_ns() {
  ++clock_reads;
  if (clock_function) return clock_function();
  clock_ns += ns_per_clock_read;
  return clock_ns;
}

void OffscreenPlatform::count_idle() {
  // The count covers empty looks in a row, since finding a key sets it back to 0; a limit of 3
  // throws on the fourth.
  if (++idle_polls_ > idle_poll_limit) throw ScriptExhausted{};
}

bool OffscreenPlatform::keystroke_waiting() {
  if (!clock_function) deliver_due_keys(clock_ns);
  if (keys.empty() && on_idle) on_idle(*this);
  if (!keys.empty()) {
    idle_polls_ = 0;
    return true;
  }
  count_idle();
  return false;
}

KeyStroke OffscreenPlatform::wait_keystroke() {
  if (!clock_function) deliver_due_keys(clock_ns);
  if (keys.empty() && on_idle) on_idle(*this);
  // Nothing but a timed key can end this wait now, so the clock jumps to the first one; `max`
  // keeps it from going back.
  if (keys.empty() && !timed_.empty() && !clock_function) {
    clock_ns = std::max(clock_ns, timed_.front().at_ns);
    deliver_due_keys(clock_ns);
  }
  if (keys.empty()) throw ScriptExhausted{};
  const KeyStroke key = keys.front();
  keys.pop_front();
  return key;
}

bool OffscreenPlatform::take_break_request() {
  if (break_requests == 0) return false;
  --break_requests;
  return true;
}

bool OffscreenPlatform::wait(std::uint64_t deadline_ns, bool for_key) {
  ++waits;
  if (clock_function) {
    // The script's clock moves by itself; only the keys already there count.
    if (for_key && keys.empty() && on_idle) on_idle(*this);
    if (for_key && keys.empty()) count_idle();
    return !keys.empty();
  }
  deliver_due_keys(clock_ns);
  if (for_key) {
    if (keys.empty() && on_idle) on_idle(*this);
    if (!keys.empty()) {
      idle_polls_ = 0;
      return true;
    }
    // A key due before the deadline cuts the wait short: with the clock at 100, a deadline of 500
    // and a key at 300, the clock stops at 300.
    if (!timed_.empty() && timed_.front().at_ns <= deadline_ns) {
      clock_ns = std::max(clock_ns, timed_.front().at_ns);
      deliver_due_keys(clock_ns);
      idle_polls_ = 0;
      return true;
    }
    count_idle();
  }
  clock_ns = std::max(clock_ns, deadline_ns);
  deliver_due_keys(clock_ns);
  return !keys.empty();
}

void OffscreenPlatform::present(const Frame& frame, const Changes& changes) {
  ++presents;
  if (changes.any()) ++changed_presents;
  for (const std::uint16_t offset : changes.cells) shown.cells[offset] = frame.screen.cells[offset];
}

}  // namespace console::offscreen
