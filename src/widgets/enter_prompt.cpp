#include "widgets/enter_prompt.h"

#include <array>
#include <string_view>

#include "console/keys.h"

namespace widgets {

namespace {
constexpr std::array<char, 9> kPromptText = {'-', '=', 'E', 'n', 't', 'e', 'r', '=', '-'};
constexpr int kPromptRow = 24;
constexpr int kPromptColumn = 35;  // character k stands at column 34 + k
constexpr int kCentrePair = 5;

// Pair p is characters p and 10 - p; the centre pair is one cell, written twice.
void write_pair(console::Console& console, int p) {
  // Pair 2 stands at columns 36 and 42, pair 5 twice at column 39.
  console.goto_xy(kPromptColumn - 1 + p, kPromptRow);
  console.write_char(static_cast<std::uint8_t>(kPromptText[p - 1]));
  console.goto_xy(kPromptColumn + 9 - p, kPromptRow);
  console.write_char(static_cast<std::uint8_t>(kPromptText[9 - p]));
}
}  // namespace

void enter_prompt(console::Console& console, const ClockState& clock) {
  console.goto_xy(kPromptColumn, kPromptRow);
  console.set_colors(1, 0);
  console.write_text(std::string_view(kPromptText.data(), kPromptText.size()));
  // A press anywhere is Enter.
  console::PointerTargets anywhere;
  anywhere.press_anywhere = console::keys::kEnterKey;
  const console::ScopedPointerTargets pointing(console, anywhere);

  int light = 1;
  int direction = +1;
  std::uint8_t trail_color = 1;
  int last_key = -1;
  for (;;) {
    // With less motion asked for, the prompt keeps its first colours; it reads keys and pauses
    // all the same, frame by frame.
    if (!console.reduced_motion()) {
      console.set_text_color(15);
      write_pair(console, light);
      if (direction < 0) {
        console.set_text_color(trail_color);
        write_pair(console, light + 1);
      } else if (light > 1) {
        console.set_text_color(7);
        write_pair(console, light - 1);
      }
    }

    light += direction;
    if (light == kCentrePair + 1) {
      direction = -1;
      light = kCentrePair - 1;
      trail_color = trail_color == 15 ? 1 : trail_color + 1;
    } else if (light == 0) {
      direction = +1;
      light = 2;
    }

    // One code a frame: an extended key spends two frames.
    if (console.key_pressed()) last_key = console.read_key();
    console.delay_ms(100);
    show_clock(console, clock);
    if (last_key == console::keys::kEnter) return;
  }
}

void page_break(console::Console& console, const ClockState& clock) {
  // The prompt's coordinates are for the whole screen; the smaller window set afterwards limits
  // the clearing to the page's inside.
  console.set_window(1, 1, 80, 25);
  enter_prompt(console, clock);
  console.set_window(2, 5, 78, 23);
  console.set_text_color(15);
  console.clear_window();
}

}  // namespace widgets
