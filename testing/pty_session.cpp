/*
 * Drives a program on a pseudo-terminal from the master side, in one thread and without a
 * background reader. Output is collected only while a method pumps: poll waits, then
 * read_available appends to output_ and notes in chunks_ where each read ended and when. A pause
 * between calls thus makes arrival times later than the writes. The waiting methods loop over
 * pumping until their condition or deadline is met, and status_ stays -1 until reap() has
 * collected the child, which decides whether the pid may still be signalled.
 */
#include "testing/pty_session.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "console/host/write_all.h"

namespace testing_support {

namespace {

// Each flag word is assigned whole, so nothing of cfmakeraw's flags remains in them. The control
// characters are the key's code minus 64: Ctrl-C is 67 - 64 = 3, Ctrl-Z is 90 - 64 = 26.
termios cooked_modes() {
  termios modes{};
  cfmakeraw(&modes);
  modes.c_iflag = ICRNL | IXON | IUTF8;
  modes.c_oflag = OPOST | ONLCR;
  modes.c_cflag = CS8 | CREAD;
  modes.c_lflag = ISIG | ICANON | ECHO | ECHOE | ECHOK | IEXTEN;
  modes.c_cc[VINTR] = 3;
  modes.c_cc[VQUIT] = 28;
  modes.c_cc[VERASE] = 127;
  modes.c_cc[VEOF] = 4;
  modes.c_cc[VSUSP] = 26;
  modes.c_cc[VSTART] = 17;
  modes.c_cc[VSTOP] = 19;
  modes.c_cc[VMIN] = 1;
  modes.c_cc[VTIME] = 0;
  cfsetispeed(&modes, B38400);
  cfsetospeed(&modes, B38400);
  return modes;
}

}  // namespace

PtySession::PtySession(const std::string& program, const std::vector<std::string>& env,
                       const std::string& cwd, int columns, int rows)
    : PtySession(std::vector<std::string>{program}, env, cwd, columns, rows) {}

PtySession::PtySession(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                       const std::string& cwd, int columns, int rows) {
  if (argv.empty()) throw std::invalid_argument("PtySession needs a program");
  winsize size{};
  size.ws_col = static_cast<unsigned short>(columns);
  size.ws_row = static_cast<unsigned short>(rows);
  start_modes_ = cooked_modes();
  // Taken before the fork, so times measured from it include the program's start.
  started_ = Clock::now();
  pid_ = forkpty(&master_, nullptr, &start_modes_, &size);
  if (pid_ < 0) throw std::runtime_error("forkpty failed");
  if (pid_ == 0) {
    if (::chdir(cwd.c_str()) != 0) _exit(126);
    clearenv();
    setenv("PATH", "/usr/local/bin:/usr/bin:/bin", 1);
    setenv("LANG", "C.UTF-8", 1);
    setenv("TERM", "xterm-256color", 1);
    setenv("HOME", "/tmp", 1);
    // putenv keeps the pointer it is given, hence the copies, which last until exec replaces the
    // process. Coming after the defaults, an entry such as TERM=... overrides them.
    for (const std::string& entry : env) putenv(strdup(entry.c_str()));
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
}

PtySession::~PtySession() {
  // Once reaped, the pid may belong to another process, so it is signalled only while status_ is
  // -1.
  if (pid_ > 0 && status_ == -1) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  if (master_ >= 0) ::close(master_);
}

void PtySession::type(std::string_view bytes) {
  // While the terminal is full, the program's output is read so that it can go on reading.
  console::host::write_all(master_, bytes, [this] { pump(std::chrono::milliseconds(5)); });
}

void PtySession::read_available() {
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(master_, buffer, sizeof buffer);
    // The master is non-blocking: a negative result is the usual way out, when nothing is left to
    // read for now or the program's side has closed.
    if (n <= 0) return;
    output_.append(buffer, static_cast<std::size_t>(n));
    // Ends are running totals: reads of 100 and then 50 bytes give 100 and 150.
    chunks_.push_back({output_.size(), Clock::now()});
  }
}

void PtySession::pump(std::chrono::milliseconds timeout) {
  pollfd fd{master_, POLLIN, 0};
  if (::poll(&fd, 1, static_cast<int>(timeout.count())) > 0) read_available();
}

void PtySession::pump_all(std::initializer_list<PtySession*> sessions, Clock::duration duration) {
  using std::chrono::milliseconds;
  const auto end = Clock::now() + duration;
  for (;;) {
    std::vector<pollfd> fds;
    for (PtySession* session : sessions) fds.push_back({session->master_, POLLIN, 0});
    // Clamped at 0, because poll takes a negative timeout as "wait without limit".
    const auto left = std::chrono::duration_cast<milliseconds>(end - Clock::now());
    ::poll(fds.data(), fds.size(), static_cast<int>(std::max(left, milliseconds(0)).count()));
    std::size_t index = 0;
    for (PtySession* session : sessions) {
      if (fds[index++].revents & (POLLIN | POLLHUP)) session->read_available();
    }
    // Tested after the reads, so even a zero duration collects what is already waiting.
    if (Clock::now() >= end) return;
  }
}

bool PtySession::wait_for(const std::string& needle, std::chrono::milliseconds timeout) {
  return wait_for(needle, 0, timeout).has_value();
}

std::optional<PtySession::Clock::time_point> PtySession::wait_for(std::string_view needle,
                                                                  std::size_t from,
                                                                  Clock::duration timeout) {
  const auto end = Clock::now() + timeout;
  for (;;) {
    // Searching again from `from` finds a needle split across two reads, and searching before
    // pumping finds text already received without a wait.
    const std::size_t at = output_.find(needle, from);
    if (at != std::string::npos) return arrival(at + needle.size());
    if (Clock::now() >= end) return std::nullopt;
    pump(std::chrono::milliseconds(10));
  }
}

PtySession::Clock::time_point PtySession::arrival(std::size_t end) const {
  // The first chunk whose end is not before `end`: with ends 100 and 150, offset 100 belongs to
  // the first and 101 to the second.
  const auto chunk = std::lower_bound(chunks_.begin(), chunks_.end(), end,
                                      [](const Chunk& c, std::size_t at) { return c.end < at; });
  return chunk == chunks_.end() ? Clock::now() : chunk->arrived;
}

bool PtySession::reap(int options) {
  int status = 0;
  // With WNOHANG waitpid returns 0 while the program runs, which counts as not reaped.
  if (::waitpid(pid_, &status, options) != pid_) return false;
  status_ = status;
  return true;
}

int PtySession::wait_exit(std::chrono::milliseconds timeout) {
  const auto end = Clock::now() + timeout;
  while (status_ == -1) {
    pump(std::chrono::milliseconds(10));
    if (reap(WNOHANG)) {
      // Picks up what was written between the last read and the exit.
      pump(std::chrono::milliseconds(10));
      break;
    }
    if (Clock::now() >= end) return -1;
  }
  return status_;
}

void PtySession::stop(int sig, std::chrono::milliseconds timeout) {
  if (status_ != -1) return;
  ::kill(pid_, sig);
  if (wait_exit(timeout) == -1) {
    ::kill(pid_, SIGKILL);
    // Blocks until the killed program is collected, so status_ is set and the destructor leaves
    // the pid alone.
    reap(0);
  }
}

void PtySession::resize(int columns, int rows) {
  winsize size{};
  size.ws_col = static_cast<unsigned short>(columns);
  size.ws_row = static_cast<unsigned short>(rows);
  ::ioctl(master_, TIOCSWINSZ, &size);
}

void PtySession::signal(int sig) { ::kill(pid_, sig); }

termios PtySession::modes() const {
  termios modes{};
  ::tcgetattr(master_, &modes);
  return modes;
}

bool same_terminal_modes(const termios& a, const termios& b) {
  // The control flags and line speeds are left out of the comparison.
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_lflag == b.c_lflag &&
         std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

}  // namespace testing_support
