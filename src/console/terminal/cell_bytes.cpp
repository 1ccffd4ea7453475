/*
 * Builds terminal output from a memory of the cursor's place and the colours set. Cells put left
 * to right along a row need no moves between them, and colours go out only on a change. Output
 * from elsewhere makes that memory wrong until forget clears it.
 */
#include "console/terminal/cell_bytes.h"

namespace console::terminal {

void CellBytes::forget() {
  line_ = -1;
  column_ = -1;
  looks_set_ = -1;
}

void CellBytes::move(int line, int column, std::string& out) {
  if (line == line_ && column == column_) return;
  if (line == line_ && column + 1 == column_ && !terms_.left_one.empty()) {
    out += terms_.left_one;
  } else {
    out += terms_.move_to(line, column);
  }
  line_ = line;
  column_ = column;
}

void CellBytes::place_cursor(int line, int column, std::string& out) { move(line, column, out); }

void CellBytes::put(int line, int column, Cell cell, std::string& out) {
  const bool last_cell = line == terms_.line_count - 1 && column == terms_.column_count - 1;
  // Without a way to stop the scroll this cell is left unwritten, and the remembered state stays
  // valid.
  if (last_cell && terms_.last_cell_scrolls && terms_.margins_off.empty()) return;
  glyph_.clear();
  bool alternate = false;
  looks_.glyph(cell.character, glyph_, alternate);
  move(line, column, out);
  const int looks = cell.attribute | (alternate ? 0x100 : 0);
  if (looks != looks_set_) {
    looks_.colours(cell.attribute, alternate, out);
    looks_set_ = looks;
  }
  if (last_cell && terms_.last_cell_scrolls) out += terms_.margins_off;
  out += glyph_;
  if (last_cell && terms_.last_cell_scrolls) out += terms_.margins_on;
  // In the last column the cursor waits at the edge (or has wrapped): where is not sure.
  if (column + 1 >= terms_.column_count) {
    // No real position matches -1, so the next move is sent in full.
    line_ = column_ = -1;
  } else {
    ++column_;
  }
}

}  // namespace console::terminal
