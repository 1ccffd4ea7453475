#include "console/host/signals.h"

#include <csignal>
#include <initializer_list>

namespace console::host {

namespace {

volatile std::sig_atomic_t g_interrupts = 0;  // Ctrl-C presses not yet taken
volatile std::sig_atomic_t g_stop_signal = 0;
volatile std::sig_atomic_t g_resized = 0;

void on_signal(int sig) {
  switch (sig) {
    case SIGINT: g_interrupts = g_interrupts + 1; break;
    case SIGWINCH: g_resized = 1; break;
    default: g_stop_signal = sig; break;
  }
}

}  // namespace

void install_signal_handlers() {
  struct sigaction action {};
  action.sa_handler = on_signal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a blocking wait returns to look at the flags
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGWINCH}) sigaction(sig, &action, nullptr);
}

int take_interrupts() {
  const int count = g_interrupts;
  if (count != 0) g_interrupts = 0;
  return count;
}

int stop_signal() { return g_stop_signal; }

bool take_resized() {
  if (g_resized == 0) return false;
  g_resized = 0;
  return true;
}

}  // namespace console::host
