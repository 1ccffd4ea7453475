#include "console/host/key_queue.h"

#include <algorithm>

#include "console/host/system_clock.h"
#include "console/keys.h"

namespace console::host {

namespace {

std::uint16_t packed(KeyStroke key) {
  return static_cast<std::uint16_t>(key.char_code | (key.scan_code << 8));
}

KeyStroke unpacked(std::uint16_t slot) {
  return KeyStroke{static_cast<std::uint8_t>(slot & 0xFF), static_cast<std::uint8_t>(slot >> 8)};
}

// The longest single sleep of a wait; a later deadline is reached in several.
constexpr std::uint64_t kLongestSleepNs = 3'600'000'000'000;

}  // namespace

bool KeyQueue::push(KeyStroke key) { return push(std::span(&key, 1)) == 1; }

std::size_t KeyQueue::push(std::span<const KeyStroke> keys) {
  std::size_t taken = 0;
  bool asleep = false;
  {
    std::lock_guard lock(mutex_);
    if (refusing_.load(std::memory_order_relaxed) || keys.empty()) return 0;
    const std::uint64_t tail = tail_.load(std::memory_order_relaxed);
    // The head only moves forwards: room by an older head is room.
    if (tail + keys.size() - head_seen_ > kCapacity) {
      head_seen_ = head_.load(std::memory_order_acquire);
    }
    taken = std::min<std::size_t>(keys.size(), kCapacity - (tail - head_seen_));
    for (std::size_t i = 0; i < taken; ++i) {
      slots_[(tail + i) % kSlots].store(packed(keys[i]), std::memory_order_relaxed);
    }
    if (taken == 0) return 0;
    tail_.store(tail + taken, std::memory_order_release);
    asleep = asleep_;
  }
  notify(asleep);
  return taken;
}

void KeyQueue::push_break() {
  bool asleep = false;
  {
    std::lock_guard lock(mutex_);
    const std::uint64_t tail = tail_.load(std::memory_order_relaxed);
    // An exchange, not a store: a pop that took the oldest key just before is then ordered
    // before the slot below is written again.
    head_.exchange(tail, std::memory_order_acq_rel);
    head_seen_ = tail;
    slots_[tail % kSlots].store(packed(keys::kBreakEntry), std::memory_order_relaxed);
    // Raised before the entry is published, so whoever reads the entry also sees the request.
    break_requested_.store(true, std::memory_order_relaxed);
    tail_.store(tail + 1, std::memory_order_release);
    asleep = asleep_;
  }
  notify(asleep);
}

bool KeyQueue::waiting() const {
  const std::uint64_t head = head_.load(std::memory_order_acquire);
  // The tail only moves forwards: a key by an older tail is a key.
  if (tail_seen_ > head) return true;
  tail_seen_ = tail_.load(std::memory_order_acquire);
  return tail_seen_ > head;
}

std::optional<KeyStroke> KeyQueue::pop() {
  std::uint64_t head = head_.load(std::memory_order_acquire);
  for (;;) {
    if (tail_seen_ <= head) {
      tail_seen_ = tail_.load(std::memory_order_acquire);
      if (tail_seen_ <= head) return std::nullopt;
    }
    const std::uint16_t slot = slots_[head % kSlots].load(std::memory_order_relaxed);
    // Fails only when a break moved the head meanwhile; `head` then holds where it went.
    if (head_.compare_exchange_weak(head, head + 1, std::memory_order_acq_rel,
                                    std::memory_order_acquire)) {
      return unpacked(slot);
    }
  }
}

bool KeyQueue::wait_until(std::uint64_t deadline_ns, const Waker* also) {
  for (;;) {
    {
      // Pushes publish under the lock and look at `asleep_` under it: a key pushed after this
      // test finds the waiter asleep and raises `arrived_`, which ends the sleep below at once.
      std::lock_guard lock(mutex_);
      if (waiting() || woken_) break;
      asleep_ = true;
    }
    const std::uint64_t now = monotonic_ns();
    if (now >= deadline_ns) break;
    const unsigned raised =
        sleep_until(now + std::min(deadline_ns - now, kLongestSleepNs), {&arrived_, also});
    if ((raised & 1) != 0) arrived_.drain();
    if ((raised & 2) != 0) {
      also->drain();
      break;
    }
  }
  std::lock_guard lock(mutex_);
  asleep_ = false;
  woken_ = false;
  return waiting();
}

void KeyQueue::notify(bool asleep) {
  if (asleep) arrived_.wake();
}

std::optional<KeyStroke> KeyQueue::wait_pop(std::chrono::milliseconds timeout) {
  const auto timeout_ns = std::chrono::duration_cast<std::chrono::nanoseconds>(timeout).count();
  wait_until(monotonic_ns() + static_cast<std::uint64_t>(std::max<std::int64_t>(timeout_ns, 0)));
  return pop();
}

void KeyQueue::wake() {
  bool asleep = false;
  {
    std::lock_guard lock(mutex_);
    woken_ = true;
    asleep = asleep_;
  }
  notify(asleep);
}

bool KeyQueue::take_break_request() {
  // Looked at before it is cleared: this runs after every output, and a write would pull the
  // line away from the pushing thread each time.
  if (!break_requested_.load(std::memory_order_relaxed)) return false;
  return break_requested_.exchange(false, std::memory_order_acquire);
}

void KeyQueue::set_refusing(bool refusing) { refusing_.store(refusing, std::memory_order_relaxed); }

}  // namespace console::host
