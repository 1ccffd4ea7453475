#include "console/host/system_clock.h"

#include <algorithm>
#include <ctime>

extern char** environ;

namespace console::host {

namespace {

// The local time of day of a second. A menu's busy poll reads the clock on every pass, millions
// of times a second, so a second is broken down once, on the thread that asks: in the browser
// each breaking down is three of JavaScript's Dates, and a thread that never yields to its event
// loop (the busy wait) keeps memory behind each of them that grew the page by megabytes a minute.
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

std::uint64_t monotonic_ns() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::uint64_t>(now.tv_sec) * 1'000'000'000u +
         static_cast<std::uint64_t>(now.tv_nsec);
}

Date local_date() {
  const std::tm& local = local_tm(std::time(nullptr));
  return Date{static_cast<std::uint16_t>(local.tm_year + 1900),
              static_cast<std::uint16_t>(local.tm_mon + 1),
              static_cast<std::uint16_t>(local.tm_mday), static_cast<std::uint16_t>(local.tm_wday)};
}

Time local_time() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  const std::tm& local = local_tm(now.tv_sec);
  return Time{static_cast<std::uint16_t>(local.tm_hour), static_cast<std::uint16_t>(local.tm_min),
              static_cast<std::uint16_t>(std::min(local.tm_sec, 59)),
              static_cast<std::uint16_t>(now.tv_nsec / 10'000'000)};
}

const char* const* process_environment() { return environ; }

}  // namespace console::host
