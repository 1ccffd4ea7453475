// Shows frames on the curses screen, sending only the cells that changed since the last one.
#pragma once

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
  // Draws everything again for the curses screen's current size, or, when it is smaller than
  // the text screen, a notice saying so; frames then wait until it is large enough.
  void redraw();

 private:
  void draw_cell(int column, int row, Cell cell);
  void show_cursor();

  const CursesSession& session_;
  TextScreen shown_{};   // what the terminal shows
  TextScreen wanted_{};  // the last frame handed over
  std::vector<CellChange> changes_;
  int cursor_column_ = 1, cursor_row_ = 1;
  CursorShape cursor_shape_{};
  bool cursor_visible_ = false;  // as the terminal shows it
  bool too_small_ = false;
};

}  // namespace console::terminal
