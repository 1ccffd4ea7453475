// The host's wait: it sleeps to its deadline in one sleep, and a signal ends it at once, whichever
// thread the signal's handler runs on.
#include "console/host/host.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <chrono>
#include <csignal>
#include <thread>

#include "console/host/signals.h"
#include "console/host/system_clock.h"

namespace {

using namespace std::chrono_literals;
using console::host::monotonic_ns;

constexpr std::uint64_t kMs = 1'000'000;

// A presentation that shows nothing, follows a resize as the terminal does (a present is then
// due), and counts its sleeps.
class QuietHost final : public console::host::Host {
 public:
  void bell() override {}
  int sleeps = 0;

 private:
  void show(const console::Frame&, const console::Changes&) override {}
  void service() override {
    if (console::host::take_resized()) resized_ = true;
  }
  bool wants_present() const override { return resized_; }
  void sleep_until(std::uint64_t deadline_ns, bool for_key) override {
    ++sleeps;
    Host::sleep_until(deadline_ns, for_key);
  }

  bool resized_ = false;
};

TEST(HostWait, SleepsToItsDeadlineInOneSleep) {
  console::host::install_signal_handlers();
  QuietHost host;
  for (const bool for_key : {true, false}) {
    host.sleeps = 0;
    const std::uint64_t start = monotonic_ns();
    EXPECT_FALSE(host.wait(start + 300 * kMs, for_key));
    EXPECT_GE(monotonic_ns() - start, 300 * kMs);
    EXPECT_EQ(host.sleeps, 1) << "for_key " << for_key;
  }
}

TEST(HostWait, ASignalHandledOnAnotherThreadEndsTheWaitAtOnce) {
  console::host::install_signal_handlers();
  struct Case {
    int sig;
    bool key_after;  // Ctrl-C is the break: its entry waits in the buffer
  };
  for (const Case c : {Case{SIGINT, true}, Case{SIGWINCH, false}}) {
    SCOPED_TRACE(c.sig);
    QuietHost host;
    // The handler runs on the thread the signal is sent to, which does not block it; the wait
    // sleeps on this one.
    std::thread sender([&] {
      std::this_thread::sleep_for(50ms);
      pthread_kill(pthread_self(), c.sig);
    });
    const std::uint64_t start = monotonic_ns();
    EXPECT_EQ(host.wait(start + 20'000 * kMs, true), c.key_after);
    EXPECT_LT(monotonic_ns() - start, 10'000 * kMs);
    sender.join();
    EXPECT_TRUE(host.take_break_request() == c.key_after);
  }
}

}  // namespace
