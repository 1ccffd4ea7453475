#include "reader/pages.h"

#include <string>

#include "reader/document/document.h"
#include "reader/page_writing.h"
#include "widgets/box.h"
#include "widgets/enter_prompt.h"

namespace reader {

namespace {

constexpr std::uint16_t kPaceMs = 50;

// The snapshot slot a page saves the screen in; pages never nest, so one slot serves them all.
constexpr int kPageSlot = 1;

// The frame over rows 4 to 24 leaves the header bar in view; its colours, white on black, are
// the ones the page's text is written in.
void open_page_frame(console::Console& console) {
  widgets::draw_box(console, 1, 4, 79, 24, 15, 0, {}, 3, true);
  console.set_window(2, 5, 78, 23);
}

// The prompt writes on row 24 and the clock on row 2, both in whole-screen coordinates.
void prompt_on_whole_screen(console::Console& console, widgets::ClockState& clock) {
  console.set_window(1, 1, 80, 25);
  widgets::enter_prompt(console, clock);
}

// Holds the header clock off for as long as it lives, so the flag is clear again on every way
// out, an unwinding break included.
class ClockSuppression {
 public:
  explicit ClockSuppression(widgets::ClockState& clock) : clock_(clock) {
    clock_.clock_suppressed = true;
  }
  ~ClockSuppression() { clock_.clock_suppressed = false; }
  ClockSuppression(const ClockSuppression&) = delete;
  ClockSuppression& operator=(const ClockSuppression&) = delete;

 private:
  widgets::ClockState& clock_;
};

void show_art_page(console::Console& console, widgets::ClockState& clock) {
  // The text window is already the whole screen: every menu and page leaves it so.
  console.set_colors(7, 0);
  console.clear_window();
  write_art_lines(console, [&console](std::string_view line) { write_paced_line(console, line); });

  // No header bar is on the screen: the clock would write over the picture.
  const ClockSuppression suppressed(clock);
  widgets::enter_prompt(console, clock);
}

}  // namespace

void perform_steps(console::Console& console, widgets::ClockState& clock,
                   std::span<const PageStep> steps) {
  write_page_steps(console, steps, [&] { widgets::page_break(console, clock); });
}

void write_paced_line(console::Console& console, std::string_view text) {
  console.write_line(text);
  console.delay_ms(kPaceMs);
}

void show_entry(console::Console& console, widgets::ClockState& clock, std::uint8_t section,
                std::uint8_t subsection) {
  console.save_screen(kPageSlot);
  open_page_frame(console);
  // An entry the document does not hold leaves the frame empty; the prompt still waits.
  if (const CatalogueEntry* entry = find_entry(section, subsection)) {
    perform_steps(console, clock, entry->steps);
  }
  prompt_on_whole_screen(console, clock);
  console.restore_screen(kPageSlot);
}

void show_credits_page(console::Console& console, widgets::ClockState& clock, std::uint8_t n) {
  console.save_screen(kPageSlot);
  if (n == 1) {
    open_page_frame(console);
    perform_steps(console, clock, credits_steps());
    prompt_on_whole_screen(console, clock);
  } else if (n == 2) {
    show_art_page(console, clock);
  }
  console.restore_screen(kPageSlot);
}

}  // namespace reader
