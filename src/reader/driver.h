// The run from start to end: start-up, title screen, the menus, and the exit sequence.
#pragma once

#include <cstdint>

#include "console/console.h"

namespace reader {

// The bytes the menu tree remembers between visits.
struct MenuState {
  std::uint8_t main_menu_choice = 0;
  std::uint8_t section_menu_choice = 0;
};

class Program {
 public:
  explicit Program(console::Console& console) : console_(console) {}

  // The whole run on this thread. Returns on the normal end (exit status 0); an end by
  // Ctrl-Break or a signal leaves through console::ProgramExit.
  void run();

  void prepare_screen();
  void show_title_screen();
  void run_exit_sequence();

  const MenuState& menus() const { return menus_; }
  bool clock_suppressed() const { return clock_suppressed_; }

 private:
  console::Console& console_;
  MenuState menus_;
  bool clock_suppressed_ = false;
};

}  // namespace reader
