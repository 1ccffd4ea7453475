#include "console/host/ticker.h"

#include <stdexcept>

#include "console/host/system_clock.h"

namespace console::host {

namespace {

// One fixed place in memory, alone on a cache line: the alignment makes the struct fill the
// whole line, so the linker cannot put anything else beside the counter.
struct alignas(64) TickWord {
  std::atomic<std::uint16_t> ticks{0};
};
static_assert(sizeof(TickWord) == 64);

TickWord g_tick_word;

// 65536 / 1193182 s: the PC's timer divides its 1.193182 MHz by 65536.
constexpr double kNsPerTick = 65536.0 / 1193182.0 * 1e9;

// Ticks from `start_ns` to `ns`.
std::uint64_t ticks_between(std::uint64_t start_ns, std::uint64_t ns) {
  return static_cast<std::uint64_t>(static_cast<double>(ns - start_ns) / kNsPerTick);
}

// When tick `k` after `start_ns` is due.
std::uint64_t tick_due(std::uint64_t start_ns, std::uint64_t k) {
  return start_ns + static_cast<std::uint64_t>(static_cast<double>(k) * kNsPerTick) + 1;
}

}  // namespace

Ticker::Ticker() : start_ns_(monotonic_ns()) {
  g_tick_word.ticks.store(0, std::memory_order_relaxed);
  if (!thread_.ok()) throw std::runtime_error("talvik: no pipe for the tick thread");
}

Ticker::~Ticker() = default;

std::uint16_t Ticker::count() const {
  return static_cast<std::uint16_t>(ticks_between(start_ns_, monotonic_ns()));
}

const std::atomic<std::uint16_t>* Ticker::counter() {
  const std::lock_guard lock(mutex_);
  if (!thread_.running()) {
    // Where the count stands, before anyone reads the word.
    const std::uint64_t now = ticks_between(start_ns_, monotonic_ns());
    g_tick_word.ticks.store(static_cast<std::uint16_t>(now), std::memory_order_relaxed);
    thread_.start([this, now](const Waker& stop) { run(stop, now + 1); });
  }
  return &g_tick_word.ticks;
}

void Ticker::counter_done() {
  const std::lock_guard lock(mutex_);
  thread_.stop();
}

void Ticker::run(const Waker& stop, std::uint64_t next) {
  for (std::uint64_t k = next;; ++k) {
    const std::uint64_t due = tick_due(start_ns_, k);
    // Asleep until the tick is due; a signal or an early return sleeps again.
    while (monotonic_ns() < due) {
      if (sleep_until(due, {&stop}) != 0) return;
    }
    g_tick_word.ticks.store(static_cast<std::uint16_t>(k), std::memory_order_relaxed);
  }
}

}  // namespace console::host
