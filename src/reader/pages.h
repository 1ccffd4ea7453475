// Framed pages: the entry pages of sections 1 to 7, the credits page and the art page.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "console/console.h"
#include "reader/document/page_step.h"
#include "widgets/desktop.h"

namespace reader {

// Shows entry section.subsection over whatever is on the screen, waits for Enter, and puts
// the screen back cell for cell. An entry the document does not hold shows an empty frame.
void show_entry(console::Console& console, widgets::ClockState& clock, std::uint8_t section,
                std::uint8_t subsection);
// 1: the credits page; 2: the art page; anything else shows nothing.
void show_credits_page(console::Console& console, widgets::ClockState& clock, std::uint8_t n);
// A text line (CP437 bytes, as the console takes them) followed by a 50 ms pause.
void write_paced_line(console::Console& console, std::string_view text);

// Performs a page's steps in order in the current text window, each text turned from UTF-8
// into CP437 as it is written. A page break's prompt runs on the whole screen.
void perform_steps(console::Console& console, widgets::ClockState& clock,
                   std::span<const PageStep> steps);

}  // namespace reader
