#include "reader/pages.h"

#include <string>

#include "reader/document/document.h"
#include "reader/page_writing.h"
#include "reader/screen_meanings.h"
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

// A framed page's steps and prompts, each page's meaning said as its prompt waits.
void show_framed_pages(console::Console& console, widgets::ClockState& clock,
                       const PageMeanings& meanings, std::span<const PageStep> steps) {
  open_page_frame(console);
  std::size_t page = 1;
  write_page_steps(console, steps, [&] {
    console.set_meaning(on_the_desktop(console, meanings.at_prompt(page++)));
    widgets::page_break(console, clock);
  });
  console.set_meaning(on_the_desktop(console, meanings.at_prompt(page)));
  prompt_on_whole_screen(console, clock);
}

void show_art_page(console::Console& console, widgets::ClockState& clock) {
  console.set_meaning(art_meaning(false));
  // The text window is already the whole screen: every menu and page leaves it so.
  console.set_colors(7, 0);
  console.clear_window();
  write_art_lines(console, [&console](std::string_view line) { write_paced_line(console, line); });

  // No header bar is on the screen: the clock would write over the picture.
  const ClockSuppression suppressed(clock);
  console.set_meaning(art_meaning(true));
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
  // An entry the document does not hold leaves the frame empty; the prompt still waits.
  const CatalogueEntry* entry = find_entry(section, subsection);
  const std::span<const PageStep> steps =
      entry != nullptr ? entry->steps : std::span<const PageStep>{};
  show_framed_pages(console, clock,
                    PageMeanings(console::ScreenMeaning::Kind::kEntry, section, subsection, steps),
                    steps);
  console.restore_screen(kPageSlot);
}

void show_credits_page(console::Console& console, widgets::ClockState& clock, std::uint8_t n) {
  console.save_screen(kPageSlot);
  if (n == 1) {
    show_framed_pages(console, clock,
                      PageMeanings(console::ScreenMeaning::Kind::kCredits, 8, 1, credits_steps()),
                      credits_steps());
  } else if (n == 2) {
    show_art_page(console, clock);
  }
  console.restore_screen(kPageSlot);
}

}  // namespace reader
