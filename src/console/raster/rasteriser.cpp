#include "console/raster/rasteriser.h"

#include <algorithm>
#include <bit>
#include <stdexcept>
#include <string>

#include "console/raster/cp437_font.h"
#include "console/vga_palette.h"

namespace console::raster {
namespace {

// The palette's colours as the words of each pixel format.
struct PaletteWords {
  std::array<std::array<std::uint32_t, 16>, 2> words{};

  constexpr PaletteWords() {
    for (int i = 0; i < 16; ++i) {
      const std::uint32_t rgb = kVgaPalette[i];
      const std::uint32_t r = rgb >> 16 & 0xFF, g = rgb >> 8 & 0xFF, b = rgb & 0xFF;
      words[0][i] = 0xFF000000u | rgb;
      words[1][i] = std::endian::native == std::endian::little ? 0xFF000000u | b << 16 | g << 8 | r
                                                               : r << 24 | g << 16 | b << 8 | 0xFFu;
    }
  }
};
constexpr PaletteWords kPaletteWords;

const std::array<std::uint32_t, 16>& palette_words(PixelFormat format) {
  return kPaletteWords.words[format == PixelFormat::kArgb ? 0 : 1];
}

// Every eight-pixel glyph row spelt out as eight masks, all ones where the pixel is set, so a
// row is drawn with selects (bg ^ ((fg ^ bg) & mask)) the compiler can vectorise, no branches.
struct RowMasks {
  std::array<std::array<std::uint32_t, 8>, 256> masks;

  constexpr RowMasks() : masks() {
    for (unsigned bits = 0; bits < 256; ++bits)
      for (unsigned x = 0; x < 8; ++x) masks[bits][x] = (bits & (0x80u >> x)) ? ~0u : 0u;
  }
};
constexpr RowMasks kRowMasks;

constexpr std::array<std::uint8_t, kCellHeight> kBlankRows{};

// The line-drawing range of the VGA: these codes carry their eighth column into the ninth so
// that horizontal lines and blocks run on into the next cell.
constexpr bool extends_ninth_column(std::uint8_t code) { return code >= 0xC0 && code <= 0xDF; }

// A cursor shape counts scan lines of an 8-line cell; the cell here has 16.
constexpr int kScanLineScale = kCellHeight / 8;

constexpr std::size_t kPixels = static_cast<std::size_t>(kScreenWidth) * kScreenHeight;

void check_size(std::span<std::uint32_t> pixels, const char* who) {
  if (pixels.size() < kPixels)
    throw std::length_error(std::string(who) + ": the pixel buffer is smaller than 720 x 400");
}

std::uint32_t* cell_origin(std::span<std::uint32_t> pixels, int column, int row) {
  return pixels.data() + (row - 1) * kCellHeight * kScreenWidth + (column - 1) * kCellWidth;
}

// What a cell draws with, worked out once for its 16 pixel rows.
struct CellInk {
  const std::uint8_t* rows;  // the glyph, or blank rows while the cell blinks off
  std::uint32_t bg;
  std::uint32_t ink;    // fg ^ bg
  std::uint32_t ninth;  // ink when the glyph's eighth column runs on into the ninth, else 0
};

CellInk cell_ink(const Cell& cell, bool blink_visible,
                 const std::array<std::uint32_t, 16>& colors) {
  const std::uint32_t fg = colors[foreground(cell.attribute)];
  const std::uint32_t bg = colors[background(cell.attribute)];
  const bool shown = blink_visible || !blinks(cell.attribute);
  return {shown ? kCp437Font[cell.character].data() : kBlankRows.data(), bg, fg ^ bg,
          extends_ninth_column(cell.character) ? fg ^ bg : 0u};
}

// The cell's 9 x 16 pixels, its top-left pixel at `top_left`. The pixels alias none of the
// tables (__restrict): that is what lets the compiler vectorise a row at -O2.
void draw_cell(const CellInk& cell, std::uint32_t* __restrict top_left) {
  std::uint32_t* __restrict line = top_left;
  for (int y = 0; y < kCellHeight; ++y, line += kScreenWidth) {
    const auto& masks = kRowMasks.masks[cell.rows[y]];
    for (int x = 0; x < 8; ++x) line[x] = cell.bg ^ (cell.ink & masks[x]);
    line[8] = cell.bg ^ (cell.ninth & masks[7]);
  }
}

// The cursor's pixel lines [top, bottom) within its cell; top == bottom when none is drawn.
struct CursorLines {
  int top = 0, bottom = 0;
};

CursorLines cursor_lines(const Frame& frame, Phases phases) {
  const CursorShape& shape = frame.cursor_shape;
  if (!phases.cursor_visible || !shape.visible || shape.start_line > shape.end_line) return {};
  if (frame.cursor_column < 1 || frame.cursor_column > kColumns || frame.cursor_row < 1 ||
      frame.cursor_row > kRows)
    return {};
  // Scan lines below the cell's last are not drawn.
  const int last_line = kCellHeight / kScanLineScale - 1;
  if (shape.start_line > last_line) return {};
  return {shape.start_line * kScanLineScale,
          (std::min<int>(shape.end_line, last_line) + 1) * kScanLineScale};
}

void draw_cursor(const Frame& frame, CursorLines lines, std::span<std::uint32_t> pixels,
                 const std::array<std::uint32_t, 16>& colors) {
  const Cell& cell = frame.screen.at(frame.cursor_column, frame.cursor_row);
  const std::uint32_t fg = colors[foreground(cell.attribute)];
  std::uint32_t* origin = cell_origin(pixels, frame.cursor_column, frame.cursor_row);
  for (int y = lines.top; y < lines.bottom; ++y)
    std::fill_n(origin + y * kScreenWidth, kCellWidth, fg);
}

}  // namespace

std::uint32_t vga_color(int index, PixelFormat format) {
  return palette_words(format)[static_cast<unsigned>(index) % 16];
}

const std::array<std::uint8_t, 16>& glyph_rows(std::uint8_t code) { return kCp437Font[code]; }

void rasterise(const Frame& frame, Phases phases, std::span<std::uint32_t> pixels,
               PixelFormat format) {
  check_size(pixels, "rasterise");
  const auto& colors = palette_words(format);
  for (int row = 1; row <= kRows; ++row) {
    for (int column = 1; column <= kColumns; ++column)
      draw_cell(cell_ink(frame.screen.at(column, row), phases.blink_visible, colors),
                cell_origin(pixels, column, row));
  }
  const CursorLines lines = cursor_lines(frame, phases);
  if (lines.top < lines.bottom) draw_cursor(frame, lines, pixels, colors);
}

void rasterise_cell(const Frame& frame, Phases phases, int column, int row,
                    std::span<std::uint32_t> pixels, PixelFormat format) {
  check_size(pixels, "rasterise_cell");
  if (column < 1 || column > kColumns || row < 1 || row > kRows)
    throw std::out_of_range("rasterise_cell: (" + std::to_string(column) + ", " +
                            std::to_string(row) + ") is not on the screen");
  const auto& colors = palette_words(format);
  draw_cell(cell_ink(frame.screen.at(column, row), phases.blink_visible, colors),
            cell_origin(pixels, column, row));
  const CursorLines lines = cursor_lines(frame, phases);
  if (lines.top < lines.bottom && frame.cursor_column == column && frame.cursor_row == row)
    draw_cursor(frame, lines, pixels, colors);
}

}  // namespace console::raster
