// The whole run through the driver: title screen, both menu levels, and the exit sequence.
#include "reader/program.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "console/offscreen/offscreen_platform.h"
#include "music/music.h"
#include "music/silent_player.h"
#include "reader/menu_walk.h"
#include "reader/reader.h"
#include "support/screen_dump.h"

namespace {

using console::KeyStroke;
using console::offscreen::OffscreenPlatform;
using music::SilentPlayer;
using testing_support::cells_text;
using testing_support::extended;
using testing_support::highlighted_row;
using testing_support::kDownScan;
using testing_support::kEscKey;
using testing_support::key;
using testing_support::MenuWalk;
using testing_support::row_text;

class DriverTest : public ::testing::Test {
 protected:
  OffscreenPlatform platform;
  console::Console console{platform};
  SilentPlayer player;
  music::NoMultiplexInterrupt multiplex;
  music::Music music{console, player, multiplex};
  reader::Program program{console, music};
};

TEST_F(DriverTest, PrepareScreenClearsSetsTheChoicesAndHidesTheCursor) {
  console.fill_screen('x', 0x1E);
  console.set_colors(7, 0);
  console.goto_xy(40, 12);
  program.prepare_screen();
  for (const console::Cell& cell : console.screen().cells) {
    ASSERT_EQ(cell, (console::Cell{' ', 0x07}));
  }
  EXPECT_EQ(console.cursor_column(), 1);
  EXPECT_EQ(console.cursor_row(), 1);
  EXPECT_EQ(program.menus().main_menu_choice, 1);
  EXPECT_EQ(program.menus().section_menu_choice, 1);
  EXPECT_FALSE(console.cursor_shape().visible);
}

// From the title through sections 3 and 8 to the end, left by E or by Esc.
TEST_F(DriverTest, ScriptedRunFromTitleToExit) {
  struct Case {
    const char* what;
    KeyStroke leave;
    std::uint8_t main_menu_choice;
  };
  const Case cases[] = {{"E", key('E'), 10}, {"Esc", kEscKey, 1}};
  for (const Case& test : cases) {
    OffscreenPlatform p;
    SilentPlayer pl;
    reader::Reader reader(p, pl);
    console::Console& c = reader.console();
    const reader::Program& run = reader.program();
    MenuWalk walk(p, c,
                  {
                      {key('3')},             // main menu, on section 1
                      {key('2')},             // section 3: entry 3.2
                      {kEscKey},              // section 3 again, on item 2
                      {key('8')},             // main menu, on section 3
                      {key('1')},             // section 8, on item 1: the credits page
                      {extended(kDownScan)},  // section 8 again, on item 1
                      {key('B')},             // on item 2
                      {test.leave},           // main menu, on section 8
                  });
    reader.run();

    ASSERT_GE(walk.prompt_screens.size(), 1u) << test.what;
    const console::TextScreen& title = walk.prompt_screens[0];
    EXPECT_EQ(row_text(title, 9).substr(0, 30), "Version 2.05  Updated:03/20/97") << test.what;
    EXPECT_EQ(row_text(title, 10), std::string(80, ' ')) << test.what;
    EXPECT_EQ(row_text(title, 11).substr(0, 22), "*=New Addition to Faq ") << test.what;
    EXPECT_EQ(row_text(title, 12).substr(0, 26), "**=Updated section in Faq ") << test.what;
    EXPECT_EQ(title.at(1, 9).attribute, 0x07) << test.what;
    // Nothing but the prompt below the title's lines: no clock was drawn anywhere.
    for (int row = 13; row <= 25; ++row) {
      const std::string expected = row == 24
                                       ? std::string(34, ' ') + "-=Enter=-" + std::string(37, ' ')
                                       : std::string(80, ' ');
      EXPECT_EQ(row_text(title, row), expected) << test.what << ", row " << row;
    }

    // Entry 3.2 and the credits page each waited at least once, in the page frame.
    ASSERT_GE(walk.prompt_screens.size(), 3u) << test.what;
    for (std::size_t i = 1; i < walk.prompt_screens.size(); ++i) {
      EXPECT_EQ(cells_text(walk.prompt_screens[i], 4, 1, 1), "╒") << test.what << ", page " << i;
    }

    ASSERT_EQ(walk.menu_screens.size(), 8u) << test.what;
    const auto& screens = walk.menu_screens;
    EXPECT_EQ(cells_text(screens[0], 2, 3, 12), "01-05-2000") << test.what;
    EXPECT_EQ(cells_text(screens[0], 2, 70, 78), " 1:05:00p") << test.what;
    EXPECT_EQ(highlighted_row(screens[0], 2, 8, 17), 8) << test.what;
    EXPECT_EQ(highlighted_row(screens[1], 7, 13, 18), 13) << test.what;
    EXPECT_EQ(highlighted_row(screens[2], 7, 13, 18), 14) << test.what;
    EXPECT_EQ(highlighted_row(screens[3], 2, 8, 17), 10) << test.what;
    EXPECT_EQ(highlighted_row(screens[4], 7, 18, 20), 18) << test.what;
    EXPECT_EQ(highlighted_row(screens[5], 7, 18, 20), 18) << test.what;
    EXPECT_EQ(screens[5], screens[4]) << test.what;  // the credits page put everything back
    EXPECT_EQ(highlighted_row(screens[6], 7, 18, 20), 19) << test.what;
    EXPECT_EQ(highlighted_row(screens[7], 2, 8, 17), 15) << test.what;
    // The page put back the section menu exactly, apart from the moved highlight.
    EXPECT_EQ(cells_text(screens[2], 10, 5, 49), cells_text(screens[1], 10, 5, 49)) << test.what;

    for (const console::Cell& cell : c.screen().cells) {
      ASSERT_EQ(cell, (console::Cell{' ', 0x0F})) << test.what;
    }
    EXPECT_EQ(c.cursor_column(), 1) << test.what;
    EXPECT_EQ(c.cursor_row(), 1) << test.what;
    EXPECT_EQ(c.cursor_shape(), (console::CursorShape{6, 7, true})) << test.what;
    EXPECT_EQ(c.window(), (console::Window{1, 1, 80, 25})) << test.what;
    EXPECT_EQ(run.menus().main_menu_choice, test.main_menu_choice) << test.what;
    EXPECT_EQ(run.menus().section_menu_choice, 1) << test.what;
    EXPECT_FALSE(run.clock().clock_suppressed) << test.what;
    EXPECT_TRUE(p.keys.empty()) << test.what;
  }
}

// The reader waits as the environment the presentation gives says.
TEST(Reader, WaitsAsTheEnvironmentSays) {
  const std::pair<const char*, console::WaitMode> cases[] = {
      {nullptr, console::WaitMode::kBusy},
      {"TALVIK_WAIT=sleep", console::WaitMode::kSleep},
      {"TALVIK_WAIT=spin", console::WaitMode::kBusy},
  };
  for (const auto& [entry, mode] : cases) {
    OffscreenPlatform platform;
    if (entry != nullptr) platform.set_environment({entry});
    SilentPlayer player;
    reader::Reader reader(platform, player);
    EXPECT_EQ(reader.console().wait_mode(), mode) << (entry ? entry : "none");
  }
}

}  // namespace
