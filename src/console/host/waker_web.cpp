// The page's half of the waker: its threads have no poll that sleeps on anything but a futex, nor
// signals, so a waker is a flag and every sleeper sleeps on one condition variable, which each
// wake notifies.
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "console/host/system_clock.h"
#include "console/host/waker.h"

namespace console::host {

namespace {

std::mutex g_mutex;
std::condition_variable g_raised;

}  // namespace

Waker::Waker() = default;

Waker::~Waker() = default;

bool Waker::ok() const { return true; }

void Waker::wake() const noexcept {
  raised_.store(true);
  // Under the lock, so that a sleeper that has just found the flag lowered is asleep already.
  const std::lock_guard lock(g_mutex);
  g_raised.notify_all();
}

void Waker::drain() const noexcept { raised_.store(false); }

unsigned sleep_until(std::uint64_t deadline_ns, std::initializer_list<const Waker*> wakers) {
  const auto raised = [&wakers] {
    unsigned bits = 0, bit = 1;
    for (const Waker* waker : wakers) {
      if (waker != nullptr && waker->raised_.load()) bits |= bit;
      bit <<= 1;
    }
    return bits;
  };
  std::unique_lock lock(g_mutex);
  for (;;) {
    if (const unsigned bits = raised()) return bits;
    const std::uint64_t now = monotonic_ns();
    if (now >= deadline_ns) return 0;
    if (deadline_ns == kPollForever) {
      g_raised.wait(lock);
    } else {
      g_raised.wait_for(lock, std::chrono::nanoseconds(deadline_ns - now));
    }
  }
}

}  // namespace console::host
