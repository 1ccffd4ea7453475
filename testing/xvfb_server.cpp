/*
 * Starts Xvfb as a child and waits for it to write its display number to a pipe. The constructor
 * does not throw: either display_ or failure_ is set. A child that was started is ended by the
 * destructor in both cases.
 */
#include "testing/xvfb_server.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

namespace testing_support {

XvfbServer::XvfbServer(const std::string& screen) {
  int pipe_fds[2];
  if (::pipe2(pipe_fds, O_CLOEXEC) != 0) {
    failure_ = "no pipe";
    return;
  }
  pid_ = ::fork();
  if (pid_ == 0) {
    ::dup2(pipe_fds[1], 3);  // -displayfd names the display number here once it is ready
    const int null = ::open("/dev/null", O_RDWR);
    ::dup2(null, 0);
    ::dup2(null, 1);
    ::dup2(null, 2);
    ::execlp("Xvfb", "Xvfb", "-displayfd", "3", "-screen", "0", screen.c_str(), "-nolisten", "tcp",
             "-noreset", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(pipe_fds[1]);
  std::string number;
  pollfd ready{pipe_fds[0], POLLIN, 0};
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // The number may come in pieces, so only the newline completes it: "1" then "2\n" gives ":12".
  while (number.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
    if (::poll(&ready, 1, 100) <= 0) continue;
    char buffer[32];
    const ssize_t got = ::read(pipe_fds[0], buffer, sizeof buffer);
    // End of file: no process holds the write end any more, as when the exec or the fork failed,
    // so the full ten seconds are not waited.
    if (got <= 0) break;
    number.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(pipe_fds[0]);
  if (number.find('\n') == std::string::npos) {
    failure_ = "Xvfb could not be started (./test.sh installs the package xvfb)";
    return;
  }
  display_ = ":" + number.substr(0, number.find('\n'));
}

XvfbServer::~XvfbServer() {
  // SIGCONT is needed because SIGTERM stays pending in a stopped process, and waitpid would block.
  if (pid_ > 0) {
    ::kill(pid_, SIGCONT);
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
  }
}

}  // namespace testing_support
