#include "console/terminal/terminal_platform.h"

#include <curses.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>

#include "console/host/system_clock.h"
#include "console/program_exit.h"

namespace console::terminal {

namespace {

constexpr int kWaitSliceMs = 50;

}  // namespace

TerminalPlatform::TerminalPlatform()
    : input_(STDIN_FILENO, keys_,
             KeyDecoder::Options{escape_delay_ns(std::getenv("ESCDELAY")), session_.utf8()}) {
  stderr_.divert();
  // Curses reads no keys here, so it has no reason to look at the input while it draws.
  typeahead(-1);
  handle_resize(true);
  input_.start();
}

TerminalPlatform::~TerminalPlatform() {
  input_.stop();
  session_.set_final_cursor(writer_.cursor_line(), writer_.cursor_column());
}

void TerminalPlatform::check_signals() {
  if (const int sig = host::stop_signal(); sig != 0) throw ProgramExit{128 + sig, sig};
  if (host::take_interrupts() != 0) keys_.push_break();
  if (host::take_suspend_request()) {
    if (host::can_stop()) suspend();
  } else if (host::take_continued()) {
    // Stopped and continued by someone else: the terminal may have been used meanwhile.
    session_.resume();
    writer_.forget_terminal();
    handle_resize(true);
  }
  if (host::take_resized()) handle_resize(false);
}

void TerminalPlatform::suspend() {
  host::run_suspend_hook(true);
  input_.stop();  // nothing reads the terminal while the shell has it
  session_.leave();
  host::stop_process();
  session_.resume();
  input_.start();
  writer_.forget_terminal();
  handle_resize(true);
  host::run_suspend_hook(false);
}

void TerminalPlatform::check_hangup() {
  // A terminal that has gone away reads as "no key" for ever; without this the busy loops of
  // the menus would spin on after their terminal closed.
  if (input_.hung_up()) throw ProgramExit{128 + SIGHUP, SIGHUP};
}

bool TerminalPlatform::keystroke_waiting() {
  check_signals();
  if (keys_.waiting()) return true;
  check_hangup();
  return false;
}

KeyStroke TerminalPlatform::wait_keystroke() {
  for (;;) {
    check_signals();
    if (auto key = keys_.pop()) return *key;
    check_hangup();
    // The slice bounds how long a Ctrl-C or a stop signal waits to be seen.
    if (auto key = keys_.wait_pop(std::chrono::milliseconds(kWaitSliceMs))) return *key;
  }
}

std::uint16_t TerminalPlatform::tick_count() { return host::tick_count(); }

const std::atomic<std::uint16_t>* TerminalPlatform::tick_counter() { return host::tick_counter(); }

std::uint64_t TerminalPlatform::monotonic_ns() { return host::monotonic_ns(); }

bool TerminalPlatform::take_break_request() {
  check_signals();
  return keys_.take_break_request();
}

Date TerminalPlatform::date() { return host::local_date(); }

Time TerminalPlatform::time() { return host::local_time(); }

const char* const* TerminalPlatform::environment() { return host::process_environment(); }

void TerminalPlatform::bell() { beep(); }

void TerminalPlatform::handle_resize(bool redraw) {
  winsize size{};
  if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0 &&
      (size.ws_row != LINES || size.ws_col != COLS)) {
    resizeterm(size.ws_row, size.ws_col);
    redraw = true;
  }
  if (!redraw) return;
  writer_.redraw();
  // Keys typed blind while the notice shows would act on a screen nobody sees.
  keys_.set_refusing(writer_.too_small());
}

void TerminalPlatform::present(const Frame& frame, bool changed) {
  check_signals();
  check_hangup();
  if (changed) writer_.show(frame);
}

}  // namespace console::terminal
