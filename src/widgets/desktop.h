// The desktop: the shaded backdrop, the header bar with title and version, and its clock.
#pragma once

#include <string>
#include <string_view>

#include "console/console.h"

namespace widgets {

// The header bar's title, at columns 34 to 45 of row 2.
inline constexpr std::string_view kTitle = "TALVIK v";

// While clock_suppressed is set, show_clock draws nothing (screens without a header bar).
struct ClockState {
  bool clock_suppressed = false;
};

void show_clock(console::Console& console, const ClockState& clock);
// What the header bar says but its clock: the date and the title ("01-03-2027 TALVIK v2.05").
std::string header_words(console::Console& console);
void draw_desktop(console::Console& console, const ClockState& clock);

}  // namespace widgets
