/*
 * Converts the system's clock readings into the program's own Date and Time values and hands out
 * the environment list without copying it.
 */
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

Date local_date() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // tm counts years from 1900 and months from 0: 124 and 0 become 2024 and 1.
  return Date{static_cast<std::uint16_t>(local.tm_year + 1900),
              static_cast<std::uint16_t>(local.tm_mon + 1),
              static_cast<std::uint16_t>(local.tm_mday), static_cast<std::uint16_t>(local.tm_wday)};
}

Time local_time() {
  timespec now{};
  // One reading gives both the seconds and the fraction, so they cannot disagree; 987,654,321 ns
  // becomes 98 hundredths.
  clock_gettime(CLOCK_REALTIME, &now);
  std::tm local{};
  localtime_r(&now.tv_sec, &local);
  return Time{static_cast<std::uint16_t>(local.tm_hour), static_cast<std::uint16_t>(local.tm_min),
              static_cast<std::uint16_t>(std::min(local.tm_sec, 59)),
              static_cast<std::uint16_t>(now.tv_nsec / 10'000'000)};
}

const char* const* process_environment() { return environ; }

}  // namespace console::host
