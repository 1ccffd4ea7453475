// The keyboard buffer both real presentations fill from their input and the program empties.
#pragma once

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>

#include "console/platform.h"

namespace console::host {

// Like the PC's keyboard buffer it holds 15 keystrokes, and when it is full the newest keystroke
// is refused at once: keys typed before an Enter can never push the Enter out, and a paste or a
// held key never queues more than a prompt reads in a second or two.
// Thread-safe: any thread may push while the program thread tests, waits and pops.
class KeyQueue {
 public:
  static constexpr std::size_t kCapacity = 15;

  // False when the keystroke was refused: the buffer is full, or refusing.
  bool push(KeyStroke key);
  // Ctrl-Break: like the PC's handler, empties the buffer, stores the both-zero entry and raises
  // the break request. Always accepted, even while refusing.
  void push_break();
  bool waiting();
  std::optional<KeyStroke> pop();
  // Waits at most `timeout` for a keystroke, or until `wake` is called.
  std::optional<KeyStroke> wait_pop(std::chrono::milliseconds timeout);
  // Waits until a keystroke is waiting (true), the monotonic clock (host::monotonic_ns) reaches
  // `deadline_ns`, or `wake` is called; never takes a keystroke.
  bool wait_until(std::uint64_t deadline_ns);
  // Ends a `wait_pop` early, so its caller looks at what else has happened (a signal, a hang-up).
  void wake();
  // True once for every break request since the last call.
  bool take_break_request();
  // While set, every keystroke pushed is refused (the terminal is too small to show the screen
  // the keys would act on). What is already waiting stays.
  void set_refusing(bool refusing);

 private:
  std::optional<KeyStroke> take_locked();

  std::mutex mutex_;
  std::condition_variable arrived_;
  std::array<KeyStroke, kCapacity> keys_{};
  std::size_t head_ = 0;
  std::size_t size_ = 0;
  bool break_requested_ = false;
  bool refusing_ = false;
  bool woken_ = false;
};

}  // namespace console::host
