/*
 * Takes one reader session through its fixed order: reset the screen and menu choices, start the
 * music, wait at the title, run the menus, then restore the cursor and mark the end. The steps
 * share menus_ and clock_. A ProgramExit thrown on the way skips the exit sequence.
 */
#include "reader/program.h"

#include "reader/page_writing.h"
#include "reader/screen_meanings.h"
#include "widgets/enter_prompt.h"

namespace reader {

void Program::run() {
  console_.calibrate_delay();
  prepare_screen();
  music_.start_music();
  show_title_screen();
  run_main_menu(console_, clock_, menus_);
  run_exit_sequence();
}

void Program::prepare_screen() {
  console_.clear_window();
  menus_.main_menu_choice = 1;
  menus_.section_menu_choice = 1;
  console_.set_cursor_shape(6, 7, false);
}

void Program::show_title_screen() {
  clock_.clock_suppressed = true;
  // The Windows warning, when it was given, stays above the title.
  const console::ScreenMeaning& before = console_.meaning();
  // title_meaning copies the lines of `before` into its result, so they are read before
  // set_meaning replaces the current meaning.
  console_.set_meaning(title_meaning(before.kind == console::ScreenMeaning::Kind::kWindowsWarning
                                         ? std::span<const std::string>(before.lines)
                                         : std::span<const std::string>{}));
  write_title_screen_lines(console_);
  widgets::enter_prompt(console_, clock_);
  clock_.clock_suppressed = false;
}

void Program::run_exit_sequence() {
  music_.stop_music();
  console_.set_colors(15, 0);
  console_.clear_window();
  console_.set_cursor_shape(6, 7, true);
  console_.set_meaning(end_meaning());
}

}  // namespace reader
