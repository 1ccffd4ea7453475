/*
 * Checks that comparing the screen shown with the one wanted yields just the cells that differ,
 * with their new content. Each test starts from a blank screen, alters or refills the wanted one,
 * and lets diff_screens fill a list of changes. That list is reused by its caller, so old entries
 * must go. The order is row by row, left to right.
 */
#include "console/terminal/screen_diff.h"

#include <gtest/gtest.h>

#include <string>

namespace console::terminal {
namespace {

TextScreen blank() {
  TextScreen screen{};
  screen.cells.fill(Cell{' ', 0x07});
  return screen;
}

std::string describe(const std::vector<CellChange>& changes) {
  std::string out;
  for (const CellChange& c : changes) {
    // The attribute is printed in decimal, so 0x70 appears as 112.
    out += std::to_string(c.column) + "," + std::to_string(c.row) + "=" +
           static_cast<char>(c.cell.character) + "/" + std::to_string(c.cell.attribute) + " ";
  }
  return out;
}

TEST(ScreenDiff, SameScreensSendNothing) {
  std::vector<CellChange> changes{CellChange{1, 1, Cell{'x', 1}}};  // stale content is cleared
  diff_screens(blank(), blank(), changes);
  EXPECT_TRUE(changes.empty());
}

TEST(ScreenDiff, ChangedCellsInScreenOrderWithTheirNewContent) {
  const TextScreen shown = blank();
  TextScreen wanted = blank();
  // The cells are set out of screen order, so the expected order can only come from the
  // comparison.
  wanted.at(80, 25) = Cell{'z', 0x1F};  // the last cell
  wanted.at(3, 2) = Cell{'b', 0x07};    // character only
  wanted.at(1, 1) = Cell{' ', 0x70};    // attribute only
  wanted.at(80, 1) = Cell{'e', 0x8E};   // end of a row, before the next row's start
  std::vector<CellChange> changes;
  diff_screens(shown, wanted, changes);
  EXPECT_EQ(describe(changes), "1,1= /112 80,1=e/142 3,2=b/7 80,25=z/31 ");
}

TEST(ScreenDiff, EveryCellDifferentSendsTheWholeScreen) {
  TextScreen wanted{};
  wanted.cells.fill(Cell{'#', 0x4E});
  std::vector<CellChange> changes;
  diff_screens(blank(), wanted, changes);
  // This must stop the test on failure, since front and back need a list that is not empty.
  ASSERT_EQ(changes.size(), static_cast<std::size_t>(kCells));
  EXPECT_EQ(changes.front().column, 1);
  EXPECT_EQ(changes.back().row, kRows);
}

}  // namespace
}  // namespace console::terminal
