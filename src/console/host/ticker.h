// The time-of-day tick count (18.2065 a second) and the thread that advances it.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>

#ifdef __EMSCRIPTEN__
#include <condition_variable>
#include <mutex>
#else
#include "console/host/wake_pipe.h"
#endif

namespace console::host {

// The tick count as it stands now; any thread may read it.
std::uint16_t tick_count();
// The counter itself, for loops that count how often they can read it between two ticks. It
// lives alone on its cache line, so no other write slows those reads down.
const std::atomic<std::uint16_t>* tick_counter();

// Advances the tick count like the PC's timer interrupt advances its word in the BIOS data
// area, from construction to destruction. Ticks follow the steady clock, so a late wake-up
// catches up instead of drifting. One Ticker at a time.
class Ticker {
 public:
  Ticker();
  ~Ticker();
  Ticker(const Ticker&) = delete;
  Ticker& operator=(const Ticker&) = delete;

 private:
  // Advances the count on time until asked to end.
  void run(int stop_fd);
  // Asleep until `due` or until the destructor asks the thread to end; true when it asked.
  bool sleep_until(std::chrono::steady_clock::time_point due, int stop_fd);

#ifdef __EMSCRIPTEN__
  // The page's threads have no ppoll; a condition variable is their way to sleep and be woken.
  std::mutex mutex_;
  std::condition_variable stop_;
  bool stopping_ = false;
  std::thread thread_;
#else
  // Asleep in one ppoll a tick, where a timed condition variable makes two futex calls.
  StoppableThread thread_;
#endif
};

}  // namespace console::host
