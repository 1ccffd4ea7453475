// The terminal's keyboard read on a thread of its own, like the PC's keyboard interrupt.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

#include "console/host/key_queue.h"
#include "console/host/waker.h"
#include "console/stream/key_decoder.h"

namespace console::terminal {

using stream::KeyDecoder;

// The escape delay in nanoseconds: ESCDELAY (milliseconds) when it holds a number, else 25 ms.
std::uint64_t escape_delay_ns(const char* escdelay);

// What the terminal's break and suspend characters do, which reach the program as keys (the
// terminal sends no signals for them), and what becomes of its mouse reports. Any may be empty:
// the byte or the report is then dropped.
struct ControlKeys {
  std::function<void()> on_break;                        // Ctrl-C (3)
  std::function<void()> on_suspend;                      // Ctrl-Z (26)
  std::function<void(const PointerAction&)> on_pointer;  // at the terminal's cells, 1-based
};

// Reads bytes from `fd` as they arrive, notes their arrival on the monotonic clock, decodes them
// and pushes the keystrokes into the keyboard buffer (which refuses what does not fit), Ctrl-C
// and Ctrl-Z to `controls` instead, in their place among the keys, and so the mouse reports. All
// the input that is pending is read at once, so a flood is drained as fast as it comes.
// The thread reads nothing else, touches no curses state and, like every thread of ours, blocks
// the asynchronous signals, which are left to the program thread. A hang-up (the terminal gone,
// end of input) ends the thread, is noted for `hung_up` and wakes whoever waits on the buffer.
class InputReader {
 public:
  InputReader(int fd, host::KeyQueue& queue, KeyDecoder::Options options,
              ControlKeys controls = {});
  ~InputReader();  // stops the thread

  InputReader(const InputReader&) = delete;
  InputReader& operator=(const InputReader&) = delete;

  // Starts (or, after `stop`, resumes) reading. The decoder keeps its state across a stop.
  void start();
  // Returns once the thread has ended: no read is under way and none will be until `start`.
  // Used before the terminal is given back (exit, suspend).
  void stop();
  bool hung_up() const { return hung_up_.load(std::memory_order_acquire); }
  // Keystrokes the buffer refused since the start, for figures.
  std::uint64_t refused() const { return refused_.load(std::memory_order_relaxed); }

 private:
  void run(int stop_fd);
  bool drain(std::vector<KeyStroke>& keys);
  void deliver(std::vector<KeyStroke>& keys);
  void push(std::span<const KeyStroke> keys);

  int fd_;
  host::KeyQueue& queue_;
  KeyDecoder decoder_;
  ControlKeys controls_;
  std::vector<KeyDecoder::MouseReport> reports_;  // of the bytes decoded last
  host::StoppableThread thread_;
  std::atomic<bool> hung_up_{false};
  std::atomic<std::uint64_t> refused_{0};
};

}  // namespace console::terminal
