// The terminal presentation: the cell screen shown in a terminal through ncursesw, its keys read
// from the terminal on a thread of their own.
#pragma once

#include <atomic>
#include <string>

#include "console/host/host.h"
#include "console/terminal/curses_session.h"
#include "console/terminal/input_reader.h"
#include "console/terminal/screen_writer.h"
#include "console/terminal/stderr_handoff.h"

namespace console::terminal {

class TerminalPlatform final : public host::Host {
 public:
  // Takes the terminal (see CursesSession); throws StartupError when it cannot.
  TerminalPlatform();
  // Gives the terminal back exactly as it was found (unless the process is in the background).
  ~TerminalPlatform() override;

  void bell() override;
  // The terminal's title says where the reader is, and that no sound plays, as a window's does.
  void note_silence() override;
  void set_location(const Location& where) override;

 private:
  void show(const Frame& frame, const Changes& changes) override;
  // A hang-up ends the run once the keys typed before it are read; a new size is followed.
  void service() override;
  bool wants_present() const override { return writer_.wants_redraw(); }
  void leave(bool give_back) override;
  void come_back() override;
  bool in_foreground() override;
  void breaking() override;

  void follow_size();
  void show_title();
  // A mouse report at a terminal cell, from the input thread: the screen's cell under it.
  void point(PointerAction action);

  // Destroyed in reverse: the keys stop, the terminal is given back, then stderr.
  StderrHandoff stderr_;
  CursesSession session_;
  ScreenWriter writer_{session_};
  // Where the screen's top-left cell is on the terminal (0-based), for the input thread.
  std::atomic<int> origin_line_{0}, origin_column_{0};
  InputReader input_;
  bool breaking_ = false;
  std::string place_;  // UTF-8
  bool silent_ = false;
};

}  // namespace console::terminal
