// Where the picture lies in the window, and which cell a point of the window is over.
#include <gtest/gtest.h>

#include "console/window/window_platform.h"

namespace {

using console::window::cell_at;
using console::window::placement_in;

TEST(WindowPlacement, PointsOfTheWindowAreCellsOfThePicture) {
  struct Case {
    int width, height;  // the window
    int x, y;           // a point in it
    int column, row;
  };
  const Case cases[] = {
      {720, 400, 0, 0, 1, 1},
      {720, 400, 8, 15, 1, 1},
      {720, 400, 9, 16, 2, 2},
      {720, 400, 719, 399, 80, 25},
      {1440, 800, 17, 31, 1, 1},
      {1440, 800, 18, 32, 2, 2},
      {1440, 800, 1439, 799, 80, 25},
      // Full screen on 1600 x 1000: twice, 80 pixels of black left and right, 100 above and below.
      {1600, 1000, 80, 100, 1, 1},
      {1600, 1000, 79, 99, 0, 0},
      {1600, 1000, 0, 0, -4, -3},
      {1600, 1000, 1519, 899, 80, 25},
      {1600, 1000, 1520, 900, 81, 26},
      // Too small for the picture: scale 1, centred, its edges outside.
      {700, 300, 0, 0, 2, 4},
      {700, 300, 690, 340, 78, 25},
  };
  for (const Case& c : cases) {
    const auto [column, row] = cell_at(placement_in(c.width, c.height), c.x, c.y);
    EXPECT_EQ(column, c.column) << c.width << "x" << c.height << " at " << c.x << "," << c.y;
    EXPECT_EQ(row, c.row) << c.width << "x" << c.height << " at " << c.x << "," << c.y;
  }
}

}  // namespace
