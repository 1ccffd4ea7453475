// Follows the cursor through what a curses program writes, to tell which glyph lands in which
// cell: enough of an xterm for the benches to see when something shows on screen.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace bench {

// It knows the cursor moves ncurses uses on an xterm; erasing is ignored, so a test of a row must
// start from a fresh tracker fed from a known point (a clear screen and a home).
class CursorTracker {
 public:
  void feed(std::string_view bytes) {
    for (const char c : bytes) step(static_cast<unsigned char>(c));
  }
  // The glyphs (UTF-8) of `row`, columns `first` to `last`; a cell never written reads " ".
  std::string text(int row, int first, int last) const;
  // True while every cell reads blank: none written yet, or each last written with a space.
  bool blank() const;

 private:
  enum class State { kText, kEscape, kCsi, kSkipOne, kString };

  void step(unsigned char c);
  void text_byte(unsigned char c);
  int param(std::size_t index, int fallback) const;
  void csi(char final);

  static constexpr int kRows = 25, kColumns = 80;
  std::array<std::array<std::string, kColumns>, kRows> cells_;
  State state_ = State::kText;
  std::string params_;
  int row_ = 1, column_ = 1, saved_row_ = 1, saved_column_ = 1;
  int last_row_ = 1, last_column_ = 1;
  std::string last_glyph_;
};

}  // namespace bench
