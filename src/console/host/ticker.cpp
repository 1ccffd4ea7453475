#include "console/host/ticker.h"

#include <chrono>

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

Ticker::Ticker() {
  thread_ = std::thread([this] {
    block_asynchronous_signals();
    using namespace std::chrono;
    const auto start = steady_clock::now();
    std::unique_lock lock(mutex_);
    for (std::uint64_t k = 1;; ++k) {
      const auto due = start + duration_cast<steady_clock::duration>(
                                   duration<double>(static_cast<double>(k) * kSecondsPerTick));
      if (stop_.wait_until(lock, due, [this] { return stopping_; })) return;
      g_tick_word.ticks.fetch_add(1, std::memory_order_relaxed);
    }
  });
}

Ticker::~Ticker() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  stop_.notify_all();
  thread_.join();
}

}  // namespace console::host
