/*
 * Draws a vertical menu and runs it until an item is chosen or Esc is read. parse_markup splits
 * each line into shown text and hotkey, Menu draws items and maps pointer presses to keys, and
 * run_menu holds the loop. Items are numbered from 1. The console's cursor is part of the state:
 * it rests on the highlighted item's row, and both Enter and the redrawing of the old item rely on
 * that.
 */
#include "widgets/menu.h"

#include <algorithm>
#include <string>

#include "console/keys.h"

namespace widgets {

namespace {
namespace keys = console::keys;

constexpr std::uint8_t kSeparator = 0xC4;

// Codes outside a to z pass unchanged, among them the 0 that announces an extended key.
std::uint8_t upper_case(std::uint8_t code) {
  return code >= 'a' && code <= 'z' ? static_cast<std::uint8_t>(code - 'a' + 'A') : code;
}

}  // namespace

// Only the first "&" counts: "&x&" makes x the hotkey; anything else is shown as it stands.
ShownItem parse_markup(const MenuItem& item) {
  ShownItem shown{item};
  const std::size_t p = item.find('&');
  // "&Q&uit" has p = 0 and an "&" at 2, so it shows "Quit" with hotkey Q at position 1. The size
  // test comes before item[p + 2] is read. Position 0 is left to mean no marked hotkey.
  if (p == std::string::npos || p + 2 >= item.size() || item[p + 2] != '&') return shown;
  shown.text = item.substr(0, p) + item[p + 1] + item.substr(p + 3);
  shown.hotkey = upper_case(static_cast<std::uint8_t>(item[p + 1]));
  shown.hotkey_position = p + 1;
  return shown;
}

namespace {

// Holds the parsed items and their place on the screen. There is room for ten, so `count` must not
// exceed 10 or the number of lines in `items`.
class Menu {
 public:
  Menu(console::Console& console, const MenuItems& items, std::uint8_t count, MenuPlace place,
       const MenuLook& look)
      : console_(console),
        count_(count),
        top_row_(place.top_row),
        column_(place.column),
        look_(look) {
    for (int k = 1; k <= count_; ++k) shown_[k - 1] = parse_markup(items[k - 1]);
  }

  std::uint8_t count() const { return count_; }
  std::uint8_t top_row() const { return top_row_; }
  const ShownItem& item(int k) const { return shown_[k - 1]; }
  bool is_separator(int k) const {
    return item(k).text.find(static_cast<char>(kSeparator)) != std::string::npos;
  }

  void draw(int k, bool highlighted) {
    // Guards the item array; a cursor row outside the menu is a caller's broken precondition.
    if (k < 1 || k > count_) return;
    const ShownItem& shown = item(k);
    const int row = top_row_ + k - 1;
    console_.goto_xy(column_, row);
    if (highlighted) {
      console_.set_colors(look_.highlight_fg, look_.highlight_bg);
    } else {
      console_.set_colors(look_.normal_fg, look_.normal_bg);
    }
    console_.write_text(shown.text);
    // The hotkey is written over the text already there, in its upper-case form and with only the
    // foreground changed, so the item's background stays.
    if (shown.hotkey_position != 0) {
      console_.set_text_color(look_.hotkey_fg);
      console_.goto_xy(column_ + static_cast<int>(shown.hotkey_position) - 1, row);
      console_.write_char(shown.hotkey);
    }
  }

  // The item losing the highlight is the one on the cursor's row when the key came.
  void move_highlight(int old_row, int to) {
    draw(old_row - top_row_ + 1, false);
    // Drawn last, so that the cursor ends on the row of the newly highlighted item.
    draw(to, true);
  }

  // A press on an item is its hotkey, where the hotkey chooses that item (not a separator, nor an
  // item whose hotkey an item above it has); the wheel is Up and Down, the right button Esc.
  console::PointerTargets pointer_targets(const std::string& hotkeys) const {
    console::PointerTargets targets;
    for (int k = 1; k <= count_; ++k) {
      const ShownItem& shown = item(k);
      // `hotkeys` has one character per item, so item k owns its hotkey only if the first match is
      // at k - 1. With "ABA", item 3 finds index 0 instead of 2 and gets no region.
      if (is_separator(k) || shown.hotkey == keys::kSpace || shown.text.empty() ||
          hotkeys.find(static_cast<char>(shown.hotkey)) != static_cast<std::size_t>(k - 1)) {
        continue;
      }
      const int last =
          std::min<int>(column_ + static_cast<int>(shown.text.size()) - 1, console::kColumns);
      targets.regions[targets.region_count++] = console::PointerTarget{
          static_cast<std::uint8_t>(top_row_ + k - 1), column_, static_cast<std::uint8_t>(last),
          console::KeyStroke{shown.hotkey, 0}};
    }
    targets.right_press = keys::kEscKey;
    targets.wheel_up = keys::extended(keys::kUp);
    targets.wheel_down = keys::extended(keys::kDown);
    return targets;
  }

 private:
  console::Console& console_;
  std::uint8_t count_, top_row_, column_;
  MenuLook look_;
  std::array<ShownItem, 10> shown_;
};
}  // namespace

std::uint8_t run_menu(console::Console& console, const ClockState& clock, MenuItems items,
                      std::uint8_t count, std::uint8_t& choice, MenuPlace place,
                      const MenuLook& look) {
  Menu menu(console, items, count, place, look);
  const int top_row = place.top_row;
  // Items without a hotkey add their space too, which keeps index k - 1 in step with item k.
  std::string hotkeys;
  for (int k = 1; k <= count; ++k) {
    hotkeys += static_cast<char>(menu.item(k).hotkey);
    menu.draw(k, k == choice);
  }
  // The loop left the cursor at the last item drawn; it has to stand on the chosen one before the
  // first key, so `choice` must come in as 1 to `count`.
  console.goto_xy(place.column, top_row + choice - 1);
  int highlighted = choice;
  const console::ScopedPointerTargets pointing(console, menu.pointer_targets(hotkeys));

  for (;;) {
    show_clock(console, clock);
    if (!console.key_pressed()) continue;
    const int row = console.where_y();
    const std::uint8_t key = upper_case(console.read_key());

    // Esc returns 0, which is no item's number, and resets `choice` so that the next opening
    // starts at the top.
    if (key == keys::kEsc) {
      choice = 1;
      return 0;
    }
    if (key == keys::kEnter) {
      // The item is worked out from the cursor's row: with top_row 8, a cursor on row 10 gives
      // item 3.
      choice = static_cast<std::uint8_t>(row - top_row + 1);
      return choice;
    }
    // An extended key arrives as 0 followed by its code, which takes a second read.
    if (key == 0) {
      const std::uint8_t code = console.read_key();
      int to = highlighted;
      switch (code) {
        case keys::kUp:
        case keys::kLeft:
        case keys::kDigit6:
        case keys::kDigit8:
          to = highlighted - 1;
          // Wraps first, then steps over a separator: with a separator at 9, Up from 10 lands on
          // 8. One step is enough only while separators stand singly and never first or last.
          if (to < 1) to = count;
          if (menu.is_separator(to)) --to;
          break;
        case keys::kDown:
        case keys::kRight:
        case keys::kDigit2:
        case keys::kDigit4:
          to = highlighted + 1;
          if (to > count) to = 1;
          if (menu.is_separator(to)) ++to;
          break;
        case keys::kHome:
        case keys::kPgUp:
          // This `continue` goes on with the outer loop, so nothing is redrawn when the highlight
          // is already there.
          if (highlighted == 1) continue;
          to = 1;
          break;
        case keys::kEnd:
        case keys::kPgDn:
          if (highlighted == count) continue;
          to = count;
          break;
        default: continue;
      }
      highlighted = to;
      menu.move_highlight(row, highlighted);
      console.set_meaning_highlight(static_cast<std::size_t>(highlighted));
      continue;
    }
    // Space fills the places of items without a hotkey, so looking it up could choose a separator.
    if (key == keys::kSpace) continue;
    const std::size_t found = hotkeys.find(static_cast<char>(key));
    if (found == std::string::npos) continue;
    // The first match wins when two items share a hotkey. The highlight moves before the return,
    // so the screen shows what was chosen.
    highlighted = static_cast<int>(found) + 1;
    menu.move_highlight(row, highlighted);
    console.set_meaning_highlight(static_cast<std::size_t>(highlighted));
    choice = static_cast<std::uint8_t>(highlighted);
    return choice;
  }
}

}  // namespace widgets
