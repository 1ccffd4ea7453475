// Framed boxes: four frame styles, an optional centred title with a separator, a drop shadow.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "console/console.h"

namespace widgets {

// Index 0-3 into kFrameChars: single lines, double lines, double verticals with single
// horizontals, single verticals with double horizontals.
using FrameStyle = std::uint8_t;

// Per style, in this order: top-left, top-right, bottom-left, bottom-right, horizontal,
// vertical, left tee, right tee.
inline constexpr std::array<std::uint8_t, 32> kFrameChars = {
    0xDA, 0xBF, 0xC0, 0xD9, 0xC4, 0xB3, 0xC3, 0xB4,  // 0
    0xC9, 0xBB, 0xC8, 0xBC, 0xCD, 0xBA, 0xCC, 0xB9,  // 1
    0xD6, 0xB7, 0xD3, 0xBD, 0xC4, 0xBA, 0xC7, 0xB6,  // 2
    0xD5, 0xB8, 0xD4, 0xBE, 0xCD, 0xB3, 0xC6, 0xB5,  // 3
};

inline constexpr std::uint8_t kShadowAttribute = 0x08;

// Needs the whole screen as the text window. Leaves the current attribute at fg on bg.
void draw_box(console::Console& console, int left, int top, int right, int bottom, std::uint8_t fg,
              std::uint8_t bg, std::string_view title, FrameStyle style, bool shadow);

}  // namespace widgets
