// The two menu levels: the main menu of eight sections and Exit, and each section's menu.
#pragma once

#include <cstdint>

#include "console/console.h"
#include "widgets/desktop.h"

namespace reader {

// The remembered choices: the main menu's, and one byte shared by all section menus.
struct MenuState {
  std::uint8_t main_menu_choice = 0;
  std::uint8_t section_menu_choice = 0;
};

// Returns when the user leaves the main menu with Esc or Exit.
void run_main_menu(console::Console& console, widgets::ClockState& clock, MenuState& menus);
// Returns when the user leaves section s's menu with Esc or Back.
void run_section_menu(console::Console& console, widgets::ClockState& clock, MenuState& menus,
                      std::uint8_t section);

}  // namespace reader
