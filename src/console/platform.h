// The one interface through which the console layer reaches the world outside the program.
#pragma once

#include <atomic>
#include <cstdint>

#include "console/text_screen.h"

namespace console {

// One entry of the keyboard buffer, as the PC keyboard services deliver it.
struct KeyStroke {
  std::uint8_t char_code;
  std::uint8_t scan_code;
};

struct Date {
  std::uint16_t year, month, day, weekday;  // weekday 0 = Sunday
};

struct Time {
  std::uint16_t hour, minute, second, hundredths;
};

struct CursorShape {
  std::uint8_t start_line = 6;
  std::uint8_t end_line = 7;
  bool visible = true;

  friend bool operator==(const CursorShape&, const CursorShape&) = default;
};

// What the presentation shows: the cells, and the cursor in screen coordinates.
struct Frame {
  const TextScreen& screen;
  int cursor_column;
  int cursor_row;
  CursorShape cursor_shape;
};

class Platform {
 public:
  virtual ~Platform() = default;

  // The low 16 bits of the time-of-day tick count (18.2065 ticks a second).
  virtual std::uint16_t tick_count() = 0;
  // When the tick count lives in a counter advanced by another thread, its address, so the
  // counting loops can read it with a plain load; nullptr otherwise.
  virtual const std::atomic<std::uint16_t>* tick_counter() { return nullptr; }
  // Nanoseconds on a clock that only moves forward and is not set by anyone; its origin is
  // arbitrary, so only differences mean anything.
  virtual std::uint64_t monotonic_ns() = 0;

  // Keyboard buffer: test for a keystroke without removing it; wait for and remove one.
  virtual bool keystroke_waiting() = 0;
  virtual KeyStroke wait_keystroke() = 0;
  // True once for every Ctrl-Break since the last call; the platform has also put the both-zero
  // keystroke into the keyboard buffer, as the PC does.
  virtual bool take_break_request() = 0;

  virtual Date date() = 0;
  virtual Time time() = 0;
  // The process environment: NAME=value entries in order, ended by nullptr.
  virtual const char* const* environment() = 0;

  virtual void bell() = 0;
  // Shows the frame now. `changed` is false when nothing in it changed since the last call;
  // the platform may still need to act (a resized terminal, a request to end the process).
  virtual void present(const Frame& frame, bool changed) = 0;
};

}  // namespace console
