// How a thread sleeps until a deadline or until another thread (or a signal handler) wakes it,
// the one primitive whose two halves differ between the builds (waker_posix.cpp natively,
// waker_web.cpp in the page), and the threads of our own that sleep on one until asked to end.
#pragma once

#include <poll.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <thread>

namespace console::host {

// A flag a sleeping thread waits for (sleep_until below) and any thread raises. It stays raised
// until drained: a wake that comes before the sleep ends the sleep at once, and wakes that pile up
// say nothing more than one. Natively it is a pipe, non-blocking and closed on exec, that a poll
// of a presentation's own can wait for beside its descriptors (fd()).
class Waker {
 public:
  // ok() is false when the system had no pipe to give.
  Waker();
  ~Waker();
  Waker(const Waker&) = delete;
  Waker& operator=(const Waker&) = delete;

  bool ok() const;
  // Natively, the descriptor to poll for POLLIN while raised; -1 without a pipe, and in the page,
  // which has no descriptors to poll.
  int fd() const { return ends_[0]; }
  // Raises the flag. Natively safe in a signal handler: one write, made again when a signal cuts
  // it short, and errno left as it was. (The page has no signals.)
  void wake() const noexcept;
  // Lowers the flag, so that the next sleep lasts until the next wake.
  void drain() const noexcept;

 private:
  friend unsigned sleep_until(std::uint64_t deadline_ns,
                              std::initializer_list<const Waker*> wakers);

  int ends_[2] = {-1, -1};                   // natively: the pipe
  mutable std::atomic<bool> raised_{false};  // in the page: the flag itself
};

// A timeout, or a deadline, that never comes.
inline constexpr std::uint64_t kPollForever = ~std::uint64_t{0};

// Sleeps until `deadline_ns` on the clock of monotonic_ns (system_clock.h; kPollForever: no
// deadline), or until one of
// `wakers` (nullptr among them is left out) is raised; may return sooner (a signal natively).
// Returns a bit for each raised waker, the first the lowest bit; drains none.
unsigned sleep_until(std::uint64_t deadline_ns, std::initializer_list<const Waker*> wakers);

// Natively, how any of our threads waits for descriptors: poll on `fds` for at most `ns`
// nanoseconds (kPollForever: until one is ready), to the nanosecond, where poll's own timeout is in
// milliseconds, too coarse for a pause; returns what ppoll returns. The page has no descriptors.
int poll_for(pollfd* fds, nfds_t count, std::uint64_t ns);

// A thread of our own that sleeps on wakers of its own, or on descriptors with the stop's fd(),
// and returns once `stop` is raised: the request to end. It runs with the asynchronous signals
// blocked (block_asynchronous_signals), like every thread of ours, so that they reach the program
// thread.
class StoppableThread {
 public:
  StoppableThread() = default;
  ~StoppableThread() { stop(); }
  StoppableThread(const StoppableThread&) = delete;
  StoppableThread& operator=(const StoppableThread&) = delete;

  // False when there is no waker to ask the thread to end with: start() would start nothing.
  bool ok() const { return stop_.ok(); }
  // Runs `body(stop)` on a new thread; false (and no thread) without a waker. One at a time.
  bool start(std::function<void(const Waker& stop)> body);
  // Asks the thread to end and waits until it has; the request is then taken back, so that a
  // start may follow. Nothing when no thread runs.
  void stop();
  bool running() const { return thread_.joinable(); }

 private:
  Waker stop_;
  std::thread thread_;
};

}  // namespace console::host
