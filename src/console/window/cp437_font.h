// The 8 x 16 glyphs of all 256 code page 437 characters, generated into the build from Unifont.
#pragma once

#include <array>
#include <cstdint>

namespace console::window {

extern const std::array<std::array<std::uint8_t, 16>, 256> kCp437Font;

}  // namespace console::window
