#include "console/window/rasteriser.h"

#include <algorithm>
#include <stdexcept>

#include "console/window/cp437_font.h"

namespace console::window {
namespace {

constexpr std::uint32_t rgb(std::uint32_t r, std::uint32_t g, std::uint32_t b) {
  return 0xFF000000u | r << 16 | g << 8 | b;
}

// The VGA text palette: each channel at 0, 85, 170 or 255, with brown's green at 85, not 170.
constexpr std::array<std::uint32_t, 16> kPalette = {
    rgb(0, 0, 0),     rgb(0, 0, 170),    rgb(0, 170, 0),    rgb(0, 170, 170),
    rgb(170, 0, 0),   rgb(170, 0, 170),  rgb(170, 85, 0),   rgb(170, 170, 170),
    rgb(85, 85, 85),  rgb(85, 85, 255),  rgb(85, 255, 85),  rgb(85, 255, 255),
    rgb(255, 85, 85), rgb(255, 85, 255), rgb(255, 255, 85), rgb(255, 255, 255),
};

// The line-drawing range of the VGA: these codes carry their eighth column into the ninth so
// that horizontal lines and blocks run on into the next cell.
constexpr bool extends_ninth_column(std::uint8_t code) { return code >= 0xC0 && code <= 0xDF; }

// A cursor shape counts scan lines of an 8-line cell; the cell here has 16.
constexpr int kScanLineScale = kCellHeight / 8;

void draw_cell(const Cell& cell, bool glyph_shown, std::uint32_t* top_left) {
  const std::uint32_t fg = kPalette[foreground(cell.attribute)];
  const std::uint32_t bg = kPalette[background(cell.attribute)];
  const auto& rows = kCp437Font[cell.character];
  const bool ninth = extends_ninth_column(cell.character);
  std::uint32_t* line = top_left;
  for (int y = 0; y < kCellHeight; ++y, line += kScreenWidth) {
    const unsigned bits = glyph_shown ? rows[y] : 0u;
    for (int x = 0; x < 8; ++x) line[x] = (bits & (0x80u >> x)) ? fg : bg;
    line[8] = (ninth && (bits & 1u)) ? fg : bg;
  }
}

void draw_cursor(const Frame& frame, std::span<std::uint32_t> pixels) {
  const CursorShape& shape = frame.cursor_shape;
  if (!shape.visible || shape.start_line > shape.end_line) return;
  if (frame.cursor_column < 1 || frame.cursor_column > kColumns || frame.cursor_row < 1 ||
      frame.cursor_row > kRows)
    return;
  // Scan lines below the cell's last are not drawn.
  const int last_line = kCellHeight / kScanLineScale - 1;
  if (shape.start_line > last_line) return;
  const int top = shape.start_line * kScanLineScale;
  const int bottom = (std::min<int>(shape.end_line, last_line) + 1) * kScanLineScale;
  const Cell& cell = frame.screen.at(frame.cursor_column, frame.cursor_row);
  const std::uint32_t fg = kPalette[foreground(cell.attribute)];
  std::uint32_t* origin = pixels.data() + (frame.cursor_row - 1) * kCellHeight * kScreenWidth +
                          (frame.cursor_column - 1) * kCellWidth;
  for (int y = top; y < bottom; ++y) std::fill_n(origin + y * kScreenWidth, kCellWidth, fg);
}

}  // namespace

std::uint32_t vga_color(int index) { return kPalette[static_cast<unsigned>(index) % 16]; }

const std::array<std::uint8_t, 16>& glyph_rows(std::uint8_t code) { return kCp437Font[code]; }

void rasterise(const Frame& frame, Phases phases, std::span<std::uint32_t> pixels) {
  if (pixels.size() < static_cast<std::size_t>(kScreenWidth) * kScreenHeight)
    throw std::length_error("rasterise: the pixel buffer is smaller than 720 x 400");
  for (int row = 1; row <= kRows; ++row) {
    std::uint32_t* line = pixels.data() + (row - 1) * kCellHeight * kScreenWidth;
    for (int column = 1; column <= kColumns; ++column) {
      const Cell& cell = frame.screen.at(column, row);
      draw_cell(cell, phases.blink_visible || !blinks(cell.attribute),
                line + (column - 1) * kCellWidth);
    }
  }
  if (phases.cursor_visible) draw_cursor(frame, pixels);
}

}  // namespace console::window
