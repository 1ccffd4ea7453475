// A Platform driven by the test: queued keystrokes, a tick count and a clock it sets itself.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "console/platform.h"

namespace testing_support {

class ScriptedPlatform : public console::Platform {
 public:
  // Tick count: by default it advances by one every `reads_per_tick` reads, so loops that wait
  // for a tick edge always end. A test may supply its own function instead.
  std::function<std::uint16_t()> tick_function;
  int reads_per_tick = 1000;
  // Monotonic clock: by default every read moves it on by `ns_per_clock_read`, so loops that
  // wait on it always end; `clock_ns` is where it stands and a test may move it. A test may
  // supply its own function instead (for example one that charges the pauses' inner passes).
  std::function<std::uint64_t()> clock_function;
  std::uint64_t clock_ns = 0;
  std::uint64_t ns_per_clock_read = 1000;

  std::deque<console::KeyStroke> keys;
  console::Date today{2000, 1, 5, 3};
  console::Time now{13, 5, 0, 0};
  // Called whenever the program looks for a key and none is queued; it may queue keys or change
  // the clock. A wait for a key that stays empty, or `idle_poll_limit` empty key tests in a row,
  // end the run with ScriptExhausted, so tests never hang.
  std::function<void(ScriptedPlatform&)> on_idle;
  int idle_poll_limit = 100000;
  int break_requests = 0;
  int bells = 0;
  int presents = 0;
  int changed_presents = 0;
  std::uint64_t clock_reads = 0;

  void set_environment(std::vector<std::string> entries);
  void press(std::uint8_t char_code, std::uint8_t scan_code = 0) {
    keys.push_back({char_code, scan_code});
  }
  void press_extended(std::uint8_t scan_code) { keys.push_back({0, scan_code}); }
  void press_text(std::string_view text) {
    for (char ch : text) press(static_cast<std::uint8_t>(ch));
  }
  // Ctrl-Break: the flag, and the both-zero keystroke in the buffer.
  void press_break() {
    ++break_requests;
    keys.push_back({0, 0});
  }

  std::uint16_t tick_count() override;
  std::uint64_t monotonic_ns() override;
  bool keystroke_waiting() override;
  console::KeyStroke wait_keystroke() override;
  bool take_break_request() override;
  console::Date date() override { return today; }
  console::Time time() override { return now; }
  const char* const* environment() override { return env_pointers_.data(); }
  void bell() override { ++bells; }
  void present(const console::Frame&, bool changed) override {
    ++presents;
    if (changed) ++changed_presents;
  }

 private:
  std::uint64_t tick_reads_ = 0;
  int idle_polls_ = 0;
  std::vector<std::string> env_;
  std::vector<const char*> env_pointers_{nullptr};
};

// Thrown when the program waits for a key that the script never provides.
struct ScriptExhausted {};

}  // namespace testing_support
