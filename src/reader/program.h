// The run from start to end: start-up, title screen, the menus, and the exit sequence.
#pragma once

#include "console/console.h"
#include "music/music.h"
#include "reader/menu_tree.h"
#include "widgets/desktop.h"

namespace reader {

class Program {
 public:
  Program(console::Console& console, music::Music& music) : console_(console), music_(music) {}

  // The whole run on this thread. Returns on the normal end (exit status 0); an end by
  // Ctrl-Break or a signal leaves through console::ProgramExit.
  void run();

  void prepare_screen();
  void show_title_screen();
  void run_exit_sequence();

  const MenuState& menus() const { return menus_; }
  const widgets::ClockState& clock() const { return clock_; }

 private:
  console::Console& console_;
  music::Music& music_;
  MenuState menus_;
  widgets::ClockState clock_;
};

}  // namespace reader
