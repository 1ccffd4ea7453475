/*
 * A wake is a byte in a non-blocking pipe, which stays readable until drained. StoppableThread
 * uses this as its request to end: stop writes, joins, then drains, since a leftover byte would
 * end the next body early.
 */
#include "console/host/wake_pipe.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <utility>

#include "console/host/signals.h"

namespace console::host {

WakePipe::WakePipe() {
  if (::pipe2(ends_, O_CLOEXEC | O_NONBLOCK) != 0) ends_[0] = ends_[1] = -1;
}

WakePipe::~WakePipe() {
  for (const int end : ends_) {
    if (end >= 0) ::close(end);
  }
}

void WakePipe::wake() const noexcept {
  if (ends_[1] < 0) return;
  const int saved = errno;
  const char byte = 1;
  while (::write(ends_[1], &byte, 1) < 0 && errno == EINTR) {
  }
  errno = saved;
}

void WakePipe::drain() const noexcept {
  if (ends_[0] < 0) return;
  char bytes[64];
  while (::read(ends_[0], bytes, sizeof bytes) > 0) {
  }
}

#ifndef __EMSCRIPTEN__
int poll_for(pollfd* fds, nfds_t count, std::uint64_t ns) {
  // 1,500,000,000 ns splits into 1 s and 500,000,000 ns, keeping the nanosecond field below one
  // second.
  const timespec timeout{static_cast<std::time_t>(ns / 1'000'000'000u),
                         static_cast<long>(ns % 1'000'000'000u)};
  return ::ppoll(fds, count, &timeout, nullptr);
}
#endif

bool StoppableThread::start(std::function<void(int stop_fd)> body) {
  // A thread whose body has returned still counts as running until stop joins it.
  if (!ok() || running()) return false;
  thread_ = std::thread([this, body = std::move(body)] {
    block_asynchronous_signals();
    body(stop_.fd());
  });
  return true;
}

void StoppableThread::stop() {
  if (!running()) return;
  stop_.wake();
  thread_.join();
  stop_.drain();
}

}  // namespace console::host
