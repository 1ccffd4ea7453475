/*
 * Builds the texts of both menu levels, names places in the tree for the title bar, and runs the
 * menu loops. The main loop hands a chosen section to the section loop, which opens entry or
 * credits pages and returns on Esc or Back. Choices count from 1, with 0 for Esc, while the item
 * arrays count from 0. Both loops share the caller's clock and remembered choices.
 */
#include "reader/menu_tree.h"

#include <string>

#include "console/cp437.h"
#include "reader/pages.h"
#include "reader/screen_meanings.h"
#include "widgets/box.h"

namespace reader {

namespace {

// Both menu levels share these colours: white on blue, yellow hotkeys, white on green bar.
constexpr widgets::MenuLook kMenuLook{
    .normal_fg = 15, .normal_bg = 1, .hotkey_fg = 14, .highlight_fg = 15, .highlight_bg = 2};

constexpr std::uint8_t kMainItemCount = 10;
constexpr std::uint8_t kExitItem = 10;
constexpr std::size_t kMainItemShown = 44;

char digit(int value) { return static_cast<char>('0' + value); }

// `text` followed by spaces up to `width`, then `mark` flush right.
std::string pad_with_mark(std::string text, std::size_t width, std::string_view mark) {
  // Text and mark together must fit in width: the subtraction is unsigned, so a longer pair would
  // wrap to a huge count and append would throw.
  text.append(width - text.size() - mark.size(), ' ');
  text += mark;
  return text;
}

}  // namespace

widgets::MenuItems main_menu_items() {
  widgets::MenuItems items;
  for (int s = 1; s <= 8; ++s) {
    const MenuTitle& title = main_menu_title(static_cast<std::uint8_t>(s));
    items[s - 1] = std::string(menu_words().section_label) + "&" + digit(s) + "&.  " +
                   pad_with_mark(std::string(title.title), kMainTitleField, title.mark);
  }
  // 42 line characters between two spaces fill the 44 cells.
  items[8] = " " + std::string(kMainItemShown - 2, '\xC4') + " ";
  items[9] = pad_with_mark(std::string(menu_words().exit_item), kMainItemShown + 2, "");
  return items;
}

widgets::MenuItems section_menu_items(std::uint8_t section) {
  const SectionMenu& menu = section_menu(section);
  widgets::MenuItems items;
  for (int m = 1; m <= menu.n; ++m) {
    const Subsection& sub = menu.subsections[m - 1];
    // The two "&" of the markup are not shown, so the text is two longer than w.
    items[m - 1] = pad_with_mark(
        std::string(" ") + digit(section) + ".&" + digit(m) + "& " + std::string(sub.title),
        menu.w + 2u, sub.mark);
  }
  // Back follows the last entry: with 5 entries it is items[5], which is choice 6.
  items[menu.n] = menu_words().back_item;
  return items;
}

std::string location_title(std::uint8_t section, std::uint8_t entry) {
  if (section < 1 || section > 8) return "";
  if (entry == 0)
    return std::string(1, digit(section)) + " " + std::string(main_menu_title(section).title);
  const SectionMenu& menu = section_menu(section);
  // Back's own number, n + 1, is no place in the tree either.
  if (entry > menu.n) return "";
  // An entry is named by its page's heading, which carries its number ("3.2 Sega Master System
  // and Game Gear Roms"); the credits section's pages by their menu lines.
  if (const CatalogueEntry* found = find_entry(section, entry);
      found != nullptr && !found->steps.empty() && found->steps.front().kind == StepKind::kText) {
    return console::cp437_from_utf8(found->steps.front().text);
  }
  return std::string{digit(section), '.', digit(entry), ' '} +
         std::string(menu.subsections[entry - 1].title);
}

void run_main_menu(console::Console& console, widgets::ClockState& clock, MenuState& menus) {
  const widgets::MenuItems items = main_menu_items();
  std::uint8_t r;
  // Desktop and box are drawn again on each turn because a section menu leaves its box on the
  // screen.
  do {
    console.set_location({});
    widgets::draw_desktop(console, clock);
    widgets::draw_box(console, 1, 5, 46, 18, 15, 1, menu_words().main_box_title, 2, true);
    console.set_meaning(on_the_desktop(console, main_menu_meaning(menus.main_menu_choice)));
    r = widgets::run_menu(console, clock, items, kMainItemCount, menus.main_menu_choice,
                          {.top_row = 8, .column = 2}, kMenuLook);
    if (r >= 1 && r <= 8) run_section_menu(console, clock, menus, r);
  } while (r != 0 && r != kExitItem);
}

void run_section_menu(console::Console& console, widgets::ClockState& clock, MenuState& menus,
                      std::uint8_t section) {
  const SectionMenu& menu = section_menu(section);
  const widgets::MenuItems items = section_menu_items(section);
  // The section number shifts the box down: section 3 with 5 entries spans rows 10 to 18, its
  // entries on rows 13 to 17 and Back on row 18.
  const int s = section;
  // The box's bottom border is the Back item's row.
  widgets::draw_box(console, 5, s + 7, menu.w + 6, s + menu.n + 10, 15, 1,
                    menu_words().section_box_title, 3, true);
  const std::uint8_t back = menu.n + 1;
  const std::string title = location_title(section, 0);
  std::uint8_t c;
  // Pages put the screen back themselves, so the box is not redrawn here, but the location must be
  // set again after a page has changed it.
  do {
    console.set_location({section, 0, title});
    console.set_meaning(
        on_the_desktop(console, section_menu_meaning(section, menus.section_menu_choice)));
    c = widgets::run_menu(console, clock, items, back, menus.section_menu_choice,
                          {.top_row = static_cast<std::uint8_t>(s + 10), .column = 6}, kMenuLook);
    if (c >= 1 && c <= menu.n) {
      console.set_location({section, c, location_title(section, c)});
      if (section <= 7) {
        show_entry(console, clock, section, c);
      } else {
        show_credits_page(console, clock, c);
      }
    }
  } while (c != 0 && c != back);
  // The byte is shared by all sections, so it is reset lest the next one opened start at this
  // one's last position.
  menus.section_menu_choice = 1;
}

}  // namespace reader
