// Shows frames on the terminal: only the cells that changed, the text screen centred, or a notice
// when the terminal is too small for it.
#pragma once

#include <string>

#include "console/platform.h"
#include "console/terminal/cell_bytes.h"
#include "console/terminal/curses_session.h"

namespace console::terminal {

// Cells go to the terminal as the bytes of CellBytes, past curses' own screen, so a change of one
// cell costs a move and a character (and a colour only when it changes). Curses takes and gives
// back the terminal, clears it, shows the notice and the cursor.
class ScreenWriter {
 public:
  explicit ScreenWriter(const CursesSession& session);

  // Sends the cells `changes` lists and places the cursor; draws the whole frame instead when the
  // terminal needs everything again (a new size, after it was given back).
  void show(const Frame& frame, const Changes& changes);
  // Takes the terminal's current size (curses' LINES and COLS): when it is smaller than the text
  // screen, the notice saying so is drawn at once and frames wait; otherwise the next show draws
  // everything, centred, the surround blank in the terminal's own colours.
  void resized();
  // After the terminal was given back for a while: nothing about it is known any more.
  void forget_terminal();
  // Before curses gives the terminal back: the terminal's colours plain again.
  void hand_back();

  bool too_small() const { return too_small_; }
  // A show is needed to draw the whole frame again.
  bool wants_redraw() const { return redraw_ && !too_small_; }
  // Where the text screen's top-left cell is on the terminal, 0-based.
  int origin_line() const { return origin_line_; }
  int origin_column() const { return origin_column_; }
  // The frame's cursor on the terminal, 0-based line and column.
  int cursor_line() const { return origin_line_ + cursor_row_ - 1; }
  int cursor_column() const { return origin_column_ + cursor_column_ - 1; }

 private:
  // Clears the terminal through curses, in the terminal's own colours.
  void clear_terminal();
  void show_cursor(bool visible, bool anew);
  void flush();

  const CursesSession& session_;
  CellBytes cells_;
  std::string bytes_;                        // what waits to go out
  int origin_line_ = 0, origin_column_ = 0;  // where the text screen's top-left cell is
  int cursor_column_ = 1, cursor_row_ = 1;
  bool too_small_ = false;
  bool redraw_ = true;
  bool colours_set_ = false;  // cells were sent since the terminal's colours were last plain
  int cursor_visible_ = -1;   // as the terminal shows it: 0, 1, or -1 not known
};

}  // namespace console::terminal
