#include "console/host/signals.h"

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <initializer_list>
#include <utility>

namespace console::host {

namespace {

// Ctrl-C presses not yet taken; other threads count them too.
std::atomic<int> g_interrupts{0};
static_assert(std::atomic<int>::is_always_lock_free, "counted in a signal handler");
volatile std::sig_atomic_t g_stop_signal = 0;
volatile std::sig_atomic_t g_resized = 0;
volatile std::sig_atomic_t g_suspend = 0;
volatile std::sig_atomic_t g_continued = 0;
// Made once the handlers are installed and never destroyed: a handler may run until the process
// ends. A byte goes to the requests' pipe for every Ctrl-C and ending signal (the watchdog's), and
// to the signals' pipe for every signal taken (the program thread's waits).
Waker* g_request_pipe = nullptr;
Waker* g_signal_pipe = nullptr;

constexpr int kEndingSignals[] = {SIGTERM, SIGHUP,    SIGQUIT, SIGUSR1, SIGUSR2,
                                  SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ};

std::function<void(bool)>& suspend_hook() {
  static std::function<void(bool)> hook;
  return hook;
}

void note_request() {
  if (g_request_pipe != nullptr) g_request_pipe->wake();
}

void on_signal(int sig) {
  switch (sig) {
    case SIGINT: request_break(); break;
    case SIGWINCH: g_resized = 1; break;
    case SIGTSTP: g_suspend = 1; break;
    case SIGCONT: g_continued = 1; break;
    default:
      if (g_stop_signal == 0) g_stop_signal = sig;
      note_request();
      break;
  }
  // The flag first, then the wake: the wait it wakes finds the flag set.
  if (g_signal_pipe != nullptr) g_signal_pipe->wake();
}

bool take(volatile std::sig_atomic_t& flag) {
  if (flag == 0) return false;
  flag = 0;
  return true;
}

}  // namespace

void make_standard_descriptors_valid() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1) continue;
    // open takes the lowest free descriptor, which is this one.
    const int opened = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    if (opened >= 0 && opened != fd) {
      ::dup2(opened, fd);
      ::close(opened);
    }
  }
}

void install_signal_handlers() {
  if (g_request_pipe == nullptr) {
    g_request_pipe = new Waker;
    g_signal_pipe = new Waker;
  }
  struct sigaction action {};
  action.sa_handler = on_signal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a blocking wait returns to look at the flags
  for (int sig : {SIGINT, SIGWINCH, SIGTSTP, SIGCONT}) sigaction(sig, &action, nullptr);
  for (int sig : kEndingSignals) sigaction(sig, &action, nullptr);
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, nullptr);
}

void request_break() {
  g_interrupts.fetch_add(1);
  note_request();
  if (g_signal_pipe != nullptr) g_signal_pipe->wake();
}

void request_suspend() { ::kill(0, SIGTSTP); }

int take_interrupts() { return g_interrupts.exchange(0); }

bool interrupts_pending() { return g_interrupts.load() != 0; }

const Waker* request_pipe() { return g_request_pipe; }

const Waker* signal_pipe() { return g_signal_pipe; }

void wake_request_watch() { note_request(); }

int stop_signal() { return g_stop_signal; }

bool take_resized() { return take(g_resized); }

bool take_suspend_request() { return take(g_suspend); }

bool take_continued() { return take(g_continued); }

void raise_with_default_action(int sig) {
  struct sigaction default_action {};
  default_action.sa_handler = SIG_DFL;
  sigemptyset(&default_action.sa_mask);
  sigaction(sig, &default_action, nullptr);
  sigset_t just_that;
  sigemptyset(&just_that);
  sigaddset(&just_that, sig);
  pthread_sigmask(SIG_UNBLOCK, &just_that, nullptr);
  ::raise(sig);
}

void stop_process() {
  struct sigaction ours {};
  sigaction(SIGTSTP, nullptr, &ours);
  // With the default action the whole process stops here, so the shell sees it stopped by
  // SIGTSTP, and goes on from here after SIGCONT.
  raise_with_default_action(SIGTSTP);
  sigaction(SIGTSTP, &ours, nullptr);
  g_suspend = 0;
  g_continued = 0;
}

void block_asynchronous_signals() {
  sigset_t set;
  sigemptyset(&set);
  for (int sig : {SIGINT, SIGWINCH, SIGTSTP, SIGCONT, SIGPIPE, SIGCHLD}) sigaddset(&set, sig);
  for (int sig : kEndingSignals) sigaddset(&set, sig);
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

void set_suspend_hook(std::function<void(bool)> hook) { suspend_hook() = std::move(hook); }

void run_suspend_hook(bool suspending) {
  if (suspend_hook()) suspend_hook()(suspending);
}

}  // namespace console::host
