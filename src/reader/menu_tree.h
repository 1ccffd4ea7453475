// The two menu levels: the main menu of eight sections and Exit, and each section's menu.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "console/console.h"
#include "reader/document/document.h"
#include "widgets/desktop.h"
#include "widgets/menu.h"

namespace reader {

// The remembered choices: the main menu's, and one byte shared by all section menus.
struct MenuState {
  std::uint8_t main_menu_choice = 0;
  std::uint8_t section_menu_choice = 0;
};

// The menu texts with their hotkey markup, as run_menu takes them.
widgets::MenuItems main_menu_items();
widgets::MenuItems section_menu_items(std::uint8_t section);

// What a title bar calls a place of the tree, in CP437: an entry or page by its number and its
// title as the section's menu shows it ("3.2 Sega Master system and Game Gear Roms"), a section
// by its digit and its title in the main menu ("3 Formats of Different Emulator Roms"), the main
// menu (section 0) by nothing. Empty for a place the tree does not have.
std::string location_title(std::uint8_t section, std::uint8_t entry);

// Returns when the user leaves the main menu with Esc or Exit. Each menu and page tells the
// console where the reader is as it opens.
void run_main_menu(console::Console& console, widgets::ClockState& clock, MenuState& menus);
// Returns when the user leaves section s's menu with Esc or Back.
void run_section_menu(console::Console& console, widgets::ClockState& clock, MenuState& menus,
                      std::uint8_t section);

}  // namespace reader
