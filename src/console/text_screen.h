// The 80 x 25 screen of character cells: CP437 character byte, then attribute byte, per cell.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace console {

inline constexpr int kColumns = 80;
inline constexpr int kRows = 25;
inline constexpr int kCells = kColumns * kRows;

// The attribute byte: bits 0-3 foreground 0-15, bits 4-6 background 0-7, bit 7 blink.
inline constexpr std::uint8_t kBlinkBit = 0x80;

constexpr std::uint8_t foreground(std::uint8_t attribute) { return attribute & 0x0F; }
constexpr std::uint8_t background(std::uint8_t attribute) { return (attribute >> 4) & 0x07; }
constexpr bool blinks(std::uint8_t attribute) { return (attribute & kBlinkBit) != 0; }
// Only the low bits of each part count: fg 0-15, bg 0-7.
constexpr std::uint8_t make_attribute(std::uint8_t fg, std::uint8_t bg, bool blink = false) {
  return static_cast<std::uint8_t>((fg & 0x0F) | (bg & 0x07) << 4 | (blink ? kBlinkBit : 0));
}

struct Cell {
  std::uint8_t character;
  std::uint8_t attribute;

  friend bool operator==(const Cell&, const Cell&) = default;
};
static_assert(sizeof(Cell) == 2);

// A space in light grey on black: the cell a screen starts with before anything is drawn.
inline constexpr Cell kBlankCell{' ', 0x07};

// Cells lie in screen order; the cell of (column, row), both 1-based, is at
// offset (row - 1) * 80 + (column - 1), so the whole screen is 4000 bytes.
struct TextScreen {
  std::array<Cell, kCells> cells;

  static constexpr int offset(int column, int row) { return (row - 1) * kColumns + (column - 1); }
  Cell& at(int column, int row) { return cells[offset(column, row)]; }
  const Cell& at(int column, int row) const { return cells[offset(column, row)]; }

  friend bool operator==(const TextScreen&, const TextScreen&) = default;
};
static_assert(sizeof(TextScreen) == 4000);

using ScreenSnapshot = TextScreen;

}  // namespace console
