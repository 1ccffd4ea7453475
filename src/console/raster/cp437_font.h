// The 8 x 16 glyphs of all 256 code page 437 characters: the VGA ROM font, generated into the
// build from fonts-pc's Px_IBM_VGA8.ttf ((c) 2015-2016 VileR, licensed under CC BY-SA 4.0,
// https://creativecommons.org/licenses/by-sa/4.0/; see NOTICE).
#pragma once

#include <array>
#include <cstdint>

namespace console::raster {

// Rows top to bottom; bit 7 of a row is its leftmost pixel.
extern const std::array<std::array<std::uint8_t, 16>, 256> kCp437Font;

}  // namespace console::raster
