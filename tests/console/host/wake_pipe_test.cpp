// Threads of our own: they run with the asynchronous signals blocked, end when asked, and can be
// started again.
#include "console/host/wake_pipe.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <pthread.h>

#include <atomic>
#include <csignal>

namespace {

TEST(StoppableThread, RunsWithTheSignalsBlockedEndsWhenAskedAndStartsAgain) {
  console::host::StoppableThread thread;
  ASSERT_TRUE(thread.ok());
  std::atomic<int> runs{0};
  sigset_t seen;
  sigemptyset(&seen);
  for (int round = 1; round <= 2; ++round) {
    ASSERT_TRUE(thread.start([&](int stop_fd) {
      pthread_sigmask(SIG_BLOCK, nullptr, &seen);
      ++runs;
      pollfd stop{stop_fd, POLLIN, 0};
      while (::poll(&stop, 1, -1) <= 0) {
      }
    }));
    EXPECT_FALSE(thread.start([](int) {})) << "one at a time";
    thread.stop();
    EXPECT_FALSE(thread.running());
    EXPECT_EQ(runs.load(), round);
  }
  for (const int sig : {SIGINT, SIGTERM, SIGHUP, SIGWINCH, SIGTSTP, SIGCONT, SIGCHLD, SIGPIPE}) {
    EXPECT_EQ(sigismember(&seen, sig), 1) << "signal " << sig;
  }
  // The job-control stops stay: reading the terminal from the background still stops the process.
  EXPECT_EQ(sigismember(&seen, SIGTTIN), 0);
}

}  // namespace
