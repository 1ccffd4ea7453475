/*
 * A thread adds one to a shared 16-bit counter at each tick, and readers load it without a lock.
 * run works out each deadline and passes it to sleep_until, whose true result ends the loop. The
 * builds differ in what interrupts the sleep: a flag with a condition variable, or a descriptor
 * that becomes readable.
 */
#include "console/host/ticker.h"

#ifndef __EMSCRIPTEN__
#include <stdexcept>
#endif

#include "console/host/signals.h"

namespace console::host {

namespace {

// One fixed place in memory, alone on a cache line: the alignment makes the struct fill the
// whole line, so the linker cannot put anything else beside the counter.
struct alignas(64) TickWord {
  std::atomic<std::uint16_t> ticks{0};
};
static_assert(sizeof(TickWord) == 64);

TickWord g_tick_word;

constexpr double kSecondsPerTick = 65536.0 / 1193182.0;

}  // namespace

std::uint16_t tick_count() { return g_tick_word.ticks.load(std::memory_order_relaxed); }

const std::atomic<std::uint16_t>* tick_counter() { return &g_tick_word.ticks; }

void Ticker::run(int stop_fd) {
  using namespace std::chrono;
  const auto start = steady_clock::now();
  for (std::uint64_t k = 1;; ++k) {
    // Each deadline is counted from the start, so rounding does not add up: tick 1000 is due after
    // about 54.925 s.
    const auto due = start + duration_cast<steady_clock::duration>(
                                 duration<double>(static_cast<double>(k) * kSecondsPerTick));
    if (sleep_until(due, stop_fd)) return;
    // The count wraps from 65535 to 0.
    g_tick_word.ticks.fetch_add(1, std::memory_order_relaxed);
  }
}

#ifdef __EMSCRIPTEN__

Ticker::Ticker() {
  thread_ = std::thread([this] {
    block_asynchronous_signals();
    run(-1);
  });
}

bool Ticker::sleep_until(std::chrono::steady_clock::time_point due, int /*stop_fd*/) {
  std::unique_lock lock(mutex_);
  return stop_.wait_until(lock, due, [this] { return stopping_; });
}

Ticker::~Ticker() {
  {
    // Changing the flag under the mutex keeps the notify from falling between the waiter's check
    // and its sleep.
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  stop_.notify_all();
  thread_.join();
}

#else

Ticker::Ticker() {
  if (!thread_.start([this](int stop_fd) { run(stop_fd); })) {
    throw std::runtime_error("talvik: no pipe for the tick thread");
  }
}

bool Ticker::sleep_until(std::chrono::steady_clock::time_point due, int stop_fd) {
  using namespace std::chrono;
  // A poll that times out or fails leads back to the clock, which decides whether to sleep again.
  for (auto now = steady_clock::now(); now < due; now = steady_clock::now()) {
    const auto left = duration_cast<nanoseconds>(due - now).count();
    pollfd stop{stop_fd, POLLIN, 0};
    if (poll_for(&stop, 1, static_cast<std::uint64_t>(left)) > 0) return true;
  }
  return false;
}

Ticker::~Ticker() = default;

#endif

}  // namespace console::host
