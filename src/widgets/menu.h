// The menu engine: a vertical list of up to ten items with hotkeys and a highlight bar.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "console/console.h"
#include "console/keys.h"
#include "widgets/desktop.h"

namespace widgets {

// One menu line of at most 60 CP437 characters; "&x&" marks x as the item's hotkey, and an
// item holding 0xC4 is a separator.
using MenuItem = std::string;
using MenuItems = std::array<MenuItem, 10>;

// What a menu line shows: its text without the hotkey markup, and the hotkey (upper case).
struct ShownItem {
  std::string text;
  std::uint8_t hotkey = console::keys::kSpace;  // none
  std::size_t hotkey_position = 0;              // 1-based in `text`; 0 for none
};
ShownItem parse_markup(const MenuItem& item);

// A menu's colours (0-15 foregrounds, 0-7 backgrounds): its items, their hotkeys, and the
// highlighted item, whose hotkey keeps hotkey_fg on highlight_bg.
struct MenuLook {
  std::uint8_t normal_fg;
  std::uint8_t normal_bg;
  std::uint8_t hotkey_fg;
  std::uint8_t highlight_fg;
  std::uint8_t highlight_bg;
};

// Where a menu stands: item 1's row and the column of every item's first character (1-based).
struct MenuPlace {
  std::uint8_t top_row;
  std::uint8_t column;
};

// Returns the chosen item's number, or 0 after Esc (choice is then 1). `choice` names the item
// highlighted first and receives the choice. Needs the whole screen as the text window. As the
// highlight moves, the console's meaning (set by the caller as the menu opens) follows it.
std::uint8_t run_menu(console::Console& console, const ClockState& clock, MenuItems items,
                      std::uint8_t count, std::uint8_t& choice, MenuPlace place,
                      const MenuLook& look);

}  // namespace widgets
