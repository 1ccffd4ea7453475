/*
 * Keeps a character-cell screen in memory, writes text into it through a window, and hands it to
 * the platform with a list of the cells that changed. Text goes through put, which moves the
 * cursor, wraps and scrolls; each changed cell's offset is recorded until present passes the list
 * on and empties it. Key reads, key tests and pauses present before they wait, so the user sees
 * what was written. Text writes and key reads end with a break check, which can leave by throwing
 * ProgramExit. The counted pause depends on loops_per_ms_, found by calibrate_delay or set from
 * outside.
 */
#include "console/console.h"

#include <algorithm>
#include <string>

#include "console/keys.h"
#include "console/program_exit.h"

namespace console {

namespace {
constexpr int kMaxEnvKey = 31;
// Cuts both the text of one write call and a value returned by get_env.
constexpr std::size_t kMaxText = 255;
}  // namespace

Console::Console(Platform& platform) : platform_(platform) {
  screen_.cells.fill(kBlankCell);
  // The presentation shows nothing of this screen yet.
  changed_.reserve(kCells);
  for (int offset = 0; offset < kCells; ++offset) mark_changed(offset);
  // Only the two colours are taken over, so the starting attribute does not blink.
  const std::uint8_t under = screen_.at(cursor_column_, cursor_row_).attribute;
  attribute_ = make_attribute(foreground(under), background(under));
}

void Console::set_colors(std::uint8_t fg, std::uint8_t bg) {
  set_text_color(fg);
  set_text_background(bg);
}

void Console::set_text_color(std::uint8_t color) {
  // Above 15 the colour blinks; the blink bit is cleared otherwise.
  attribute_ = make_attribute(color, background(attribute_), color > 15);
}

// Keeps the foreground and its blink bit, so set_colors may set the background last without losing
// a blinking text colour.
void Console::set_text_background(std::uint8_t color) {
  attribute_ = make_attribute(foreground(attribute_), color, blinks(attribute_));
}

void Console::set_window(int left, int top, int right, int bottom) {
  // A bad rectangle is ignored as a whole. The window therefore stays inside the screen, which
  // lets put and the scrolling index cells without bounds checks.
  if (left < 1 || left > right || right > kColumns || top < 1 || top > bottom || bottom > kRows) {
    return;
  }
  window_ = Window{left, top, right, bottom};
  cursor_column_ = left;
  cursor_row_ = top;
}

void Console::clear_window() {
  const Cell blank{' ', attribute_};
  for (int row = window_.top; row <= window_.bottom; ++row) {
    for (int column = window_.left; column <= window_.right; ++column) store(column, row, blank);
  }
  cursor_column_ = window_.left;
  cursor_row_ = window_.top;
}

// With the window's left edge at column 10, x = 3 puts the cursor in screen column 12, and where_x
// gives 3 again. A position outside the window leaves the cursor where it was.
void Console::goto_xy(int x, int y) {
  if (x < 1 || x > window_.width() || y < 1 || y > window_.height()) return;
  cursor_column_ = window_.left + x - 1;
  cursor_row_ = window_.top + y - 1;
}

std::uint8_t Console::where_x() const {
  return static_cast<std::uint8_t>(cursor_column_ - window_.left + 1);
}

std::uint8_t Console::where_y() const {
  return static_cast<std::uint8_t>(cursor_row_ - window_.top + 1);
}

void Console::mark_changed(int offset) {
  // The flag keeps each offset in the list once, so the list stays within the kCells entries
  // reserved at construction.
  if (dirty_[offset]) return;
  dirty_[offset] = true;
  changed_.push_back(static_cast<std::uint16_t>(offset));
}

void Console::store(int column, int row, Cell cell) {
  const int offset = TextScreen::offset(column, row);
  Cell& target = screen_.cells[offset];
  // Rewriting a cell with what it already holds reports nothing. A cell changed and then changed
  // back before the next present is still reported.
  if (target != cell) {
    target = cell;
    mark_changed(offset);
  }
}

// Backspace moves left without erasing and stops at the window's edge. Code 10 keeps the column
// and code 13 keeps the row, so a full line end needs both.
void Console::put(std::uint8_t ch) {
  switch (ch) {
    case 7: platform_.bell(); return;
    case 8:
      if (cursor_column_ > window_.left) --cursor_column_;
      return;
    case 10: line_step(); return;
    case 13: cursor_column_ = window_.left; return;
    default:
      store(cursor_column_, cursor_row_, Cell{ch, attribute_});
      // The wrap happens as soon as the last column is filled, not at the next character, so
      // writing the window's bottom right cell scrolls at once.
      if (++cursor_column_ > window_.right) {
        line_step();
        cursor_column_ = window_.left;
      }
  }
}

void Console::line_step() {
  if (cursor_row_ < window_.bottom) {
    ++cursor_row_;
  } else {
    scroll_window_up();
  }
}

void Console::scroll_window_up() {
  // Rows are copied from the top down, so each is read before it is overwritten. A window one row
  // high skips this loop and is only blanked.
  for (int row = window_.top; row < window_.bottom; ++row) {
    for (int column = window_.left; column <= window_.right; ++column) {
      store(column, row, screen_.at(column, row + 1));
    }
  }
  const Cell blank{' ', attribute_};
  for (int column = window_.left; column <= window_.right; ++column) {
    store(column, window_.bottom, blank);
  }
}

void Console::write_text(std::string_view text, int width) {
  text = text.substr(0, std::min(text.size(), kMaxText));
  // Width 5 with "abc" puts two spaces first; text longer than the field is written whole. The
  // padding goes through put, so it can wrap and scroll too.
  for (int pad = width - static_cast<int>(text.size()); pad > 0; --pad) put(' ');
  for (char ch : text) put(static_cast<std::uint8_t>(ch));
  break_check();
}

void Console::write_char(std::uint8_t ch, int width) {
  for (int pad = width - 1; pad > 0; --pad) put(' ');
  put(ch);
  break_check();
}

void Console::write_number(long value, int width) { write_text(std::to_string(value), width); }

// Text that exactly fills the rest of a row has already wrapped, so the line end then leaves an
// empty row beneath it.
void Console::write_line(std::string_view text) {
  text = text.substr(0, std::min(text.size(), kMaxText));
  for (char ch : text) put(static_cast<std::uint8_t>(ch));
  put(13);
  put(10);
  break_check();
}

void Console::fill_screen(std::uint8_t ch, std::uint8_t attr) {
  const Cell cell{ch, attr};
  for (int offset = 0; offset < kCells; ++offset) {
    if (screen_.cells[offset] != cell) {
      screen_.cells[offset] = cell;
      mark_changed(offset);
    }
  }
}

void Console::set_cell_attr(int column, int row, std::uint8_t attr) {
  if (column < 1 || column > kColumns || row < 1 || row > kRows) return;
  Cell cell = screen_.at(column, row);
  cell.attribute = attr;
  store(column, row, cell);
}

void Console::save_screen(int slot) {
  if (slot < 1 || slot > 2) return;
  snapshots_[slot - 1] = screen_;
}

// Brings back the cells only; cursor, window and current attribute stay as they are. Cells are
// compared one by one so that those that differ reach the change list.
void Console::restore_screen(int slot) {
  if (slot < 1 || slot > 2) return;
  const TextScreen& saved = snapshots_[slot - 1];
  for (int offset = 0; offset < kCells; ++offset) {
    if (screen_.cells[offset] != saved.cells[offset]) {
      screen_.cells[offset] = saved.cells[offset];
      mark_changed(offset);
    }
  }
}

void Console::set_cursor_shape(std::uint8_t start_line, std::uint8_t end_line, bool visible) {
  // Hidden cursors all get the same shape, so hiding one again with other line numbers does not
  // count as a change.
  cursor_shape_ = visible ? CursorShape{start_line, end_line, true} : CursorShape{1, 0, false};
}

void Console::present() {
  // A hidden cursor's moves are not reported. Showing it later changes the shape, which reports it
  // at its current position.
  const bool cursor_moved =
      cursor_shape_.visible && (cursor_column_ != shown_column_ || cursor_row_ != shown_row_);
  const bool cursor_changed = cursor_moved || cursor_shape_ != shown_shape_;
  shown_column_ = cursor_column_;
  shown_row_ = cursor_row_;
  shown_shape_ = cursor_shape_;
  // Cells are mostly written in screen order already; a scroll or a restore lists them all.
  std::sort(changed_.begin(), changed_.end());
  // Flags and list must be reset together: a flag left set with its offset gone from the list
  // would make mark_changed skip that cell from then on.
  for (const std::uint16_t offset : changed_) dirty_[offset] = false;
  // The list is handed over as it is and emptied afterwards, also when the call ends the run.
  struct ClearAfter {
    std::vector<std::uint16_t>& list;
    ~ClearAfter() { list.clear(); }
  } clear_after{changed_};
  // The targets first: whoever sees the screen they belong to can point at it.
  if (pointer_targets_pending_) {
    pointer_targets_pending_ = false;
    platform_.set_pointer_targets(pointer_targets_);
  }
  platform_.present(Frame{screen_, cursor_column_, cursor_row_, cursor_shape_},
                    Changes{changed_, cursor_changed});
}

void Console::set_pointer_targets(const PointerTargets& targets) {
  pointer_targets_ = targets;
  pointer_targets_pending_ = true;
}

void Console::set_meaning(const ScreenMeaning& meaning) {
  meaning_ = meaning;
  platform_.set_meaning(meaning_);
}

void Console::set_meaning_highlight(std::size_t item) {
  if (meaning_.kind != ScreenMeaning::Kind::kMenu || meaning_.highlighted == item) return;
  meaning_.highlighted = item;
  platform_.set_meaning(meaning_);
}

void Console::clear_pointer_targets() {
  pointer_targets_ = {};
  // Drops targets that no present has handed over yet, which would otherwise go out with the next
  // one.
  pointer_targets_pending_ = false;
  platform_.set_pointer_targets(pointer_targets_);
}

void Console::follow_wanted_wait() {
  // A wanted mode overwrites the one set by set_wait_mode and stays in force when the platform
  // later names none.
  if (const std::optional<WaitMode> wanted = platform_.wanted_wait()) wait_mode_ = *wanted;
}

void Console::break_check() {
  if (in_break_check_) return;
  if (platform_.take_break_request()) break_pending_ = true;
  if (!break_pending_) return;
  // Stays set for good, so output written while the exception unwinds cannot throw a second one.
  in_break_check_ = true;
  break_pending_ = false;
  while (platform_.keystroke_waiting()) platform_.wait_keystroke();
  // Uses put rather than write_text, which would come back into this check.
  for (std::uint8_t ch : {'^', 'C', '\r', '\n'}) put(ch);
  present();
  throw ProgramExit{255};
}

// Waits for a tick to change, counts passes through the whole next tick and divides by 70: 70000
// passes give 1000 per millisecond. Each trial then starts just after a tick change and succeeds
// if the tick is still the same after the pause.
template <class ReadTick>
void Console::calibrate_with(ReadTick read_tick) {
  loops_per_ms_ = 0;
  std::uint16_t first = read_tick();
  while (read_tick() == first) {
  }
  std::uint16_t t = read_tick();
  while (read_tick() == t) loops_per_ms_ = loops_per_ms_ + 1;
  loops_per_ms_ = loops_per_ms_ / 70;
  for (;;) {
    first = read_tick();
    while (read_tick() == first) {
    }
    t = read_tick();
    counted_delay_ms(55);
    if (read_tick() == t) return;
    // 1000 becomes 1000 - 20 - 1 = 979. At least 1 comes off each positive count, so the trials at
    // worst reach 0, where the pause runs no inner passes.
    loops_per_ms_ = shortened_count(loops_per_ms_);
  }
}

void Console::calibrate_delay() {
  // Whatever is to be shown goes out now, not inside a measured pause.
  present();
  if (const std::atomic<std::uint16_t>* counter = platform_.tick_counter()) {
    // Done with the counter however the calibration ends (a signal ends it from inside).
    struct CounterDone {
      Platform& platform;
      ~CounterDone() { platform.tick_counter_done(); }
    } const done{platform_};
    // Relaxed order is enough, since only the tick's value matters and no other data is read on
    // the strength of it.
    calibrate_with([counter] { return counter->load(std::memory_order_relaxed); });
  } else {
    calibrate_with([this] { return platform_.tick_count(); });
  }
}

template <class KeepGoing>
void Console::run_passes(std::uint16_t ms, KeepGoing keep_going) {
  // The mask test below finds multiples only for a power of two.
  static_assert((kPassesPerClockRead & (kPassesPerClockRead - 1)) == 0);
  // The counter is wider than ms: a 16-bit one would wrap at 65535 and the loop would not end.
  for (std::uint32_t i = 1; i <= ms; ++i) {
    if (!keep_going()) return;
    const std::int32_t count = loops_per_ms_;
    for (std::int32_t j = 1; j <= count; ++j) {
      delay_scratch_ = delay_scratch_ + 1;
      // With a count of 1000 this is not reached, and keep_going is asked once per outer pass;
      // with 40000 it is also asked at passes 16384 and 32768.
      if ((j & (kPassesPerClockRead - 1)) == 0 && !keep_going()) return;
    }
  }
}

void Console::counted_delay_ms(std::uint16_t ms) {
  if (ms == 0) return;
  present();
  run_passes(ms, [] { return true; });
}

void Console::delay_ms(std::uint16_t ms) {
  if (ms == 0) return;
  // A pause between two key tests means the caller is not merely polling, so the next empty test
  // returns at once.
  polling_idle_ = false;
  follow_wanted_wait();
  present();
  const std::uint64_t start = platform_.monotonic_ns();
  const std::uint64_t span = std::uint64_t{ms} * 1'000'000u;
  const auto within = [&] { return platform_.monotonic_ns() - start < span; };
  if (wait_mode_ == WaitMode::kSleep) {
    // A 1 ms pause sleeps until 0.7 ms and spins the rest. The minimum keeps the wake time from
    // falling before the start.
    const std::uint64_t wake = start + span - std::min(span, kSpinNs);
    while (platform_.monotonic_ns() < wake) {
      platform_.wait(wake, false);
      // Woken early: the presentation has something to draw.
      if (platform_.monotonic_ns() < wake) present();
    }
  } else {
    run_passes(ms, within);
  }
  while (within()) {
  }
}

bool Console::key_pressed() {
  follow_wanted_wait();
  present();
  // The second half of a special key still counts as a key, so a caller that tests before each
  // read gets both.
  if (pending_scan_code_ != 0 || platform_.keystroke_waiting()) {
    polling_idle_ = false;
    return true;
  }
  if (wait_mode_ == WaitMode::kSleep && polling_idle_) return idle_until_next_second();
  polling_idle_ = true;
  return false;
}

bool Console::idle_until_next_second() {
  // Hundredths are truncated: the second changes (100 - h) * 10 ms after `then` at the latest.
  // One sleep to just past that, and the clock has moved on: at most 10 ms late, and one wake-up
  // a second. Should it not have (the time of day was set back, or runs slow against the
  // monotonic clock), it is looked at every millisecond, kMostLooks times at most.
  constexpr std::uint64_t kHundredthNs = 10'000'000, kLookNs = 1'000'000;
  constexpr int kMostLooks = 20;
  const Time then = platform_.time();
  const std::uint64_t start = platform_.monotonic_ns();
  // At 37 hundredths this is 63 * 10 ms + 1 ms = 631 ms ahead. Capping at 99 keeps the difference
  // positive.
  std::uint64_t deadline =
      start + (100 - std::min<std::uint16_t>(then.hundredths, 99)) * kHundredthNs + kLookNs;
  for (int looks = 0;;) {
    if (platform_.wait(deadline, true)) return true;
    const std::uint64_t now = platform_.monotonic_ns();
    if (now < deadline) {
      present();  // woken early: the presentation has something to draw
      continue;
    }
    // Early wake-ups do not use up looks, as they continue above. Testing for inequality also
    // catches the step from 59 to 0.
    if (platform_.time().second != then.second || ++looks > kMostLooks) return false;
    deadline = now + kLookNs;
  }
}

// A key without a character takes two calls: the first returns 0, the next its scan code. A
// keystroke with neither becomes Ctrl-C, since a 0 would promise a second code that does not
// follow.
std::uint8_t Console::read_key() {
  present();
  std::uint8_t result;
  if (pending_scan_code_ != 0) {
    result = pending_scan_code_;
    pending_scan_code_ = 0;
  } else {
    const KeyStroke key = platform_.wait_keystroke();
    if (key.char_code != 0) {
      result = key.char_code;
    } else if (key.scan_code != 0) {
      pending_scan_code_ = key.scan_code;
      result = 0;
    } else {
      result = keys::kCtrlC;
    }
  }
  break_check();
  return result;
}

// The name is cut and its ASCII letters are raised to capitals, but entries are compared as they
// stand, so a variable with small letters in its name is not found. A missing variable and an
// empty one both give an empty string.
std::string Console::get_env(std::string_view name) {
  std::string key(name.substr(0, std::min<std::size_t>(name.size(), kMaxEnvKey)));
  for (char& ch : key) {
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  }
  // The equals sign makes the whole name match: "PATH=" does not accept an entry beginning
  // "PATHEXT=".
  key += '=';
  const char* const* entries = platform_.environment();
  for (; entries != nullptr && *entries != nullptr; ++entries) {
    std::string_view entry(*entries);
    if (entry.substr(0, key.size()) == key) {
      std::string_view value = entry.substr(key.size());
      return std::string(value.substr(0, std::min(value.size(), kMaxText)));
    }
  }
  return {};
}

}  // namespace console
