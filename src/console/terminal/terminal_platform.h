// The real Platform: the cell screen shown in a terminal through ncursesw, keys, ticks, clock.
#pragma once

#include <atomic>
#include <cstdint>

#include "console/host/key_queue.h"
#include "console/host/signals.h"
#include "console/host/ticker.h"
#include "console/platform.h"
#include "console/terminal/curses_session.h"
#include "console/terminal/input_reader.h"
#include "console/terminal/screen_writer.h"
#include "console/terminal/stderr_handoff.h"

namespace console::terminal {

using host::install_signal_handlers;

class TerminalPlatform final : public Platform {
 public:
  // Takes the terminal (see CursesSession); throws StartupError when it cannot.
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
  // Follows the terminal's size; draws everything again when it changed or `redraw` is set.
  void handle_resize(bool redraw);
  // Ctrl-Z: gives the terminal back, stops, and on continuing shows the screen as it was.
  void suspend();

  // Destroyed in reverse: the ticker stops, the terminal is given back, then stderr.
  StderrHandoff stderr_;
  CursesSession session_;
  ScreenWriter writer_{session_};
  host::KeyQueue keys_;
  // Stopped before the terminal is given back, and around a suspend.
  InputReader input_;
  host::Ticker ticker_;
};

}  // namespace console::terminal
