#include "console/host/system_clock.h"

#include <algorithm>
#include <ctime>

extern char** environ;

namespace console::host {

std::uint64_t monotonic_ns() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::uint64_t>(now.tv_sec) * 1'000'000'000u +
         static_cast<std::uint64_t>(now.tv_nsec);
}

namespace {

// A menu's busy poll reads the time of day on every pass, millions of times a second. In the
// browser each read of the real-time clock is a JavaScript Date.now() and each local time three
// Dates, and a thread that never yields to its event loop (the busy wait) keeps memory behind
// every one: the page grew by megabytes a minute. So the real-time clock is read again only once
// a millisecond has passed (the time shown is never ahead of it, and a clock that stands still
// stands still), and a second is broken down once, on the thread that asks.
timespec real_now() {
  constexpr std::uint64_t kReadEveryNs = 1'000'000;
  thread_local bool known = false;
  thread_local std::uint64_t read_at_ns = 0;
  thread_local timespec real{};
  const std::uint64_t now_ns = monotonic_ns();
  if (!known || now_ns - read_at_ns >= kReadEveryNs) {
    clock_gettime(CLOCK_REALTIME, &real);
    read_at_ns = now_ns;
    known = true;
  }
  return real;
}

const std::tm& local_tm(std::time_t second) {
  thread_local std::time_t known_second = -1;
  thread_local std::tm known{};
  if (second != known_second) {
    known = {};
    localtime_r(&second, &known);
    known_second = second;
  }
  return known;
}

}  // namespace

Date local_date() {
  const std::tm& local = local_tm(real_now().tv_sec);
  return Date{static_cast<std::uint16_t>(local.tm_year + 1900),
              static_cast<std::uint16_t>(local.tm_mon + 1),
              static_cast<std::uint16_t>(local.tm_mday), static_cast<std::uint16_t>(local.tm_wday)};
}

Time local_time() {
  const timespec now = real_now();
  const std::tm& local = local_tm(now.tv_sec);
  return Time{static_cast<std::uint16_t>(local.tm_hour), static_cast<std::uint16_t>(local.tm_min),
              static_cast<std::uint16_t>(std::min(local.tm_sec, 59)),
              static_cast<std::uint16_t>(now.tv_nsec / 10'000'000)};
}

const char* const* process_environment() { return environ; }

}  // namespace console::host
