// The wake-up pipe, how a thread asleep in poll is woken (by another thread or a signal handler),
// and the threads of our own that sleep on one until they are asked to end.
#pragma once

#include <poll.h>

#include <cstdint>
#include <functional>
#include <thread>

namespace console::host {

// A pipe whose reading end a sleeping thread polls and whose writing end wakes it. Both ends are
// non-blocking and closed on exec: a wake that finds the pipe full adds nothing that is not
// already said, and a drain stops when the pipe is empty.
class WakePipe {
 public:
  // ok() is false when the system had no pipe to give.
  WakePipe();
  ~WakePipe();
  WakePipe(const WakePipe&) = delete;
  WakePipe& operator=(const WakePipe&) = delete;

  bool ok() const { return ends_[0] >= 0; }
  // The end to poll for POLLIN; -1 without a pipe.
  int fd() const { return ends_[0]; }
  // Makes fd() readable until the next drain. Safe in a signal handler: one write, made again when
  // a signal cuts it short, and errno left as it was.
  void wake() const noexcept;
  // Takes what the wakes wrote, so that the next poll sleeps until the next wake.
  void drain() const noexcept;

 private:
  int ends_[2] = {-1, -1};
};

#ifndef __EMSCRIPTEN__
// Sleeps in poll on `fds` for at most `ns` nanoseconds, to the nanosecond (poll's own timeout is in
// milliseconds, too coarse for a pause); returns what ppoll returns. The page's threads have none.
int poll_for(pollfd* fds, nfds_t count, std::uint64_t ns);
#endif

// A thread of our own that sleeps in poll, on descriptors of its own and on the descriptor it is
// given, and returns once that one is readable: the request to end. It runs with the
// asynchronous signals blocked (block_asynchronous_signals), like every thread of ours, so that
// they reach the program thread.
class StoppableThread {
 public:
  StoppableThread() = default;
  ~StoppableThread() { stop(); }
  StoppableThread(const StoppableThread&) = delete;
  StoppableThread& operator=(const StoppableThread&) = delete;

  // False when there is no pipe to ask the thread to end with: start() would start nothing.
  bool ok() const { return stop_.ok(); }
  // Runs `body(stop_fd)` on a new thread; false (and no thread) without a pipe. One at a time.
  bool start(std::function<void(int stop_fd)> body);
  // Asks the thread to end and waits until it has; the request is then taken back, so that a
  // start may follow. Nothing when no thread runs.
  void stop();
  bool running() const { return thread_.joinable(); }

 private:
  WakePipe stop_;
  std::thread thread_;
};

}  // namespace console::host
