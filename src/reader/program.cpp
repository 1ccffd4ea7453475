#include "reader/program.h"

#include <string>

#include "reader/document/document.h"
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
  const TitleScreenText& title = title_screen_text();
  clock_.clock_suppressed = true;
  console_.write_line(title.heading);
  for (std::string_view row : title.logo) console_.write_line(row);
  console_.write_line(std::string(41, ' ') + std::string(title.logo_tail) + std::string(title.by));
  console_.write_line(std::string(49, ' ') + std::string(title.credit));
  console_.write_text(title.version_label);
  console_.write_text(title.version);
  console_.write_text(title.updated_label);
  console_.write_text(title.date);
  console_.write_line();
  console_.write_line();
  console_.write_line(title.new_legend);
  console_.write_line(title.updated_legend);
  widgets::enter_prompt(console_, clock_);
  clock_.clock_suppressed = false;
}

void Program::run_exit_sequence() {
  music_.stop_music();
  console_.set_colors(15, 0);
  console_.clear_window();
  console_.set_cursor_shape(6, 7, true);
}

}  // namespace reader
