/*
 * Checks the drawing of text cells pixel by pixel, against pictures and colours written out by
 * hand. A Case puts one cell on an otherwise blank screen with the cursor on it; DrawsTheCell
 * rasterises the whole screen, and cell_picture() turns the cell's block of pixels back into rows
 * of '#' and '.' by looking up the attribute's two colours in kVga. One comparison so covers shape
 * and colour together, and a second pass makes sure that the rest of the buffer is black. The
 * palette lookup and the refusal of a short buffer have tests of their own.
 */
#include "console/window/rasteriser.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace console::window {
namespace {

// The VGA text palette, written out here so that the rasteriser's own table is checked.
constexpr std::array<std::uint32_t, 16> kVga = {
    0xFF000000, 0xFF0000AA, 0xFF00AA00, 0xFF00AAAA, 0xFFAA0000, 0xFFAA00AA, 0xFFAA5500, 0xFFAAAAAA,
    0xFF555555, 0xFF5555FF, 0xFF55FF55, 0xFF55FFFF, 0xFFFF5555, 0xFFFF55FF, 0xFFFFFF55, 0xFFFFFFFF,
};

// One cell's 9 x 16 pixels: '#' the cell's foreground colour, '.' its background colour.
using Picture = std::vector<std::string>;

const Picture kLetterA = {
    ".........", ".........", ".........", ".........", "...##....", "..#..#...",
    "..#..#...", ".#....#..", ".#....#..", ".######..", ".#....#..", ".#....#..",
    ".#....#..", ".#....#..", ".........", ".........",
};
const Picture kBlank(16, ".........");
const Picture kFull(16, "#########");

// Works on its own copy, so the shared constants stay as they are. Both ends count, must lie in 0
// to 15 and are not checked; the row must be nine characters long.
Picture with_rows(Picture picture, int first, int last, const std::string& row) {
  for (int y = first; y <= last; ++y) picture[y] = row;
  return picture;
}

// Medium shade: a checkerboard whose eighth column is set on every other row.
Picture shade() {
  Picture picture;
  // Odd rows set the eighth column, so a ninth column wrongly copied from it would show there as
  // ".#.#.#.##".
  for (int y = 0; y < 16; ++y) picture.push_back(y % 2 ? ".#.#.#.#." : "#.#.#.#..");
  return picture;
}

struct Case {
  std::string name;
  // Counted from 1, up to column 80 and row 25.
  int column, row;
  Cell cell;
  Phases phases;
  CursorShape cursor;  // the cursor stands on the cell under test
  Picture expected;
};

// GoogleTest finds this by argument lookup and prints the name in place of the raw bytes of the
// case.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

// Hidden twice over: not visible, and its start lies after its end.
constexpr CursorShape kNoCursor{1, 0, false};
constexpr CursorShape kUnderline{6, 7, true};
// The first flag is the visible phase of blinking cells, the second that of the cursor.
constexpr Phases kShown{true, true};
constexpr Phases kBlinkOff{false, true};
constexpr Phases kCursorOff{true, false};

std::vector<Case> cases() {
  // Codes 0xC0 to 0xDF repeat their eighth column in the ninth so that lines join: 0xC4 and 0xDB
  // do, 0xB3 has nothing there to gain, and 0xB1 lies outside the range. In the attribute 0x9E,
  // bit 7 means blinking, 1 is the blue background and E the yellow foreground. For 0xF0 in the
  // hidden phase the cell must show background 7; read as intensity, the bit would give 15 and a
  // '?'.
  std::vector<Case> table = {
      {"letter_white_on_blue", 5, 3, {'A', 0x1F}, kShown, kNoCursor, kLetterA},
      {"letter_in_the_last_cell", 80, 25, {'A', 0x1F}, kShown, kNoCursor, kLetterA},
      {"horizontal_line_fills_ninth_column",
       1,
       1,
       {0xC4, 0x07},
       kShown,
       kNoCursor,
       with_rows(kBlank, 7, 7, "#########")},
      {"full_block_fills_ninth_column", 40, 13, {0xDB, 0x07}, kShown, kNoCursor, kFull},
      {"vertical_line_leaves_ninth_column_blank",
       40,
       13,
       {0xB3, 0x07},
       kShown,
       kNoCursor,
       Picture(16, "....#....")},
      {"upper_half_block_at_the_end_of_the_line_range",
       3,
       4,
       {0xDF, 0x4E},
       kShown,
       kNoCursor,
       with_rows(kFull, 8, 15, ".........")},
      {"shade_outside_the_line_range_leaves_ninth_column_blank",
       3,
       4,
       {0xB1, 0x07},
       kShown,
       kNoCursor,
       shade()},
      {"double_corner_carries_only_its_eighth_column",
       2,
       2,
       {0xC9, 0x17},
       kShown,
       kNoCursor,
       Picture{".........", ".........", ".........", ".........", ".........", ".........",
               "...######", "...#.....", "...#.####", "...#.#...", "...#.#...", "...#.#...",
               "...#.#...", "...#.#...", "...#.#...", "...#.#..."}},
      {"blinking_cell_in_visible_phase", 10, 10, {'A', 0x9E}, kShown, kNoCursor, kLetterA},
      {"blinking_cell_in_hidden_phase", 10, 10, {'A', 0x9E}, kBlinkOff, kNoCursor, kBlank},
      {"steady_cell_ignores_blink_phase", 10, 10, {'A', 0x1E}, kBlinkOff, kNoCursor, kLetterA},
      {"blink_bit_is_not_background_intensity", 10, 10, {0xDB, 0xF0}, kBlinkOff, kNoCursor, kBlank},
      {"cursor_scan_lines_6_7",
       5,
       3,
       {'A', 0x1F},
       kShown,
       kUnderline,
       with_rows(kLetterA, 12, 15, "#########")},
      {"cursor_in_its_off_phase", 5, 3, {'A', 0x1F}, kCursorOff, kUnderline, kLetterA},
      {"cursor_hidden", 5, 3, {'A', 0x1F}, kShown, CursorShape{6, 7, false}, kLetterA},
      {"cursor_start_after_end_is_hidden",
       5,
       3,
       {'A', 0x1F},
       kShown,
       CursorShape{7, 6, true},
       kLetterA},
      {"cursor_full_cell", 5, 3, {' ', 0x1E}, kShown, CursorShape{0, 7, true}, kFull},
      {"cursor_over_a_hidden_blinking_cell",
       5,
       3,
       {'A', 0x9F},
       kBlinkOff,
       kUnderline,
       with_rows(kBlank, 12, 15, "#########")},
  };
  // A full block shows nothing but foreground. Colour 0 is black on black, the case for which
  // cell_picture() falls back on the expectation.
  for (int color = 0; color < 16; ++color) {
    table.push_back({"foreground_" + std::to_string(color),
                     7,
                     7,
                     {0xDB, static_cast<std::uint8_t>(color)},
                     kShown,
                     kNoCursor,
                     kFull});
  }
  // Only eight, because the top bit of the attribute is the blink bit. A space shows nothing but
  // background, and the white foreground differs from all eight.
  for (int color = 0; color < 8; ++color) {
    table.push_back({"background_" + std::to_string(color),
                     7,
                     7,
                     {' ', static_cast<std::uint8_t>(color << 4 | 0x0F)},
                     kShown,
                     kNoCursor,
                     kBlank});
  }
  return table;
}

// The instantiated suite runs as Cells/RasteriseTest, so the plain TEST further down with the same
// name is a separate suite and has no Case.
class RasteriseTest : public testing::TestWithParam<Case> {};

// The cell's pixels as a picture, with any pixel in neither of its two colours shown as '?'.
Picture cell_picture(const std::vector<std::uint32_t>& pixels, const Case& c) {
  const std::uint32_t fg = kVga[c.cell.attribute & 0x0F];
  const std::uint32_t bg = kVga[(c.cell.attribute >> 4) & 0x07];
  Picture picture;
  for (int y = 0; y < kCellHeight; ++y) {
    std::string line;
    for (int x = 0; x < kCellWidth; ++x) {
      // Row by row, with the cell's position brought down to count from 0. The last pixel of cell
      // (80, 25) is (24 * 16 + 15) * 720 + 79 * 9 + 8 = 287999, the last of a 720 x 400 buffer.
      const std::uint32_t pixel =
          pixels[((c.row - 1) * kCellHeight + y) * kScreenWidth + (c.column - 1) * kCellWidth + x];
      // Where both colours are the same, the picture can only say '#' or '.' by the expectation.
      if (fg == bg && pixel == fg) {
        line += c.expected[y][x];
      } else {
        line += pixel == fg ? '#' : pixel == bg ? '.' : '?';
      }
    }
    picture.push_back(line);
  }
  return picture;
}

TEST_P(RasteriseTest, DrawsTheCell) {
  const Case& c = GetParam();
  TextScreen screen;
  screen.cells.fill(Cell{' ', 0x00});
  screen.at(c.column, c.row) = c.cell;
  // The filler is no palette colour, so a pixel that rasterise() leaves unwritten fails too,
  // inside the cell or outside it.
  std::vector<std::uint32_t> pixels(kScreenWidth * kScreenHeight, 0x12345678);
  rasterise(Frame{screen, c.column, c.row, c.cursor}, c.phases, pixels);

  const Picture actual = cell_picture(pixels, c);
  for (int y = 0; y < kCellHeight; ++y) {
    ASSERT_EQ(actual[y], c.expected[y]) << "first difference in pixel row " << y;
  }
  // Every pixel outside the cell keeps the black of the blank screen.
  const int left = (c.column - 1) * kCellWidth, top = (c.row - 1) * kCellHeight;
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      const bool in_cell = x >= left && x < left + kCellWidth && y >= top && y < top + kCellHeight;
      // FAIL returns from the test, so a cell drawn in the wrong place gives one message and not
      // thousands.
      if (!in_cell && pixels[y * kScreenWidth + x] != kVga[0])
        FAIL() << "pixel (" << x << ", " << y << ") outside the cell was drawn";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Cells, RasteriseTest, testing::ValuesIn(cases()),
                         [](const testing::TestParamInfo<Case>& param) {
                           // The name becomes part of the test's name, so it must be unique and
                           // hold only letters, digits and underscores.
                           return param.param.name;
                         });

TEST(VgaColorTest, MatchesThePalette) {
  for (int index = 0; index < 16; ++index) EXPECT_EQ(vga_color(index), kVga[index]) << index;
}

TEST(RasteriseTest, RefusesASmallBuffer) {
  TextScreen screen{};
  // One pixel short, to test the exact limit.
  std::vector<std::uint32_t> pixels(kScreenWidth * kScreenHeight - 1);
  EXPECT_THROW(rasterise(Frame{screen, 1, 1, kNoCursor}, {}, pixels), std::length_error);
}

}  // namespace
}  // namespace console::window
