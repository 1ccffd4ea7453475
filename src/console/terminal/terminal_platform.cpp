#include "console/terminal/terminal_platform.h"

#include <curses.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <csignal>

#include "console/host/system_clock.h"
#include "console/program_exit.h"

namespace console::terminal {

namespace {

constexpr int kWaitSliceMs = 50;

}  // namespace

TerminalPlatform::TerminalPlatform() {
  stderr_.divert();
  handle_resize(true);
}

TerminalPlatform::~TerminalPlatform() {
  session_.set_final_cursor(writer_.cursor_line(), writer_.cursor_column());
}

void TerminalPlatform::check_signals() {
  if (const int sig = host::stop_signal(); sig != 0) throw ProgramExit{128 + sig, sig};
  if (host::take_interrupts() != 0) keys_.push_break();
  if (host::take_suspend_request()) {
    suspend();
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
  session_.leave();
  host::stop_process();
  session_.resume();
  writer_.forget_terminal();
  handle_resize(true);
  host::run_suspend_hook(false);
}

void TerminalPlatform::read_input() {
  read_pending_input(batch_);
  if (batch_.empty()) return;
  decoded_.clear();
  decoder_.decode(batch_, decoded_);
  for (const KeyStroke& key : decoded_) keys_.push(key);
  // Curses reports its own resizes too: only a real change of size is acted on.
  if (decoder_.take_resize()) handle_resize(false);
}

void TerminalPlatform::check_hangup() {
  // A terminal that has gone away reads as "no key" for ever; without this the busy loops of
  // the menus would spin on after their terminal closed. Checked once a tick.
  const std::uint16_t now = host::tick_count();
  if (now == hangup_checked_at_) return;
  hangup_checked_at_ = now;
  pollfd input{STDIN_FILENO, POLLIN, 0};
  if (::poll(&input, 1, 0) > 0 && (input.revents & (POLLHUP | POLLERR | POLLNVAL))) {
    throw ProgramExit{128 + SIGHUP, SIGHUP};
  }
}

bool TerminalPlatform::keystroke_waiting() {
  check_signals();
  read_input();
  if (!keys_.waiting()) {
    check_hangup();
    return false;
  }
  return true;
}

KeyStroke TerminalPlatform::wait_keystroke() {
  for (;;) {
    check_signals();
    read_input();
    if (auto key = keys_.pop()) return *key;
    pollfd input{STDIN_FILENO, POLLIN, 0};
    if (::poll(&input, 1, kWaitSliceMs) > 0 && (input.revents & (POLLHUP | POLLERR | POLLNVAL))) {
      // The terminal has gone away: nobody is left to press a key.
      throw ProgramExit{128 + SIGHUP, SIGHUP};
    }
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
