// The menu engine: markup, drawing, the key tables, the remembered choice and the busy poll.
#include "widgets/menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/keys.h"
#include "console/offscreen/offscreen_platform.h"
#include "console/pointer.h"
#include "support/screen_dump.h"
#include "support/screen_golden.h"

namespace {

using console::offscreen::OffscreenPlatform;
using testing_support::attributes_text;
using testing_support::cells_text;
using widgets::ClockState;
using widgets::MenuItems;

constexpr int kTopRow = 6;
constexpr int kColumn = 10;
constexpr std::uint8_t kHighlight = 0x2F;
constexpr widgets::MenuPlace kPlace{.top_row = kTopRow, .column = kColumn};
constexpr widgets::MenuLook kLook{
    .normal_fg = 15, .normal_bg = 1, .hotkey_fg = 14, .highlight_fg = 15, .highlight_bg = 2};

// Ten items of 12 shown characters; item 9 is the separator.
const MenuItems kItems = {
    " &O&pen       ",  // 1: O
    " &s&ave       ",  // 2: lower-case markup, S
    " &2& Two      ",  // 3: a digit hotkey
    " No hotkey  ",    // 4
    " &S&econd S   ",  // 5: S again, never chosen by its key
    " A & B      ",    // 6: one "&": no hotkey
    " &x & y     ",    // 7: "&" not two places apart: no hotkey
    " Eight     &8&",  // 8: 8, at the right end
    " \xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4 ",
    " &E&xit       ",  // 10: E
};

struct Key {
  std::uint8_t code;
  bool extended = false;
};
Key ext(std::uint8_t scan) { return {scan, true}; }
using console::keys::kDigit2, console::keys::kDigit4, console::keys::kDigit6,
    console::keys::kDigit8, console::keys::kDown, console::keys::kEnd, console::keys::kEnter,
    console::keys::kEsc, console::keys::kHome, console::keys::kLeft, console::keys::kPgDn,
    console::keys::kPgUp, console::keys::kRight, console::keys::kUp;

class MenuTest : public ::testing::Test {
 protected:
  OffscreenPlatform platform;
  console::Console console{platform};
  ClockState clock;

  MenuTest() { clock.clock_suppressed = true; }

  std::uint8_t run(const MenuItems& items, std::uint8_t count, std::uint8_t& choice,
                   const std::vector<Key>& keys) {
    for (const Key& key : keys) {
      if (key.extended) {
        platform.press_extended(key.code);
      } else {
        platform.press(key.code);
      }
    }
    return widgets::run_menu(console, clock, items, count, choice, kPlace, kLook);
  }

  // The item whose first cell shows the highlight; 0 when none does, -1 when several do.
  int highlighted_item(int count) const {
    int found = 0;
    for (int k = 1; k <= count; ++k) {
      if (console.screen().at(kColumn, kTopRow + k - 1).attribute == kHighlight) {
        if (found != 0) return -1;
        found = k;
      }
    }
    return found;
  }
};

TEST_F(MenuTest, KeySequencesMoveTheHighlightAndLeave) {
  struct Case {
    const char* what;
    std::uint8_t choice_in;
    std::vector<Key> keys;
    std::uint8_t result, choice_out;
    int highlighted;
    int cursor_column;  // where the last drawing left the cursor
  };
  const int opened = kColumn;           // nothing redrawn since the menu opened
  const int after_text = kColumn + 12;  // an item drawn last
  const int after_hotkey_2 = kColumn + 2;
  const Case cases[] = {
      {"Enter on the remembered item", 3, {{kEnter}}, 3, 3, 3, opened},
      {"Up from 1 wraps to the last", 1, {ext(kUp), {kEnter}}, 10, 10, 10, after_hotkey_2},
      {"Down from the last wraps to 1", 10, {ext(kDown), {kEnter}}, 1, 1, 1, after_hotkey_2},
      {"Down from 8 steps over the separator",
       8,
       {ext(kDown), {kEnter}},
       10,
       10,
       10,
       after_hotkey_2},
      {"Up from 10 steps over the separator", 10, {ext(kUp), {kEnter}}, 8, 8, 8, after_text},
      {"Left and Right move like Up and Down",
       4,
       {ext(kLeft), ext(kLeft), ext(kRight), {kEnter}},
       3,
       3,
       3,
       after_hotkey_2},
      {"extended 54 and 56 go up",
       5,
       {ext(kDigit6), ext(kDigit8), {kEnter}},
       3,
       3,
       3,
       after_hotkey_2},
      {"extended 50 and 52 go down",
       1,
       {ext(kDigit2), ext(kDigit4), {kEnter}},
       3,
       3,
       3,
       after_hotkey_2},
      {"Home", 5, {ext(kHome), {kEnter}}, 1, 1, 1, after_hotkey_2},
      {"PgUp", 5, {ext(kPgUp), {kEnter}}, 1, 1, 1, after_hotkey_2},
      {"End", 5, {ext(kEnd), {kEnter}}, 10, 10, 10, after_hotkey_2},
      {"PgDn", 5, {ext(kPgDn), {kEnter}}, 10, 10, 10, after_hotkey_2},
      {"Home on item 1 redraws nothing", 1, {ext(kHome), {kEnter}}, 1, 1, 1, opened},
      {"End on the last item redraws nothing", 10, {ext(kEnd), {kEnter}}, 10, 10, 10, opened},
      {"unknown extended codes are ignored",
       2,
       {ext(console::keys::kF1), ext(13), ext(27), {kEnter}},
       2,
       2,
       2,
       opened},
      {"Esc returns 0 and remembers 1; the highlight stays",
       2,
       {ext(kDown), {kEsc}},
       0,
       1,
       3,
       after_hotkey_2},
      {"o chooses item 1 at once", 4, {{'o'}}, 1, 1, 1, after_hotkey_2},
      {"O chooses item 1 at once", 4, {{'O'}}, 1, 1, 1, after_hotkey_2},
      {"lower-case markup: S", 1, {{'S'}}, 2, 2, 2, after_hotkey_2},
      {"lower-case markup: s; the first of two S items", 6, {{'s'}}, 2, 2, 2, after_hotkey_2},
      {"a digit hotkey", 1, {{'2'}}, 3, 3, 3, after_hotkey_2},
      {"a hotkey at the item's end", 1, {{'8'}}, 8, 8, 8, after_text},
      {"e and Exit", 1, {{'e'}}, 10, 10, 10, after_hotkey_2},
      {"space, unmarked letters and plain 4 and 6 are ignored",
       4,
       {{' '}, {'A'}, {'x'}, {'&'}, {'N'}, {'4'}, {'6'}, {kEnter}},
       4,
       4,
       4,
       opened},
      {"a hotkey after moving", 1, {ext(kDown), ext(kDown), {'E'}}, 10, 10, 10, after_hotkey_2},
  };
  for (const Case& test : cases) {
    OffscreenPlatform p;
    console::Console c(p);
    for (const Key& key : test.keys) key.extended ? p.press_extended(key.code) : p.press(key.code);
    std::uint8_t choice = test.choice_in;
    const std::uint8_t result = widgets::run_menu(c, clock, kItems, 10, choice, kPlace, kLook);
    EXPECT_EQ(result, test.result) << test.what;
    EXPECT_EQ(choice, test.choice_out) << test.what;
    int highlighted = 0;
    for (int k = 1; k <= 10; ++k) {
      if (c.screen().at(kColumn, kTopRow + k - 1).attribute == kHighlight) {
        EXPECT_EQ(highlighted, 0) << test.what << ": a second highlighted item " << k;
        highlighted = k;
      }
    }
    EXPECT_EQ(highlighted, test.highlighted) << test.what;
    EXPECT_EQ(c.cursor_column(), test.cursor_column) << test.what;
    EXPECT_TRUE(p.keys.empty()) << test.what;
  }
}

TEST_F(MenuTest, DrawsShownTextsWithHotkeysInTheirColour) {
  std::uint8_t choice = 2;
  run(kItems, 10, choice, {{kEsc}});
  const std::vector<std::string> shown = {
      " Open       ", " Save       ", " 2 Two      ", " No hotkey  ", " Second S   ",
      " A & B      ", " &x & y     ", " Eight     8", " ────────── ", " Exit       ",
  };
  for (int k = 1; k <= 10; ++k) {
    EXPECT_EQ(cells_text(console.screen(), kTopRow + k - 1, kColumn, kColumn + 11), shown[k - 1])
        << "item " << k;
  }
  EXPECT_EQ(attributes_text(console.screen(), kTopRow, kColumn, kColumn + 2), "1f 1e 1f");
  EXPECT_EQ(attributes_text(console.screen(), kTopRow + 1, kColumn, kColumn + 2), "2f 2e 2f");
  EXPECT_EQ(attributes_text(console.screen(), kTopRow + 5, kColumn, kColumn + 11),
            "1f 1f 1f 1f 1f 1f 1f 1f 1f 1f 1f 1f");
  EXPECT_EQ(attributes_text(console.screen(), kTopRow + 7, kColumn + 10, kColumn + 11), "1f 1e");
  // Nothing outside the item cells is touched.
  EXPECT_EQ(console.screen().at(kColumn - 1, kTopRow).attribute, 0x07);
  EXPECT_EQ(console.screen().at(kColumn + 12, kTopRow).attribute, 0x07);
}

// Five different colours, so a look field used in another's place shows.
TEST_F(MenuTest, EachColourOfTheLookGoesToItsOwnCells) {
  const widgets::MenuLook look{
      .normal_fg = 3, .normal_bg = 4, .hotkey_fg = 9, .highlight_fg = 12, .highlight_bg = 5};
  MenuItems items;
  items[0] = "&A&b";
  items[1] = "&C&d";
  platform.press(kEsc);
  std::uint8_t choice = 2;
  widgets::run_menu(console, clock, items, 2, choice, kPlace, look);
  EXPECT_EQ(attributes_text(console.screen(), kTopRow, kColumn, kColumn + 1), "49 43");
  EXPECT_EQ(attributes_text(console.screen(), kTopRow + 1, kColumn, kColumn + 1), "59 5c");
}

TEST_F(MenuTest, MarkupLooksOnlyAtTheFirstAmpersand) {
  struct Case {
    const char* item;
    const char* shown;
    int hotkey_column;  // 0: no hotkey
    std::uint8_t key;   // a key that must choose the item, or 0
  };
  const Case cases[] = {
      {"&B&ack", "Back", 1, 'b'},   {"&b&ack", "Back", 1, 'B'}, {"x&1&.&2&", "x1.&2&", 2, '1'},
      {"a&&b", "a&&b", 0, 0},       {"ab&", "ab&", 0, 0},       {"ab&c", "ab&c", 0, 0},
      {"a & b &", "a & b &", 0, 0}, {"&1&", "1", 1, '1'},
  };
  for (const Case& test : cases) {
    OffscreenPlatform p;
    console::Console c(p);
    MenuItems items;
    items[0] = "filler";
    items[1] = test.item;
    p.press(test.key != 0 ? test.key : 27);
    std::uint8_t choice = 1;
    const std::uint8_t result = widgets::run_menu(c, clock, items, 2, choice, kPlace, kLook);
    const std::string shown = test.shown;
    const int width = static_cast<int>(shown.size());
    EXPECT_EQ(cells_text(c.screen(), kTopRow + 1, kColumn, kColumn + width - 1), shown)
        << test.item;
    std::string expected_attrs;
    for (int i = 1; i <= width; ++i) {
      if (!expected_attrs.empty()) expected_attrs += ' ';
      const bool hot = i == test.hotkey_column;
      expected_attrs += test.key != 0 ? (hot ? "2e" : "2f") : (hot ? "1e" : "1f");
    }
    EXPECT_EQ(attributes_text(c.screen(), kTopRow + 1, kColumn, kColumn + width - 1),
              expected_attrs)
        << test.item;
    EXPECT_EQ(result, test.key != 0 ? 2 : 0) << test.item;
  }
}

// The clock runs while the menu waits, and the cursor stays on the highlighted row across it.
TEST_F(MenuTest, BusyPollKeepsTheClockRunning) {
  clock.clock_suppressed = false;
  widgets::draw_desktop(console, clock);
  int looks = 0;
  platform.on_idle = [&looks](OffscreenPlatform& p) {
    ++looks;
    if (looks == 500) p.now = {22, 30, 45, 0};
    if (looks == 501) p.press(13);
  };
  std::uint8_t choice = 4;
  EXPECT_EQ(run(kItems, 10, choice, {}), 4);
  EXPECT_EQ(cells_text(console.screen(), 2, 70, 78), "10:30:45p");
  EXPECT_EQ(looks, 501);
}

TEST_F(MenuTest, SeparatorIsAnyItemHoldingTheLineCharacter) {
  MenuItems items = {"one", "tw\xC4o", "three"};
  std::uint8_t choice = 1;
  EXPECT_EQ(run(items, 3, choice, {ext(kDown), {kEnter}}), 3);
  EXPECT_EQ(run(items, 3, choice, {ext(kUp), {kEnter}}), 1);
  EXPECT_EQ(run(items, 3, choice, {ext(kEnd), ext(kUp), {kEnter}}), 1);
  EXPECT_EQ(highlighted_item(3), 1);
}

// While it waits, a press on an item is the key that chooses it: the hotkey, where that chooses
// the item. Items without one, the one whose hotkey an earlier item has, and the separator are no
// targets; nor is anything beside the items. The wheel steps, the right button backs out.
TEST_F(MenuTest, PointerTargetsWhileTheMenuWaits) {
  using Kind = console::PointerAction::Kind;
  console::PointerTargets seen;
  platform.on_idle = [&](OffscreenPlatform& p) {
    if (seen.empty()) seen = p.pointer_targets;
    p.point({Kind::kPress, 1, kColumn + 11, kTopRow + 2});  // the last cell of item 3
  };
  std::uint8_t choice = 1;
  EXPECT_EQ(run(kItems, 10, choice, {}), 3);
  EXPECT_EQ(highlighted_item(10), 3);
  EXPECT_TRUE(platform.pointer_targets.empty()) << "nothing waits any more";

  struct Case {
    console::PointerAction action;
    int key;  // the character code; -1 for none, 0x100 + scan for an extended key
  };
  const int first = kColumn, last = kColumn + 11;
  const Case cases[] = {
      {{Kind::kPress, 1, first, kTopRow}, 'O'},
      {{Kind::kPress, 1, last, kTopRow + 1}, 'S'},   // "&s&": the upper-case form
      {{Kind::kPress, 1, first, kTopRow + 2}, '2'},  // a digit
      {{Kind::kPress, 1, first, kTopRow + 3}, -1},   // no hotkey
      {{Kind::kPress, 1, first, kTopRow + 4}, -1},   // S again: the key chooses item 2
      {{Kind::kPress, 1, first, kTopRow + 7}, '8'},
      {{Kind::kPress, 1, first, kTopRow + 8}, -1},  // the separator
      {{Kind::kPress, 1, first + 3, kTopRow + 9}, 'E'},
      {{Kind::kPress, 1, first - 1, kTopRow}, -1},   // left of the items
      {{Kind::kPress, 1, last + 1, kTopRow}, -1},    // right of them
      {{Kind::kPress, 1, first, kTopRow - 1}, -1},   // above
      {{Kind::kPress, 1, first, kTopRow + 10}, -1},  // below
      {{Kind::kRelease, 1, first, kTopRow}, -1},
      {{Kind::kPress, 2, first, kTopRow}, -1},  // the middle button
      {{Kind::kPress, 3, first, kTopRow}, console::keys::kEsc},
      {{Kind::kPress, 3, 80, 25}, console::keys::kEsc},  // anywhere
      {{Kind::kWheelUp, 0, 80, 25}, 0x100 + console::keys::kUp},
      {{Kind::kWheelDown, 0, 1, 1}, 0x100 + console::keys::kDown},
  };
  for (const Case& test : cases) {
    const console::PointerKey got = console::key_for_pointer(seen, test.action);
    const int key = !got.key                  ? -1
                    : got.key->char_code != 0 ? got.key->char_code
                                              : 0x100 + got.key->scan_code;
    EXPECT_EQ(key, test.key) << "column " << test.action.column << ", row " << test.action.row
                             << ", button " << int{test.action.button};
    // Only the wheel leaves the menu waiting: every other key it gives answers the wait.
    EXPECT_EQ(got.answers, got.key.has_value() && got.key->char_code != 0)
        << "column " << test.action.column << ", row " << test.action.row;
  }
}

}  // namespace
