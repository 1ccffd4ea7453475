#include "console/terminal/screen_writer.h"

#include <unistd.h>

#include <string>
#include <vector>

#include "console/cp437.h"
#include "console/host/write_all.h"
#include "console/terminal/direct_color.h"
#include "console/terminal/glyph_fallback.h"
#include "console/terminal/size_notice.h"

namespace console::terminal {

namespace {

// tputs and vid_puts hand out bytes one at a time, with no context: they go here.
std::string* g_bytes = nullptr;

int append_byte(int ch) {
  g_bytes->push_back(static_cast<char>(ch));
  return ch;
}

// The one choice between terminals: a PC attribute sent through curses' colour pairs (and video
// attributes, for terminals with 8 colours or none), or as 24-bit colour.
CellLooks looks_of(const CursesSession& session) {
  CellLooks looks;
  if (session.utf8()) {
    looks.glyph = [](std::uint8_t ch, std::string& out, bool& alternate) {
      append_utf8(out, kCp437Glyphs[ch]);
      alternate = false;
    };
  } else {
    looks.glyph = [](std::uint8_t ch, std::string& out, bool& alternate) {
      const chtype glyph = fallback_glyph(ch);
      out += static_cast<char>(glyph & A_CHARTEXT);
      alternate = (glyph & A_ALTCHARSET) != 0;
    };
  }
  if (session.direct_color()) {
    looks.colours = [](std::uint8_t attribute, bool, std::string& out) {
      append_direct_colours(attribute, out);
    };
  } else {
    looks.colours = [&session](std::uint8_t attribute, bool alternate, std::string& out) {
      const Rendition look = session.rendition(attribute);
      g_bytes = &out;
      vid_puts(look.attrs | (alternate ? A_ALTCHARSET : A_NORMAL), look.pair, nullptr, append_byte);
      g_bytes = nullptr;
    };
  }
  return looks;
}

}  // namespace

ScreenWriter::ScreenWriter(const CursesSession& session)
    : session_(session), cells_(session.terms(), looks_of(session)) {}

void ScreenWriter::flush() {
  if (bytes_.empty()) return;
  // Kept at while the terminal is full; when it is gone, the hang-up check ends the run.
  host::write_all(STDOUT_FILENO, bytes_, [] {});
  bytes_.clear();
}

void ScreenWriter::hand_back() {
  if (colours_set_) {
    if (session_.direct_color()) {
      CursesSession::append_capability("sgr0", bytes_);
    } else {
      g_bytes = &bytes_;
      vid_puts(A_NORMAL, 0, nullptr, append_byte);
      g_bytes = nullptr;
    }
    colours_set_ = false;
  }
  flush();
  cells_.forget();
}

void ScreenWriter::clear_terminal() {
  hand_back();
  // What curses believes the terminal shows is wrong since cells went past it: it must clear the
  // whole terminal, which also takes the alternate screen the first time.
  erase();
  clearok(curscr, TRUE);
  refresh();
}

void ScreenWriter::forget_terminal() {
  cursor_visible_ = -1;
  cells_.forget();
  redraw_ = true;
}

void ScreenWriter::resized() {
  redraw_ = true;
  cells_.resize(LINES, COLS);
  too_small_ = LINES < kRows || COLS < kColumns;
  if (!too_small_) {
    origin_line_ = (LINES - kRows) / 2;
    origin_column_ = (COLS - kColumns) / 2;
    return;
  }
  clear_terminal();
  attrset(A_NORMAL);
  const std::vector<std::string> notice = size_notice(COLS, LINES);
  for (std::size_t i = 0; i < notice.size(); ++i) {
    mvaddnstr(static_cast<int>(i), 0, notice[i].c_str(), COLS);
  }
  refresh();
}

void ScreenWriter::show(const Frame& frame, const Changes& changes) {
  cursor_column_ = frame.cursor_column;
  cursor_row_ = frame.cursor_row;
  if (too_small_) return;
  const bool everything = redraw_;
  if (!everything && !changes.any()) return;
  const auto put = [&](int offset) {
    cells_.put(origin_line_ + offset / kColumns, origin_column_ + offset % kColumns,
               frame.screen.cells[offset], bytes_);
  };
  if (everything) {
    redraw_ = false;
    clear_terminal();
    for (int offset = 0; offset < kCells; ++offset) put(offset);
  } else {
    for (const std::uint16_t offset : changes.cells) put(offset);
  }
  colours_set_ = colours_set_ || everything || !changes.cells.empty();
  show_cursor(frame.cursor_shape.visible, everything);
  flush();
}

void ScreenWriter::show_cursor(bool visible, bool anew) {
  if (visible) cells_.place_cursor(cursor_line(), cursor_column(), bytes_);
  if (!anew && cursor_visible_ == static_cast<int>(visible)) return;
  cursor_visible_ = visible;
  flush();  // curs_set writes at once
  curs_set(visible ? 1 : 0);
  if (visible) bytes_ += session_.underline_cursor();
}

}  // namespace console::terminal
