// The window's row in the program's table: it suits without a terminal, when a display is named.
#pragma once

#include "console/presentation_row.h"
#include "console/window/window_platform.h"

namespace console::window {

inline constexpr PresentationRow kPresentationRow = {
    "window", [] { return !started_on_terminal() && display_named(); },
    open_platform<WindowPlatform>};

}  // namespace console::window
