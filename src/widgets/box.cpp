/*
 * Draws a framed box row by row: the top border, the blank inner rows and the bottom border, then
 * the shadow cells and the title over what is already there. Each bordered row is composed as one
 * string before it is written.
 */
#include "widgets/box.h"

#include <string>

namespace widgets {

namespace {
// Offsets into one style's eight entries, so the order must match that of kFrameChars.
enum FramePart {
  kTopLeft,
  kTopRight,
  kBottomLeft,
  kBottomRight,
  kHorizontal,
  kVertical,
  kLeftTee,
  kRightTee
};

// A border line: `first`, `inner` horizontals, `last`.
std::string frame_line(std::uint8_t first, std::uint8_t horizontal, int inner, std::uint8_t last) {
  std::string line(1, static_cast<char>(first));
  line.append(static_cast<std::size_t>(inner), static_cast<char>(horizontal));
  line += static_cast<char>(last);
  return line;
}
}  // namespace

void draw_box(console::Console& console, int left, int top, int right, int bottom, std::uint8_t fg,
              std::uint8_t bg, std::string_view title, FrameStyle style, bool shadow) {
  // The mask keeps the index within the table: style 2 starts at entry 16.
  const std::uint8_t* chars = &kFrameChars[static_cast<std::size_t>(style & 3) * 8];
  // One less than the box's width: left 1 and right 80 give 79, so a row is 1 + 78 + 1 characters.
  const int w = right - left;

  console.set_colors(fg, bg);
  console.goto_xy(left, top);
  console.write_text(frame_line(chars[kTopLeft], chars[kHorizontal], w - 1, chars[kTopRight]));
  console.write_line();

  const std::string inner_row = frame_line(chars[kVertical], ' ', w - 1, chars[kVertical]);
  for (int r = top + 1; r <= bottom - 1; ++r) {
    console.goto_xy(left, r);
    console.write_text(inner_row);
    if (shadow) console.set_cell_attr(right + 1, r, kShadowAttribute);
    console.write_line();
  }

  console.goto_xy(left, bottom);
  console.write_text(
      frame_line(chars[kBottomLeft], chars[kHorizontal], w - 1, chars[kBottomRight]));
  if (shadow) {
    console.set_cell_attr(right + 1, bottom, kShadowAttribute);
    for (int c = left + 2; c <= right + 1; ++c) {
      console.set_cell_attr(c, bottom + 1, kShadowAttribute);
    }
  }

  // The title and its separator overwrite rows top + 1 and top + 2.
  if (!title.empty()) {
    const int n = static_cast<int>(title.size());
    // Integer division leaves an odd spare column on the title's left.
    console.goto_xy(left + (w - n + 2) / 2, top + 1);
    console.write_line(title);
    console.goto_xy(left, top + 2);
    console.write_text(frame_line(chars[kLeftTee], chars[kHorizontal], w - 1, chars[kRightTee]));
    console.write_line();
  }
}

}  // namespace widgets
