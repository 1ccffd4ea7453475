#include "console/terminal/direct_color.h"

#include <gtest/gtest.h>

#include <vector>

namespace console::terminal {
namespace {

TEST(DirectColor, MovesOnlyAtGapsAndSetsColoursOnlyWhenTheyChange) {
  const std::vector<CellChange> changes = {
      {1, 1, Cell{'A', 0x1E}},    // yellow on blue
      {2, 1, Cell{'B', 0x1E}},    // follows: no move, same colours
      {80, 1, Cell{0xB0, 0xE9}},  // a gap; light shade, bright blue on brown, blinking
      {1, 2, Cell{' ', 0xE9}},    // the next row after the right edge: an explicit move
  };
  int attribute = -1;
  std::string out;
  append_direct_cells(changes, 2, 20, attribute, out);
  EXPECT_EQ(out,
            "\x1b[3;21H\x1b[0;38;2;255;255;85;48;2;0;0;170mAB"
            "\x1b[3;100H\x1b[0;38;2;85;85;255;48;2;170;85;0;5m\xe2\x96\x91"
            "\x1b[4;21H ");
  EXPECT_EQ(attribute, 0xE9);
}

}  // namespace
}  // namespace console::terminal
