#include "console/terminal/screen_writer.h"

#include <unistd.h>

#include <string>

#include "console/cp437.h"
#include "console/host/write_all.h"
#include "console/terminal/direct_color.h"
#include "console/terminal/glyph_fallback.h"

namespace console::terminal {

ScreenWriter::ScreenWriter(const CursesSession& session) : session_(session) {
  shown_.cells.fill(Cell{' ', 0x07});
  wanted_ = shown_;
}

void ScreenWriter::forget_terminal() {
  cursor_visible_ = !cursor_shape_.visible;  // so the next frame sets it either way
  direct_attribute_ = -1;
  placed_line_ = -1;
}

void ScreenWriter::redraw() {
  erase();
  if (LINES < kRows || COLS < kColumns) {
    too_small_ = true;
    const std::string notice = "TALVIK needs a terminal of 80x25; this one is " +
                               std::to_string(COLS) + "x" + std::to_string(LINES) + ".";
    attrset(A_NORMAL);
    mvaddnstr(0, 0, notice.c_str(), COLS);
    // Cells written in direct colour are unknown to curses: have it clear the whole screen.
    if (session_.direct_color()) clearok(curscr, TRUE);
    refresh();
    return;
  }
  too_small_ = false;
  origin_line_ = (LINES - kRows) / 2;
  origin_column_ = (COLS - kColumns) / 2;
  changes_.clear();
  for (int row = 1; row <= kRows; ++row) {
    for (int column = 1; column <= kColumns; ++column) {
      changes_.push_back(CellChange{column, row, wanted_.at(column, row)});
    }
  }
  if (session_.direct_color()) {
    // Curses clears the whole screen in the terminal's own colours (and takes the alternate
    // screen, the first time); the cells follow in direct colour.
    clearok(curscr, TRUE);
    refresh();
    direct_attribute_ = -1;
    placed_line_ = -1;
  }
  draw(changes_);
  show_cursor();
  if (session_.direct_color()) {
    flush_direct();
  } else {
    refresh();
  }
}

void ScreenWriter::draw(const std::vector<CellChange>& changes) {
  if (session_.direct_color()) {
    append_direct_cells(changes, origin_line_, origin_column_, direct_attribute_, direct_);
    for (const CellChange& change : changes) shown_.at(change.column, change.row) = change.cell;
    return;
  }
  for (const CellChange& change : changes) draw_cell(change.column, change.row, change.cell);
}

void ScreenWriter::draw_cell(int column, int row, Cell cell) {
  const Rendition look = session_.rendition(cell.attribute);
  const int line = origin_line_ + row - 1;
  const int x = origin_column_ + column - 1;
  if (session_.utf8()) {
    wchar_t text[2] = {static_cast<wchar_t>(kCp437Glyphs[cell.character]), 0};
    cchar_t wide;
    setcchar(&wide, text, look.attrs, look.pair, nullptr);
    mvadd_wch(line, x, &wide);
  } else {
    mvaddch(line, x, fallback_glyph(cell.character) | look.attrs | COLOR_PAIR(look.pair));
  }
  shown_.at(column, row) = cell;
}

void ScreenWriter::show_cursor() {
  if (cursor_shape_.visible) {
    if (!session_.direct_color()) {
      move(cursor_line(), cursor_column());
    } else if (!direct_.empty() || placed_line_ != cursor_line() ||
               placed_column_ != cursor_column()) {
      placed_line_ = cursor_line();
      placed_column_ = cursor_column();
      direct_ += "\x1b[" + std::to_string(placed_line_ + 1) + ";" +
                 std::to_string(placed_column_ + 1) + "H";
    }
  }
  if (cursor_shape_.visible == cursor_visible_) return;
  cursor_visible_ = cursor_shape_.visible;
  if (session_.direct_color()) flush_direct();  // curs_set writes at once
  leaveok(stdscr, cursor_visible_ ? FALSE : TRUE);
  curs_set(cursor_visible_ ? 1 : 0);
  if (cursor_visible_ && !session_.underline_cursor().empty()) {
    if (session_.direct_color()) {
      direct_ += session_.underline_cursor();
    } else {
      putp(session_.underline_cursor().c_str());
    }
  }
}

void ScreenWriter::flush_direct() {
  // Kept at while the terminal is full; when it is gone, the hang-up check ends the run.
  host::write_all(STDOUT_FILENO, direct_, [] {});
  direct_.clear();
}

void ScreenWriter::show(const Frame& frame) {
  wanted_ = frame.screen;
  cursor_column_ = frame.cursor_column;
  cursor_row_ = frame.cursor_row;
  cursor_shape_ = frame.cursor_shape;
  if (too_small_) return;
  diff_screens(shown_, wanted_, changes_);
  draw(changes_);
  show_cursor();
  if (session_.direct_color()) {
    if (!direct_.empty()) flush_direct();
  } else if (!changes_.empty() || cursor_shape_.visible) {
    refresh();
  }
}

}  // namespace console::terminal
