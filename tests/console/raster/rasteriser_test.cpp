/*
 * Checks the rasteriser pixel by pixel against pictures, palette values and glyph bytes written
 * out by hand. A table of cases puts one cell on a black screen, draws it, reads its pixels back
 * as characters and compares them with the expected picture, then looks for stray pixels
 * elsewhere. Drawing cell by cell is then held against drawing the whole screen, and one pixel
 * format against the other, on a screen filled with varied codes and attributes. Buffers are
 * filled beforehand with a value outside the palette, so that a pixel left undrawn is noticed.
 */
#include "console/raster/rasteriser.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace console::raster {
namespace {

// The VGA text palette, written out here so that the rasteriser's own table is checked.
constexpr std::array<std::uint32_t, 16> kVga = {
    0xFF000000, 0xFF0000AA, 0xFF00AA00, 0xFF00AAAA, 0xFFAA0000, 0xFFAA00AA, 0xFFAA5500, 0xFFAAAAAA,
    0xFF555555, 0xFF5555FF, 0xFF55FF55, 0xFF55FFFF, 0xFFFF5555, 0xFFFF55FF, 0xFFFFFF55, 0xFFFFFFFF,
};

// One cell's 9 x 16 pixels: '#' the cell's foreground colour, '.' its background colour.
using Picture = std::vector<std::string>;

// The ninth column is background in each row: the eight glyph bits fill columns 0 to 7, and a
// letter gets nothing beyond them.
const Picture kLetterA = {
    ".........", ".........", "...#.....", "..###....", ".##.##...", "##...##..",
    "##...##..", "#######..", "##...##..", "##...##..", "##...##..", "##...##..",
    ".........", ".........", ".........", ".........",
};
const Picture kBlank(16, ".........");
const Picture kFull(16, "#########");

// Takes the picture by value, so the shared constants stay as they are. Both ends are included and
// are not checked, so they must lie within 0 to 15.
Picture with_rows(Picture picture, int first, int last, const std::string& row) {
  for (int y = first; y <= last; ++y) picture[y] = row;
  return picture;
}

// Medium shade: a checkerboard whose eighth column is set on every other row.
Picture shade() {
  Picture picture;
  // Even rows set column 7 and leave column 8 blank, so a rasteriser that copied the eighth column
  // for this code would fail on those rows.
  for (int y = 0; y < 16; ++y) picture.push_back(y % 2 ? "#.#.#.#.." : ".#.#.#.#.");
  return picture;
}

struct Case {
  std::string name;
  // Counted from 1, as on the text screen; pixel positions are worked out from column - 1 and row
  // - 1.
  int column, row;
  Cell cell;
  Phases phases;
  CursorShape cursor;  // the cursor stands on the cell under test
  Picture expected;
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

// Hidden twice over: its start lies after its end, and it is switched off.
constexpr CursorShape kNoCursor{1, 0, false};
constexpr CursorShape kUnderline{6, 7, true};
// The first flag is the blink phase, the second the cursor's; each can be off without the other.
constexpr Phases kShown{true, true};
constexpr Phases kBlinkOff{false, true};
constexpr Phases kCursorOff{true, false};

// Attributes hold the foreground in bits 0 to 3, the background in bits 4 to 6 and blink in bit 7:
// 0x9E is yellow (14) on blue (1), blinking. In the hidden phase such a cell is all background,
// but a cursor is still drawn over it. The line-drawing cases sit on both sides of the code range
// whose eighth column is repeated in the ninth: 0xC4, 0xC9, 0xDB and 0xDF repeat it, 0xB1 and 0xB3
// do not.
std::vector<Case> cases() {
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
       Picture(16, "...##....")},
      {"upper_half_block_at_the_end_of_the_line_range",
       3,
       4,
       {0xDF, 0x4E},
       kShown,
       kNoCursor,
       with_rows(kFull, 7, 15, ".........")},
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
       Picture{".........", ".........", ".........", ".........", ".........", "..#######",
               "..##.....", "..##.####", "..##.##..", "..##.##..", "..##.##..", "..##.##..",
               "..##.##..", "..##.##..", "..##.##..", "..##.##.."}},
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
  // A full block shows nothing but foreground, so each of the 16 colours is seen alone. Colour 0
  // gives black on black, which cell_picture has to treat specially.
  for (int color = 0; color < 16; ++color) {
    table.push_back({"foreground_" + std::to_string(color),
                     7,
                     7,
                     {0xDB, static_cast<std::uint8_t>(color)},
                     kShown,
                     kNoCursor,
                     kFull});
  }
  // Only eight backgrounds exist, since bit 7 means blink. The space shows background alone, and
  // the foreground of 15 differs from all eight, so a wrongly set pixel would show.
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

class RasteriseTest : public testing::TestWithParam<Case> {};

// The cell's pixels as a picture, with any pixel in neither of its two colours shown as '?'.
Picture cell_picture(const std::vector<std::uint32_t>& pixels, const Case& c) {
  // The indices come from the library's own attribute functions, but the colours come from the
  // table above.
  const std::uint32_t fg = kVga[foreground(c.cell.attribute)];
  const std::uint32_t bg = kVga[background(c.cell.attribute)];
  Picture picture;
  for (int y = 0; y < kCellHeight; ++y) {
    std::string line;
    for (int x = 0; x < kCellWidth; ++x) {
      // The buffer is row by row without gaps. For column 5, row 3 the cell's first pixel is at 2
      // * 16 = 32 lines down and 4 * 9 = 36 pixels in.
      const std::uint32_t pixel =
          pixels[((c.row - 1) * kCellHeight + y) * kScreenWidth + (c.column - 1) * kCellWidth + x];
      // Where both colours are the same, the picture can only say '#' or '.' by the expectation.
      if (fg == bg && pixel == fg) {
        // Copying the expected character lets black on black pass; a pixel of some third colour
        // still goes to the other branch and becomes '?'.
        line += c.expected[y][x];
      } else {
        // No expected picture contains '?', so a foreign colour or an undrawn pixel always fails
        // the comparison.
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
  // Spaces with attribute 0 draw as pure black, which the check outside the cell relies on. The
  // fill must come before the tested cell is set.
  screen.cells.fill(Cell{' ', 0x00});
  screen.at(c.column, c.row) = c.cell;
  std::vector<std::uint32_t> pixels(kScreenWidth * kScreenHeight, 0x12345678);
  rasterise(Frame{screen, c.column, c.row, c.cursor}, c.phases, pixels);

  const Picture actual = cell_picture(pixels, c);
  // Comparing row by row, and stopping at the first difference, prints two short strings instead
  // of two whole pictures.
  for (int y = 0; y < kCellHeight; ++y) {
    ASSERT_EQ(actual[y], c.expected[y]) << "first difference in pixel row " << y;
  }
  // Every pixel outside the cell keeps the black of the blank screen.
  const int left = (c.column - 1) * kCellWidth, top = (c.row - 1) * kCellHeight;
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      // The right and bottom edges are exclusive: column 5 covers x from 36 to 44.
      const bool in_cell = x >= left && x < left + kCellWidth && y >= top && y < top + kCellHeight;
      if (!in_cell && pixels[y * kScreenWidth + x] != kVga[0])
        FAIL() << "pixel (" << x << ", " << y << ") outside the cell was drawn";
    }
  }
}

// The case names become test names, so they must be unique and hold only letters, digits and
// underscores. The prefix makes this suite Cells/RasteriseTest, apart from the plain tests named
// RasteriseTest.
INSTANTIATE_TEST_SUITE_P(Cells, RasteriseTest, testing::ValuesIn(cases()),
                         [](const testing::TestParamInfo<Case>& param) {
                           return param.param.name;
                         });

TEST(VgaColorTest, MatchesThePalette) {
  for (int index = 0; index < 16; ++index) EXPECT_EQ(vga_color(index), kVga[index]) << index;
}

// Glyphs of the VGA ROM written out as its bytes, rows top to bottom, bit 7 leftmost: a glyph
// one row off its baseline, rasterised with one-pixel strokes or smoothed would differ.
TEST(GlyphRowsTest, AreTheVgaRomFont) {
  struct Rom {
    std::uint8_t code;
    const char* name;
    // Entries with fewer than 16 bytes are filled up with zero rows: 'M' lists 12, so its last
    // four rows are blank. A byte of 0xC6 reads as "##...##.".
    std::array<std::uint8_t, 16> rows;
  };
  const Rom kRom[] = {
      {'M', "M", {0x00, 0x00, 0xC6, 0xEE, 0xFE, 0xFE, 0xD6, 0xC6, 0xC6, 0xC6, 0xC6, 0xC6}},
      {0xB0,
       "light shade",
       {0x11, 0x44, 0x11, 0x44, 0x11, 0x44, 0x11, 0x44, 0x11, 0x44, 0x11, 0x44, 0x11, 0x44, 0x11,
        0x44}},
      {0xC9,
       "double down and right",
       {0x00, 0x00, 0x00, 0x00, 0x00, 0x3F, 0x30, 0x37, 0x36, 0x36, 0x36, 0x36, 0x36, 0x36, 0x36,
        0x36}},
      {0x01,
       "white smiling face",
       {0x00, 0x00, 0x7E, 0x81, 0xA5, 0x81, 0x81, 0xBD, 0x99, 0x81, 0x81, 0x7E}},
      {0xE1, "sharp s", {0x00, 0x00, 0x78, 0xCC, 0xCC, 0xCC, 0xD8, 0xCC, 0xC6, 0xC6, 0xC6, 0xCC}},
      {0x00, "blank", {}},
  };
  for (const Rom& rom : kRom) EXPECT_EQ(glyph_rows(rom.code), rom.rows) << rom.name;
}

// One pixel too few, with everything else valid, so only the size check can throw.
TEST(RasteriseTest, RefusesASmallBuffer) {
  TextScreen screen{};
  std::vector<std::uint32_t> pixels(kScreenWidth * kScreenHeight - 1);
  EXPECT_THROW(rasterise(Frame{screen, 1, 1, kNoCursor}, {}, pixels), std::length_error);
}

// Every code in every attribute somewhere on the screen.
TextScreen every_cell() {
  TextScreen screen;
  // Both values wrap at 256, and as 7 and 13 are odd, any 256 cells in a row hold each code once
  // and each attribute once. Cell 40 gets code 280 - 256 = 24 and attribute 520 - 512 = 8.
  for (int i = 0; i < kCells; ++i)
    screen.cells[i] = {static_cast<std::uint8_t>(i * 7), static_cast<std::uint8_t>(i * 13)};
  return screen;
}

struct CellCase {
  const char* name;
  Phases phases;
  CursorShape cursor;
};

void PrintTo(const CellCase& c, std::ostream* out) { *out << c.name; }

class RasteriseCellTest : public testing::TestWithParam<CellCase> {};

// The whole-screen drawing is the reference. The two buffers start with different values, so a
// pixel that neither way draws also counts as a difference.
TEST_P(RasteriseCellTest, EveryCellAloneGivesTheWholeScreen) {
  const TextScreen screen = every_cell();
  const Frame frame{screen, 37, 9, GetParam().cursor};
  std::vector<std::uint32_t> whole(kScreenWidth * kScreenHeight);
  rasterise(frame, GetParam().phases, whole);
  std::vector<std::uint32_t> cells(whole.size(), 0x12345678);
  for (int row = 1; row <= kRows; ++row)
    for (int column = 1; column <= kColumns; ++column)
      rasterise_cell(frame, GetParam().phases, column, row, cells);
  for (std::size_t i = 0; i < whole.size(); ++i) {
    const int x = static_cast<int>(i) % kScreenWidth, y = static_cast<int>(i) / kScreenWidth;
    ASSERT_EQ(cells[i], whole[i]) << "pixel (" << x << ", " << y << ") of cell ("
                                  << x / kCellWidth + 1 << ", " << y / kCellHeight + 1 << ")";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Phases, RasteriseCellTest,
    testing::Values(CellCase{"all_shown", kShown, kUnderline},
                    CellCase{"blink_off", kBlinkOff, kUnderline},
                    CellCase{"cursor_off", kCursorOff, kUnderline},
                    CellCase{"both_off", Phases{false, false}, kUnderline},
                    CellCase{"full_cell_cursor", kShown, CursorShape{0, 7, true}},
                    CellCase{"cursor_hidden", kShown, kNoCursor}),
    [](const testing::TestParamInfo<CellCase>& param) { return std::string(param.param.name); });

// The cursor's cell and its neighbour, each drawn alone into a buffer of other pixels.
TEST(RasteriseCellTest, TouchesNoPixelOutsideTheCell) {
  const TextScreen screen = every_cell();
  // The cursor fills the last cell. One pixel too many to the right of column 80 would land at the
  // start of the next line, where the loop below finds it.
  const Frame frame{screen, 80, 25, CursorShape{0, 7, true}};
  for (const int column : {79, 80}) {
    std::vector<std::uint32_t> pixels(kScreenWidth * kScreenHeight, 0x12345678);
    rasterise_cell(frame, kShown, column, 25, pixels);
    for (int y = 0; y < kScreenHeight; ++y) {
      for (int x = 0; x < kScreenWidth; ++x) {
        // Turns the pixel back into its cell: x = 711 gives 711 / 9 + 1 = 80, while 710 gives 79.
        const bool in_cell = x / kCellWidth + 1 == column && y / kCellHeight + 1 == 25;
        // Checks both directions at once: pixels inside must have lost the filler, pixels outside
        // must still have it.
        ASSERT_EQ(pixels[y * kScreenWidth + x] == 0x12345678, !in_cell)
            << "pixel (" << x << ", " << y << ") drawing cell (" << column << ", 25)";
      }
    }
  }
}

TEST(RasteriseCellTest, RefusesACellOffTheScreenAndASmallBuffer) {
  TextScreen screen{};
  const Frame frame{screen, 1, 1, kNoCursor};
  std::vector<std::uint32_t> pixels(kScreenWidth * kScreenHeight);
  // Each pair is one step beyond a single edge while its other coordinate is valid, so every bound
  // is tested by itself.
  for (const auto& [column, row] : {std::pair{0, 1}, {81, 1}, {1, 0}, {1, 26}})
    EXPECT_THROW(rasterise_cell(frame, kShown, column, row, pixels), std::out_of_range)
        << column << ", " << row;
  // Shortened only now, as the checks above need a buffer of full size. Cell (1, 1) does not reach
  // the missing last pixel, so the size demanded is the whole screen's, even for one cell.
  pixels.pop_back();
  EXPECT_THROW(rasterise_cell(frame, kShown, 1, 1, pixels), std::length_error);
}

// The canvas's byte order is the same picture: each pixel's bytes in memory are R, G, B, A.
TEST(RasteriseTest, DrawsTheSamePictureInTheCanvasByteOrder) {
  const TextScreen screen = every_cell();
  const Frame frame{screen, 37, 9, kUnderline};
  std::vector<std::uint32_t> argb(kScreenWidth * kScreenHeight), rgba(argb.size());
  rasterise(frame, kShown, argb);
  rasterise(frame, kShown, rgba, PixelFormat::kRgbaBytes);
  // Draws one cell again in both buffers, so that the format argument of rasterise_cell is tested
  // as well as that of rasterise.
  rasterise_cell(frame, kBlinkOff, 37, 9, argb);
  rasterise_cell(frame, kBlinkOff, 37, 9, rgba, PixelFormat::kRgbaBytes);
  for (std::size_t i = 0; i < argb.size(); ++i) {
    std::array<std::uint8_t, 4> bytes{};
    // Copying the bytes instead of shifting the value tests their order in memory, whatever the
    // host's byte order. Brown, 0xFFAA5500, must be stored as AA, 55, 00, FF.
    std::memcpy(bytes.data(), &rgba[i], 4);
    const std::array<std::uint8_t, 4> wanted{
        static_cast<std::uint8_t>(argb[i] >> 16), static_cast<std::uint8_t>(argb[i] >> 8),
        static_cast<std::uint8_t>(argb[i]), static_cast<std::uint8_t>(argb[i] >> 24)};
    ASSERT_EQ(bytes, wanted) << "pixel " << i;
  }
}

}  // namespace
}  // namespace console::raster
