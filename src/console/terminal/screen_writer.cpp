#include "console/terminal/screen_writer.h"

#include <string>

#include "console/cp437.h"
#include "console/terminal/glyph_fallback.h"

namespace console::terminal {

ScreenWriter::ScreenWriter(const CursesSession& session) : session_(session) {
  shown_.cells.fill(Cell{' ', 0x07});
  wanted_ = shown_;
}

void ScreenWriter::redraw() {
  erase();
  if (LINES < kRows || COLS < kColumns) {
    too_small_ = true;
    const std::string notice = "TALVIK needs a terminal of 80x25; this one is " +
                               std::to_string(COLS) + "x" + std::to_string(LINES) + ".";
    attrset(A_NORMAL);
    mvaddnstr(0, 0, notice.c_str(), COLS);
    refresh();
    return;
  }
  too_small_ = false;
  for (int row = 1; row <= kRows; ++row) {
    for (int column = 1; column <= kColumns; ++column) {
      draw_cell(column, row, wanted_.at(column, row));
    }
  }
  show_cursor();
  refresh();
}

void ScreenWriter::draw_cell(int column, int row, Cell cell) {
  const Rendition look = session_.rendition(cell.attribute);
  if (session_.utf8()) {
    wchar_t text[2] = {static_cast<wchar_t>(kCp437Glyphs[cell.character]), 0};
    cchar_t wide;
    setcchar(&wide, text, look.attrs, look.pair, nullptr);
    mvadd_wch(row - 1, column - 1, &wide);
  } else {
    mvaddch(row - 1, column - 1,
            fallback_glyph(cell.character) | look.attrs | COLOR_PAIR(look.pair));
  }
  shown_.at(column, row) = cell;
}

void ScreenWriter::show_cursor() {
  if (cursor_shape_.visible) move(cursor_row_ - 1, cursor_column_ - 1);
  if (cursor_shape_.visible == cursor_visible_) return;
  cursor_visible_ = cursor_shape_.visible;
  leaveok(stdscr, cursor_visible_ ? FALSE : TRUE);
  curs_set(cursor_visible_ ? 1 : 0);
  if (cursor_visible_ && !session_.underline_cursor().empty()) {
    putp(session_.underline_cursor().c_str());
  }
}

void ScreenWriter::show(const Frame& frame) {
  wanted_ = frame.screen;
  cursor_column_ = frame.cursor_column;
  cursor_row_ = frame.cursor_row;
  cursor_shape_ = frame.cursor_shape;
  if (too_small_) return;
  diff_screens(shown_, wanted_, changes_);
  for (const CellChange& change : changes_) draw_cell(change.column, change.row, change.cell);
  show_cursor();
  if (!changes_.empty() || cursor_shape_.visible) refresh();
}

}  // namespace console::terminal
