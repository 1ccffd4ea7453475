/*
 * Carries one session through: readies the screen, starts the music, holds the title until Enter,
 * stays in the menus until the user leaves them, then stops the music and clears the screen.
 */
#include "reader/driver.h"

#include <string>

#include "reader/catalogue.h"
#include "reader/document_names.h"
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
  // Choices count from 1, and 0 is what a menu returns on Esc, so both start on their first item.
  menus_.main_menu_choice = 1;
  menus_.section_menu_choice = 1;
  console_.set_cursor_shape(6, 7, false);
}

void Program::show_title_screen() {
  const TitleScreenText& title = title_screen_text();
  // The title has no header bar, so the clock would write over its text while the prompt waits.
  clock_.clock_suppressed = true;
  console_.write_line(title.heading);
  for (std::string_view row : title.logo) console_.write_line(row);
  console_.write_line(std::string(41, ' ') + std::string(title.logo_tail) + "   by:");
  console_.write_line(std::string(49, ' ') + std::string(kTitleCredit));
  console_.write_text("Version ");
  console_.write_text(kVersion);
  console_.write_text("  Updated:");
  console_.write_text(kDocumentDate);
  console_.write_line();
  console_.write_line();
  console_.write_line("*=New Addition to Faq");
  console_.write_line("**=Updated section in Faq");
  widgets::enter_prompt(console_, clock_);
  clock_.clock_suppressed = false;
}

// Reached only when the main menu returns; a console::ProgramExit unwinds past it.
void Program::run_exit_sequence() {
  music_.stop_music();
  console_.set_colors(15, 0);
  console_.clear_window();
  console_.set_cursor_shape(6, 7, true);
}

}  // namespace reader
