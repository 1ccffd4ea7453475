// placeholder until the menu tree lands
#include "reader/menu_tree.h"
namespace reader {
void run_main_menu(console::Console&, widgets::ClockState&, MenuState&) {}
void run_section_menu(console::Console&, widgets::ClockState&, MenuState&, std::uint8_t) {}
}  // namespace reader
