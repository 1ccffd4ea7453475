#include "console/terminal/direct_color.h"

#include <gtest/gtest.h>

namespace console::terminal {
namespace {

TEST(DirectColor, SetsTheVgaColoursAndBlinkFromACleanState) {
  std::string out;
  append_direct_colours(0x1E, out);  // yellow on blue
  append_direct_colours(0xE9, out);  // bright blue on brown, blinking
  EXPECT_EQ(out,
            "\x1b[0;38;2;255;255;85;48;2;0;0;170m"
            "\x1b[0;38;2;85;85;255;48;2;170;85;0;5m");
}

}  // namespace
}  // namespace console::terminal
