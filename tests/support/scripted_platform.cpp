/*
 * Stands in for a real machine: keys, ticks, clock and break requests come from fields and
 * callbacks that a test sets. Running out of keys ends in ScriptExhausted, so a program waiting
 * for more input cannot hang the test.
 */
#include "support/scripted_platform.h"

namespace testing_support {

void ScriptedPlatform::set_environment(std::vector<std::string> entries) {
  env_ = std::move(entries);
  env_pointers_.clear();
  // The pointers refer into env_, so they are rebuilt whenever it is replaced.
  for (const std::string& entry : env_) env_pointers_.push_back(entry.c_str());
  env_pointers_.push_back(nullptr);
}

std::uint16_t ScriptedPlatform::tick_count() {
  if (tick_function) return tick_function();
  // With reads_per_tick at 3, the first two reads give 0 and the third gives 1.
  return static_cast<std::uint16_t>(++tick_reads_ / static_cast<std::uint64_t>(reads_per_tick));
}

std::uint64_t ScriptedPlatform::monotonic_ns() {
  ++clock_reads;
  if (clock_function) return clock_function();
  clock_ns += ns_per_clock_read;
  return clock_ns;
}

bool ScriptedPlatform::keystroke_waiting() {
  if (keys.empty() && on_idle) on_idle(*this);
  if (!keys.empty()) {
    idle_polls_ = 0;
    return true;
  }
  // With a limit of 3, three empty polls in a row return false and the fourth throws.
  if (++idle_polls_ > idle_poll_limit) throw ScriptExhausted{};
  return false;
}

console::KeyStroke ScriptedPlatform::wait_keystroke() {
  if (keys.empty() && on_idle) on_idle(*this);
  if (keys.empty()) throw ScriptExhausted{};
  const console::KeyStroke key = keys.front();
  keys.pop_front();
  return key;
}

bool ScriptedPlatform::take_break_request() {
  if (break_requests == 0) return false;
  --break_requests;
  return true;
}

}  // namespace testing_support
