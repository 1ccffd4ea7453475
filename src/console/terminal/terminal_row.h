// The terminal's row in the program's table: it suits anywhere, and without a terminal it fails
// with the usual message.
#pragma once

#include "console/presentation_row.h"
#include "console/terminal/terminal_platform.h"

namespace console::terminal {

inline constexpr PresentationRow kPresentationRow = {"terminal", [] { return true; },
                                                     open_platform<TerminalPlatform>};

}  // namespace console::terminal
