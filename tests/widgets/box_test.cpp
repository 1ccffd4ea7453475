// Framed boxes: the four frame styles, title centring, the separator and the drop shadow.
#include "widgets/box.h"

#include <gtest/gtest.h>

#include <string>

#include "console/offscreen/offscreen_platform.h"
#include "support/screen_dump.h"
#include "support/screen_golden.h"

namespace {

using console::offscreen::OffscreenPlatform;
using testing_support::cells_text;
using widgets::draw_box;

std::string repeat(std::string_view glyph, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += glyph;
  return out;
}

class BoxTest : public ::testing::Test {
 protected:
  OffscreenPlatform platform;
  console::Console console{platform};

  void fill_backdrop() { console.fill_screen(0xB0, 0x07); }
  console::Cell cell(int column, int row) const { return console.screen().at(column, row); }
};

// One box of each style over the backdrop, with and without title and shadow.
TEST_F(BoxTest, FourStylesWithTitlesAndShadowsOverTheBackdrop) {
  fill_backdrop();
  draw_box(console, 2, 2, 30, 8, 15, 1, "Single", 0, true);
  draw_box(console, 40, 2, 60, 6, 14, 4, "", 1, false);
  draw_box(console, 2, 12, 33, 20, 15, 3, "Odd", 2, true);
  draw_box(console, 40, 12, 75, 17, 0, 7, "Two columns spare", 3, true);
  testing_support::expect_screen_golden("widgets_boxes", console.screen());
}

TEST_F(BoxTest, TitleCentringGivesTheOddSpareColumnToTheLeft) {
  struct Case {
    int left, right;
    const char* title;
    int first_column;
  };
  const Case cases[] = {
      {1, 46, "Main Menu", 20},          // 44 inner columns, 35 spare: 18 left, 17 right
      {5, 27, "Select Subsection", 8},   // section 8's box: 4 spare, 2 on each side
      {5, 45, "Select Subsection", 17},  // section 1's box: 22 spare, 11 on each side
      {10, 13, "AB", 11},                // no spare column at all
      {10, 14, "AB", 12},                // one spare column, on the left
  };
  for (const Case& test : cases) {
    OffscreenPlatform p;
    console::Console c(p);
    draw_box(c, test.left, 5, test.right, 10, 15, 1, test.title, 3, false);
    const int n = static_cast<int>(std::string(test.title).size());
    EXPECT_EQ(cells_text(c.screen(), 6, test.first_column, test.first_column + n - 1), test.title)
        << test.title << " in " << test.left << ".." << test.right;
    EXPECT_EQ(cells_text(c.screen(), 7, test.left, test.right),
              "╞" + repeat("═", test.right - test.left - 1) + "╡");
  }
}

TEST_F(BoxTest, PageFrameShadowDarkensOnlyItsCellsAndKeepsTheirCharacters) {
  fill_backdrop();
  console.set_cell_attr(80, 4, 0x4E);
  console.set_cell_attr(1, 25, 0x4E);
  console.set_cell_attr(2, 25, 0x4E);
  draw_box(console, 1, 4, 79, 24, 15, 0, "", 3, true);

  for (auto [column, row] : {std::pair{80, 4}, {1, 25}, {2, 25}}) {
    EXPECT_EQ(cell(column, row), (console::Cell{0xB0, 0x4E})) << column << "," << row;
  }
  for (int row = 5; row <= 24; ++row) {
    EXPECT_EQ(cell(80, row), (console::Cell{0xB0, 0x08})) << "column 80, row " << row;
  }
  for (int column = 3; column <= 80; ++column) {
    EXPECT_EQ(cell(column, 25), (console::Cell{0xB0, 0x08})) << "row 25, column " << column;
  }
  // No title, so no separator: every inner row is blank.
  for (int row = 5; row <= 23; ++row) {
    EXPECT_EQ(cells_text(console.screen(), row, 1, 79), "│" + std::string(77, ' ') + "│") << row;
  }
  // Pages write their text in the frame's colours without setting any.
  EXPECT_EQ(console.attribute(), 0x0F);
  console.goto_xy(2, 5);
  console.write_line("text");
  EXPECT_EQ(cell(2, 5), (console::Cell{'t', 0x0F}));
}

// The header bar reaches column 80: its line ends and the wrap after its right border must
// move the cursor only, never scroll.
TEST_F(BoxTest, HeaderBarChangesNothingBelowRowThree) {
  for (int row = 1; row <= 25; ++row) {
    console.goto_xy(1, row);
    console.write_text(std::string(row == 25 ? 79 : 80, static_cast<char>('A' + row)));
  }
  const console::TextScreen before = console.screen();
  draw_box(console, 1, 1, 80, 3, 15, 3, "", 0, false);

  EXPECT_EQ(cells_text(console.screen(), 1, 1, 80), "┌" + repeat("─", 78) + "┐");
  EXPECT_EQ(cells_text(console.screen(), 2, 1, 80), "│" + std::string(78, ' ') + "│");
  for (int column = 1; column <= 80; ++column) {
    EXPECT_EQ(cell(column, 2).attribute, 0x3F) << column;
  }
  for (int row = 4; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      ASSERT_EQ(cell(column, row), before.at(column, row)) << column << "," << row;
    }
  }
  EXPECT_EQ(console.attribute(), 0x3F);
}

}  // namespace
