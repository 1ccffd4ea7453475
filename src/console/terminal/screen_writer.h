// Shows frames on the terminal, sending only the cells that changed since the last one.
#pragma once

#include <string>
#include <vector>

#include "console/platform.h"
#include "console/terminal/curses_session.h"
#include "console/terminal/screen_diff.h"

namespace console::terminal {

class ScreenWriter {
 public:
  // The terminal is taken to show a blank screen: spaces, light grey on black.
  explicit ScreenWriter(const CursesSession& session);

  // Sends what changed between the frame shown and `frame`, and places the cursor.
  void show(const Frame& frame);
  // Draws everything again for the terminal's current size: the text screen centred, the
  // surround blank in the terminal's own colours; or, when the terminal is smaller than the
  // text screen, a notice saying so, and frames wait until it is large enough.
  void redraw();
  // After the terminal was given back for a while: nothing about it is known any more.
  void forget_terminal();

  bool too_small() const { return too_small_; }
  // The frame's cursor on the terminal, 0-based line and column.
  int cursor_line() const { return origin_line_ + cursor_row_ - 1; }
  int cursor_column() const { return origin_column_ + cursor_column_ - 1; }

 private:
  void draw(const std::vector<CellChange>& changes);
  void draw_cell(int column, int row, Cell cell);
  void show_cursor();
  void flush_direct();

  const CursesSession& session_;
  TextScreen shown_{};   // what the terminal shows
  TextScreen wanted_{};  // the last frame handed over
  std::vector<CellChange> changes_;
  int origin_line_ = 0, origin_column_ = 0;  // where the text screen's top-left cell is
  int cursor_column_ = 1, cursor_row_ = 1;
  CursorShape cursor_shape_{};
  bool cursor_visible_ = false;  // as the terminal shows it
  bool too_small_ = false;
  // With direct colour, cells bypass curses: the bytes waiting to go out and the attribute
  // the terminal is set to (-1 unknown).
  std::string direct_;
  int direct_attribute_ = -1;
  int placed_line_ = -1, placed_column_ = -1;  // where the terminal's cursor was last put
};

}  // namespace console::terminal
