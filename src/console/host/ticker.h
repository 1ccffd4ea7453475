// The time-of-day tick count (18.2065 a second) and the thread that advances its counter while
// something counts against it.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include "console/host/waker.h"

namespace console::host {

// Counts ticks like the PC's timer interrupt counts them in its word of the BIOS data area, from
// construction on. The count follows the monotonic clock, so it neither drifts nor lags a late
// wake-up. One Ticker at a time.
class Ticker {
 public:
  Ticker();
  ~Ticker();
  Ticker(const Ticker&) = delete;
  Ticker& operator=(const Ticker&) = delete;

  // The count as it stands now, from the clock; any thread may ask.
  std::uint16_t count() const;
  // The counter itself, for loops that count how often they can read it between two ticks: a
  // thread advances it on time from now until counter_done(). It lives alone on its cache line,
  // so no other write slows those reads down. Any thread may ask.
  const std::atomic<std::uint16_t>* counter();
  // Nothing reads the counter any more: its thread ends (the count stays right), until counter()
  // is asked for again.
  void counter_done();

 private:
  // Advances the counter on time, from tick `next` (counted from construction) on, until asked
  // to end.
  void run(const Waker& stop, std::uint64_t next);

  std::uint64_t start_ns_;
  std::mutex mutex_;  // guards starting and stopping the thread
  StoppableThread thread_;
};

}  // namespace console::host
