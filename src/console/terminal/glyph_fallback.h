// How a terminal without UTF-8 shows the CP437 glyphs.
#pragma once

#include <curses.h>

#include <cstdint>

namespace console::terminal {

// The glyph's line or block from the alternate character set, or its nearest plain ASCII
// character. Needs a curses screen (the line-drawing characters are the terminal's).
chtype fallback_glyph(std::uint8_t ch);

}  // namespace console::terminal
