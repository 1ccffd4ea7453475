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
  handle_resize();
  input_.start();
}

void TerminalPlatform::check_signals() {
  if (const int sig = host::stop_signal(); sig != 0) throw ProgramExit{128 + sig, sig};
  if (host::take_interrupts() != 0) keys_.push_break();
  if (host::take_resized()) handle_resize();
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

void TerminalPlatform::handle_resize() {
  winsize size{};
  if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
    resizeterm(size.ws_row, size.ws_col);
  }
  writer_.redraw();
}

void TerminalPlatform::present(const Frame& frame, bool changed) {
  check_signals();
  check_hangup();
  if (changed) writer_.show(frame);
}

}  // namespace console::terminal
