// What every real presentation shares, written once: the tick count, the clocks, date and time,
// the environment, the keyboard buffer, the signals with Ctrl-Z, and the wait. A presentation
// derives from Host and implements only what differs (see the hooks below).
#pragma once

#include <cstdint>
#include <mutex>

#include "console/host/key_queue.h"
#include "console/host/ticker.h"
#include "console/platform.h"

namespace console::host {

class Host : public Platform {
 public:
  ~Host() override;
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;

  std::uint16_t tick_count() final;
  const std::atomic<std::uint16_t>* tick_counter() final;
  void tick_counter_done() final;
  std::uint64_t monotonic_ns() final;
  Date date() final;
  Time time() final;
  const char* const* environment() final;
  bool keystroke_waiting() final;
  KeyStroke wait_keystroke() final;
  bool take_break_request() final;
  bool wait(std::uint64_t deadline_ns, bool for_key) final;
  void set_pointer_targets(const PointerTargets& targets) final;
  // Acts on the signals, lets the presentation take its events, and shows the frame unless the
  // presentation is away (the process was stopped and is not back in the foreground).
  void present(const Frame& frame, const Changes& changes) final;

 protected:
  // Starts the tick count (its counter's thread runs only while something counts against it).
  Host();

  // The keyboard buffer the presentation's key source fills; any thread may push.
  KeyQueue& keys() { return keys_; }
  // A pointer action, from any thread: the key it stands for at the screen shown
  // (console::key_for_pointer) goes into the keyboard buffer behind the keys pushed before it,
  // and counts against its room like them. False when it gave no key, or the key was refused.
  bool take_pointer(const PointerAction& action);

  // ---- What a presentation implements, besides start-up (its constructor), shut-down (its
  // destructor) and bell() ----

  // Shows the frame. `changes` lists what differs from the frame it was given last; after a
  // come_back, or whenever it has lost what it showed, it draws everything.
  virtual void show(const Frame& frame, const Changes& changes) = 0;
  // Takes in what its key source has (window events, a hang-up); called on every key test, every
  // present and around every wait, so it must be cheap when there is nothing.
  virtual void service() {}
  // How it waits: at most until `deadline_ns`, and, with `for_key`, until a keystroke may have
  // arrived; it may return sooner. A signal must end the sleep at once: a presentation that
  // sleeps in a poll of its own polls signal_pipe()'s fd() too (signals.h) and drains it when
  // readable.
  // Nothing else wakes the program thread: the waits above sleep to their deadline, however far.
  // The default sleeps on the keyboard buffer (or, for a pause, on the signals alone).
  virtual void sleep_until(std::uint64_t deadline_ns, bool for_key);
  // True while something must be drawn again that only a present can draw (a resize, a blink
  // phase): waits return early so that the program presents.
  virtual bool wants_present() const { return false; }
  // Before the process stops (Ctrl-Z), or when it finds itself continued in the background: no
  // keys are taken and nothing is drawn from here on. With `give_back` (in the foreground) the
  // screen is also given back as it was found; a process in the background must not touch its
  // terminal.
  virtual void leave(bool /*give_back*/) {}
  // Once the process is in the foreground again: takes the screen and the keys again. The next
  // show draws everything.
  virtual void come_back() {}
  // False while the process runs in the background of its terminal.
  virtual bool in_foreground() { return true; }
  // The break is ending the run: its "^C" is written next, then the way out.
  virtual void breaking() {}

  bool away() const { return away_; }

 private:
  // The one place the signals are acted on: an ending signal ends the run (ProgramExit), Ctrl-C
  // becomes the break, Ctrl-Z stops the process with the presentation given back, and a process
  // continued by anyone takes its presentation again once it is in the foreground.
  void check();
  void suspend();
  void try_to_come_back();
  // Where a sleep that would last to `deadline_ns` must end: away in the background, at the next
  // look for the foreground.
  std::uint64_t next_look_ns(std::uint64_t now, std::uint64_t deadline_ns) const;

  Ticker ticker_;
  KeyQueue keys_;
  bool away_ = false;
  std::uint64_t looked_for_foreground_ns_ = 0;
  std::mutex pointer_mutex_;  // guards pointer_targets_: set by the program, read by key sources
  PointerTargets pointer_targets_{};
};

}  // namespace console::host
