// The words of the menus: the main menu's section titles, each section's subsections, and the
// menus' own words.
#include <array>
#include <cstddef>

#include "reader/document/document.h"
#include "reader/document/names.h"

namespace reader {

namespace {

// Keeps the menus' texts as constant tables that the accessors at the end hand out by reference. A
// section's place in a table is its number less one, in the main titles and the section menus
// alike, so both tables must keep the same order. Two checks at compile time stop the build when a
// stored menu width no longer matches its titles or a main title outgrows its field.
constexpr std::array<MenuTitle, 8> kMainTitles = {{
    {"Emulators in General", ""},
    {"Console Copiers", ""},
    {"Formats of Different Emulator Roms", ""},
    {"Different Emulators", ""},
    {kMainTitle5, ""},
    {kMainTitle6, "*"},
    {kMainTitle7, ""},
    {"Credits", "**"},
}};

// Each row holds the count of subsections, the menu's inner width and the titles with their marks.
// The width check stops at the count, so a title added without raising it is not measured.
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

constexpr MenuWords kMenuWords{" Sec ", "Main Menu", "Select Subsection", " &E&xit TALVIK",
                               "&B&ack"};

// The inner width is " s.m " plus the longest title with one following space and its mark.
constexpr bool width_follows_titles(const SectionMenu& menu) {
  std::size_t longest = 0;
  for (int m = 0; m < menu.n; ++m) {
    // In section 8 the shorter title wins through its mark: "Kewl Ascii Art" takes 14 + 1 + 0 =
    // 15, "Thanx to ...." takes 13 + 1 + 2 = 16, so the width is 5 + 16 = 21.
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
  for (const MenuTitle& title : kMainTitles) {
    // The space counts even without a mark: "Formats of Different Emulator Roms" needs 34 + 1 =
    // 35.
    if (title.title.size() + 1 + title.mark.size() > kMainTitleField) return false;
  }
  return true;
}
static_assert(main_titles_fit());

}  // namespace

// Sections count from 1 to 8; operator[] does not check the range.
const MenuTitle& main_menu_title(std::uint8_t section) { return kMainTitles[section - 1]; }
const SectionMenu& section_menu(std::uint8_t section) { return kSectionMenus[section - 1]; }
const MenuWords& menu_words() { return kMenuWords; }

}  // namespace reader
