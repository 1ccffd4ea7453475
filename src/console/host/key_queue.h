// The keyboard buffer every real presentation fills from its input and the program empties.
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <span>

#include "console/host/waker.h"
#include "console/platform.h"

namespace console::host {

// Like the PC's keyboard buffer it holds 15 keystrokes, and when it is full the newest keystroke
// is refused at once: keys typed before an Enter can never push the Enter out, and a paste or a
// held key never queues more than a prompt reads in a second or two.
// Any thread may push; one thread (the program thread) tests, waits and pops. Testing and popping
// take no lock, so a program thread that polls with no pause between passes never holds up the
// thread that pushes; pushes are serialised among themselves, and only a wait sleeps.
class KeyQueue {
 public:
  static constexpr std::size_t kCapacity = 15;

  // False when the keystroke was refused: the buffer is full, or refusing.
  bool push(KeyStroke key);
  // Keystrokes that arrived together, as if pushed one after the other with nothing taken in
  // between: those that find room, in order; the rest are refused. Returns how many found room.
  std::size_t push(std::span<const KeyStroke> keys);
  // Ctrl-Break: like the PC's handler, empties the buffer, stores the both-zero entry and raises
  // the break request. Always accepted, even while refusing.
  void push_break();
  bool waiting() const;
  std::optional<KeyStroke> pop();
  // Waits until a keystroke is waiting (true), `deadline_ns` on the clock of `monotonic_ns` has
  // come, `wake` is called, or `also` (when given) is raised, which it then drains (false,
  // unless a keystroke is waiting by then). Takes no keystroke; a deadline already past returns at
  // once. The host gives its signals' waker as `also`, so that a signal ends the wait at once.
  bool wait_until(std::uint64_t deadline_ns, const Waker* also = nullptr);
  // Waits at most `timeout` for a keystroke, or until `wake` is called.
  std::optional<KeyStroke> wait_pop(std::chrono::milliseconds timeout);
  // Ends a wait early, so its caller looks at what else has happened (a signal, a hang-up). A
  // wake with nobody waiting ends the next wait at once.
  void wake();
  // True once for every break request since the last call.
  bool take_break_request();
  // While set, every keystroke pushed is refused (the terminal is too small to show the screen
  // the keys would act on). What is already waiting stays.
  void set_refusing(bool refusing);

 private:
  // A ring of sequence numbers: the keystrokes waiting are those from `head_` up to `tail_`.
  // Invariant: head_ <= tail_ and tail_ - head_ <= kCapacity, so the slot at `tail_` is free.
  // `tail_` moves only under `mutex_`; `head_` moves by one in `pop` and jumps to the break
  // entry in `push_break`, always forwards. A pop that loses its race with a break finds the
  // head moved and starts again, so a slot written anew is never taken for the older key.
  static constexpr std::size_t kSlots = 16;
  static_assert(kSlots > kCapacity);
  // Apart, so that the program thread's polling reads do not pull away the lines the pushing
  // thread writes, and the other way round.
  static constexpr std::size_t kLine = 64;

  // Wakes the waiter after a push or a wake; `asleep` is what the pusher saw of it, under mutex_.
  void notify(bool asleep);

  // The pushers' side.
  alignas(kLine) std::mutex mutex_;  // serialises the pushers; guards `woken_` and `asleep_`
  // Raised by a push or a wake that finds the waiter asleep (or about to be).
  Waker arrived_;
  std::uint64_t head_seen_ = 0;  // under mutex_: a head no later than the real one
  bool woken_ = false;
  bool asleep_ = false;
  std::atomic<bool> refusing_{false};
  // What both read: the keystrokes (character code, scan code << 8) and where they end.
  alignas(kLine) std::array<std::atomic<std::uint16_t>, kSlots> slots_{};
  std::atomic<std::uint64_t> tail_{0};
  std::atomic<bool> break_requested_{false};
  // The program thread's side.
  alignas(kLine) std::atomic<std::uint64_t> head_{0};
  mutable std::uint64_t tail_seen_ = 0;  // the program thread's: a tail no later than the real one
};

}  // namespace console::host
