// The steps a framed page performs, and helpers to write a page's table of steps as data.
#pragma once

#include <cstdint>
#include <string_view>

namespace reader {

enum class StepKind : std::uint8_t {
  kText,        // write_line(text)
  kComposite,   // write_text(text), then write_line(text2)
  kBlank,       // write_line() with no text
  kPageBreak,   // page_break(): prompt, then a cleared reading window
  kPlaceRow18,  // goto_xy(1, 18) in the reading window
  kColor,       // set_text_color(color)
};

// Texts are UTF-8 in the source (CP437 glyphs written as their Unicode characters, code 9 as
// "\t") and are turned into CP437 bytes when the page is shown.
struct PageStep {
  StepKind kind;
  std::string_view text;
  std::string_view text2;
  std::uint8_t color;
};

constexpr PageStep text_line(std::string_view t) { return {StepKind::kText, t, {}, 0}; }
constexpr PageStep composite_line(std::string_view a, std::string_view b) {
  return {StepKind::kComposite, a, b, 0};
}
constexpr PageStep blank_line() { return {StepKind::kBlank, {}, {}, 0}; }
constexpr PageStep break_page() { return {StepKind::kPageBreak, {}, {}, 0}; }
constexpr PageStep place_row18() { return {StepKind::kPlaceRow18, {}, {}, 0}; }
constexpr PageStep color_change(std::uint8_t c) { return {StepKind::kColor, {}, {}, c}; }

}  // namespace reader
