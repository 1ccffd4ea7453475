#include "console/host/key_queue.h"

#include "console/host/system_clock.h"
#include "console/keys.h"

namespace console::host {

bool KeyQueue::push(KeyStroke key) {
  {
    std::lock_guard lock(mutex_);
    if (refusing_ || size_ == kCapacity) return false;
    keys_[(head_ + size_) % kCapacity] = key;
    ++size_;
  }
  arrived_.notify_one();
  return true;
}

void KeyQueue::push_break() {
  {
    std::lock_guard lock(mutex_);
    head_ = 0;
    size_ = 1;
    keys_[0] = keys::kBreakEntry;
    break_requested_ = true;
  }
  arrived_.notify_one();
}

bool KeyQueue::waiting() {
  std::lock_guard lock(mutex_);
  return size_ != 0;
}

std::optional<KeyStroke> KeyQueue::take_locked() {
  if (size_ == 0) return std::nullopt;
  const KeyStroke key = keys_[head_];
  head_ = (head_ + 1) % kCapacity;
  --size_;
  return key;
}

std::optional<KeyStroke> KeyQueue::pop() {
  std::lock_guard lock(mutex_);
  return take_locked();
}

std::optional<KeyStroke> KeyQueue::wait_pop(std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  arrived_.wait_for(lock, timeout, [this] { return size_ != 0 || woken_; });
  woken_ = false;
  return take_locked();
}

bool KeyQueue::wait_until(std::uint64_t deadline_ns) {
  const std::uint64_t now = monotonic_ns();
  std::unique_lock lock(mutex_);
  if (size_ == 0 && !woken_ && deadline_ns > now) {
    arrived_.wait_for(lock, std::chrono::nanoseconds(deadline_ns - now),
                      [this] { return size_ != 0 || woken_; });
  }
  woken_ = false;
  return size_ != 0;
}

void KeyQueue::wake() {
  {
    std::lock_guard lock(mutex_);
    woken_ = true;
  }
  arrived_.notify_all();
}

bool KeyQueue::take_break_request() {
  std::lock_guard lock(mutex_);
  const bool requested = break_requested_;
  break_requested_ = false;
  return requested;
}

void KeyQueue::set_refusing(bool refusing) {
  std::lock_guard lock(mutex_);
  refusing_ = refusing;
}

}  // namespace console::host
