#include "console/terminal/screen_writer.h"

#include <unistd.h>

#include <string>
#include <vector>

#include "console/cp437.h"
#include "console/host/write_all.h"
#include "console/terminal/cell_change.h"
#include "console/terminal/direct_color.h"
#include "console/terminal/glyph_fallback.h"
#include "console/terminal/size_notice.h"

namespace console::terminal {

// The two ways differ only in how a cell's colours (and so its bytes) are sent: through curses'
// colour pairs, which curses then sends its own way, or as 24-bit colour escape sequences written
// straight to the terminal, past curses. Either way curses clears the terminal and sets the
// cursor's visibility.
class CellOutput {
 public:
  explicit CellOutput(const CursesSession& session) : session_(session) {}
  virtual ~CellOutput() = default;

  // The whole terminal blank in its own colours, before everything is drawn again.
  virtual void clear_terminal() = 0;
  // The text screen's top-left cell stands at 0-based (`origin_line`, `origin_column`).
  virtual void put(const CellChange& change, int origin_line, int origin_column) = 0;
  virtual void place_cursor(int line, int column) = 0;
  // What was put goes out.
  virtual void flush() = 0;
  // After the terminal was given back: what it is set to is not known any more.
  virtual void forget() {}

  void set_cursor_visible(bool visible) {
    flush();  // curs_set writes at once
    leaveok(stdscr, visible ? FALSE : TRUE);
    curs_set(visible ? 1 : 0);
    if (visible && !session_.underline_cursor().empty()) send(session_.underline_cursor());
  }

 protected:
  virtual void send(const std::string& bytes) = 0;
  const CursesSession& session_;
};

namespace {

class CursesCells final : public CellOutput {
 public:
  using CellOutput::CellOutput;

  void clear_terminal() override { erase(); }

  void put(const CellChange& change, int origin_line, int origin_column) override {
    const Rendition look = session_.rendition(change.cell.attribute);
    const int line = origin_line + change.row - 1;
    const int x = origin_column + change.column - 1;
    if (session_.utf8()) {
      wchar_t text[2] = {static_cast<wchar_t>(kCp437Glyphs[change.cell.character]), 0};
      cchar_t wide;
      setcchar(&wide, text, look.attrs, look.pair, nullptr);
      mvadd_wch(line, x, &wide);
    } else {
      mvaddch(line, x, fallback_glyph(change.cell.character) | look.attrs | COLOR_PAIR(look.pair));
    }
  }

  void place_cursor(int line, int column) override { move(line, column); }
  void flush() override { refresh(); }

 private:
  void send(const std::string& bytes) override { putp(bytes.c_str()); }
};

class DirectCells final : public CellOutput {
 public:
  using CellOutput::CellOutput;

  void clear_terminal() override {
    // Curses clears in the terminal's own colours (and takes the alternate screen, the first
    // time); the cells follow in direct colour. Cells written past curses are unknown to it, so
    // it must clear the whole screen.
    erase();
    clearok(curscr, TRUE);
    refresh();
    forget();
  }

  void put(const CellChange& change, int origin_line, int origin_column) override {
    if (!pending_.empty() && (origin_line != line_ || origin_column != column_)) flush_cells();
    line_ = origin_line;
    column_ = origin_column;
    pending_.push_back(change);
  }

  void place_cursor(int line, int column) override {
    flush_cells();
    if (bytes_.empty() && placed_line_ == line && placed_column_ == column) return;
    placed_line_ = line;
    placed_column_ = column;
    bytes_ += "\x1b[" + std::to_string(line + 1) + ";" + std::to_string(column + 1) + "H";
  }

  void flush() override {
    flush_cells();
    if (bytes_.empty()) return;
    // Kept at while the terminal is full; when it is gone, the hang-up check ends the run.
    host::write_all(STDOUT_FILENO, bytes_, [] {});
    bytes_.clear();
  }

  void forget() override {
    attribute_ = -1;
    placed_line_ = -1;
  }

 private:
  void send(const std::string& bytes) override { bytes_ += bytes; }

  void flush_cells() {
    if (pending_.empty()) return;
    append_direct_cells(pending_, line_, column_, attribute_, bytes_);
    pending_.clear();
    placed_line_ = -1;  // the terminal's cursor stands after the last cell
  }

  std::vector<CellChange> pending_;
  int line_ = 0, column_ = 0;
  std::string bytes_;
  int attribute_ = -1;  // what the terminal is set to, -1 when not known
  int placed_line_ = -1, placed_column_ = -1;
};

}  // namespace

ScreenWriter::ScreenWriter(const CursesSession& session) : session_(session) {
  if (session.direct_color()) {
    output_ = std::make_unique<DirectCells>(session);
  } else {
    output_ = std::make_unique<CursesCells>(session);
  }
}

ScreenWriter::~ScreenWriter() = default;

void ScreenWriter::forget_terminal() {
  cursor_visible_ = -1;
  output_->forget();
  redraw_ = true;
}

void ScreenWriter::resized() {
  redraw_ = true;
  too_small_ = LINES < kRows || COLS < kColumns;
  if (!too_small_) {
    origin_line_ = (LINES - kRows) / 2;
    origin_column_ = (COLS - kColumns) / 2;
    return;
  }
  output_->clear_terminal();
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
  if (everything) {
    redraw_ = false;
    output_->clear_terminal();
    for (int row = 1; row <= kRows; ++row) {
      for (int column = 1; column <= kColumns; ++column) {
        output_->put(CellChange{column, row, frame.screen.at(column, row)}, origin_line_,
                     origin_column_);
      }
    }
  } else {
    for (const std::uint16_t offset : changes.cells) {
      output_->put(
          CellChange{offset % kColumns + 1, offset / kColumns + 1, frame.screen.cells[offset]},
          origin_line_, origin_column_);
    }
  }
  show_cursor(frame, everything);
  output_->flush();
}

void ScreenWriter::show_cursor(const Frame& frame, bool placed_anew) {
  const bool visible = frame.cursor_shape.visible;
  if (visible) output_->place_cursor(cursor_line(), cursor_column());
  if (placed_anew || cursor_visible_ != static_cast<int>(visible)) {
    cursor_visible_ = visible;
    output_->set_cursor_visible(visible);
  }
}

}  // namespace console::terminal
