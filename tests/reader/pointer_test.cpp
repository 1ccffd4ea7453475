// The reader under a pointer: what a press, the right button and the wheel mean on each screen,
// and whole runs by pointer that go where the keys go.
#include "console/pointer.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "console/keys.h"
#include "console/offscreen/offscreen_platform.h"
#include "music/silent_player.h"
#include "reader/menu_walk.h"
#include "reader/reader.h"
#include "support/screen_dump.h"
#include "support/screen_golden.h"

namespace {

using console::PointerAction;
using console::offscreen::OffscreenPlatform;
using Kind = console::PointerAction::Kind;

PointerAction press(int column, int row, std::uint8_t button = 1) {
  return {Kind::kPress, button, column, row};
}
const PointerAction kWheelUp{Kind::kWheelUp, 0, 40, 12};
const PointerAction kWheelDown{Kind::kWheelDown, 0, 40, 12};

// A key as the tables name it: "E", "Enter", "Esc", "Up", "Down", "-" for none.
std::string key_name(const std::optional<console::KeyStroke>& key) {
  if (!key) return "-";
  if (key->char_code == console::keys::kEnter) return "Enter";
  if (key->char_code == console::keys::kEsc) return "Esc";
  if (key->char_code == 0 && key->scan_code == console::keys::kUp) return "Up";
  if (key->char_code == 0 && key->scan_code == console::keys::kDown) return "Down";
  return std::string(1, static_cast<char>(key->char_code));
}

// Where the program waited for a key: the screen and what a pointer could act on.
struct Stop {
  console::TextScreen screen;
  console::PointerTargets targets;
};

// Runs the reader from its title; at every wait for a key it notes the stop and hands over the
// next step's pointer actions (and keys), until the steps run out.
class PointerWalk {
 public:
  struct Step {
    std::vector<PointerAction> actions;
    std::vector<console::KeyStroke> keys = {};
  };

  explicit PointerWalk(std::vector<Step> steps) : steps_(std::move(steps)) {
    platform.today = {1997, 3, 20, 4};
    platform.now = {21, 5, 7, 0};
    platform.on_idle = [this](OffscreenPlatform& p) {
      if (next_ >= steps_.size()) return;
      stops.push_back({reader_.console().screen(), p.pointer_targets});
      for (const PointerAction& action : steps_[next_].actions) p.point(action);
      for (const console::KeyStroke& key : steps_[next_].keys) p.keys.push_back(key);
      ++next_;
    };
  }

  // True when the run ended by itself (E, Exit), not for want of steps.
  bool run() {
    try {
      reader_.run();
      return true;
    } catch (const console::offscreen::ScriptExhausted&) {
      return false;
    }
  }
  const reader::MenuState& menus() { return reader_.program().menus(); }

  OffscreenPlatform platform;
  std::vector<Stop> stops;

 private:
  music::SilentPlayer player_;
  reader::Reader reader_{platform, player_};
  std::vector<Step> steps_;
  std::size_t next_ = 0;
};

// On each kind of screen, every pointer action and the key it stands for. The main menu's items
// are columns 2-45 of rows 8-17 in a box of columns 1-46 (row 16 the separator); section 3's are
// columns 6-48 of rows 13-17 in a box of columns 5-49, rows 10-18, with Back on its bottom border
// (columns 6-9).
TEST(Pointer, WhatEachActionMeansOnEachScreen) {
  PointerWalk walk({
      {{press(40, 12)}},   // 0: the title
      {{press(8, 8)}},     // 1: the main menu
      {{press(20, 13)}},   // 2: section 1, item 3
      {{press(1, 1)}},     // 3: entry 1.3
      {{press(3, 7, 3)}},  // 4: section 1 again: right button
      {{}, {console::KeyStroke{'8', 0}, console::keys::extended(console::keys::kDown)}},  // 5
      {{press(10, 19)}},  // 6: section 8, item 2: the art page
      {{press(40, 24)}},  // 7: the art page's prompt
  });
  EXPECT_FALSE(walk.run());
  ASSERT_EQ(walk.stops.size(), 8u);

  struct Case {
    std::size_t stop;
    const char* what;
    PointerAction action;
    const char* key;
  };
  const Case cases[] = {
      {0, "title: anywhere", press(1, 1), "Enter"},
      {0, "title: on the prompt", press(39, 24), "Enter"},
      {0, "title: off the screen", press(0, 30), "Enter"},
      {0, "title: right button", press(40, 12, 3), "-"},
      {0, "title: middle button", press(40, 12, 2), "-"},
      {0, "title: wheel", kWheelDown, "-"},
      {0, "title: release", {Kind::kRelease, 1, 40, 12}, "-"},

      {1, "main: section 3's item", press(2, 10), "3"},
      {1, "main: its last column", press(45, 10), "3"},
      {1, "main: the box's right border", press(46, 10), "-"},
      {1, "main: the box's left border", press(1, 10), "-"},
      {1, "main: section 8", press(30, 15), "8"},
      {1, "main: the separator", press(20, 16), "-"},
      {1, "main: Exit", press(20, 17), "E"},
      {1, "main: the box's title", press(24, 6), "-"},
      {1, "main: the header bar", press(40, 2), "-"},
      {1, "main: outside the box", press(60, 10), "-"},
      {1, "main: right button", press(60, 10, 3), "Esc"},
      {1, "main: wheel up", kWheelUp, "Up"},
      {1, "main: wheel down", kWheelDown, "Down"},
      {1, "main: release on an item", {Kind::kRelease, 1, 20, 10}, "-"},

      {2, "section 1: item 1", press(6, 11), "1"},
      {2, "section 1: item 7, last column", press(44, 17), "7"},
      {2, "section 1: Back", press(9, 18), "B"},
      {2, "section 1: the border beside Back", press(10, 18), "-"},
      {2, "section 1: the box's title row", press(20, 9), "-"},
      {2, "section 1: the main menu beside the box", press(2, 12), "-"},
      {2, "section 1: right button", press(2, 12, 3), "Esc"},
      {2, "section 1: wheel", kWheelUp, "Up"},

      {3, "page: anywhere", press(40, 12), "Enter"},
      {3, "page: right button", press(40, 12, 3), "-"},
      {3, "page: wheel", kWheelUp, "-"},

      {7, "art page: anywhere", press(80, 25), "Enter"},
  };
  for (const Case& test : cases) {
    const console::PointerKey got =
        console::key_for_pointer(walk.stops[test.stop].targets, test.action);
    EXPECT_EQ(key_name(got.key), test.key) << test.what;
  }
  // Where the presses went: entry 1.3 opened, the right button went back to the main menu on
  // section 1, and 8 and Down opened section 8 on its second item.
  EXPECT_EQ(testing_support::cells_text(walk.stops[3].screen, 5, 2, 4), "1.3")
      << testing_support::dump_glyphs(walk.stops[3].screen);
  EXPECT_EQ(testing_support::highlighted_row(walk.stops[4].screen, 7, 11, 18), 13);
  EXPECT_EQ(testing_support::highlighted_row(walk.stops[5].screen, 2, 8, 17), 8);
  EXPECT_EQ(testing_support::cells_text(walk.stops[7].screen, 24, 35, 43), "-=Enter=-");
}

// Title, main menu, section 3, entry 3.2, back to section 3, Esc to the main menu, E: by pointer
// alone the run shows exactly the screens the keys show (and the goldens of the key run).
TEST(Pointer, ATypicalRunByPointerShowsTheScreensOfTheKeys) {
  using testing_support::key;
  using testing_support::MenuWalk;
  PointerWalk by_pointer({
      {{press(40, 12)}},    // title
      {{press(30, 10)}},    // main menu: section 3
      {{press(30, 14)}},    // section 3: entry 3.2
      {{press(79, 3)}},     // its prompt
      {{press(70, 3, 3)}},  // section 3, on item 2: the right button
      {{press(20, 17)}},    // main menu, on section 3: Exit
  });
  EXPECT_TRUE(by_pointer.run());

  OffscreenPlatform platform;
  platform.today = {1997, 3, 20, 4};
  platform.now = {21, 5, 7, 0};
  music::SilentPlayer player;
  reader::Reader by_keys(platform, player);
  MenuWalk walk(platform, by_keys.console(),
                {{key('3')}, {key('2')}, {testing_support::kEscKey}, {key('E')}});
  by_keys.run();

  ASSERT_EQ(by_pointer.stops.size(), 6u);
  ASSERT_EQ(walk.prompt_screens.size(), 2u);
  ASSERT_EQ(walk.menu_screens.size(), 4u);
  const std::vector<console::TextScreen> keyed = {walk.prompt_screens[0], walk.menu_screens[0],
                                                  walk.menu_screens[1],   walk.prompt_screens[1],
                                                  walk.menu_screens[2],   walk.menu_screens[3]};
  for (std::size_t i = 0; i < keyed.size(); ++i) {
    EXPECT_EQ(testing_support::dump_glyphs(by_pointer.stops[i].screen),
              testing_support::dump_glyphs(keyed[i]))
        << "stop " << i;
    EXPECT_EQ(testing_support::dump_attributes(by_pointer.stops[i].screen),
              testing_support::dump_attributes(keyed[i]))
        << "stop " << i;
  }
  testing_support::expect_screen_golden("menu_main", by_pointer.stops[1].screen);
  testing_support::expect_screen_golden("menu_section_3", by_pointer.stops[2].screen);
  testing_support::expect_screen_golden("e2e_section_3_item_2", by_pointer.stops[4].screen);
  testing_support::expect_screen_golden("e2e_main_item_3", by_pointer.stops[5].screen);
}

// "Back" and the right button do what Esc does: the main menu on the section, as after Esc, and
// the section menu opens on its first item next time; the wheel moves the highlight as Up and Down
// do, over the separator too.
TEST(Pointer, BackTheRightButtonAndTheWheelAreEscUpAndDown) {
  using testing_support::highlighted_row;
  PointerWalk walk({
      {{press(40, 12)}},                 // 0: title
      {{press(20, 10)}},                 // 1: main: section 3
      {{kWheelDown, kWheelDown}},        // 2: section 3 on item 1
      {{press(7, 18)}},                  // 3: on item 3: Back
      {{press(20, 10)}},                 // 4: main, on section 3
      {{kWheelDown}},                    // 5: section 3, on item 1 again
      {{press(60, 2, 3)}},               // 6: on item 2: right button
      {{kWheelUp, kWheelUp, kWheelUp}},  // 7: main, on section 3
      {{kWheelUp}},                      // 8: on Exit
      {{}, {testing_support::kEscKey}},  // 9: on item 8 (over the separator)
  });
  EXPECT_TRUE(walk.run());
  ASSERT_EQ(walk.stops.size(), 10u);
  EXPECT_EQ(highlighted_row(walk.stops[3].screen, 7, 13, 18), 15);
  testing_support::expect_screen_golden("e2e_main_item_3", walk.stops[4].screen);
  EXPECT_EQ(highlighted_row(walk.stops[5].screen, 7, 13, 18), 13) << "opens on item 1";
  EXPECT_EQ(highlighted_row(walk.stops[6].screen, 7, 13, 18), 14);
  testing_support::expect_screen_golden("e2e_main_item_3", walk.stops[7].screen);
  EXPECT_EQ(highlighted_row(walk.stops[8].screen, 2, 8, 17), 17);
  EXPECT_EQ(highlighted_row(walk.stops[9].screen, 2, 8, 17), 15);
  EXPECT_EQ(walk.menus().main_menu_choice, 1);
  EXPECT_EQ(walk.menus().section_menu_choice, 1);
}

}  // namespace
