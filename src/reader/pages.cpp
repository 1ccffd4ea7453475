// placeholder until the pages land
#include "reader/pages.h"
namespace reader {
void show_entry(console::Console&, widgets::ClockState&, std::uint8_t, std::uint8_t) {}
void show_credits_page(console::Console&, widgets::ClockState&, std::uint8_t) {}
void write_paced_line(console::Console& console, std::string_view text) {
  console.write_line(text);
  console.delay_ms(50);
}
void perform_steps(console::Console&, widgets::ClockState&, std::span<const PageStep>) {}
}  // namespace reader
