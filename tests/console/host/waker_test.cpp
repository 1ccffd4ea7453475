// How a thread sleeps and is woken, the threads of our own that sleep so, and the tick count
// whose counter one of them advances.
#include "console/host/waker.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <atomic>
#include <csignal>
#include <thread>

#include "console/host/system_clock.h"
#include "console/host/ticker.h"

namespace {

using console::host::monotonic_ns;
using console::host::sleep_until;
using console::host::Waker;

constexpr std::uint64_t kMs = 1'000'000;

TEST(Waker, ASleepEndsAtItsDeadlineOrAtAWakeThatStaysUntilDrained) {
  const Waker first, second;
  ASSERT_TRUE(first.ok() && second.ok());
  // Nothing raised: the deadline, and not before it.
  std::uint64_t start = monotonic_ns();
  EXPECT_EQ(sleep_until(start + 30 * kMs, {&first, nullptr, &second}), 0u);
  EXPECT_GE(monotonic_ns() - start, 30 * kMs);
  // A wake from another thread, long before the deadline: its bit, the first waker the lowest.
  start = monotonic_ns();
  std::thread other([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    second.wake();
  });
  EXPECT_EQ(sleep_until(start + 10'000 * kMs, {&first, nullptr, &second}), 4u);
  other.join();
  EXPECT_LT(monotonic_ns() - start, 5'000 * kMs);
  // Raised until drained: woken before the sleep, the sleep ends at once, however often.
  second.wake();
  first.wake();
  start = monotonic_ns();
  EXPECT_EQ(sleep_until(console::host::kPollForever, {&first, &second}), 3u);
  first.drain();
  EXPECT_EQ(sleep_until(console::host::kPollForever, {&first, &second}), 2u);
  second.drain();
  EXPECT_EQ(sleep_until(monotonic_ns(), {&first, &second}), 0u);
  EXPECT_LT(monotonic_ns() - start, 1'000 * kMs);
}

TEST(Ticker, TheCounterRunsOnlyWhileAskedForAndTheCountStaysRight) {
  constexpr std::uint64_t kTickNs = 54'925'494;  // 65536 / 1193182 s
  console::host::Ticker ticker;
  EXPECT_LE(ticker.count(), 1);
  const std::atomic<std::uint16_t>* counter = ticker.counter();
  std::this_thread::sleep_for(std::chrono::nanoseconds(3 * kTickNs));
  // The counter keeps up with the count, which the clock gives.
  const std::uint16_t counted = counter->load();
  EXPECT_GE(counted, 2);
  EXPECT_LE(ticker.count() - counted, 1);
  ticker.counter_done();
  const std::uint16_t stood = counter->load();
  std::this_thread::sleep_for(std::chrono::nanoseconds(3 * kTickNs));
  EXPECT_EQ(counter->load(), stood) << "no thread advances it any more";
  EXPECT_GE(ticker.count() - stood, 2) << "the count goes on without it";
  // Asked for again, it starts from where the count is.
  EXPECT_EQ(ticker.counter(), counter);
  EXPECT_LE(ticker.count() - counter->load(), 1);
}

TEST(StoppableThread, RunsWithTheSignalsBlockedEndsWhenAskedAndStartsAgain) {
  console::host::StoppableThread thread;
  ASSERT_TRUE(thread.ok());
  std::atomic<int> runs{0};
  sigset_t seen;
  sigemptyset(&seen);
  for (int round = 1; round <= 2; ++round) {
    ASSERT_TRUE(thread.start([&](const Waker& stop) {
      pthread_sigmask(SIG_BLOCK, nullptr, &seen);
      ++runs;
      while (sleep_until(console::host::kPollForever, {&stop}) == 0) {
      }
    }));
    EXPECT_FALSE(thread.start([](const Waker&) {})) << "one at a time";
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
