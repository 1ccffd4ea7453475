// The menu tree: the menu texts, the section boxes, and walking both levels with the keys.
#include "reader/menu_tree.h"

#include <gtest/gtest.h>

#include <string>

#include "console/offscreen/offscreen_platform.h"
#include "reader/menu_walk.h"
#include "support/screen_dump.h"
#include "support/screen_golden.h"

namespace {

using console::KeyStroke;
using console::offscreen::OffscreenPlatform;
using testing_support::cells_text;
using testing_support::extended;
using testing_support::highlighted_row;
using testing_support::kDownScan;
using testing_support::kEndScan;
using testing_support::kEnterKey;
using testing_support::kEscKey;
using testing_support::key;
using testing_support::kUpScan;
using testing_support::MenuWalk;

// n and w of each section, 1 to 8.
constexpr int kSubsections[] = {7, 4, 5, 7, 7, 2, 2, 2};
constexpr int kWidths[] = {39, 52, 43, 52, 55, 32, 39, 21};

// The text as run_menu shows it: the first "&x&" becomes x.
std::string shown(const std::string& item) {
  const std::size_t p = item.find('&');
  if (p == std::string::npos || p + 2 >= item.size() || item[p + 2] != '&') return item;
  return item.substr(0, p) + item[p + 1] + item.substr(p + 3);
}

TEST(MenuTexts, MainMenuItems) {
  const widgets::MenuItems items = reader::main_menu_items();
  EXPECT_EQ(items[0], " Sec &1&.  Emulators in General" + std::string(15, ' '));
  EXPECT_EQ(items[5], " Sec &6&.  #EmuDen @LarkNet" + std::string(18, ' ') + "*");
  EXPECT_EQ(items[7], " Sec &8&.  Credits" + std::string(26, ' ') + "**");
  EXPECT_EQ(items[8], " " + std::string(42, '\xC4') + " ");
  EXPECT_EQ(items[9], " &E&xit TALVIK" + std::string(32, ' '));
  for (int s = 1; s <= 8; ++s) {
    EXPECT_EQ(items[s - 1].size(), 46u) << s;
    EXPECT_EQ(items[s - 1].substr(0, 11), " Sec &" + std::to_string(s) + "&.  ") << s;
  }
}

TEST(MenuTexts, SectionMenuItemsFillTheirWidthWithMarksAtTheEnd) {
  EXPECT_EQ(reader::section_menu_items(1)[0], " 1.&1& What is an Emulator?" + std::string(14, ' '));
  EXPECT_EQ(shown(reader::section_menu_items(1)[6]),
            " 1.7 Where can I get these emulators?" + std::string(1, ' ') + "*");
  EXPECT_EQ(shown(reader::section_menu_items(7)[0]), " 7.1 List of Lamers to look out for! **");
  EXPECT_EQ(shown(reader::section_menu_items(5)[5]),
            " 5.6 Who is ModemLord, and why is he banned for good? *");
  for (int s = 1; s <= 8; ++s) {
    const reader::SectionMenu& menu = reader::section_menu(s);
    EXPECT_EQ(menu.n, kSubsections[s - 1]) << s;
    EXPECT_EQ(menu.w, kWidths[s - 1]) << s;
    const widgets::MenuItems items = reader::section_menu_items(s);
    for (int m = 1; m <= menu.n; ++m) {
      const std::string prefix = " " + std::to_string(s) + ".&" + std::to_string(m) + "& ";
      EXPECT_EQ(items[m - 1].substr(0, 7), prefix) << s << "." << m;
      EXPECT_EQ(shown(items[m - 1]).size(), static_cast<std::size_t>(menu.w)) << s << "." << m;
      const std::string_view mark = menu.subsections[m - 1].mark;
      EXPECT_TRUE(items[m - 1].ends_with(mark)) << s << "." << m;
      // At least one space between the title and its mark.
      EXPECT_EQ(items[m - 1][items[m - 1].size() - mark.size() - 1], ' ') << s << "." << m;
    }
    EXPECT_EQ(items[menu.n], "&B&ack") << s;
  }
}

class MenuTreeTest : public ::testing::Test {
 protected:
  OffscreenPlatform platform;
  console::Console console{platform};
  widgets::ClockState clock;
  reader::MenuState menus{1, 1};

  MenuTreeTest() {
    platform.today = {1997, 3, 20, 4};
    platform.now = {21, 5, 7, 0};
  }
  void run() { reader::run_main_menu(console, clock, menus); }
};

// Every section menu over the main menu, each box where its table row puts it.
TEST_F(MenuTreeTest, MainMenuAndTheEightSectionBoxes) {
  std::vector<std::vector<KeyStroke>> steps;
  for (char s = '1'; s <= '8'; ++s) {
    steps.push_back({key(s)});
    steps.push_back({kEscKey});
  }
  steps.push_back({kEscKey});
  MenuWalk walk(platform, console, steps);
  run();
  ASSERT_EQ(walk.menu_screens.size(), 17u);
  EXPECT_TRUE(walk.prompt_screens.empty());
  EXPECT_EQ(menus.main_menu_choice, 1);

  testing_support::expect_screen_golden("menu_main", walk.menu_screens[0]);
  EXPECT_EQ(cells_text(walk.menu_screens[0], 6, 20, 28), "Main Menu");
  for (int s = 1; s <= 8; ++s) {
    const console::TextScreen& screen = walk.menu_screens[2 * s - 1];
    testing_support::expect_screen_golden("menu_section_" + std::to_string(s), screen);
    const int n = kSubsections[s - 1], w = kWidths[s - 1];
    const int top = s + 7, bottom = s + n + 10, right = w + 6;
    EXPECT_EQ(cells_text(screen, top, 5, 5) + cells_text(screen, top, right, right), "╒╕") << s;
    EXPECT_EQ(cells_text(screen, bottom, 5, 9) + cells_text(screen, bottom, right - 1, right),
              "╘Back═╛")
        << s;
    EXPECT_EQ(cells_text(screen, s + 10, 6, 10), " " + std::to_string(s) + ".1 ") << s;
    EXPECT_EQ(highlighted_row(screen, 7, s + 10, bottom), s + 10) << s;
    EXPECT_EQ(screen.at(6, bottom).attribute, 0x1E) << s;  // the B of Back, yellow on blue
    EXPECT_EQ(screen.at(right + 1, top + 1).attribute, 0x08) << s;
    EXPECT_EQ(screen.at(right + 1, bottom + 1).attribute, 0x08) << s;
    // The main menu's line of section s, highlighted, stays visible left of the box.
    EXPECT_EQ(highlighted_row(screen, 2, 8, 17), s + 7) << s;
    // The main menu behind it is repainted with section s highlighted.
    EXPECT_EQ(highlighted_row(walk.menu_screens[2 * s], 2, 8, 17), s + 7) << s;
  }
}

TEST_F(MenuTreeTest, ChoicesAreRememberedPerLevel) {
  MenuWalk walk(platform, console,
                {
                    {key('3')},                      // 0: main, item 1
                    {key('2')},                      // 1: section 3 opens on 1; entry 3.2
                    {extended(kDownScan)},           // 2: section 3 waits again on item 2
                    {kEscKey},                       // 3: item 3
                    {kEnterKey},                     // 4: main, on section 3
                    {key('b')},                      // 5: section 3 opens on item 1 again
                    {key('5')},                      // 6: main, on section 3
                    {extended(kUpScan)},             // 7: section 5 on item 1
                    {extended(kDownScan)},           // 8: Back
                    {extended(kUpScan), kEnterKey},  // 9: item 1 again; Back chosen by Enter
                    {key('e')},                      // 10: main, on section 5
                });
  run();
  ASSERT_EQ(walk.menu_screens.size(), 11u);
  const auto section_row = [&](int step, int s) {
    return highlighted_row(walk.menu_screens[step], 7, s + 10, s + kSubsections[s - 1] + 10);
  };
  const auto main_row = [&](int step) {
    return highlighted_row(walk.menu_screens[step], 2, 8, 17);
  };
  EXPECT_EQ(main_row(0), 8);
  EXPECT_EQ(section_row(1, 3), 13);
  EXPECT_EQ(section_row(2, 3), 14);
  EXPECT_EQ(section_row(3, 3), 15);
  EXPECT_EQ(main_row(4), 10);
  EXPECT_EQ(section_row(5, 3), 13);
  EXPECT_EQ(main_row(6), 10);
  EXPECT_EQ(section_row(7, 5), 15);
  EXPECT_EQ(section_row(8, 5), 22);  // Up from item 1: Back, on the box's bottom border
  EXPECT_EQ(section_row(9, 5), 15);  // Down from Back: item 1
  EXPECT_EQ(main_row(10), 12);
  EXPECT_EQ(menus.main_menu_choice, 10);
  EXPECT_EQ(menus.section_menu_choice, 1);
}

TEST_F(MenuTreeTest, MainMenuKeysThatDoNothingAndTheSeparator) {
  MenuWalk walk(platform, console,
                {
                    {key('9'), key('0'), key(' ')},
                    {extended(kEndScan), extended(kUpScan)},
                    {extended(kDownScan)},
                    {extended(kDownScan)},
                    {extended(kUpScan), kEnterKey},  // Up from item 1: Exit
                });
  run();
  ASSERT_EQ(walk.menu_screens.size(), 5u);
  EXPECT_EQ(highlighted_row(walk.menu_screens[1], 2, 8, 17), 8);   // 9 and 0 did nothing
  EXPECT_EQ(highlighted_row(walk.menu_screens[2], 2, 8, 17), 15);  // Up from Exit: item 8
  EXPECT_EQ(highlighted_row(walk.menu_screens[3], 2, 8, 17), 17);  // Down from 8: Exit
  EXPECT_EQ(highlighted_row(walk.menu_screens[4], 2, 8, 17), 8);   // Down from Exit: item 1
  EXPECT_EQ(menus.main_menu_choice, 10);
}

// Each menu and page says where the reader is as it opens, and the place's title is the one its
// menu shows: a page by its number and subsection title, a section by its digit and main-menu
// title, the main menu by nothing.
TEST_F(MenuTreeTest, EveryMenuAndPageSaysWhereTheReaderIs) {
  using Place = OffscreenPlatform::Place;
  MenuWalk walk(
      platform, console,
      {{key('3')}, {key('2')}, {kEscKey}, {key('8')}, {key('1')}, {key('b')}, {key('e')}});
  run();
  const Place main{0, 0, ""};
  const Place section_3{3, 0, "3 Formats of Different Emulator Roms"};
  const Place section_8{8, 0, "8 Credits"};
  EXPECT_EQ(platform.places,
            (std::vector<Place>{main,
                                section_3,
                                {3, 2, "3.2 Sega Master System and Game Gear Roms"},
                                section_3,
                                main,
                                section_8,
                                {8, 1, "8.1 Thanx to ...."},
                                section_8,
                                main}));
}

TEST(MenuTexts, PlacesThatTheTreeDoesNotHaveHaveNoTitle) {
  struct Case {
    int section, entry;
    const char* title;
  };
  for (const Case c :
       {Case{0, 0, ""}, Case{1, 7, "1.7 Where can I get these emulators?"},
        Case{8, 2, "8.2 Kewl Ascii Art"}, Case{3, 6, ""}, Case{9, 0, ""}, Case{0, 1, ""}}) {
    EXPECT_EQ(reader::location_title(static_cast<std::uint8_t>(c.section),
                                     static_cast<std::uint8_t>(c.entry)),
              c.title)
        << c.section << "." << c.entry;
  }
}

}  // namespace
