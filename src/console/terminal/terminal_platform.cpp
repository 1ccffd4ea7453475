#include "console/terminal/terminal_platform.h"

#include <curses.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <string>
#include <utility>

#include "console/cp437.h"
#include "console/host/signals.h"
#include "console/place_title.h"
#include "console/program_exit.h"

namespace console::terminal {

TerminalPlatform::TerminalPlatform()
    : input_(STDIN_FILENO, keys(),
             KeyDecoder::Options{escape_delay_ns(std::getenv("ESCDELAY")), session_.utf8()},
             // The terminal's break and suspend characters, as the terminal would have acted on
             // them; the program thread is woken to see them at once.
             ControlKeys{[this] {
                           host::request_break();
                           keys().wake();
                         },
                         [this] {
                           host::request_suspend();
                           keys().wake();
                         },
                         [this](const PointerAction& action) { point(action); }}) {
  stderr_.divert();
  // Curses reads no keys here, so it has no reason to look at the input while it draws.
  typeahead(-1);
  follow_size();
  show_title();
  input_.start();
}

TerminalPlatform::~TerminalPlatform() {
  input_.stop();
  if (away()) return;  // given back already, or in the background: not to be touched
  writer_.hand_back();
  session_.set_final_cursor(writer_.cursor_line(), writer_.cursor_column());
}

void TerminalPlatform::service() {
  // A terminal that has gone away reads as "no key" for ever; without this the busy loops of
  // the menus would spin on after their terminal closed.
  if (input_.hung_up() && !keys().waiting()) throw ProgramExit{128 + SIGHUP, SIGHUP};
  if (host::take_resized() && !away()) follow_size();
}

void TerminalPlatform::follow_size() {
  winsize size{};
  if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0 &&
      (size.ws_row != LINES || size.ws_col != COLS)) {
    resizeterm(size.ws_row, size.ws_col);
  }
  writer_.resized();
  origin_line_.store(writer_.origin_line(), std::memory_order_relaxed);
  origin_column_.store(writer_.origin_column(), std::memory_order_relaxed);
  // Keys typed blind while the notice shows would act on a screen nobody sees.
  keys().set_refusing(writer_.too_small());
}

void TerminalPlatform::point(PointerAction action) {
  action.column -= origin_column_.load(std::memory_order_relaxed);
  action.row -= origin_line_.load(std::memory_order_relaxed);
  take_pointer(action);
}

void TerminalPlatform::show(const Frame& frame, const Changes& changes) {
  if (breaking_) return;
  writer_.show(frame, changes);
}

void TerminalPlatform::breaking() {
  // The screen drawn here is about to go: the "^C" goes on the terminal's own screen instead,
  // once that is back, where the shell's prompt follows it.
  breaking_ = true;
  session_.set_farewell("^C\r\n");
}

void TerminalPlatform::leave(bool give_back) {
  // The terminal first: under make or sh the shell may take it back at any moment.
  if (give_back) {
    writer_.hand_back();
    session_.leave();
  } else {
    session_.abandon();
  }
  input_.stop();  // nothing reads the terminal while the shell has it
}

void TerminalPlatform::come_back() {
  session_.resume();
  input_.start();
  writer_.forget_terminal();
  follow_size();
}

bool TerminalPlatform::in_foreground() { return ::tcgetpgrp(STDIN_FILENO) == ::getpgrp(); }

void TerminalPlatform::bell() { beep(); }

void TerminalPlatform::note_silence() {
  silent_ = true;
  show_title();
}

void TerminalPlatform::set_location(const Location& where) {
  std::string place = utf8_from_cp437(where.title);
  if (place == place_) return;
  place_ = std::move(place);
  show_title();
}

void TerminalPlatform::show_title() { session_.set_title(place_title(place_, silent_)); }

}  // namespace console::terminal
