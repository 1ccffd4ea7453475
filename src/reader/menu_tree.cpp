#include "reader/menu_tree.h"

#include <string>

#include "reader/document_names.h"
#include "reader/pages.h"
#include "widgets/box.h"

namespace reader {

namespace {

// Both menu levels share these colours: white on blue, yellow hotkeys, white on green bar.
constexpr std::uint8_t kNormalFg = 15, kNormalBg = 1, kHotkeyFg = 14;
constexpr std::uint8_t kHighlightFg = 15, kHighlightBg = 2;

constexpr std::uint8_t kMainItemCount = 10;
constexpr std::uint8_t kExitItem = 10;
constexpr std::size_t kMainTitleField = 35;
constexpr std::size_t kMainItemShown = 44;

struct MainTitle {
  std::string_view title;
  std::string_view mark;
};

constexpr std::array<MainTitle, 8> kMainTitles = {{
    {"Emulators in General", ""},
    {"Console Copiers", ""},
    {"Formats of Different Emulator Roms", ""},
    {"Different Emulators", ""},
    {kMainTitle5, ""},
    {kMainTitle6, "*"},
    {kMainTitle7, ""},
    {"Credits", "**"},
}};

constexpr std::array<SectionMenu, 8> kSectionMenus = {{
    {7,
     39,
     {{{"What is an Emulator?", ""},
       {"How do they work?", ""},
       {"Are all emulators free?", ""},
       {"What is a rom?", ""},
       {"How do I get these roms?", ""},
       {"Are emulators legal?", ""},
       {"Where can I get these emulators?", "*"}}}},
    {4,
     52,
     {{{"What is a console copier?", ""},
       {"How can I get one?", ""},
       {"Are they affordable?", ""},
       {"Can I run a console copier rom on an emulator?", ""}}}},
    {5,
     43,
     {{{"NES Roms", ""},
       {"Sega Master system and Game Gear Roms", ""},
       {"SNES Roms", ""},
       {"Genesis Roms", ""},
       {"GameBoy Roms", ""}}}},
    {7,
     52,
     {{{"PlayStation, Saturn, and Nintendo 64 Emulators", ""},
       {"NES Emulators", ""},
       {"SNES Emulators", ""},
       {"Genesis Emulators", ""},
       {"GameBoy Emulators", ""},
       {"Sega Master system and Game Gear emulators", ""},
       {"Misc. Emulators", ""}}}},
    {7,
     55,
     {{{kQuestion5_1, ""},
       {"What is a lamer?", ""},
       {"Is it lame asking for roms?", ""},
       {"What happens if I am too lame?", ""},
       {kQuestion5_5, ""},
       {kQuestion5_6, "*"},
       {kQuestion5_7, "*"}}}},
    {2, 32, {{{"List of Channel Ops", "*"}, {"Rules for Users to follow", "*"}}}},
    {2, 39, {{{"List of Lamers to look out for!", "**"}, {"Want to be Added to the list?", ""}}}},
    {2, 21, {{{"Thanx to ....", "**"}, {"Kewl Ascii Art", ""}}}},
}};

// The inner width is " s.m " plus the longest title with one following space and its mark.
constexpr bool width_follows_titles(const SectionMenu& menu) {
  std::size_t longest = 0;
  for (int m = 0; m < menu.n; ++m) {
    const std::size_t length =
        menu.subsections[m].title.size() + 1 + menu.subsections[m].mark.size();
    if (length > longest) longest = length;
  }
  return menu.w == 5 + longest;
}
constexpr bool all_widths_follow_titles() {
  for (const SectionMenu& menu : kSectionMenus) {
    if (!width_follows_titles(menu)) return false;
  }
  return true;
}
static_assert(all_widths_follow_titles());

constexpr bool main_titles_fit() {
  for (const MainTitle& title : kMainTitles) {
    if (title.title.size() + 1 + title.mark.size() > kMainTitleField) return false;
  }
  return true;
}
static_assert(main_titles_fit());

char digit(int value) { return static_cast<char>('0' + value); }

// `text` followed by spaces up to `width`, then `mark` flush right.
std::string pad_with_mark(std::string text, std::size_t width, std::string_view mark) {
  text.append(width - text.size() - mark.size(), ' ');
  text += mark;
  return text;
}

}  // namespace

const SectionMenu& section_menu(std::uint8_t section) { return kSectionMenus[section - 1]; }

widgets::MenuItems main_menu_items() {
  widgets::MenuItems items;
  for (int s = 1; s <= 8; ++s) {
    const MainTitle& title = kMainTitles[s - 1];
    items[s - 1] = std::string(" Sec &") + digit(s) + "&.  " +
                   pad_with_mark(std::string(title.title), kMainTitleField, title.mark);
  }
  items[8] = " " + std::string(kMainItemShown - 2, '\xC4') + " ";
  items[9] = pad_with_mark(" &E&xit TALVIK", kMainItemShown + 2, "");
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
  items[menu.n] = "&B&ack";
  return items;
}

void run_main_menu(console::Console& console, widgets::ClockState& clock, MenuState& menus) {
  const widgets::MenuItems items = main_menu_items();
  std::uint8_t r;
  do {
    widgets::draw_desktop(console, clock);
    widgets::draw_box(console, 1, 5, 46, 18, 15, 1, "Main Menu", 2, true);
    r = widgets::run_menu(console, clock, items, kMainItemCount, menus.main_menu_choice, 8, 2,
                          kNormalFg, kNormalBg, kHotkeyFg, kHighlightFg, kHighlightBg);
    if (r >= 1 && r <= 8) run_section_menu(console, clock, menus, r);
  } while (r != 0 && r != kExitItem);
}

void run_section_menu(console::Console& console, widgets::ClockState& clock, MenuState& menus,
                      std::uint8_t section) {
  const SectionMenu& menu = section_menu(section);
  const widgets::MenuItems items = section_menu_items(section);
  const int s = section;
  // The box's bottom border is the Back item's row.
  widgets::draw_box(console, 5, s + 7, menu.w + 6, s + menu.n + 10, 15, 1, "Select Subsection", 3,
                    true);
  const std::uint8_t back = menu.n + 1;
  std::uint8_t c;
  do {
    c = widgets::run_menu(console, clock, items, back, menus.section_menu_choice,
                          static_cast<std::uint8_t>(s + 10), 6, kNormalFg, kNormalBg, kHotkeyFg,
                          kHighlightFg, kHighlightBg);
    if (c >= 1 && c <= menu.n) {
      if (section <= 7) {
        show_entry(console, clock, section, c);
      } else {
        show_credits_page(console, clock, c);
      }
    }
  } while (c != 0 && c != back);
  menus.section_menu_choice = 1;
}

}  // namespace reader
