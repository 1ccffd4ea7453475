// Turns the cell screen into the pixels of a VGA text mode: 9 x 16 cells, 720 x 400, 16 colours.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "console/platform.h"

namespace console::raster {

inline constexpr int kCellWidth = 9;
inline constexpr int kCellHeight = 16;
inline constexpr int kScreenWidth = kColumns * kCellWidth;  // 720
inline constexpr int kScreenHeight = kRows * kCellHeight;   // 400
static_assert(kScreenWidth == 720 && kScreenHeight == 400);

// How a pixel's colour lies in its 32-bit word.
enum class PixelFormat {
  kArgb,       // the word 0xAARRGGBB: SDL's ARGB8888, the pictures and the icon
  kRgbaBytes,  // the bytes R, G, B, A in memory, whatever the machine's byte order: ImageData's
};

// The colour of VGA palette entry `index` (0-15), opaque; other indices are taken modulo 16.
std::uint32_t vga_color(int index, PixelFormat format = PixelFormat::kArgb);

// The 8 x 16 glyph of a code page 437 character, top row first; bit 7 of a row is its leftmost
// pixel. The ninth column of the cell is not part of the glyph.
const std::array<std::uint8_t, 16>& glyph_rows(std::uint8_t code);

// Which half of each blink cycle to draw.
struct Phases {
  bool blink_visible = true;   // false: cells with the blink bit show only their background
  bool cursor_visible = true;  // false: the cursor is in its off phase
};

// Draws the whole frame into `pixels`, 720 x 400 pixels in `format`, row-major, top row first.
// Throws std::length_error when `pixels` holds fewer than 720 * 400 entries.
void rasterise(const Frame& frame, Phases phases, std::span<std::uint32_t> pixels,
               PixelFormat format = PixelFormat::kArgb);

// Draws only the cell at (`column`, `row`) into its 9 x 16 pixels of the 720 x 400 `pixels`,
// exactly as rasterise() draws it, the cursor included when it stands on that cell; no other
// pixel is touched. Throws std::length_error as rasterise() does, and std::out_of_range for a
// cell off the screen.
void rasterise_cell(const Frame& frame, Phases phases, int column, int row,
                    std::span<std::uint32_t> pixels, PixelFormat format = PixelFormat::kArgb);

}  // namespace console::raster
