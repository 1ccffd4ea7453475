// The host's clocks and environment: monotonic time, local date and time of day, NAME=value list.
#pragma once

#include <cstdint>

#include "console/platform.h"

namespace console::host {

// Nanoseconds on CLOCK_MONOTONIC: never steps back, unaffected by changes to the wall clock.
std::uint64_t monotonic_ns();
Date local_date();
// Seconds stop at 59, as the PC's clock has no leap second.
Time local_time();
// The process environment, ended by nullptr.
const char* const* process_environment();

}  // namespace console::host
