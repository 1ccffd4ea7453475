// The native half of the waker: a pipe, and ppoll.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>

#include "console/host/system_clock.h"
#include "console/host/waker.h"

namespace console::host {

Waker::Waker() {
  if (::pipe2(ends_, O_CLOEXEC | O_NONBLOCK) != 0) ends_[0] = ends_[1] = -1;
}

Waker::~Waker() {
  for (const int end : ends_) {
    if (end >= 0) ::close(end);
  }
}

bool Waker::ok() const { return ends_[0] >= 0; }

void Waker::wake() const noexcept {
  if (ends_[1] < 0) return;
  const int saved = errno;
  const char byte = 1;
  // A full pipe fails with EAGAIN and ends the loop: the bytes in it already keep the reading end
  // readable.
  while (::write(ends_[1], &byte, 1) < 0 && errno == EINTR) {
  }
  errno = saved;
}

void Waker::drain() const noexcept {
  if (ends_[0] < 0) return;
  char bytes[64];
  while (::read(ends_[0], bytes, sizeof bytes) > 0) {
  }
}

int poll_for(pollfd* fds, nfds_t count, std::uint64_t ns) {
  if (ns == kPollForever) return ::ppoll(fds, count, nullptr, nullptr);
  // 1'500'000'000 ns becomes 1 s and 500'000'000 ns.
  const timespec timeout{static_cast<std::time_t>(ns / 1'000'000'000u),
                         static_cast<long>(ns % 1'000'000'000u)};
  return ::ppoll(fds, count, &timeout, nullptr);
}

unsigned sleep_until(std::uint64_t deadline_ns, std::initializer_list<const Waker*> wakers) {
  pollfd fds[4];
  const std::size_t count = std::min(wakers.size(), std::size(fds));
  for (std::size_t i = 0; i < count; ++i) {
    const Waker* waker = wakers.begin()[i];
    // poll skips a negative descriptor and zeroes its revents, so a null waker keeps its place and
    // its bit stays 0.
    fds[i] = {waker != nullptr ? waker->fd() : -1, POLLIN, 0};
  }
  const std::uint64_t now = monotonic_ns();
  // A deadline already past gives 0, one look without sleep, where the unsigned subtraction would
  // wrap to a huge wait.
  const std::uint64_t ns =
      deadline_ns == kPollForever ? kPollForever : (deadline_ns > now ? deadline_ns - now : 0);
  // A timeout (0) and a signal (-1) look alike to the caller.
  if (poll_for(fds, count, ns) <= 0) return 0;
  unsigned raised = 0;
  for (std::size_t i = 0; i < count; ++i) {
    // The second waker alone gives 2.
    if (fds[i].revents != 0) raised |= 1u << i;
  }
  return raised;
}

}  // namespace console::host
