// The bytes that put cells on the terminal: a move where a cell does not follow the one before,
// the colours only where they change, then the glyph.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "console/text_screen.h"

namespace console::terminal {

// What it needs to know of the terminal, in the terminal's own terms (from its terminfo entry).
struct TerminalTerms {
  int line_count = 25, column_count = 80;
  std::function<std::string(int line, int column)> move_to;  // cup, 0-based
  std::string left_one;                                      // cub1; empty when none
  // Writing the terminal's bottom-right cell scrolls it (auto margins without the newline
  // glitch); margins_off and margins_on switch auto margins off and on, empty when it cannot.
  bool last_cell_scrolls = false;
  std::string margins_off, margins_on;
};

// How a cell's glyph and colours become bytes: the one place where terminals differ in what they
// are sent. `glyph` gives the character's bytes and says whether it is a character of the
// terminal's alternate (line-drawing) set; `colours` appends what sets a PC attribute, with that
// set or without, from whatever the terminal was set to.
struct CellLooks {
  std::function<void(std::uint8_t character, std::string& out, bool& alternate)> glyph;
  std::function<void(std::uint8_t attribute, bool alternate, std::string& out)> colours;
};

class CellBytes {
 public:
  CellBytes(TerminalTerms terms, CellLooks looks)
      : terms_(std::move(terms)), looks_(std::move(looks)) {}

  // Appends what shows `cell` at 0-based (`line`, `column`) of the terminal.
  void put(int line, int column, Cell cell, std::string& out);
  // Appends a move of the terminal's cursor to (`line`, `column`), if it is not there.
  void place_cursor(int line, int column, std::string& out);
  // What the terminal is set to and where its cursor is are no longer known (curses drew, or
  // the terminal was given back).
  void forget();
  void resize(int lines, int columns) {
    terms_.line_count = lines;
    terms_.column_count = columns;
    forget();
  }

 private:
  void move(int line, int column, std::string& out);

  TerminalTerms terms_;
  CellLooks looks_;
  int line_ = -1, column_ = -1;  // where the terminal's cursor is; -1 not known
  int looks_set_ = -1;           // the attribute (and alternate-set bit 8) set; -1 not known
  std::string glyph_;
};

}  // namespace console::terminal
