// The animated "-=Enter=-" prompt on row 24, and the page break built on it.
#pragma once

#include "console/console.h"
#include "widgets/desktop.h"

namespace widgets {

// Needs the whole screen as the text window; returns once Enter has been read.
void enter_prompt(console::Console& console, const ClockState& clock);
// Between two pages of a framed page: the prompt, then a blank reading window (2, 5)-(78, 23).
void page_break(console::Console& console, const ClockState& clock);

}  // namespace widgets
