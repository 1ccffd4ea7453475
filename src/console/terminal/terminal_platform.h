// The real Platform: the cell screen shown in a terminal through ncursesw, keys, ticks, clock.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "console/host/key_queue.h"
#include "console/platform.h"
#include "console/terminal/key_decoder.h"

namespace console::terminal {

// The terminal cannot be taken (not a terminal, no usable terminal description).
struct StartupError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Installs the process's handlers for SIGINT, SIGTERM, SIGHUP, SIGQUIT and SIGWINCH. They only
// record what arrived. Must run before any library that would install handlers of its own.
void install_signal_handlers();

class TerminalPlatform final : public Platform {
 public:
  // Takes the terminal: alternate screen, no echo, keys unbuffered, cursor hidden. Throws
  // StartupError when standard input or output is not a terminal.
  TerminalPlatform();
  // Gives the terminal back exactly as it was found.
  ~TerminalPlatform() override;

  TerminalPlatform(const TerminalPlatform&) = delete;
  TerminalPlatform& operator=(const TerminalPlatform&) = delete;

  std::uint16_t tick_count() override;
  const std::atomic<std::uint16_t>* tick_counter() override;
  std::uint64_t monotonic_ns() override;
  bool keystroke_waiting() override;
  KeyStroke wait_keystroke() override;
  bool take_break_request() override;
  Date date() override;
  Time time() override;
  const char* const* environment() override;
  void bell() override;
  void present(const Frame& frame, bool changed) override;

 private:
  void check_signals();
  void check_hangup();
  void read_input();
  void handle_resize();
  void draw_cell(int column, int row, Cell cell);
  void draw_all();
  void show_cursor();

  std::jthread ticker_;
  host::KeyQueue keys_;
  KeyDecoder decoder_;
  std::vector<InputEvent> batch_;
  std::vector<KeyStroke> decoded_;
  std::uint16_t hangup_checked_at_ = 0;

  TextScreen shown_{};    // what the terminal shows
  TextScreen wanted_{};   // the last frame handed over
  int cursor_column_ = 1, cursor_row_ = 1;
  CursorShape cursor_shape_{};
  bool cursor_visible_ = false;  // as the terminal shows it
  bool too_small_ = false;
  bool utf8_ = true;
  int colors_ = 8;
  int saved_stderr_ = -1;
  std::string underline_cursor_;  // the terminal's "set cursor style" for an underline, if any
  std::string default_cursor_;
  std::string normal_cursor_;
};

}  // namespace console::terminal
