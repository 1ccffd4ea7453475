// A presentation in memory, driven by a script: queued keystrokes, a tick count and a clock that
// move as told. The tests, the picture tool and the benches run the reader on it.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "console/platform.h"

namespace console::offscreen {

class OffscreenPlatform : public Platform {
 public:
  OffscreenPlatform();

  // Tick count: by default it advances by one every `reads_per_tick` reads, so loops that wait
  // for a tick edge always end. A script may supply its own function instead.
  std::function<std::uint16_t()> tick_function;
  int reads_per_tick = 1000;
  // Monotonic clock: by default every read moves it on by `ns_per_clock_read`, so loops that wait
  // on it always end, and a wait moves it to its end; `clock_ns` is where it stands and a script
  // may move it. A script may supply its own function instead (then waits do not move it).
  std::function<std::uint64_t()> clock_function;
  std::uint64_t clock_ns = 0;
  std::uint64_t ns_per_clock_read = 1000;

  std::deque<KeyStroke> keys;
  Date today{2000, 1, 5, 3};
  Time now{13, 5, 0, 0};
  // When set, the time of day comes from it instead of `now`.
  std::function<Time()> time_function;
  // Called whenever the program looks for a key and none is queued; it may queue keys or change
  // the clock. A wait for a key that stays empty, or `idle_poll_limit` empty key tests or waits
  // in a row, end the run with ScriptExhausted, so scripts never hang.
  std::function<void(OffscreenPlatform&)> on_idle;
  int idle_poll_limit = 100000;
  int break_requests = 0;
  int bells = 0;
  int presents = 0;
  int changed_presents = 0;  // presents with a change
  int waits = 0;
  std::uint64_t clock_reads = 0;
  // Every place the reader said it reached, in order, its title in CP437.
  struct Place {
    std::uint8_t section, entry;
    std::string title;
    friend bool operator==(const Place&, const Place&) = default;
  };
  std::vector<Place> places;
  // Every meaning the program gave its screens, in order, and how many presents had happened
  // when each was given.
  struct Meaning {
    ScreenMeaning meaning;
    int after_presents = 0;
  };
  std::vector<Meaning> meanings;
  // What the presentation shows: every present applies its changes here, so it equals the
  // console's screen after a present exactly when the changes were complete.
  TextScreen shown{};

  void set_environment(std::vector<std::string> entries);
  void press(std::uint8_t char_code, std::uint8_t scan_code = 0) {
    keys.push_back({char_code, scan_code});
  }
  void press_extended(std::uint8_t scan_code) { keys.push_back({0, scan_code}); }
  void press_text(std::string_view text) {
    for (char ch : text) press(static_cast<std::uint8_t>(ch));
  }
  // What a pointer acts on, as the console said last.
  PointerTargets pointer_targets{};
  // A pointer action now, taken as the host takes one: the key it stands for joins `keys`, and a
  // press that answers the wait spends the targets. False when it gave no key.
  bool point(const PointerAction& action);
  // A keystroke that arrives once the clock reaches `at_ns`.
  void press_at(std::uint64_t at_ns, KeyStroke key);
  // Ctrl-Break: the flag, and the both-zero keystroke in the buffer.
  void press_break() {
    ++break_requests;
    keys.push_back({0, 0});
  }

  std::uint16_t tick_count() override;
  std::uint64_t monotonic_ns() override;
  bool keystroke_waiting() override;
  KeyStroke wait_keystroke() override;
  bool take_break_request() override;
  bool wait(std::uint64_t deadline_ns, bool for_key) override;
  Date date() override { return today; }
  Time time() override { return time_function ? time_function() : now; }
  const char* const* environment() override { return env_pointers_.data(); }
  void bell() override { ++bells; }
  void set_location(const Location& where) override {
    places.push_back({where.section, where.entry, std::string(where.title)});
  }
  void set_meaning(const ScreenMeaning& meaning) override {
    meanings.push_back({meaning, presents});
  }
  void present(const Frame& frame, const Changes& changes) override;
  void set_pointer_targets(const PointerTargets& targets) override { pointer_targets = targets; }
  // `wait_wanted`, when set, is what the user asks for now.
  std::optional<WaitMode> wanted_wait() override { return wait_wanted; }
  bool reduced_motion() override { return less_motion; }
  std::optional<WaitMode> wait_wanted;
  // What reduced_motion() answers: whether the user asks for less motion.
  bool less_motion = false;

 private:
  struct TimedKey {
    std::uint64_t at_ns;
    KeyStroke key;
  };
  // Moves the timed keystrokes whose time has come into the buffer.
  void deliver_due_keys(std::uint64_t until_ns);
  void count_idle();

  std::uint64_t tick_reads_ = 0;
  int idle_polls_ = 0;
  std::deque<TimedKey> timed_;  // ordered by time
  std::vector<std::string> env_;
  std::vector<const char*> env_pointers_{nullptr};
};

// Thrown when the program waits for a key that the script never provides.
struct ScriptExhausted {};

}  // namespace console::offscreen
