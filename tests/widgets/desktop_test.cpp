// The desktop and its header clock: backdrop, bar, title, date and 12-hour time.
#include "widgets/desktop.h"

#include <gtest/gtest.h>

#include <string>

#include "console/offscreen/offscreen_platform.h"
#include "support/screen_dump.h"
#include "support/screen_golden.h"

namespace {

using console::offscreen::OffscreenPlatform;
using testing_support::cells_text;
using widgets::ClockState;

// Each test gets a fresh offscreen platform, whose date and time it sets by hand, so no result
// depends on the real clock.
class DesktopTest : public ::testing::Test {
 protected:
  OffscreenPlatform platform;
  console::Console console{platform};
  ClockState clock;

  // Nine columns: an hour padded with a blank, minutes, seconds and the letter a or p.
  std::string time_field() { return cells_text(console.screen(), 2, 70, 78); }
  std::string date_field() { return cells_text(console.screen(), 2, 3, 12); }
};

TEST_F(DesktopTest, DesktopAtAFixedDateAndTime) {
  platform.today = {1997, 3, 20, 4};
  platform.now = {21, 5, 7, 42};
  widgets::draw_desktop(console, clock);
  testing_support::expect_screen_golden("widgets_desktop", console.screen());
  // The title, in columns 34 to 45, is written last, so the cursor rests at 46 in red on cyan; a
  // clock drawn after it would leave 0x04.
  EXPECT_EQ(console.attribute(), 0x34);
  EXPECT_EQ(console.cursor_column(), 46);
  EXPECT_EQ(console.cursor_row(), 2);
  for (int row = 1; row <= 3; ++row) {
    // The bar has to cover the backdrop character 0xB0 across the full width of its three rows.
    for (int column = 1; column <= 80; ++column) {
      EXPECT_NE(console.screen().at(column, row).character, 0xB0) << column << "," << row;
    }
  }
}

TEST_F(DesktopTest, ClockShowsTwelveHourTimeAndMonthFirstDate) {
  struct Case {
    console::Time time;
    const char* shown;
  };
  // Hours 0 and 12 both show as 12, and hundredths are dropped, not rounded: 11:59:59.99 stays
  // 11:59:59a. Going from 12:00:00p to 1:05:00p also checks that the padding blank wipes the old
  // leading digit.
  const Case cases[] = {
      {{0, 15, 9, 0}, "12:15:09a"}, {{11, 59, 59, 99}, "11:59:59a"}, {{12, 0, 0, 0}, "12:00:00p"},
      {{13, 5, 0, 0}, " 1:05:00p"}, {{21, 5, 7, 0}, " 9:05:07p"},    {{23, 59, 59, 0}, "11:59:59p"},
      {{0, 0, 0, 0}, "12:00:00a"},  {{9, 10, 11, 0}, " 9:10:11a"},
  };
  widgets::draw_desktop(console, clock);
  for (const Case& test : cases) {
    platform.now = test.time;
    widgets::show_clock(console, clock);
    EXPECT_EQ(time_field(), test.shown) << test.time.hour << ":" << test.time.minute;
  }
  // Month and day are padded with zeros, unlike the hour.
  platform.today = {2000, 1, 5, 3};
  widgets::show_clock(console, clock);
  EXPECT_EQ(date_field(), "01-05-2000");
  platform.today = {1997, 12, 31, 3};
  widgets::show_clock(console, clock);
  EXPECT_EQ(date_field(), "12-31-1997");
}

TEST_F(DesktopTest, ClockPutsTheCursorBackAndLeavesRedOnBlack) {
  widgets::draw_desktop(console, clock);
  // These colours make 0x5E (5 * 16 + 14), so the 0x04 found afterwards shows that the clock
  // restores the cursor but not the colours.
  console.set_colors(14, 5);
  console.goto_xy(10, 12);
  widgets::show_clock(console, clock);
  EXPECT_EQ(console.cursor_column(), 10);
  EXPECT_EQ(console.cursor_row(), 12);
  EXPECT_EQ(console.attribute(), 0x04);
  console.write_text("x");
  EXPECT_EQ(console.screen().at(10, 12), (console::Cell{'x', 0x04}));
  // Only the ten date cells turn red on cyan; the bar cells on either side, columns 2 and 13, keep
  // 0x3F.
  EXPECT_EQ(testing_support::attributes_text(console.screen(), 2, 2, 13),
            "3f 34 34 34 34 34 34 34 34 34 34 3f");
}

TEST_F(DesktopTest, SuppressedClockChangesNothing) {
  // Set before drawing, because draw_desktop obeys the flag too and leaves both fields blank.
  clock.clock_suppressed = true;
  widgets::draw_desktop(console, clock);
  EXPECT_EQ(date_field(), std::string(10, ' '));
  EXPECT_EQ(time_field(), std::string(9, ' '));
  EXPECT_EQ(cells_text(console.screen(), 2, 34, 45), "TALVIK v2.05");

  console.set_colors(14, 5);
  console.goto_xy(10, 12);
  const console::TextScreen before = console.screen();
  widgets::show_clock(console, clock);
  EXPECT_EQ(console.screen(), before);
  // A clock that had run would have left 0x04 here.
  EXPECT_EQ(console.attribute(), 0x5E);
  EXPECT_EQ(console.cursor_column(), 10);
  EXPECT_EQ(console.cursor_row(), 12);
}

}  // namespace
