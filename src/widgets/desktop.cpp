/*
 * Draws the backdrop, the header bar and its clock, and gives the bar's words as plain text.
 * draw_desktop paints the whole bar once; show_clock then rewrites just the date and time and can
 * be called on every pass of a waiting loop, since it puts the cursor back. ClockState switches it
 * off for screens without a bar.
 */
#include "widgets/desktop.h"

#include <string>

#include "talvik_version.h"
#include "widgets/box.h"

namespace widgets {

namespace {
// Right-aligned in two places, with the leading space made a zero: 5 becomes "05".
std::string two_digits(unsigned value) {
  std::string text = std::to_string(value);
  if (text.size() < 2) text.insert(0, 2 - text.size(), '0');
  return text;
}
}  // namespace

void show_clock(console::Console& console, const ClockState& clock) {
  if (clock.clock_suppressed) return;
  // The cursor is put back at the end because run_menu reads its row to learn which item is
  // highlighted.
  const std::uint8_t x = console.where_x();
  const std::uint8_t y = console.where_y();
  console.set_colors(4, 3);

  const console::Time time = console.get_time();
  unsigned hour = time.hour;
  char suffix = 'a';
  // Twelve-hour time: 0 becomes 12a, 12 becomes 12p and 13 becomes 1p.
  if (hour >= 12) {
    hour -= 12;
    suffix = 'p';
  }
  if (hour == 0) hour = 12;
  const std::string minute = two_digits(time.minute);
  const std::string second = two_digits(time.second);

  const console::Date date = console.get_date();
  console.goto_xy(3, 2);
  console.write_text(two_digits(date.month));
  console.write_char('-');
  console.write_text(two_digits(date.day));
  console.write_char('-');
  console.write_number(date.year, 4);

  console.goto_xy(70, 2);
  console.write_number(hour, 2);
  console.write_char(':');
  console.write_text(minute);
  console.write_char(':');
  console.write_text(second);
  console.write_char(static_cast<std::uint8_t>(suffix));

  // Only the background: the Enter prompt relies on black under its foreground-only writes.
  console.set_text_background(0);
  console.goto_xy(x, y);
}

std::string header_words(console::Console& console) {
  const console::Date date = console.get_date();
  return two_digits(date.month) + '-' + two_digits(date.day) + '-' + std::to_string(date.year) +
         ' ' + std::string(kTitle) + std::string(console::kVersion);
}

void draw_desktop(console::Console& console, const ClockState& clock) {
  console.fill_screen(0xB0, 0x07);
  // The box comes before the clock and title, which are written inside it on row 2.
  draw_box(console, 1, 1, 80, 3, 15, 3, {}, 0, false);
  show_clock(console, clock);
  // Set again because show_clock leaves a black background, or, when suppressed, the box's own
  // colours.
  console.set_colors(4, 3);
  console.goto_xy(34, 2);
  console.write_text(kTitle);
  console.write_text(console::kVersion);
}

}  // namespace widgets
