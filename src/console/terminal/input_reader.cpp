#include "console/terminal/input_reader.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <span>
#include <stdexcept>
#include <utility>
#include <vector>

#include "console/host/system_clock.h"
#include "console/keys.h"

namespace console::terminal {

namespace {

std::uint64_t now_ns() { return host::monotonic_ns(); }

}  // namespace

std::uint64_t escape_delay_ns(const char* escdelay) {
  if (escdelay != nullptr && *escdelay != '\0') {
    char* end = nullptr;
    errno = 0;
    const long ms = std::strtol(escdelay, &end, 10);
    if (errno == 0 && *end == '\0' && ms >= 0 && ms <= 60'000) {
      return static_cast<std::uint64_t>(ms) * 1'000'000u;
    }
  }
  return KeyDecoder::kDefaultEscapeDelayNs;
}

InputReader::InputReader(int fd, host::KeyQueue& queue, KeyDecoder::Options options,
                         ControlKeys controls)
    : fd_(fd), queue_(queue), decoder_(options), controls_(std::move(controls)) {
  if (!thread_.ok()) throw std::runtime_error("talvik: no pipe for the input thread");
}

InputReader::~InputReader() { stop(); }

void InputReader::start() {
  if (thread_.running() || hung_up()) return;
  thread_.start([this](const host::Waker& stop) { run(stop.fd()); });
}

void InputReader::stop() { thread_.stop(); }

void InputReader::push(std::span<const KeyStroke> keys) {
  if (const std::size_t taken = queue_.push(keys); taken < keys.size()) {
    refused_.fetch_add(keys.size() - taken, std::memory_order_relaxed);
  }
}

void InputReader::deliver(std::vector<KeyStroke>& keys) {
  // The keys of one read arrived together: they go in at once, up to a Ctrl-C or Ctrl-Z, which
  // acts after the keys before it, or a mouse report, which the keys before it precede.
  std::size_t from = 0;
  std::size_t report = 0;
  const auto reports_up_to = [&](std::size_t i) {
    for (; report < reports_.size() && reports_[report].keys_before <= i; ++report) {
      push(std::span(keys).subspan(from, reports_[report].keys_before - from));
      from = reports_[report].keys_before;
      if (controls_.on_pointer) controls_.on_pointer(reports_[report].action);
    }
  };
  for (std::size_t i = 0; i < keys.size(); ++i) {
    reports_up_to(i);
    const KeyStroke key = keys[i];
    if (key.scan_code != 0 ||
        (key.char_code != console::keys::kCtrlC && key.char_code != console::keys::kCtrlZ)) {
      continue;
    }
    push(std::span(keys).subspan(from, i - from));
    from = i + 1;
    const std::function<void()>& action =
        key.char_code == console::keys::kCtrlC ? controls_.on_break : controls_.on_suspend;
    if (action) action();
  }
  reports_up_to(keys.size());
  push(std::span(keys).subspan(from));
  keys.clear();
  reports_.clear();
}

// Reads all that is pending; false once the input has ended. Only as many bytes as the
// terminal holds are asked for, so the read never blocks, and the descriptor's own flags (shared
// with the shell) are left alone.
bool InputReader::drain(std::vector<KeyStroke>& keys) {
  std::array<std::uint8_t, 4096> buffer;
  // Bounded, so that a request to stop is seen even while a flood goes on.
  for (int reads = 0; reads < 256; ++reads) {
    int pending = 0;
    if (::ioctl(fd_, FIONREAD, &pending) != 0) return false;
    if (pending <= 0) {
      // Readable with nothing to read is the end of the input: a read then returns at once.
      pollfd input{fd_, POLLIN, 0};
      if (host::poll_for(&input, 1, 0) <= 0 || !(input.revents & (POLLIN | POLLHUP | POLLERR))) {
        return true;
      }
      const ssize_t got = ::read(fd_, buffer.data(), 1);
      if (got < 0 && (errno == EINTR || errno == EAGAIN)) return true;
      if (got <= 0) return false;
      decoder_.feed(std::span(buffer.data(), 1), now_ns(), keys, &reports_);
      deliver(keys);
      continue;
    }
    const std::size_t want =
        std::min<std::size_t>(static_cast<std::size_t>(pending), buffer.size());
    const ssize_t got = ::read(fd_, buffer.data(), want);
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (got <= 0) return false;
    decoder_.feed(std::span(buffer.data(), static_cast<std::size_t>(got)), now_ns(), keys,
                  &reports_);
    deliver(keys);
  }
  return true;
}

void InputReader::run(int stop_fd) {
  std::vector<KeyStroke> keys;
  for (;;) {
    std::uint64_t wait_ns = host::kPollForever;
    if (const auto deadline = decoder_.deadline()) {
      const std::uint64_t now = now_ns();
      wait_ns = *deadline <= now ? 0 : *deadline - now;
    }
    pollfd fds[2] = {{fd_, POLLIN, 0}, {stop_fd, POLLIN, 0}};
    const int ready = host::poll_for(fds, 2, wait_ns);
    if (ready < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (fds[1].revents != 0) return;  // asked to stop
    if (ready == 0 || !(fds[0].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL))) {
      decoder_.advance_to(now_ns(), keys);
      deliver(keys);
      continue;
    }
    if (fds[0].revents & POLLNVAL) break;
    if (!drain(keys)) break;
  }
  hung_up_.store(true, std::memory_order_release);
  queue_.wake();
}

}  // namespace console::terminal
